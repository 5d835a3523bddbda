// CJuliaPreviewDock: the "Julia Preview" panel. While it is shown, the point under the mouse
// in the active picture gets its Julia set, as Draw Julia would render it at the panel's
// size, pass by pass (compute/julia_preview.h); hidden, it computes nothing. Clicking it
// opens that Julia set as Draw Julia does, from the window it was previewed from. Over a
// Julia picture it shows the formula's Mandelbrot-mode picture about the picture's
// constant, marked at its centre. An iteration limit the render refuses leaves the panel
// saying why.
#pragma once

#include <QDockWidget>
#include <QPointer>
#include <memory>

#include "compute/julia_preview.h"

class CPreviewHost;
class CPlovenarView;
class CViewWindow;
class QLabel;

class CJuliaPreviewDock : public QDockWidget {
  Q_OBJECT

 public:
  CJuliaPreviewDock(CPreviewHost& main, CRenderPool& pool);

  // The mouse over pixel (x, y from the top) of window's picture.
  void PointUnder(CViewWindow* window, int x, int y);
  // Opens the Julia set last previewed: its constant, with the formula and settings of
  // the window it was previewed from (CPreviewHost::OpenJuliaOf).
  void OpenJulia();
  // A batch of the pool has finished: show a newer pass, if there is one.
  void WorkDone();
  const CJuliaPreview& Preview() const { return m_preview; }
  // The passes shown of the current point.
  int PassShown() const { return m_nShown; }

 protected:
  void mousePressEvent(class QMouseEvent* event) override;

 private:
  // Starts the preview of recipe, or shows why there is none.
  void Start(const CPlovenarView& view, std::shared_ptr<const CPixelRecipe> recipe, CSize size);

  CPreviewHost& m_main;
  CJuliaPreview m_preview;
  QLabel* m_label = nullptr;
  int m_nShown = 0;
  QPointer<CViewWindow> m_window;  // whose point the preview shows
  CComplex m_seed;                 // that point: the constant previewed
  bool m_bSized = false;
  // Showing a Julia picture's constant in the Mandelbrot-mode picture, of this size.
  bool m_bMandelbrot = false;
  CComplex m_constant;
  CSize m_size;
};
