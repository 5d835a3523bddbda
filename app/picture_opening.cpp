// Pictures opened from the window (File Open, the recent files, a dropped file): reading
// and decoding a big one takes seconds, so it is read on a thread of Qt's pool, and its
// window comes once it has been read. The window's thread goes on meanwhile.
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>
#include <memory>

#include "app/main_window.h"

void CMainWindow::OpenDocumentLater(const std::string& path) {
  using CResult = std::shared_ptr<CPictureRead>;  // a future's result must be copyable
  auto* watcher = new QFutureWatcher<CResult>(this);
  connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, path] {
    const CResult read = watcher->result();
    watcher->deleteLater();
    OpenDocument(path, std::move(*read));
    AfterToolAction();
  });
  SetStatusText(QString::fromStdString("Opening " + path));
  watcher->setFuture(
      QtConcurrent::run([path] { return std::make_shared<CPictureRead>(ReadPictureFile(path)); }));
}
