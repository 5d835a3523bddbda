// CAppValues: the few values every window of one run shares. The session owns one and
// hands it to each view; nothing else holds application-wide state.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "persist/parameter_set.h"
#include "view/kept_pictures.h"

// A window being opened by Zoom or Julia with "New view on zoom" on: what it starts from.
// The same text goes to the transfer file, which users and older copies of the program see.
struct CViewSpawn {
  CParameterSet params;  // as read back from the transfer file's text
  bool bNewViewOnZoom = true;
  bool bJulia = false;  // a Julia spawn: the new window shows the whole Julia set
};

struct CAppValues {
  int g_nDefaultWidth = 320;  // size of the next new view
  int g_nDefaultHeight = 240;
  bool g_bNewViewOnZoom = true;    // Zoom and Draw Julia open a new window
  // Moves about the plane set the iteration limit the new place needs (the window turns
  // it on, as its settings remember; the command line asks for it).
  bool g_bAutomaticLimit = false;
  std::optional<CViewSpawn> spawn;  // the window being opened, until its start-up takes it
  // The window's steps hand units to the workers and commit them at later steps, never
  // waiting; elsewhere (tests, benchmarks) a step waits for the units it commits.
  bool g_bStepsInFlight = false;
  bool g_bSessionFiles = false;  // a windowed session keeps its fixed-name files (seed picture
                                 // and parameters); command-line renders never do
  bool g_bKeepPlanes = true;     // renders keep the planes for recolouring; a view that is
                                 // never recoloured may do without them
  int g_nUnitsPerStep = 1;       // units a step that waits for its workers commits at once:
                                 // one keeps a step small
  std::string g_strTransferFile = "Gorvel.tmp";
  std::string g_strSessionParams = "Gorvel.plv";
  std::string g_strSessionColors = "Gorvel.clr";
  // The finished pictures every view's history keeps, within one budget.
  std::shared_ptr<CKeptPictures> keptPictures = std::make_shared<CKeptPictures>();
};
