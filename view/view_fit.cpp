// The picture fitted to its window: a resize gives the picture the window's size at once,
// with the old picture moved into place, and the render follows once the resizes settle.
// The centre and the plane step between pixels stay, as in a viewer: a larger window shows
// more of the plane, not a stretched picture.
#include <cmath>
#include <utility>

#include "image/picture_remap.h"
#include "persist/plovenar_doc.h"
#include "plane/deep_place.h"
#include "view/plovenar_view.h"

namespace {

bool SamePlace(const CShownPlace& a, const CShownPlace& b) {
  return a.bKnown == b.bKnown && a.deep == b.deep && a.place == b.place &&
         a.window.dLeft == b.window.dLeft && a.window.dRight == b.window.dRight &&
         a.window.dBottom == b.window.dBottom && a.window.dTop == b.window.dTop;
}

// The factor of the magnification that keeps the plane step per pixel from a picture of
// `from` to one of `to`: the step is 2 / M · (W + H) / (W · H).
double KeepStepFactor(CSize from, CSize to) {
  const double a = (static_cast<double>(to.cx) + to.cy) / (static_cast<double>(to.cx) * to.cy);
  const double b =
      (static_cast<double>(from.cx) + from.cy) / (static_cast<double>(from.cx) * from.cy);
  return a / b;
}

}  // namespace

CSize CPlovenarView::FittedSize(CSize client) {
  return {std::max(client.cx & ~3, 4), std::max(client.cy, 4)};
}

bool CPlovenarView::OnFitResize(CSize client) {
  const CSize to = FittedSize(client);
  const CSize from = ImageSize();
  if (to == from || from.cx <= 0 || from.cy <= 0 || m_progress.KernelPass()) return false;
  // A picture read without its parameters has nothing to be rendered again from.
  if (!m_shown.bKnown && !m_progress.Requested() && !m_bFitPending) return false;
  CParameterSet& p = m_params;
  const bool bFreshJulia = p.m_bJulia && !p.m_bJuliaFixed;  // its window is the whole set
  const double dFactor = KeepStepFactor(from, to);
  CParameterSet scaled = p;
  if (!bFreshJulia && !ScaleMagnification(scaled, dFactor)) return false;
  // A box in window pixels means nothing in the resized window; a box that moved the
  // centre gives it back first.
  if (HasSelection()) OnClearRectangle();
  m_sel.rcTracker = CRect{};
  m_sel.bFresh = false;
  CancelJob();
  m_progress.GiveUp();
  p.m_dMagnification = scaled.m_dMagnification;
  p.m_deep = scaled.m_deep;
  m_doc.SetImageSize(to);
  ComputeWindow();
  if (m_shown.bKnown) {
    CShownPlace shown = m_shown;
    if (!bFreshJulia) shown.place.dMagnification *= dFactor;
    shown.window = WindowAround(shown.place, to);
    ShowFittedPreview(shown, to);
  }
  m_bFitPending = true;
  return true;
}

// Each preview of a run of resizes remaps the picture from before the first, so that a
// window made smaller and larger again shows all of it again.
void CPlovenarView::ShowFittedPreview(const CShownPlace& to, CSize size) {
  CImageBuffer& picture = m_doc.Picture();
  if (!m_pFitSource || !SamePlace(m_shown, m_fitShown)) {
    m_pFitSource.reset();
    if (std::as_const(picture).GetBits()) {
      m_pFitSource = picture.Lease();
      m_fitSourcePlace = m_shown;
    }
  }
  CDibBlock block = CDibBlock::Allocate(size.cx, size.cy);
  if (!m_pFitSource || block.IsEmpty()) {
    m_shown.bKnown = false;  // the picture shown is not where the parameters are
    return;
  }
  const CDibBlock& source = m_pFitSource->Block();
  const CPlaneRect& old = m_fitSourcePlace.window;
  RemapBlock(source, block,
             SourcePixels(to.window.dLeft, to.window.dRight, size.cx, old.dLeft, old.dRight,
                          source.Width()),
             SourcePixels(to.window.dBottom, to.window.dTop, size.cy, old.dBottom, old.dTop,
                          source.Height()),
             kRemapBackground);
  SettlePlanesOwed(true);
  picture.Replace(std::move(block));
  m_spare = CDibBlock{};  // of the old size
  m_bColorPlanesValid = false;
  m_bPictureWhole = false;
  m_shown = to;
  m_fitShown = to;
  m_platform.Repaint(false);
}

void CPlovenarView::OnFitSettled() {
  if (!m_bFitPending) return;
  m_bFitPending = false;
  m_pFitSource.reset();
  RequestRender();
  m_bFitRender = true;
}

void CPlovenarView::OnFitDeactivated() {
  if (!m_bFitRender || !m_progress.Requested() || m_progress.KernelPass()) return;
  CancelJob();
  m_progress.GiveUp();
  m_bFitRender = false;
  m_bFitPending = true;
}
