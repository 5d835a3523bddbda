// The program's file dialogs and dropped files, on folders whose files block a reader:
// /proc and a folder of named pipes. Each dialog lists the folder and completes a name
// typed into it while the window's thread stays free, and a dropped pipe is refused with
// the usual message.
#include <sys/stat.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMdiArea>
#include <QTest>
#include <QTimer>

#include "app/main_window.h"
#include "app/view_window.h"
#include "session/command_catalogue.h"
#include "support/hang_watchdog.h"
#include "support/program_run.h"
#include "support/qt_wait.h"

namespace {

using namespace commands;

// What happened inside one dialog's own event loop.
struct CDialogVisit {
  bool bFound = false;
  bool bNative = true;
  bool bListed = false;
  int nRows = 0;
  bool bTyped = false;
};

// Inside the dialog the command opens: the folder listed, a name typed under it, then an
// event that proves the loop still runs; the dialog is cancelled whatever happened.
void VisitDialog(CMainWindow& window, const QString& folder, CDialogVisit& visit) {
  QFileDialog* dialog = window.findChild<QFileDialog*>();
  if (!dialog) return;
  visit.bFound = true;
  visit.bNative = !dialog->testOption(QFileDialog::DontUseNativeDialog);
  QFileSystemModel* model = dialog->findChild<QFileSystemModel*>();
  QLineEdit* name = dialog->findChild<QLineEdit*>("fileNameEdit");
  if (model && name) {
    QStringList loaded;
    QObject::connect(model, &QFileSystemModel::directoryLoaded,
                     [&loaded](const QString& path) { loaded << path; });
    dialog->setDirectory(folder);
    visit.bListed = RunUntil([&] { return loaded.contains(folder); });
    visit.nRows = model->rowCount(model->index(folder));
    QTest::keyClicks(name, folder + "/x.bmp");
    bool bTicked = false;
    QTimer::singleShot(0, [&bTicked] { bTicked = true; });
    visit.bTyped = RunUntil([&] { return bTicked; });
  }
  dialog->reject();
}

class FileDialogTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<CProgramRun> m_run;

  // A folder holding a named pipe under every name the dialogs' filters show, and a
  // folder, which every dialog lists (a pipe is listed too, but not shown).
  QString MakePipeFolder() {
    const QString folder = QDir(m_run->m_dir.path()).filePath("pipes");
    QDir().mkpath(folder + "/shown");
    for (const char* name : {"pipe.bmp", "pipe.png", "pipe.plv", "pipe.clr", "pipe"}) {
      ::mkfifo(QDir(folder).filePath(name).toLocal8Bit().constData(), 0666);
    }
    return folder;
  }

 private slots:
  void init() { m_run = std::make_unique<CProgramRun>(); }
  void cleanup() { m_run.reset(); }

  void everyFileDialogListsWithoutReadingTheFiles() {
    QVERIFY(m_run->Start());
    QVERIFY(RunUntil([this] { return !m_run->m_session.NeedsTicks(); }));
    const QString pipes = MakePipeFolder();
    const struct {
      int nCommand;
      const char* name;
    } commands[] = {{kOpen, "Open"},
                    {kSaveAs, "Save As"},
                    {kSaveParameters, "Save Parameters"},
                    {kLoadParameters, "Load Parameters"},
                    {kSaveColors, "Save Colors"},
                    {kLoadColors, "Load Colors"}};
    for (const auto& command : commands) {
      for (const QString& folder : {pipes, QString("/proc")}) {
        const std::string what = std::string(command.name) + " on " + folder.toStdString();
        CDialogVisit visit;
        QTimer::singleShot(0, m_run->m_window.get(),
                           [&] { VisitDialog(*m_run->m_window, folder, visit); });
        {
          const CHangWatchdog watchdog(what);
          m_run->m_window->Execute(command.nCommand);
        }
        QVERIFY2(visit.bFound, what.c_str());
        QVERIFY2(!visit.bNative, what.c_str());
        QVERIFY2(visit.bListed, what.c_str());
        QVERIFY2(visit.nRows > 0, what.c_str());
        QVERIFY2(visit.bTyped, what.c_str());
      }
    }
    QVERIFY(m_run->m_messages.isEmpty());  // every dialog was cancelled
  }

  void aDroppedPipeIsRefusedWithTheUsualMessage() {
    QVERIFY(m_run->Start());
    QVERIFY(RunUntil([this] { return !m_run->m_session.NeedsTicks(); }));
    const QDir pipes(MakePipeFolder());
    const int nWindows = m_run->m_window->MdiArea()->subWindowList().size();
    const struct {
      const char* name;
      QString message;  // %1: the path
    } cases[] = {
        {"pipe.bmp", "error opening file: %1 (Is a named pipe, not a file)"},
        {"pipe.png", "error opening file: %1 (Is a named pipe, not a file)"},
        {"pipe.plv", "Error, Opening File:%1"},
        {"pipe.clr", "Error, Opening File:%1"},
    };
    for (const auto& c : cases) {
      const QString path = pipes.filePath(c.name);
      m_run->m_messages.clear();
      {
        const CHangWatchdog watchdog("a dropped " + path.toStdString());
        m_run->m_window->DropFile(path.toStdString(), m_run->m_window->ActiveViewWindow());
        QVERIFY(RunUntil([this] { return !m_run->m_messages.isEmpty(); }));  // a picture reads aside
      }
      QCOMPARE(m_run->m_messages, QStringList{c.message.arg(path)});
    }
    QCOMPARE(m_run->m_window->MdiArea()->subWindowList().size(), nWindows);
  }
};

}  // namespace

QTEST_MAIN(FileDialogTest)
#include "test_file_dialogs.moc"
