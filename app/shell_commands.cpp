// The main window's part of the catalogue's commands: each row of the catalogue that the
// shell carries out names one of these.
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QStatusBar>
#include <QToolBar>
#include <memory>

#include "app/file_dialog.h"
#include "app/gradient_dialog.h"
#include "app/julia_preview_dock.h"
#include "app/main_window.h"
#include "app/modal_forms.h"
#include "app/view_window.h"

namespace {

// A modal form of the active view; the ticks wait while it is open.
template <class TForm>
void RunViewForm(CMainWindow& main) {
  // Without an active view window the command does nothing.
  CViewWindow* window = main.ActiveViewWindow();
  if (!window) return;
  // Any form built from the main window and a view, with an exec(), fits here. It edits the view
  // it was given, whichever window is active later.
  TForm form(main, window->View());
  main.PauseTicks();
  form.exec();
  main.ResumeTicks();
}

}  // namespace

void CMainWindow::OnFileNew() { NewDocument(); }

void CMainWindow::OnFileOpen() {
  CFileDialog dialog(
      this, QString(),
      "Pictures (*.bmp *.png);;BMP Files (*.bmp);;PNG Files (*.png);;All Files (*)");
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  // exec() runs an event loop of its own in which timers still fire, so the ticks are paused for
  // just that long. ResumeTicks comes before the result is used, so a cancel resumes them too.
  PauseTicks();
  const bool bOk = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
  ResumeTicks();
  // Returns before the picture is open: the file is read on another thread and the document
  // appears when that has finished.
  if (bOk) OpenDocumentLater(dialog.selectedFiles().front().toStdString());
}

void CMainWindow::OnFileClose() {
  if (CViewWindow* window = ActiveViewWindow()) CloseDocument(window->Document());
}

void CMainWindow::OnFileSave() {
  CViewWindow* window = ActiveViewWindow();
  if (!window) return;
  // With no path to write to yet, Save turns into Save As; otherwise the picture goes to its known
  // path without a question.
  if (window->Document().ImagePath().empty()) {
    SaveAs(window);
  } else {
    window->View().SavePicture(window->Document().ImagePath());
  }
}

void CMainWindow::OnFileSaveAs() { SaveAs(ActiveViewWindow()); }

void CMainWindow::OnFilePrintSetup() {
  QPrinter printer;
  QPageSetupDialog dialog(&printer, this);
  PauseTicks();
  dialog.exec();
  ResumeTicks();
}

void CMainWindow::OnFilePrint() { Print(ActiveViewWindow()); }
void CMainWindow::OnAppExit() { close(); }
void CMainWindow::OnViewToolbar() { m_toolBar->setVisible(!m_toolBar->isVisible()); }
void CMainWindow::OnViewStatusBar() { statusBar()->setVisible(!statusBar()->isVisible()); }
void CMainWindow::OnWindowNew() { NewWindow(ActiveViewWindow()); }
void CMainWindow::OnWindowCascade() { m_mdi->cascadeSubWindows(); }
void CMainWindow::OnWindowTile() { m_mdi->tileSubWindows(); }

// Minimised windows in a row along the bottom edge.
void CMainWindow::OnWindowArrange() {
  // x is the left edge of the next free place. With a viewport 600 high and two minimised windows
  // of 160 by 30, they go to (0, 570) and (160, 570); windows that are not minimised are skipped
  // and take up no room.
  int x = 0;
  for (QMdiSubWindow* sub : m_mdi->subWindowList()) {
    if (!sub->isMinimized()) continue;
    sub->move(x, m_mdi->viewport()->height() - sub->height());
    x += sub->width();
  }
}

void CMainWindow::OnAppAbout() {
  CAboutDialog dialog(this);
  PauseTicks();
  dialog.exec();
  ResumeTicks();
}

void CMainWindow::OnParameters() { RunViewForm<CParametersDialog>(*this); }
void CMainWindow::OnImageSize() { RunViewForm<CImageSizeDialog>(*this); }
void CMainWindow::OnOrientation() { RunViewForm<COrientationDialog>(*this); }

void CMainWindow::OnGradientEditor() {
  CViewWindow* window = ActiveViewWindow();
  if (!window) return;
  // Unlike the other forms, this one runs without PauseTicks, so ticks go on behind it. The
  // callback lets the dialog have the main window catch up after a change while it is still open.
  CGradientDialog dialog(this, window->View(), [this] { AfterToolAction(); });
  dialog.exec();
}

// The active window is null when there is none, and it is handed on unchecked here and in the
// similar commands, so the functions called must accept null.
void CMainWindow::OnCopyPicture() { CopyPicture(ActiveViewWindow()); }
void CMainWindow::OnPasteParameters() { PasteParameters(ActiveViewWindow()); }
void CMainWindow::OnFullScreen() { ShowFullScreen(ActiveViewWindow()); }
void CMainWindow::OnOrbitView() { ToggleOrbitView(); }
void CMainWindow::OnJuliaPreview() { m_previewDock->setVisible(!m_previewDock->isVisible()); }
void CMainWindow::OnFitPicture() { SetFitPicture(!m_bFitPicture); }
