// What the main window does beside the menus: the clipboard, the full screen, files
// dropped on it, its place kept between runs, and a signal to close.
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMdiArea>
#include <QMimeData>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <QToolBar>
#include <QUrl>

#include "app/full_screen_window.h"
#include "app/main_window.h"
#include "app/picture_image.h"
#include "app/view_window.h"

namespace {

constexpr const char* kGeometryKey = "mainWindow/geometry";
constexpr const char* kStateKey = "mainWindow/state";
constexpr const char* kMaximizedKey = "mainWindow/maximized";
constexpr const char* kFitPictureKey = "mainWindow/fitPicture";

// The files of a drag that this window takes.
QStringList DroppedFiles(const QMimeData* mime) {
  QStringList files;
  if (!mime || !mime->hasUrls()) return files;
  for (const QUrl& url : mime->urls()) {
    if (!url.isLocalFile()) continue;
    const QString suffix = QFileInfo(url.toLocalFile()).suffix().toLower();
    if (suffix == "bmp" || suffix == "png" || suffix == "plv" || suffix == "clr") {
      files << url.toLocalFile();
    }
  }
  return files;
}

}  // namespace

// ---- Clipboard

void CMainWindow::CopyPicture(CViewWindow* window) {
  if (!window) return;
  auto* mime = new QMimeData;
  const QImage image = PictureImage(window->Document().Picture());
  if (!image.isNull()) mime->setImageData(image.mirrored());  // stored bottom-up
  mime->setText(QString::fromStdString(window->View().ParameterFileText()));
  QGuiApplication::clipboard()->setMimeData(mime);
}

void CMainWindow::PasteParameters(CViewWindow* window) {
  if (!window) return;
  window->View().PasteParameters(QGuiApplication::clipboard()->text().toStdString());
}

// ---- Full screen

CFullScreenWindow* CMainWindow::FullScreenWindow() const { return m_fullScreen; }

QWidget* CMainWindow::FullScreenOf(const CViewWindow* window) const {
  return m_fullScreen && m_fullScreen->ViewWindow() == window ? m_fullScreen.data() : nullptr;
}

void CMainWindow::ToggleOrbitView() {
  m_bOrbitView = !m_bOrbitView;
  for (CViewWindow* window : ViewWindows()) window->OrbitViewChanged();
  UpdateToolbar();
}

void CMainWindow::ShowFullScreen(CViewWindow* window) {
  if (m_fullScreen) {  // F11 again: back to the windows
    LeaveFullScreen();
    return;
  }
  if (!window) return;
  m_fullScreen = new CFullScreenWindow(*this, *window);
  if (QScreen* s = screen()) m_fullScreen->setGeometry(s->geometry());
  m_fullScreen->showFullScreen();
  m_fullScreen->activateWindow();
  m_fullScreen->setFocus();
}

void CMainWindow::LeaveFullScreen() {
  if (!m_fullScreen) return;
  CViewWindow* window = m_fullScreen->ViewWindow();
  m_fullScreen->close();
  m_fullScreen = nullptr;
  activateWindow();
  // Back from the screen's size to the window's.
  if (window && !m_bClosing) window->FitPictureToWindow();
}

// ---- Fit to window

void CMainWindow::SetFitPicture(bool bOn) {
  m_bFitPicture = bOn;
  QSettings().setValue(kFitPictureKey, bOn);
  if (bOn) {
    for (CViewWindow* window : ViewWindows()) window->FitPictureToWindow();
  }
  UpdateToolbar();
}

// On unless it was turned off: what viewers do.
void CMainWindow::RestoreFitPicture() {
  m_bFitPicture = QSettings().value(kFitPictureKey, true).toBool();
}

void CMainWindow::PictureChanged(CViewWindow* window) {
  if (m_fullScreen && m_fullScreen->ViewWindow() == window) m_fullScreen->update();
}

// ---- Dropped files

void CMainWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (!DroppedFiles(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void CMainWindow::dropEvent(QDropEvent* event) {
  const QStringList files = DroppedFiles(event->mimeData());

  if (files.isEmpty()) return;
  event->acceptProposedAction();
  // The view under the drop, or the active one.
  CViewWindow* target = nullptr;
  for (QWidget* w = childAt(event->position().toPoint()); w && !target; w = w->parentWidget()) {
    target = qobject_cast<CViewWindow*>(w);
  }
  if (!target) target = ActiveViewWindow();
  // Dialogs may open: the drag's source must not wait for them.
  for (const QString& file : files) {
    QPointer<CViewWindow> view(target);
    const std::string path = file.toStdString();
    QMetaObject::invokeMethod(this, [this, path, view] { DropFile(path, view); },
                              Qt::QueuedConnection);
  }
}

void CMainWindow::DropFile(const std::string& path, CViewWindow* target) {

  const QString suffix = QFileInfo(QString::fromStdString(path)).suffix().toLower();
  if (suffix == "bmp" || suffix == "png") {
    OpenDocumentLater(path);
    return;  // the tool's action follows once it is open
  } else if (target && suffix == "plv") {
    target->View().LoadParametersFrom(path);
  } else if (target && suffix == "clr") {
    target->View().LoadColorsFrom(path);
  }
  AfterToolAction();
}

// ---- Settings

// The window's own rectangle and whether it was maximised, rather than the platform's
// geometry blob: without a window manager that one comes back shifted by the frame.
bool CMainWindow::RestoreGeometry() {
  QSettings settings;
  restoreState(settings.value(kStateKey).toByteArray());
  const QRect rect = settings.value(kGeometryKey).toRect();
  if (settings.value(kMaximizedKey, true).toBool() || !rect.isValid()) return false;
  const QScreen* s = screen();
  if (s && !s->availableGeometry().contains(rect)) return false;  // the screens changed
  setGeometry(rect);
  return true;
}

void CMainWindow::SaveSettings() {
  QSettings settings;
  settings.setValue(kGeometryKey, normalGeometry());
  settings.setValue(kMaximizedKey, isMaximized());
  settings.setValue(kStateKey, saveState());
  SaveAutomaticLimit();
  settings.setValue(kFitPictureKey, m_bFitPicture);
}

// ---- Signals

void CMainWindow::CloseOnSignal() {
  // From now on no message may hold the program up: they go to standard error.
  m_bClosingOnSignal = true;
  // Menus and dialogs first: their loops end once this returns, and the close follows in
  // the loop of the window itself.
  bool bOpen = false;
  for (int i = 0; i < 100; ++i) {
    QWidget* open = QApplication::activePopupWidget();
    if (!open) open = QApplication::activeModalWidget();
    if (!open) break;
    bOpen = true;
    if (auto* dialog = qobject_cast<QDialog*>(open)) {
      dialog->reject();
    } else {
      open->close();
    }
  }
  LeaveFullScreen();
  if (bOpen) {
    QTimer::singleShot(0, this, [this] { CloseOnSignal(); });
    return;
  }
  if (!m_bClosing) close();  // once: a signal may come while the program ends
  QApplication::quit();
}
