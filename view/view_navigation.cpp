// Moving about the plane in place: the wheel zooms about the pixel under the mouse, a drag
// or an arrow key pans, + and - zoom about the centre. The picture shown moves at once (a
// preview remapped from the picture the view has); the render that follows is the one the
// new centre and magnification give, as if they had been typed in.
#include <cmath>
#include <cstring>
#include <utility>

#include "image/picture_remap.h"
#include "persist/magnification_range.h"
#include "persist/plovenar_doc.h"
#include "view/plovenar_view.h"

namespace {

constexpr int kWheelNotch = 120;                // eighths of a degree
// Above this many pixels (about 12 MB) a preview is made by the render's set-up on a
// worker: remapping it here would hold the window's thread for tens of milliseconds, a
// poster's for seconds.
constexpr long long kPreviewPixelsHere = 1LL << 22;

}  // namespace

bool CPlovenarView::CanNavigate() const {
  const CSize size = ImageSize();
  return !m_progress.KernelPass() && !(m_params.m_bJulia && !m_params.m_bJuliaFixed) &&
         size.cx > 0 && size.cy > 0 && m_params.m_dMagnification > 0 &&
         std::isfinite(m_params.m_dMagnification);
}

CShownPlace CPlovenarView::ShownPlace() const {
  if (m_shown.bKnown) return m_shown;
  return PlaceOfParameters();
}

CShownPlace CPlovenarView::PlaceOfParameters() const {
  const CParameterSet& p = m_params;
  const CSize size = ImageSize();
  if (MovesInDeepFrame(p, size)) {
    auto frame = std::make_shared<CDeepFrame>(DeepFrameOf(p));
    return {WindowAround(frame->Placement(), size), frame->Placement(), false, frame};
  }
  return {{p.m_dLeft, p.m_dRight, p.m_dBottom, p.m_dTop},
          {{p.m_dCenterX, p.m_dCenterY}, p.m_dMagnification},
          false,
          nullptr};
}

std::string CPlovenarView::PointText(int x, int y) const {
  const CShownPlace shown = ShownPlace();
  const CSize size = ImageSize();
  const CComplex point = PointOfPixel(shown.window, size, x, y);
  if (shown.deep) return DeepPointText(*shown.deep, point, shown.window, size);
  return ::PointText(point, shown.window, size);
}

CPlacement CPlovenarView::PlacementInShown() const {
  const CParameterSet& p = m_params;
  const CPlacement plane{{p.m_dCenterX, p.m_dCenterY}, p.m_dMagnification};
  if (!m_shown.bKnown || !m_shown.deep) return plane;
  return PlacementInFrame(*m_shown.deep, p);
}

void CPlovenarView::OnWheel(int nDelta, bool bFine, int x, int y) {
  m_nWheelRest += nDelta;
  const int nNotches = m_nWheelRest / kWheelNotch;
  m_nWheelRest -= nNotches * kWheelNotch;
  if (nNotches == 0 || !CanNavigate()) return;
  const double dFactor = std::exp2(bFine ? nNotches * 0.25 : nNotches);
  const CShownPlace from = ShownPlace();
  const CZoomAnchor& anchor = WheelAnchor(from, x, y);
  const double dMagnification = from.place.dMagnification * dFactor;
  // The anchor's point to the nearest doubles is what a plane move pins to the pixel; a
  // move in a deep frame pins it to every digit.
  const CPlacement to = from.deep ? ZoomedAbout(from.window, from.place, ImageSize(), dFactor, x, y)
                                  : PlacedAbout(anchor.near, dMagnification, ImageSize(), x, y);
  MoveTo(from, to, EStep::Wheel, false, &anchor);
  m_anchoredPlace = m_params;
}

const CZoomAnchor& CPlovenarView::WheelAnchor(const CShownPlace& from, int x, int y) {
  const CParameterSet& p = m_params;
  const CParameterSet& a = m_anchoredPlace;
  const bool bHolds = m_wheelAnchor.x == x && m_wheelAnchor.y == y &&
                      m_wheelAnchor.size == ImageSize() && p.m_deep == a.m_deep &&
                      p.m_dCenterX == a.m_dCenterX && p.m_dCenterY == a.m_dCenterY &&
                      p.m_dMagnification == a.m_dMagnification && p.m_bJulia == a.m_bJulia &&
                      p.m_bJuliaFixed == a.m_bJuliaFixed && p.m_nFormula == a.m_nFormula;
  if (!bHolds) m_wheelAnchor = AnchorAt(from, ImageSize(), x, y);
  return m_wheelAnchor;
}

void CPlovenarView::OnZoomIn() {
  if (!CanNavigate()) return;
  const CShownPlace from = ShownPlace();
  CPlacement to = from.place;
  to.dMagnification *= 2;
  MoveTo(from, to, EStep::ZoomKeys);
}

void CPlovenarView::OnZoomOut() {
  if (!CanNavigate()) return;
  const CShownPlace from = ShownPlace();
  CPlacement to = from.place;
  to.dMagnification /= 2;
  MoveTo(from, to, EStep::ZoomKeys);
}

void CPlovenarView::OnPan(double dx, double dy, bool bContinuing) {
  if (!CanNavigate() || (dx == 0 && dy == 0)) return;
  const CShownPlace from = ShownPlace();
  MoveTo(from, Panned(from.window, from.place, ImageSize(), dx, dy), EStep::PanDrag,
         bContinuing);
}

void CPlovenarView::OnPanStep(int nRight, int nUp) {
  if (!CanNavigate()) return;
  const CSize size = ImageSize();
  const CShownPlace from = ShownPlace();
  MoveTo(from,
         Panned(from.window, from.place, size, -nRight * size.cx / 8.0, nUp * size.cy / 8.0),
         EStep::PanKeys);
}

// The new place becomes the parameters' (as the parameters dialog would set it), the
// picture shows the old one moved there, and the render begins.
void CPlovenarView::MoveTo(const CShownPlace& from, const CPlacement& to, EStep kind,
                           bool bContinuing, const CZoomAnchor* pAnchor) {
  if (!(to.dMagnification > 0) || !std::isfinite(to.dMagnification) ||
      !std::isfinite(to.centre.re) || !std::isfinite(to.centre.im)) {
    return;  // beyond what the numbers hold: the view stays where it is
  }
  const double dLog2From = Log2Magnification(m_params);
  if (from.deep) {
    CParameterSet moved = m_params;
    if (!MoveDeepPlace(moved, *from.deep, to)) return;  // past the range: it stops
    if (pAnchor) PinToAnchor(moved, *pAnchor);
    RecordStep(kind, bContinuing);
    m_params = moved;
  } else {
    if (!IsMagnificationInRange(to.dMagnification)) return;
    RecordStep(kind, bContinuing);
    m_params.m_dCenterX = to.centre.re;
    m_params.m_dCenterY = to.centre.im;
    m_params.m_dMagnification = to.dMagnification;
  }
  m_bMovedAbout = true;
  FollowLimit(dLog2From);
  ComputeWindow();
  ClearSelection();
  m_sel.rcTracker = CRect{};
  m_sel.bFresh = false;
  ShowPreview(to);
  RequestRender();
  m_lastStep = kind;  // the render is the gesture's: its next notch or key joins this step
}

// The picture remapped to the window of `to`: each pixel takes the old pixel nearest its
// plane point, the background where the old picture did not reach. The planes describe
// the old picture no longer. A big picture's remap is left to the render's set-up; until
// it is made the old picture stays on screen.
bool CPlovenarView::ShowPreview(const CPlacement& to) {
  const CSize size = ImageSize();
  CImageBuffer& picture = m_doc.Picture();
  if (!m_shown.bKnown || !m_shown.window.IsValid() || picture.GetSize() != size ||
      !std::as_const(picture).GetBits()) {
    return false;
  }
  const CPlaneRect window = WindowAround(to, size);
  if (static_cast<long long>(size.cx) * size.cy > kPreviewPixelsHere) {
    // The picture shown is still the one the first owed preview was to move.
    if (!m_previewOwed.bOwed || m_previewOwed.nChanges != picture.Changes()) {
      m_previewOwed = {true, picture.Changes(), m_shown.window, window};
    }
    m_previewOwed.to = window;
  } else {
    CDibBlock block = m_spare.Width() == size.cx && m_spare.Height() == size.cy
                          ? std::move(m_spare)
                          : CDibBlock::Allocate(size.cx, size.cy);
    if (block.IsEmpty()) return false;
    const CPlaneRect& old = m_shown.window;
    const std::unique_ptr<CPictureLease> lease = picture.Lease();  // read as it is, uncopied
    RemapBlock(lease->Block(), block,
               SourcePixels(window.dLeft, window.dRight, size.cx, old.dLeft, old.dRight, size.cx),
               SourcePixels(window.dBottom, window.dTop, size.cy, old.dBottom, old.dTop, size.cy),
               kRemapBackground);
    // The block let go (the last preview's, in a drag or a run of notches) is the next one.
    m_spare = picture.Replace(std::move(block));
    m_platform.Repaint(false);
  }
  SettlePlanesOwed(true);
  m_bColorPlanesValid = false;
  m_bPictureWhole = false;
  m_shown = {window, to, true, m_shown.deep};
  return true;
}

// What the render's set-up is to make of the picture for an owed preview, or none (the
// picture has changed since, or nothing is owed).
std::shared_ptr<const CPreviewRemap> CPlovenarView::OwedPreview() const {
  const CImageBuffer& picture = m_doc.Picture();
  const CSize size = ImageSize();
  const CPreviewOwed& owed = m_previewOwed;
  if (!owed.bOwed || owed.nChanges != picture.Changes() || picture.GetSize() != size ||
      !picture.GetBits()) {
    return nullptr;
  }
  auto remap = std::make_shared<CPreviewRemap>();
  remap->source = picture.Lease();
  remap->columns =
      SourcePixels(owed.to.dLeft, owed.to.dRight, size.cx, owed.from.dLeft, owed.from.dRight, size.cx);
  remap->rows =
      SourcePixels(owed.to.dBottom, owed.to.dTop, size.cy, owed.from.dBottom, owed.from.dTop, size.cy);
  remap->background = kRemapBackground;
  return remap;
}

// Made while the view is idle after a render, so that the next move finds it ready. Only
// for pictures the size of those that have planes: a spare of a poster would be a second
// poster.
void CPlovenarView::PrepareSpare() {
  const CSize size = ImageSize();
  if (!m_bMovedAbout || !CUnitPlan::HasPlanes(size.cx, size.cy)) {
    m_spare = CDibBlock{};
    return;
  }
  if (m_spare.Width() == size.cx && m_spare.Height() == size.cy) return;
  m_spare = CDibBlock{};
  m_spare = CDibBlock::Allocate(size.cx, size.cy);
  if (!m_spare.IsEmpty()) {  // its pages made now, not at the move
    std::memset(m_spare.Bits(), kRemapBackground, 3 * m_spare.PixelCount());
  }
}
