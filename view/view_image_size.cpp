// The image-size command and the fitting of the child window to the picture.
#include "persist/plovenar_doc.h"
#include "view/plovenar_view.h"

namespace {

constexpr CSize kPresets[10] = {{160, 120},  {256, 256},  {320, 240},   {640, 480},
                                {800, 600},  {1024, 768}, {1280, 960},  {1600, 1200},
                                {2560, 1920}, {3564, 2784}};
constexpr int kCustomPreset = 10;

// A custom size is rounded down to a multiple of 4 (the rows stay 4-byte aligned), and
// never below 4: a picture without pixels helps nobody.
int CustomDimension(int v) {
  const int rounded = v & 0x7FFC;
  return rounded < 4 ? 4 : rounded;
}

}  // namespace

// The new size is the document's at once; the render's job makes the picture at that size,
// off the window's thread, so even the largest size keeps the window responsive.
void CPlovenarView::OnImageSize(int nPreset, int nCustomX, int nCustomY) {
  if (nPreset < 0 || nPreset > kCustomPreset) {
    m_platform.MessageBox("Shouldn't Get Here - OnImageSize");
    return;
  }
  m_nSizePreset = nPreset;
  const CSize size = nPreset == kCustomPreset
                         ? CSize{CustomDimension(nCustomX), CustomDimension(nCustomY)}
                         : kPresets[nPreset];
  m_app.g_nDefaultWidth = size.cx;
  m_app.g_nDefaultHeight = size.cy;
  m_doc.SetImageSize(size);
  FitFrame();
  RequestRender();
}

// The child window gets the picture's size plus its frame, unless that would not fit in
// the main window.
void CPlovenarView::FitFrame() {
  const CSize area = m_platform.MainWindowSize();
  const CSize size = ImageSize();
  CSize frame{size.cx + 40, size.cy + 60};
  if (frame.cx > area.cx - 20) frame.cx = area.cx - 80;
  if (frame.cy > area.cy - 45) frame.cy = area.cy - 135;
  m_platform.ResizeChildFrame(frame);
}
