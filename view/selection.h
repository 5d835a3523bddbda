// The mouse selection of a view: the dragged box in window coordinates, the tracker drawn
// around it (snapped to the picture's aspect), and the box in plane coordinates, which
// Zoom and Julia use.
#pragma once

#include <memory>
#include <string>

#include "base/geometry.h"
#include "plane/complex_plane.h"

struct CDeepFrame;

struct CSelection {
  bool bShowBox = true;  // snap the box to the picture's aspect; command 32784 toggles it
  // Dragged and not yet used: the status line describes the box and the paint draws its
  // diagonals, until it is used, cleared, or a render completes.
  bool bFresh = false;
  CRect rcSel;      // the box in window coordinates
  CRect rcLastSel;  // the box of the previous drag
  CRect rcTracker;  // where the tracker stands; empty when there is none
  CPlaneRect plane;
  std::string strStatus;  // what the status line says of a fresh box
  // On a deep picture: the box in its frame's coordinates (plane holds it to the nearest
  // doubles, which tell only its middle, the seed of a Julia set).
  std::shared_ptr<const CDeepFrame> deep;
  CPlaneRect framePlane;

  bool HasPlaneBox() const { return deep ? framePlane.IsValid() : plane.IsValid(); }
};

// The box the tracker takes from a dragged one: the picture's aspect around the box's
// centre, a little smaller than dragged.
CRect SnappedBox(const CRect& dragged, CSize picture);
