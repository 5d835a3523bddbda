// The desktop program through its real widgets and actions (offscreen): start-up and exit,
// menus, toolbar and context menu built from the catalogue, check and enabled states,
// mouse selection and zoom, idle rendering of the active document, printing.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <cstring>
#include <functional>
#include <utility>

#include "app/main_window.h"
#include "app/printing.h"
#include "app/program.h"
#include "app/view_window.h"
#include "support/program_run.h"
#include "support/qt_menus.h"
#include "support/qt_wait.h"
#include "support/view_seam.h"

namespace {

using namespace commands;

// Separators become "-" and the texts keep their "&" marks and blanks, so one list comparison
// checks a menu's wording, order and grouping together.
QStringList Titles(const QList<QAction*>& actions) {
  QStringList titles;
  for (QAction* a : actions) titles << (a->isSeparator() ? QString("-") : a->text());
  return titles;
}

// Every command action below a menu, submenus included.
void CollectIds(QMenu* menu, QList<int>& ids) {
  // An entry that opens a submenu adds nothing itself, and separators without data are passed
  // over. Duplicates are kept, so a caller that compares the size of the list also notices an id
  // listed twice.
  for (QAction* action : menu->actions()) {
    if (action->menu()) {
      CollectIds(action->menu(), ids);
    } else if (action->data().isValid()) {
      ids << action->data().toInt();
    }
  }
}

// Searches depth first in menu order and gives the first action that carries the id, or null if
// there is none.
QAction* FindAction(QMenu* menu, int nId) {
  for (QAction* action : menu->actions()) {
    if (action->menu()) {
      // A submenu without the id must not end the search, so only a hit returns from here and the
      // loop goes on otherwise.
      if (QAction* found = FindAction(action->menu(), nId)) return found;
    } else if (action->data().isValid() && action->data().toInt() == nId) {
      return action;
    }
  }
  return nullptr;
}

// QtTest runs each private slot as a test of its own, with init before it and cleanup after it.
// The helpers stand outside the slots section so that they are not taken for tests.
class MainWindowTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<CProgramRun> m_run;  // made anew for every test

  // With false it returns right after start-up, for tests that watch the first render or read
  // states during it. Otherwise the tests begin with a finished picture and an idle session.
  void Start(bool bRenderToEnd = true) {
    QVERIFY(m_run->Start());
    if (bRenderToEnd) QVERIFY(RunUntil([this] { return !m_run->m_session.NeedsTicks(); }));
  }
  // Looked up at every call, so after a zoom or a new document it means the window that is active
  // by then. A test that needs the earlier window keeps its pointer.
  CViewWindow* Active() { return m_run->m_window->ActiveViewWindow(); }
  QMenu* Menu(const QString& title) { return Popup(m_run->m_window->menuBar(), title); }
  CCommandState StateInMenu(const QString& title, int nId) {
    QMenu* menu = Menu(title);
    // Stands in for a user opening the menu: whatever is connected to the signal runs before the
    // states are read. An id that is not in the menu gives a default CCommandState.
    emit menu->aboutToShow();
    QAction* action = FindAction(menu, nId);
    if (!action) return {};
    return {action->isChecked(), action->isEnabled()};
  }

 private slots:
  void init() { m_run = std::make_unique<CProgramRun>(); }
  // QtTest calls this after a failed test as well, so one test's program is gone before the next
  // init.
  void cleanup() { m_run.reset(); }

  void startUpRendersTheSeedAndExitRemovesTheTransferFile() {
    Start(false);
    QCOMPARE(m_run->m_window->MdiArea()->subWindowList().size(), 1);
    // The first render runs tick by tick: the caption counts the passes down.
    QStringList captions;
    QMdiSubWindow* sub = m_run->m_window->MdiArea()->subWindowList().front();
    // Connected before the waits below run the event loop, so the captions they produce are all
    // collected.
    connect(sub, &QWidget::windowTitleChanged, [&](const QString& t) { captions << t; });
    // Two waits in this order: the second alone would succeed at once if the render had not yet
    // asked for ticks.
    QVERIFY(RunUntil([this] { return m_run->m_session.NeedsTicks(); }));
    QVERIFY(RunUntil([this] { return !m_run->m_session.NeedsTicks(); }));
    // Two values of the countdown are looked for, one high and the last one; those between and
    // their order are not checked.
    QVERIFY(captions.contains("29"));
    QVERIFY(captions.contains("0"));
    QVERIFY(RunUntil([&] { return sub->windowTitle() == "Gorvel 1 - 1.) "; }, 3000));
    QVERIFY(QFile::exists("Gorvel.bmp"));
    QVERIFY(QFile::exists("Gorvel.plv"));
    QVERIFY(QFile::exists("Gorvel.clr"));
    QVERIFY(QFile::exists("Gorvel.tmp"));
    QVERIFY(m_run->m_window->StatusText().startsWith("Center_R=0.000000"));
    QVERIFY(!m_run->m_window->TicksRunning());  // idle: no ticks, no CPU
    // Leaving the program removes the transfer file but keeps the picture. The messages can still
    // be read afterwards, because m_run outlives End.
    m_run->End();
    QVERIFY(!QFile::exists("Gorvel.tmp"));
    QVERIFY(QFile::exists("Gorvel.bmp"));
    QVERIFY(m_run->m_messages.isEmpty());
  }

  void aTransferFileThatCannotBeMadeStopsTheStart() {
    // A folder takes the name of the transfer file, so no file can be opened under it, and the
    // folder inside keeps it from being removed as an empty one.
    QDir().mkpath("Gorvel.tmp/in-the-way");
    QVERIFY(!m_run->Start());
    QCOMPARE(m_run->m_messages, QStringList{"Error, Opening File:Gorvel.tmp"});
  }

  void menusToolbarAndFamiliesComeFromTheCatalogue() {
    // A second main window on the same session, made before Start, shows the short menu bar of a
    // program without documents.
    CMainWindow empty(m_run->m_session);  // no document yet
    QCOMPARE(Titles(empty.menuBar()->actions()), (QStringList{"&File", "&View", "&Help"}));
    QCOMPARE(Titles(Popup(empty.menuBar(), "&File")->actions()),
             (QStringList{"&New", "&Open...", "-", "P&rint Setup...", "-", "-", "-", "E&xit"}));
    QCOMPARE(Popup(empty.menuBar(), "&File")->actions()[1]->shortcut(), QKeySequence("Ctrl+O"));

    Start();
    QCOMPARE(Titles(m_run->m_window->menuBar()->actions()),
             (QStringList{"&File", "Draw", "Filter0-14", "Filter15-26", "F-Dimension", "Color-1",
                          "Color-2", "Convolve", "Color", "&View", "&Navigate", "&Gradient",
                          "&Window"}));
    QList<int> ids;
    CollectIds(Menu("Draw"), ids);
    // The size and the loop work together: 60 entries that include all of 1 to 60 mean that each
    // formula is there exactly once.
    QCOMPARE(ids.size(), 60);
    for (int n = 1; n <= 60; ++n) QVERIFY(ids.contains(kFormulaBase + n));
    ids.clear();
    for (const char* title : {"Filter0-14", "Filter15-26", "F-Dimension"})
      CollectIds(Menu(title), ids);
    // 39 filters, numbered 0 to 38, and 10 variants, numbered 1 to 10, make 49 entries over the
    // three menus.
    QCOMPARE(ids.size(), 39 + 10);
    for (int n = 0; n <= 38; ++n) QVERIFY(ids.contains(kFilterBase + n));
    for (int n = 1; n <= 10; ++n) QVERIFY(ids.contains(kFdVariantBase + n));
    ids.clear();
    for (const char* title : {"Color-1", "Color-2"}) CollectIds(Menu(title), ids);
    QCOMPARE(ids.size(), 37);
    // These three numbers must stay out of both colour menus; the other ids are checked by their
    // count alone.
    for (int n : {16, 17, 18}) QVERIFY(!ids.contains(kColorMethodBase + n));

    // Labels exactly, trailing and doubled blanks included.
    QCOMPARE(FindAction(Menu("F-Dimension"), kFdVariantBase + 3)->text(),
             QString("3.) FD_0x + FD_0y "));
    QCOMPARE(FindAction(Menu("Draw"), kFormulaBase + 15)->text(),
             QString("15.) Phoenix II,  z1=z; z=z*z   +   real(c) + imag(c)*z2; z2=z1;"));
    QCOMPARE(FindAction(Menu("Filter15-26"), kFilterBase + 15)->text(),
             QString("15.) abs(sin(x*x*100)*abs(sin(y*y*100)*30 && log(log(...))"));
    QCOMPARE(Titles(Menu("Convolve")->actions()),
             (QStringList{"Dialog", "-", "Anti-Alias", "-", "Trace Contour", "-", "Apply", "Undo",
                          "Auto", "Stop", "-", "Average", "Sharpen", "Edge Detection", "Emboss",
                          "Blur"}));

    // The toolbar: 14 buttons and 6 separators in order, at the left edge.
    QList<int> buttons;
    for (QAction* action : m_run->m_window->ToolBar()->actions()) {
      // A separator counts as 0, as it does in ToolbarButtons(), so one comparison covers the
      // buttons, the separators and their order.
      buttons << (action->isSeparator() ? 0 : action->data().toInt());
    }
    QCOMPARE(buttons, QList<int>(ToolbarButtons().begin(), ToolbarButtons().end()));
    QCOMPARE(m_run->m_window->toolBarArea(m_run->m_window->ToolBar()), Qt::LeftToolBarArea);
  }

  void checkAndEnabledStatesFollowTheView() {
    Start(false);
    QVERIFY(RunUntil([this] { return m_run->m_session.NeedsTicks(); }));
    // During the first render.
    QVERIFY(StateInMenu("&View", kAbort).bEnabled);
    QVERIFY(!StateInMenu("Color", kCycle).bEnabled);
    QVERIFY(!StateInMenu("F-Dimension", kFdVariantBase + 8).bEnabled);
    QVERIFY(RunUntil([this] { return !m_run->m_session.NeedsTicks(); }));
    // After it.
    QVERIFY(!StateInMenu("&View", kAbort).bEnabled);
    QVERIFY(StateInMenu("Color", kCycle).bEnabled);
    QVERIFY(StateInMenu("Color", kColorControls).bEnabled);
    QVERIFY(StateInMenu("Draw", kFormulaBase + 1).bChecked);
    QVERIFY(StateInMenu("Color", kSeparationOrderBase + 4).bChecked);  // "BRG"
    QVERIFY(StateInMenu("&View", kNewViewOnZoom).bChecked);
    QVERIFY(StateInMenu("&View", kDrawFractal).bChecked);
    QVERIFY(!StateInMenu("&View", kZoom).bEnabled);  // no selection yet
    QVERIFY(!StateInMenu("&View", kDrawJulia).bEnabled);

    // Separation off: the channel orders are disabled.
    m_run->m_window->Execute(kColorSeparation);
    QVERIFY(!StateInMenu("Color", kSeparationOrderBase + 0).bEnabled);
    // The command is a toggle: running it again turns separation back on for the checks that
    // follow.
    m_run->m_window->Execute(kColorSeparation);

    // A filter that makes orbit statistics enables the variants once its render started.
    m_run->m_window->Execute(kFilterBase + 27);
    QVERIFY(StateInMenu("Filter15-26", kFilterBase + 28).bEnabled);
    // The statistics appear while the render is under way, so this waits for them and not for its
    // end. The variant checked next is the one that was disabled during the first render.
    QVERIFY(RunUntil([this] { return Active()->View().OrbitStats() == 1; }));
    QVERIFY(StateInMenu("F-Dimension", kFdVariantBase + 8).bChecked);
    QVERIFY(StateInMenu("F-Dimension", kFdVariantBase + 8).bEnabled);
    QVERIFY(RunUntil([this] { return !m_run->m_session.NeedsTicks(); }));

    // A selection dragged with the mouse enables Zoom and Julia; in Julia mode Julia is
    // marked and disabled.
    QWidget* viewport = Active()->viewport();
    // The events go to the viewport, the widget inside the scroll area that receives the mouse.
    // The drag spans 100 by 100 pixels.
    QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(100, 60));
    QTest::mouseMove(viewport, QPoint(200, 160));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(200, 160));
    QVERIFY(RunUntil([this] { return Active()->View().HasSelection(); }, 3000));
    QVERIFY(StateInMenu("&View", kZoom).bEnabled);
    QVERIFY(StateInMenu("&View", kDrawJulia).bEnabled);
    // Set directly in the parameters, without a command or a render, since only the menu's answer
    // to the mode is tested.
    CViewSeam::Params(Active()->View()).m_bJulia = 1;
    QVERIFY(StateInMenu("&View", kDrawJulia).bChecked);
    QVERIFY(!StateInMenu("&View", kDrawJulia).bEnabled);
    QVERIFY(m_run->m_messages.isEmpty());
  }

  void zoomOpensANewWindowOrZoomsInPlace() {
    Start();
    // Finds the active window anew each time, so the second drag lands in the window that the
    // first zoom opened.
    auto drag = [this] {
      QWidget* viewport = Active()->viewport();
      QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(120, 80));
      QTest::mouseMove(viewport, QPoint(200, 150));
      QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(200, 150));
      QVERIFY(RunUntil([this] { return Active()->View().HasSelection(); }, 3000));
    };
    drag();
    CViewWindow* first = Active();
    m_run->m_window->Execute(kZoom);  // "New view on zoom" is on
    QCOMPARE(m_run->m_window->MdiArea()->subWindowList().size(), 2);
    QVERIFY(Active() != first);
    QVERIFY(Active()->View().Params().m_dMagnification > 1);
    QVERIFY(RunUntil([this] { return !m_run->m_session.NeedsTicks(); }));

    // Toggles the option off, so the next zoom must leave the count at two windows and raise the
    // magnification of the active view itself.
    m_run->m_window->Execute(kNewViewOnZoom);
    QVERIFY(!StateInMenu("&View", kNewViewOnZoom).bChecked);
    const double before = Active()->View().Params().m_dMagnification;
    drag();
    m_run->m_window->Execute(kZoom);
    QCOMPARE(m_run->m_window->MdiArea()->subWindowList().size(), 2);
    QVERIFY(Active()->View().IsRendering() == 1);
    QVERIFY(Active()->View().Params().m_dMagnification > before);

    // A formula from its menu item, then Abort during its render (a slow one, so the
    // Abort surely comes before its end).
    CViewSeam::Params(Active()->View()).m_nMaxIter = 2000;
    // Goes through the menu's own action, not Execute, so its connection is tested too. Choosing a
    // formula also sets the magnification back to 1, undoing the zooms above.
    FindAction(Menu("Draw"), kFormulaBase + 48)->trigger();
    QCOMPARE(Active()->View().Params().m_nFormula, 48);
    QCOMPARE(Active()->View().Params().m_dMagnification, 1.0);
    // Two committed units prove that the render is really under way. After the abort, fewer units
    // than planned passes show that it was cut short and did not simply finish.
    QVERIFY(RunUntil([this] {
      return CViewSeam::Progress(Active()->View()).Running() == 1 && CViewSeam::Progress(Active()->View()).UnitsCommitted() >= 2;
    }));
    m_run->m_window->Execute(kAbort);
    QVERIFY(RunUntil([this] { return !m_run->m_session.NeedsTicks(); }, 3000));
    QVERIFY(CViewSeam::Progress(Active()->View()).UnitsCommitted() < CViewSeam::Progress(Active()->View()).Plan().nPassCount);  // stopped early
    QVERIFY(m_run->m_messages.isEmpty());
  }

  void onlyTheActiveDocumentAdvances() {
    Start();
    CViewWindow* first = Active();
    CViewWindow* second = m_run->m_window->NewDocument();
    QVERIFY(RunUntil([&] { return !second->View().NeedsTicks(); }));
    // The second view gets its new formula while the first is about to be made active. No event
    // loop is run in between by this test, so its render has not begun.
    second->View().OnFormula(2);
    m_run->m_window->MdiArea()->setActiveSubWindow(first->SubWindow());
    first->View().OnFormula(3);
    // OnFormula was called on the view itself and not through a window command, so the window is
    // asked here to start its ticks.
    m_run->m_window->TicksIfNeeded();
    QVERIFY(RunUntil([&] { return CViewSeam::Progress(first->View()).UnitsCommitted() >= 5; }));
    QCOMPARE(CViewSeam::Progress(second->View()).Running(), 0);  // waits for its window
    QVERIFY(RunUntil([&] { return !first->View().NeedsTicks(); }));
    // The ticks stop although the second view still has a render to do: they depend on the active
    // view alone.
    QVERIFY(!m_run->m_window->TicksRunning());
    // Activating the window is enough to resume its waiting render; TicksIfNeeded is not called
    // again.
    m_run->m_window->MdiArea()->setActiveSubWindow(second->SubWindow());
    QVERIFY(RunUntil([&] { return !second->View().NeedsTicks(); }));
    QCOMPARE(second->View().Params().m_nFormula, 2);
  }

  void closingAWindowDuringItsRenderLosesNothing() {
    Start();
    CViewWindow* second = m_run->m_window->NewDocument();
    QVERIFY(RunUntil([&] { return !second->View().NeedsTicks(); }));
    second->View().OnFormula(5);
    m_run->m_window->TicksIfNeeded();
    // Three committed units make sure that the close falls in the middle of the render.
    QVERIFY(RunUntil([&] { return CViewSeam::Progress(second->View()).UnitsCommitted() >= 3; }));
    m_run->m_window->Execute(kClose);
    QVERIFY(
        RunUntil([&] { return m_run->m_window->MdiArea()->subWindowList().size() == 1; }, 3000));
    // The view must leave the session along with its window, and the one that remains had already
    // finished, so no ticks are wanted.
    QCOMPARE(m_run->m_session.Views().size(), std::size_t(1));
    QVERIFY(!m_run->m_session.NeedsTicks());
    m_run->m_window->Execute(kClose);
    QVERIFY(RunUntil([&] { return m_run->m_session.Documents().empty(); }, 3000));
    // With the last document gone the menu bar falls back to the three menus of an empty window.
    QVERIFY(RunUntil([&] { return m_run->m_window->menuBar()->actions().size() == 3; }, 3000));
  }

  void aSavedPictureIsRecentAndOpensFromTheCommandLine() {
    Start();
    const std::string path = QDir::current().filePath("saved.bmp").toStdString();
    QVERIFY(Active()->View().SavePicture(path));
    // The picture was saved through the view and not by a menu command, so the test enters it in
    // the recent files itself.
    m_run->m_window->AddRecentFile(path);
    QMenu* file = Menu("&File");
    emit file->aboutToShow();
    QStringList titles = Titles(file->actions());
    // The newest file is number 1. The pattern leaves open how much of the path is shown before
    // the file name.
    QVERIFY(titles.filter(QRegularExpression("^&1 .*saved\\.bmp$")).size() == 1);
    m_run->End();

    // "plovenar saved.bmp": that picture, with its parameters, and no render.
    QVERIFY(m_run->Start({path}));
    QCOMPARE(m_run->m_window->MdiArea()->subWindowList().size(), 1);
    QCOMPARE(Active()->Document().Title(), std::string("saved.bmp"));
    // No ticks wanted means that the picture was read from the file; the formula tag below shows
    // that its parameters came with it.
    QVERIFY(!m_run->m_session.NeedsTicks());
    QCOMPARE(Active()->View().Params().m_strFormulaTag, std::string("1.) "));
    QVERIFY(m_run->m_messages.isEmpty());
  }

  // A picture from the recent files is read off the window's thread: the command returns
  // at once, the window's events go on while the file is read, and then it opens.
  void aRecentPictureIsReadWhileTheWindowGoesOn() {
    Start();
    CImageBuffer big;
    // A large picture, 3000 by 2000, gives the reading time to overlap with the window's events.
    QCOMPARE(big.Create(3000, 2000), 1);
    const std::string path = QDir::current().filePath("big.png").toStdString();
    QVERIFY(big.WritePicture(path).Ok());
    m_run->m_window->AddRecentFile(path);
    QMenu* file = Menu("&File");
    emit file->aboutToShow();
    QAction* recent = nullptr;
    for (QAction* action : file->actions()) {  // the newest first: earlier runs' follow
      if (!recent && action->text().endsWith("big.png")) recent = action;
    }
    QVERIFY(recent);
    int nTicks = 0;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, [&] { ++nTicks; });
    // An interval of 0 fires on each turn of the event loop, so nTicks tells whether the loop ran
    // at all.
    ticker.start(0);
    recent->trigger();
    // Still one window right after the trigger: the command came back before the picture was
    // opened.
    QCOMPARE(m_run->m_window->MdiArea()->subWindowList().size(), 1);
    QVERIFY(RunUntil([this] { return m_run->m_window->MdiArea()->subWindowList().size() == 2; }));
    QVERIFY(nTicks > 0);
    QCOMPARE(Active()->Document().Title(), std::string("big.png"));
    QCOMPARE(Active()->Document().ImageSize(), (CSize{3000, 2000}));
    // Compares all 18,000,000 bytes, three for each of the 6,000,000 pixels, with the picture that
    // was written.
    QVERIFY(std::memcmp(Active()->Document().Picture().GetBits(), std::as_const(big).GetBits(),
                        3 * 3000 * 2000) == 0);
    QVERIFY(m_run->m_messages.isEmpty());
  }

  void exitDuringARenderEndsCleanly() {
    Start();
    Active()->View().OnFormula(48);
    m_run->m_window->TicksIfNeeded();
    // One committed unit is enough to know that End meets a render in progress.
    QVERIFY(RunUntil([this] { return CViewSeam::Progress(Active()->View()).UnitsCommitted() >= 1; }));
    m_run->End();
    QVERIFY(!QFile::exists("Gorvel.tmp"));
    QVERIFY(m_run->m_session.Views().empty());
  }

  void printingToAPdfFileGivesAPdf() {
    Start();
    QPrinter printer(QPrinter::HighResolution);
    // PDF output goes to a file, so the test needs no printer on the machine.
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString path = QDir::current().filePath("picture.pdf");
    printer.setOutputFileName(path);
    QVERIFY(PrintPicture(Active()->Document(), printer));
    QFile pdf(path);
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    // A rough lower bound that rules out an empty or bare file; the first five bytes then identify
    // the format.
    QVERIFY(pdf.size() > 1000);
    QCOMPARE(pdf.read(5), QByteArray("%PDF-"));
  }
};

}  // namespace

// Supplies main with a QApplication, which the widgets need. The moc output is included after it
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(MainWindowTest)
#include "test_main_window.moc"
