// The mouse selection, and what a paint shows: the image offset, the tracker, the caption
// and the status line. A dragged box is snapped and turned into plane coordinates when the
// mouse lets go of it; a paint only shows the result.
#include <cmath>
#include <cstdio>

#include "persist/plovenar_doc.h"
#include "plane/deep_place.h"
#include "view/plovenar_view.h"

CPlacement SelectionPlacement(const CPlaneRect& box, CSize size) {
  const double w = size.cx, h = size.cy;
  const double ax = (1.0 + w / h) / 2.0;
  const double ay = (1.0 + h / w) / 2.0;
  const double r = (std::fabs(box.dRight - box.dLeft) / (2.0 * ax) +
                    std::fabs(box.dTop - box.dBottom) / (2.0 * ay)) /
                   2.0;
  return {{box.dLeft + (box.dRight - box.dLeft) / 2, box.dBottom + (box.dTop - box.dBottom) / 2},
          r == 0.0 ? 0.0 : 2.0 / r};
}

CRect SnappedBox(const CRect& dragged, CSize picture) {
  const int w = dragged.Width();
  const int h = dragged.Height();
  const int cx = dragged.left + w / 2;
  const int cy = dragged.top + h / 2;
  const int s = (w + h) / 2 - 6;
  const int a = (picture.cx + picture.cy) / 2;
  const int hx = static_cast<int>(static_cast<double>(picture.cx) / a * s * 0.5);
  const int hy = static_cast<int>(static_cast<double>(picture.cy) / a * s * 0.5);
  return CRect{cx - hx, cy - hy, cx + hx, cy + hy};
}

CSize CPlovenarView::ImageOffset(CSize client) const {
  const CSize size = ImageSize();
  const int ox = client.cx > size.cx ? static_cast<int>((client.cx - size.cx) / 2.0) : 0;
  const int oy = client.cy > size.cy ? static_cast<int>((client.cy - size.cy) / 2.0) : 0;
  return {ox, oy};
}

void CPlovenarView::OnSelectionDragged(const CRect& rcSel, CSize client, CSize scroll) {
  m_sel.rcSel = rcSel;
  m_sel.rcTracker = rcSel;
  const CSize offset = ImageOffset(client);
  const CSize size = ImageSize();
  // The previous box may have been drawn outside the picture, on the background.
  const CRect& last = m_sel.rcLastSel;
  const bool bErase = last.left < offset.cx || last.right > offset.cx + size.cx ||
                      last.bottom > offset.cy + size.cy || last.top < offset.cy;
  if (rcSel.Width() > 10 && rcSel.Height() > 10) {
    if (m_sel.bShowBox) SnapSelection();
    SelectionToPlane(offset, scroll);
  }
  m_platform.Repaint(bErase);
  m_sel.rcLastSel = rcSel;
}

// A dragged box takes the picture's aspect ratio around its centre, a little smaller than
// dragged; a box too small for that leaves no tracker.
void CPlovenarView::SnapSelection() {
  const CRect snapped = SnappedBox(m_sel.rcSel, ImageSize());
  const int s = (m_sel.rcSel.Width() + m_sel.rcSel.Height()) / 2 - 6;
  m_sel.rcSel = snapped;
  m_sel.rcTracker = s > 4 ? snapped : CRect{};
}

// Then the box in plane coordinates, the centre moved to its middle, and the status line
// that describes it. The divisors are W + 1 and H + 1.
void CPlovenarView::SelectionToPlane(CSize offset, CSize scroll) {
  m_sel.bFresh = true;
  m_sel.rcSel = m_sel.rcTracker;
  const CSize size = ImageSize();
  CParameterSet& p = m_params;
  const double left = m_sel.rcSel.left + scroll.cx;
  const double right = m_sel.rcSel.right + scroll.cx;
  const double top = m_sel.rcSel.top + scroll.cy;
  const double bottom = m_sel.rcSel.bottom + scroll.cy;
  const double fl = (left - offset.cx) / (size.cx + 1);
  const double fr = (right - offset.cx) / (size.cx + 1);
  const double ft = (top - offset.cy) / (size.cy + 1);
  const double fb = (bottom - offset.cy) / (size.cy + 1);
  // Shallower pictures keep the plain rule, text and all.
  const CShownPlace shown = ShownPlace();
  if (shown.deep && NeedsDeep(p, size)) {
    // In the frame of the deep picture; the centre stays where the deep place has it.
    const CPlaneRect& w = shown.window;
    m_sel.deep = shown.deep;
    CPlaneRect& sel = m_sel.framePlane;
    sel.dLeft = w.dLeft + (w.dRight - w.dLeft) * fl;
    sel.dRight = w.dLeft + (w.dRight - w.dLeft) * fr;
    sel.dTop = w.dTop - (w.dTop - w.dBottom) * ft;
    sel.dBottom = w.dTop - (w.dTop - w.dBottom) * fb;
    const CPlacement to = SelectionPlacement(sel, size);
    // The box to the nearest doubles: its middle is the seed of a Julia set.
    CParameterSet at = p;
    MoveDeepPlace(at, *shown.deep, to);
    const CPlaneRect near = WindowAround({{at.m_dCenterX, at.m_dCenterY}, at.m_dMagnification}, size);
    m_sel.plane = near;
    m_savedCenter = {p.m_dCenterX, p.m_dCenterY};
    std::string text = DeepPlaceText(DeepFrameOf(at), size);
    const std::size_t m = text.rfind(", M=");
    if (m != std::string::npos) text.replace(m, 4, ", Mn=");
    m_sel.strStatus = text;
    return;
  }
  m_sel.deep.reset();
  CPlaneRect& sel = m_sel.plane;
  sel.dLeft = p.m_dLeft + (p.m_dRight - p.m_dLeft) * fl;
  sel.dRight = p.m_dLeft + (p.m_dRight - p.m_dLeft) * fr;
  sel.dTop = p.m_dTop - (p.m_dTop - p.m_dBottom) * ft;
  sel.dBottom = p.m_dTop - (p.m_dTop - p.m_dBottom) * fb;

  m_savedCenter = {p.m_dCenterX, p.m_dCenterY};
  p.m_dCenterX = sel.dLeft + (sel.dRight - sel.dLeft) / 2;
  p.m_dCenterY = sel.dBottom + (sel.dTop - sel.dBottom) / 2;

  const double r = (std::fabs(sel.dRight - sel.dLeft) / 2 + std::fabs(sel.dTop - sel.dBottom) / 2) / 2;
  const double mn = r == 0.0 ? 0.0 : 2.0 / r;
  char text[256];
  std::snprintf(text, sizeof text, "Center_R=%f, Center_I=%f, L=%f, T=%f, R=%f, B=%f, Mn=%f",
                p.m_dCenterX, p.m_dCenterY, sel.dLeft, sel.dTop, sel.dRight, sel.dBottom, mn);
  m_sel.strStatus = text;
}

CPaintOverlay CPlovenarView::OnPaint(CSize, CSize) const {
  CPaintOverlay overlay;
  if (m_progress.Requested()) return overlay;  // the picture only, while it grows
  overlay.bDrawTracker = !m_sel.rcTracker.IsEmpty();
  overlay.rcTracker = m_sel.rcTracker;
  if (m_cycling.bOn) return overlay;

  m_platform.SetCaption(m_doc.Title() + " - " + m_params.m_strFormulaTag);
  if (m_sel.bFresh) {
    overlay.bDrawTracker = !m_sel.rcTracker.IsEmpty();
    overlay.bDrawDiagonals = true;
    overlay.rcDiagonals = m_sel.rcSel;
    m_platform.SetStatusText(m_sel.strStatus);
    return overlay;
  }
  const CParameterSet& p = m_params;
  if (NeedsDeep(p, ImageSize())) {
    m_platform.SetStatusText(DeepPlaceText(DeepFrameOf(p), ImageSize()));
    return overlay;
  }
  char text[256];
  std::snprintf(text, sizeof text, "Center_R=%f, Center_I=%f, L=%f, T=%f, R=%f, B=%f, M=%f",
                p.m_dCenterX, p.m_dCenterY, p.m_dLeft, p.m_dTop, p.m_dRight, p.m_dBottom,
                p.m_dMagnification);
  m_platform.SetStatusText(text);
  return overlay;
}
