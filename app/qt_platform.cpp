/*
 * Carries the logic's requests into Qt, for one view window or, when m_pWindow is null, for the
 * application. Captions, repaints and frame sizes need a window and are dropped without one;
 * messages, status text, new documents and recent files go to the host in m_main. The two file
 * dialogs run modally between PauseTicks and ResumeTicks, and write the caller's path only when a
 * file was chosen.
 */
#include "app/qt_platform.h"

#include <QApplication>
#include <QMdiSubWindow>
#include <QStringList>

#include "app/child_window_face.h"
#include "app/file_dialog.h"
#include "app/main_window_hosts.h"

CQtPlatform::CQtPlatform(CPlatformHost& main, CChildWindowFace* window)
    : m_main(main), m_pWindow(window) {}

void CQtPlatform::ShowMessageBox(const std::string& text) { m_main.ShowMessage(text); }

// Qt keeps override cursors on a stack, so every Begin needs its own End or the wait cursor stays.
void CQtPlatform::BeginWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
void CQtPlatform::EndWaitCursor() { QApplication::restoreOverrideCursor(); }

void CQtPlatform::SetCaption(const std::string& text) {
  // A view not placed in an MDI frame has no sub window, and its caption is dropped.
  if (m_pWindow && m_pWindow->SubWindow()) {
    m_pWindow->SubWindow()->setWindowTitle(QString::fromStdString(text));
  }
}

void CQtPlatform::SetStatusText(const std::string& text) {
  m_main.SetStatusText(QString::fromStdString(text));
}

// Qt paints over a filled background either way; erasing only matters for the selection
// drawn outside the picture, which the next paint leaves out anyway.
void CQtPlatform::Repaint(bool) {
  if (m_pWindow) m_pWindow->PictureChanged();
}

void CQtPlatform::PostCommand(int nCommand) {
  if (m_pWindow) {
    m_pWindow->PostCommand(nCommand);
  } else {
    m_main.PostToView(nullptr, nCommand);
  }
}

CSize CQtPlatform::MainWindowSize() {
  const QSize size = m_main.FrameSize();
  return {size.width(), size.height()};
}

void CQtPlatform::ResizeChildFrame(CSize size) {
  if (m_pWindow) m_pWindow->ResizeFrame(QSize(size.cx, size.cy));
}

void CQtPlatform::OpenNewDocument() { m_main.NewDocument(); }

QString QtFileFilter(const std::string& strFilter) {
  // "Name (*.ext)|*.ext|All Files (*.*)|*.*||": names at the even places.
  const QStringList parts = QString::fromStdString(strFilter).split('|');
  // The sample above splits into six parts, the last two empty because of the closing "||". The
  // loop looks at parts 0, 2 and 4, skips the empty one, and gives "Name (*.ext);;All Files
  // (*.*)".
  QStringList filters;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    if (!parts[i].isEmpty()) filters << parts[i];
  }
  return filters.join(";;");
}

bool CQtPlatform::SaveFileDialog(const std::string& strDefaultExt, const std::string& strFileName,
                                 const std::string& strFilter, std::string& strPath) {
  CFileDialog dialog(m_main.DialogParent(), QString::fromStdString(strFileName),
                     QtFileFilter(strFilter));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // Passed on as given: unlike OpenFileDialog, nothing strips a leading "*." here.
  dialog.setDefaultSuffix(QString::fromStdString(strDefaultExt));
  m_main.PauseTicks();
  const bool bOk = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
  m_main.ResumeTicks();
  // After a cancel strPath keeps what the caller had in it.
  if (bOk) strPath = dialog.selectedFiles().front().toStdString();
  return bOk;
}

bool CQtPlatform::OpenFileDialog(const std::string& strDefaultExt, const std::string& strFilter,
                                 std::string& strPath) {
  CFileDialog dialog(m_main.DialogParent(), QString(), QtFileFilter(strFilter));
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  // "*.plv" as the load dialogs give it: a name typed without extension gets "plv".
  QString ext = QString::fromStdString(strDefaultExt);
  if (ext.startsWith("*.")) ext = ext.mid(2);
  dialog.setDefaultSuffix(ext);
  m_main.PauseTicks();
  const bool bOk = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
  m_main.ResumeTicks();
  if (bOk) strPath = dialog.selectedFiles().front().toStdString();
  return bOk;
}

void CQtPlatform::AddToRecentFiles(const std::string& strPath) { m_main.AddRecentFile(strPath); }
