// Moving about through the real widgets (offscreen): the wheel, the keys, Back and
// Forward, the clipboard, the Navigate menu, full screen, dropped files, remembered
// geometry, and the mends of the shell that came with them.
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QStatusBar>
#include <QSet>
#include <QTest>
#include <QToolBar>
#include <QUrl>
#include <cmath>

#include "app/full_screen_window.h"
#include "app/julia_preview_dock.h"
#include "app/main_window.h"
#include "app/view_window.h"
#include "plane/deep_place.h"
#include "plane/navigation.h"
#include "support/program_run.h"
#include "support/qt_menus.h"
#include "support/qt_wait.h"
#include "support/view_seam.h"

namespace {

using namespace commands;

// Drives the program's real main window with made-up Qt events and checks what a user would see:
// the picture's bytes, the view's parameters, the menus, the panes and the messages. Each test
// gets a fresh program run from init, launches it with Start, and uses Settle to let rendering
// finish before it compares pixels. Small helpers turn a viewport position into a picture pixel
// and then into a plane point, so a test can ask what lies under the mouse before and after a
// move. Steps whose effect comes through the event loop are awaited with RunUntil. The view seam
// reaches into state that the widgets do not show.
class NavigationTest : public QObject {
  Q_OBJECT

 private:
  // Made in init and dropped in cleanup, so the helpers below may be called only from within a
  // test.
  std::unique_ptr<CProgramRun> m_run;

  void Start() {
    QVERIFY(m_run->Start());
    Settle();
  }
  // Runs until the session asks for no more ticks, which is how these tests know that rendering
  // has ended. Do not call it before a check that no render was needed: it would let one run and
  // hide it.
  void Settle() { QVERIFY(RunUntil([this] { return !m_run->m_session.NeedsTicks(); })); }
  CMainWindow& Main() { return *m_run->m_window; }
  // Looked up anew at each call, so View(), Picture() and PointAt() follow whichever window is
  // active at that moment. A test that must stay with one window keeps its own pointer.
  CViewWindow* Active() { return Main().ActiveViewWindow(); }
  // The mouse moved, without a button, to `at` in widget.
  static void MoveMouse(QWidget* widget, QPoint at) {
    // Both button arguments are NoButton, which makes this a hover and not a drag. sendEvent
    // delivers at once, so the handler has run by the time the helper returns.
    QMouseEvent move(QEvent::MouseMove, QPointF(at), widget->mapToGlobal(QPointF(at)),
                     Qt::NoButton, Qt::NoButton, {});
    QApplication::sendEvent(widget, &move);
  }
  CPlovenarView& View() { return Active()->View(); }
  // Copies the pixels at three bytes each, 3 * width * height in all. Because it is a copy, a
  // snapshot taken before a move stays as it was while later renders write to the document's
  // picture.
  QByteArray Picture() {
    const CImageBuffer& dib = Active()->Document().Picture();
    const CSize size = dib.GetSize();
    return QByteArray(reinterpret_cast<const char*>(dib.GetBits()), 3 * size.cx * size.cy);
  }
  // The plane point a viewport position shows.
  CComplex PointAt(QPoint p) {
    const QPointF pixel = Active()->PicturePoint(p);
    const CShownPlace shown = CViewSeam::ShownPlace(View());
    return PointOfPixel(shown.window, View().ImageSize(), static_cast<int>(pixel.x()),
                        static_cast<int>(pixel.y()));
  }
  // nDelta is in Qt's angle units, where 120 is one notch of an ordinary wheel. The pixel delta is
  // left empty, so the angle is all the handler has to go by.
  void Wheel(QPoint at, int nDelta, Qt::KeyboardModifiers modifiers = {}) {
    QWidget* viewport = Active()->viewport();
    QWheelEvent event(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, nDelta), Qt::NoButton,
                      modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &event);
  }

 private slots:
  // Qt Test calls init before each test function and cleanup after it, also when the test failed,
  // so no window or history passes from one test to the next.
  void init() { m_run = std::make_unique<CProgramRun>(); }
  void cleanup() { m_run.reset(); }

  void aWheelNotchKeepsThePointUnderThePointerAndDoublesTheMagnification() {
    Start();
    const QPoint at(97, 61);
    const CComplex before = PointAt(at);
    const double mag = View().Params().m_dMagnification;
    const QByteArray picture = Picture();
    Wheel(at, 120);
    // One notch is 120 units and doubles the magnification; there is no Settle before this, so the
    // parameters must change within the event itself.
    QCOMPARE(View().Params().m_dMagnification, 2 * mag);
    QVERIFY(Picture() != picture);  // the preview is there before any render step
    const CComplex after = PointAt(at);
    const CPlaneRect w = CViewSeam::ShownPlace(View()).window;
    // The width of one pixel after the zoom. The tolerance below is thus a thousandth of a pixel
    // at the new, finer scale.
    const double step = (w.dRight - w.dLeft) / View().ImageSize().cx;
    QVERIFY(std::fabs(after.re - before.re) < step * 1e-3);
    QVERIFY(std::fabs(after.im - before.im) < step * 1e-3);
    Settle();
    // Down a notch: back to the magnification, about the same point.
    Wheel(at, -120);
    QCOMPARE(View().Params().m_dMagnification, mag);
    Settle();
    QVERIFY(m_run->m_messages.isEmpty());
  }

  void fourFractionalNotchesMakeOneAndCtrlMakesItAQuarter() {
    Start();
    const double mag = View().Params().m_dMagnification;
    // Three turns of 30 units add up to 90, short of a notch, so nothing may move yet; the fourth
    // makes 120 and counts as one whole notch.
    for (int i = 0; i < 3; ++i) Wheel(QPoint(50, 50), 30);
    QCOMPARE(View().Params().m_dMagnification, mag);
    Wheel(QPoint(50, 50), 30);
    QCOMPARE(View().Params().m_dMagnification, 2 * mag);
    Settle();
    // With Ctrl a notch multiplies by 2^0.25, about 1.19, so four of them would make one doubling.
    Wheel(QPoint(50, 50), 120, Qt::ControlModifier);
    QCOMPARE(View().Params().m_dMagnification, 2 * mag * std::exp2(0.25));
  }

  void arrowKeysPanByAnEighthAndPlusMinusZoomAboutTheCentre() {
    Start();
    // Taken once, before any key: a pan leaves the window's width and height alone, so the same
    // rectangle gives the expected step for both Right and Up.
    const CPlaneRect w = CViewSeam::ShownPlace(View()).window;
    const double x = View().Params().m_dCenterX, y = View().Params().m_dCenterY;
    QTest::keyClick(Active(), Qt::Key_Right);
    QCOMPARE(View().Params().m_dCenterX, x + (w.dRight - w.dLeft) / 8);
    QTest::keyClick(Active(), Qt::Key_Up);
    QCOMPARE(View().Params().m_dCenterY, y + (w.dTop - w.dBottom) / 8);
    QTest::keyClick(Active(), Qt::Key_Left);
    QTest::keyClick(Active(), Qt::Key_Down);
    // The starting centre has x = 0, and QCOMPARE's tolerance for doubles is relative, which
    // leaves no slack around zero. The pan back must land on it exactly.
    QCOMPARE(View().Params().m_dCenterX, x);
    QCOMPARE(View().Params().m_dCenterY, y);
    const double mag = View().Params().m_dMagnification;
    QTest::keyClick(Active(), Qt::Key_Plus);
    QCOMPARE(View().Params().m_dMagnification, 2 * mag);
    QTest::keyClick(Active(), Qt::Key_Minus);
    QCOMPARE(View().Params().m_dMagnification, mag);
    QCOMPARE(View().Params().m_dCenterX, x);
  }

  void aMiddleDragMovesThePictureWithTheMouse() {
    Start();
    // The plane point taken hold of at the press; after the drag it must lie under the place where
    // the mouse ended.
    const CComplex grabbed = PointAt(QPoint(100, 100));
    QWidget* viewport = Active()->viewport();
    QTest::mousePress(viewport, Qt::MiddleButton, {}, QPoint(100, 100));
    for (int i = 1; i <= 4; ++i) {
      // Four moves of (10, 5) lead from (100, 100) to (140, 120). A move has no button of its own,
      // but the middle one is given as held, which is what tells a drag from a hover.
      QMouseEvent move(QEvent::MouseMove, QPointF(100 + 10 * i, 100 + 5 * i),
                       viewport->mapToGlobal(QPointF(100 + 10 * i, 100 + 5 * i)),
                       Qt::NoButton, Qt::MiddleButton, {});
      QApplication::sendEvent(viewport, &move);
    }
    QTest::mouseRelease(viewport, Qt::MiddleButton, {}, QPoint(140, 120));
    const CComplex now = PointAt(QPoint(140, 120));
    const CPlaneRect w = CViewSeam::ShownPlace(View()).window;
    const double step = (w.dRight - w.dLeft) / View().ImageSize().cx;
    // PointAt answers for whole pixels, so the two points can be asked to agree only to within one
    // pixel.
    QVERIFY(std::fabs(now.re - grabbed.re) < step);
    QVERIFY(std::fabs(now.im - grabbed.im) < step);
    // One drag, one step back.
    Settle();
    // If each of the four moves had made its own history step, one step back would stop at a
    // centre on the way and not at 0.
    QTest::keyClick(Active(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(View().Params().m_dCenterX, 0.0);
  }

  void backRestoresThePictureWithoutARenderAndForwardReturns() {
    Start();
    const QByteArray start = Picture();
    Wheel(QPoint(80, 70), 120);
    Settle();
    const QByteArray zoomed = Picture();
    QVERIFY(zoomed != start);

    QTest::keyClick(Active(), Qt::Key_Z, Qt::ControlModifier);
    // Asked straight after the key, without Settle: Back must show the kept picture at once and
    // leave nothing to compute.
    QVERIFY(!m_run->m_session.NeedsTicks());
    QCOMPARE(Picture(), start);
    QCOMPARE(View().Params().m_dMagnification, 1.0);

    QTest::keyClick(Active(), Qt::Key_Y, Qt::ControlModifier);
    QVERIFY(!m_run->m_session.NeedsTicks());
    QCOMPARE(Picture(), zoomed);

    // The other keys and the mouse's side buttons do the same.
    QTest::keyClick(Active(), Qt::Key_Left, Qt::AltModifier);
    QCOMPARE(Picture(), start);
    // From here the expected picture alternates between zoomed and start, so each key or button
    // has to make a real move for its check to pass.
    QTest::mousePress(Active()->viewport(), Qt::ForwardButton, {}, QPoint(10, 10));
    QCOMPARE(Picture(), zoomed);
    QTest::mousePress(Active()->viewport(), Qt::BackButton, {}, QPoint(10, 10));
    QCOMPARE(Picture(), start);
    QTest::keyClick(Active(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(Picture(), zoomed);
    QTest::keyClick(Active(), Qt::Key_Backspace, Qt::AltModifier);
    QCOMPARE(Picture(), start);
    QVERIFY(m_run->m_messages.isEmpty());
  }

  void theWheelOverAnInactiveWindowMakesItActiveAndRenders() {
    Start();
    CViewWindow* first = Active();
    CViewWindow* second = Main().NewDocument();
    Settle();
    // The first window is made active so that the wheel falls on the other one.
    Main().MdiArea()->setActiveSubWindow(first->SubWindow());
    const double mag = second->View().Params().m_dMagnification;
    QWidget* viewport = second->viewport();
    // Built by hand because the Wheel helper sends to the active window's viewport, and here the
    // target must be the inactive one.
    QWheelEvent event(QPointF(40, 40), viewport->mapToGlobal(QPointF(40, 40)), QPoint(),
                      QPoint(0, 120), Qt::NoButton, {}, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &event);
    QCOMPARE(Active(), second);
    QCOMPARE(second->View().Params().m_dMagnification, 2 * mag);
    // Waits on the second view itself, since the point is that this window, once made active by
    // the wheel, gets its render done.
    QVERIFY(RunUntil([&] { return !second->View().NeedsTicks(); }));
  }

  void backPastAnEvictedPictureRendersItAgainToTheSameBytes() {
    Start();
    // With a budget of 0 no finished picture is kept, so Back has only the parameters to go by.
    m_run->m_session.Values().keptPictures->SetBudget(0);
    const QByteArray start = Picture();
    Wheel(QPoint(80, 70), 120);
    Settle();
    Main().Execute(kBack);
    // The counterpart of the test above, where Back needs no render: here it must ask for one.
    QVERIFY(m_run->m_session.NeedsTicks());
    Settle();
    // Byte for byte, which also demands that rendering the same parameters twice gives the same
    // picture.
    QCOMPARE(Picture(), start);
  }

  void aSpawnedWindowStartsItsOwnHistory() {
    Start();
    QWidget* viewport = Active()->viewport();
    QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(120, 80));
    QTest::mouseMove(viewport, QPoint(200, 150));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(200, 150));
    // The box is waited for, not expected right after the release; the wait has a limit of its
    // own, 3000.
    QVERIFY(RunUntil([this] { return View().HasSelection(); }, 3000));
    Main().Execute(kZoom);  // "New view on zoom" is on
    QCOMPARE(Main().MdiArea()->subWindowList().size(), 2);
    Settle();
    // Checked in the window that is active after the zoom: the place it was zoomed from belongs to
    // the old window, so there is nothing to go back to.
    QVERIFY(!CommandState(kBack, &View()).bEnabled);
  }

  void theClipboardCarriesThePictureAndItsParameters() {
    Start();
    const QByteArray start = Picture();
    const std::string text = View().ParameterFileText();
    QTest::keyClick(Active(), Qt::Key_C, Qt::ControlModifier);
    // One copy puts two forms on the clipboard, the parameter text and an image of the picture's
    // size, so that both a text field and a paint program can take it.
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    QCOMPARE(mime->text().toStdString(), text);
    const QImage image = qvariant_cast<QImage>(mime->imageData());
    QCOMPARE(image.size(), QSize(View().ImageSize().cx, View().ImageSize().cy));

    // Elsewhere, then pasted back: the same place, the same picture.
    Wheel(QPoint(30, 30), 240);
    Settle();
    QTest::keyClick(Active(), Qt::Key_V, Qt::ControlModifier);
    // Unlike Back, a paste is expected to render, even though this picture was on the screen
    // before.
    QVERIFY(m_run->m_session.NeedsTicks());
    Settle();
    QCOMPARE(Picture(), start);
    QVERIFY(m_run->m_messages.isEmpty());
  }

  // Ctrl+C in a deep window, Ctrl+V in another: the place arrives whole, as its text
  // would from a file.
  void aDeepPlaceCopiedInOneWindowPastesIntoAnother() {
    Start();
    const struct {
      const char *re, *im, *magnification;
    } places[] = {
        {"-0.74364388703715870475219150611477", "0.13182590420531197049313205638514", "1e20"},
        {"-0.74364388703715870475219150611477", "0.13182590420531197049313205638514", "3e37"},
        {"0.0000000000000000000000000000000000000000000000001", "1", "1e300"},
    };
    for (const auto& place : places) {
      // From the second round on this is the window the last round pasted into, so a new deep
      // place also gets set over an older one.
      CViewWindow* from = Active();
      // Written straight into the view's parameters, past the commands, which is why the window
      // must be computed and the render requested by hand in the next steps.
      SetDeepPlace(CViewSeam::Params(View()), place.re, place.im, place.magnification);
      View().ComputeWindow();
      View().RequestRender();
      Main().AfterToolAction();  // the render goes on in the program's idle time
      Settle();
      QTest::keyClick(from, Qt::Key_C, Qt::ControlModifier);
      // Taken by value before kNew, since View() means the new window afterwards.
      const CParameterSet copied = View().Params();
      Main().Execute(kNew);
      Settle();
      QVERIFY(Active() != from);
      QTest::keyClick(Active(), Qt::Key_V, Qt::ControlModifier);
      // Compared with an empty list and not by isEmpty, so that a failure gives more to go on than
      // a bare false.
      QCOMPARE(m_run->m_messages, QStringList());
      QVERIFY(m_run->m_session.NeedsTicks());
      Settle();
      QVERIFY(DeepPlaceHolds(View().Params()));
      QVERIFY(View().Params().m_deep == copied.m_deep);
      QCOMPARE(View().Params().m_nFormula, copied.m_nFormula);
      // The paste counts as a step in the new window's history, so its first picture can be
      // reached again.
      QVERIFY(View().CanGoBack());
    }
  }

  void pastingJunkChangesNothing() {
    Start();
    const QByteArray start = Picture();
    const std::string before = View().ParameterFileText();
    // The place in the history is noted too: a refused paste that still recorded a step would
    // leave parameters and picture looking right.
    const std::size_t position = CViewSeam::History(View()).Position();
    // Plain words, an empty text, and lines that are numbers but far too few for a parameter file.
    for (const QString& junk : {QString("hello"), QString(""), QString("1\n2\n3")}) {
      // Cleared in each round, so a size of 1 means exactly one message for this piece of junk.
      m_run->m_messages.clear();
      QGuiApplication::clipboard()->setText(junk);
      QTest::keyClick(Active(), Qt::Key_Insert, Qt::ShiftModifier);
      QCOMPARE(m_run->m_messages.size(), 1);
      QVERIFY(m_run->m_messages[0].startsWith("Not a parameter file: the clipboard ("));
      QVERIFY(!m_run->m_session.NeedsTicks());
      QCOMPARE(View().ParameterFileText(), before);
      QCOMPARE(CViewSeam::History(View()).Position(), position);
      QCOMPARE(Picture(), start);
    }
  }

  // Ctrl+V of parameters whose deep magnification MPFR cannot even hold.
  void pastingAMagnificationBeyondTheRangeChangesNothing() {
    Start();
    const QByteArray start = Picture();
    const std::string before = View().ParameterFileText();
    const std::size_t position = CViewSeam::History(View()).Position();
    // The view wrote the first part itself, so the appended deep lines are what the refusal must
    // come from; of these, the message names the magnification, 1e999999999 against a bound of
    // 1e1000000.
    QGuiApplication::clipboard()->setText(QString::fromStdString(
        before + "deep-center-real=-0.75\r\ndeep-center-imag=0.1\r\n"
                 "deep-magnification=1e999999999\r\n"));
    QTest::keyClick(Active(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(m_run->m_messages,
             QStringList{"Not a parameter file: the clipboard (deep-magnification: 1e999999999 "
                         "is beyond what a picture can have, from 1e-300 to below 1e1000000)"});
    QVERIFY(!m_run->m_session.NeedsTicks());
    QCOMPARE(View().ParameterFileText(), before);
    QCOMPARE(CViewSeam::History(View()).Position(), position);
    QCOMPARE(Picture(), start);
  }

  void theCoordinatePaneStandsBeforeCapAndFollowsTheMouse() {
    Start();
    QWidget* viewport = Active()->viewport();
    QMouseEvent move(QEvent::MouseMove, QPointF(77, 55), viewport->mapToGlobal(QPointF(77, 55)),
                     Qt::NoButton, Qt::NoButton, {});
    QApplication::sendEvent(viewport, &move);
    const QPointF pixel = Active()->PicturePoint(QPoint(77, 55));
    // The expected text is asked for the same whole pixel the mouse is over, found through
    // PicturePoint, because viewport and picture positions need not be the same.
    QCOMPARE(Main().CoordinateText().toStdString(),
             View().PointText(static_cast<int>(pixel.x()), static_cast<int>(pixel.y())));
    QVERIFY(Main().CoordinateText().endsWith("i"));
    auto* pane = Main().statusBar()->findChild<QLabel*>("coordinatePane");
    auto* cap = Main().statusBar()->findChild<QLabel*>("CAP");
    QVERIFY(pane && cap);
    // Compares the laid-out positions, not the order in which the panes were added: the
    // coordinates must end to the left of where CAP begins.
    QVERIFY(pane->geometry().right() < cap->geometry().left());
  }

  // F8: the orbit of the point under the mouse is drawn over the picture; the picture,
  // its planes and what is saved stay as they are.
  void theOrbitViewFollowsTheMouseAndChangesNoPicture() {
    Start();
    Settle();
    const QByteArray before = Picture();
    QWidget* viewport = Active()->viewport();
    const auto moveTo = [&](QPoint at) { MoveMouse(viewport, at); };
    moveTo(QPoint(60, 60));
    QCOMPARE(Active()->Orbit().nValues, 0);  // off until asked for
    Main().Execute(kOrbitView);
    moveTo(QPoint(61, 60));
    QVERIFY(Active()->Orbit().nValues > 1);
    const int first = Active()->Orbit().nValues;
    // Paints the orbit now instead of at some later event, so that an overlay drawn into the
    // picture itself would show up in the next comparison.
    Active()->viewport()->repaint();
    QCOMPARE(Picture(), before);
    // Another point, another orbit; leaving the picture clears it.
    moveTo(QPoint(5, 5));
    // Two points can have orbits of equal length, so an orbit that escapes is accepted as well.
    QVERIFY(Active()->Orbit().nValues != first || Active()->Orbit().bEscaped);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(Active(), &leave);
    QCOMPARE(Active()->Orbit().nValues, 0);
    QTest::keyClick(Active()->viewport(), Qt::Key_F8);  // the key turns it off again
    QVERIFY(!Main().OrbitViewOn());
    QCOMPARE(Picture(), before);
  }

  // F9: the Julia set of the point under the mouse in a panel, pass by pass; hidden, the
  // panel computes nothing; clicking it opens that Julia set.
  void theJuliaPreviewFollowsTheMouseOnlyWhileShown() {
    Start();
    Settle();
    CJuliaPreviewDock* dock = Main().PreviewDock();
    QVERIFY(dock && !dock->isVisible());
    QWidget* viewport = Active()->viewport();
    const auto moveTo = [&](QPoint at) { MoveMouse(viewport, at); };
    moveTo(QPoint(60, 60));
    QCOMPARE(dock->Preview().Runs(), 0);
    Main().Execute(kJuliaPreview);
    QVERIFY(dock->isVisible());
    moveTo(QPoint(61, 60));
    moveTo(QPoint(62, 61));  // the newer point replaces the older
    // Each move starts a run, and the second does so without waiting for the first to finish all
    // its passes: two moves, two runs.
    QCOMPARE(dock->Preview().Runs(), 2);
    QVERIFY(RunUntil([&] { return dock->PassShown() == CJuliaPreview::kPasses; }));
    // Counted before the click, because the new window opens some time after it.
    const int windows = static_cast<int>(Main().ViewWindows().size());
    QMouseEvent click(QEvent::MouseButtonPress, QPointF(20, 40), QPointF(20, 40),
                      Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(dock, &click);
    // "New view on zoom" is on: the Julia set opens in a window of its own.
    QVERIFY(RunUntil([&] { return static_cast<int>(Main().ViewWindows().size()) == windows + 1; }));
    QVERIFY(View().Params().m_bJulia);
    // Over a Julia picture the panel shows the Mandelbrot-mode picture about its constant,
    // once for the constant however the mouse moves.
    Settle();
    // Noted only after the new window has settled, so that just the two moves below can add to it.
    const int runs = dock->Preview().Runs();
    QWidget* julia = Active()->viewport();
    for (QPoint at : {QPoint(30, 30), QPoint(40, 35)}) MoveMouse(julia, at);
    QCOMPARE(dock->Preview().Runs(), runs + 1);
    QVERIFY(RunUntil([&] { return dock->PassShown() == CJuliaPreview::kPasses; }));
    Main().Execute(kJuliaPreview);
    QVERIFY(!dock->isVisible());
  }

  // A pasted iteration limit the statistics filters cannot have: the render refuses it with
  // a message, and the panel, shown afterwards, says the same instead of computing; the
  // picture stays as it was.
  void aLimitTheRenderRefusesLeavesThePreviewSayingWhy() {
    Start();
    const QByteArray start = Picture();
    QStringList lines = QString::fromStdString(View().ParameterFileText()).split('\n');
    // The largest value of a 32-bit int: it can be read as a number, so the refusal comes from the
    // filters' bound and not from parsing. The two indices are line positions in the parameter
    // text and must follow if its layout changes.
    lines[4] = "2147483647";  // the iteration limit
    lines[31] = "27";         // a statistics filter
    QGuiApplication::clipboard()->setText(lines.join('\n'));
    QTest::keyClick(Active(), Qt::Key_V, Qt::ControlModifier);
    Settle();
    QCOMPARE(m_run->m_messages.size(), 1);
    QCOMPARE(m_run->m_messages[0], QString("The statistics filters allow an iteration limit of "
                                           "at most 67108863, not 2147483647"));
    CJuliaPreviewDock* dock = Main().PreviewDock();
    Main().Execute(kJuliaPreview);
    QVERIFY(dock->isVisible());
    for (QPoint at : {QPoint(60, 60), QPoint(61, 60)}) MoveMouse(Active()->viewport(), at);
    // Two moves over the picture and still no run: the panel refuses before it starts to compute.
    QCOMPARE(dock->Preview().Runs(), 0);
    QLabel* label = dock->findChild<QLabel*>();
    QVERIFY(label);
    QCOMPARE(label->text(), m_run->m_messages[0]);
    Settle();
    // Still the one message from the render; the panel gives its reason in its own label and
    // raises no second message.
    QCOMPARE(m_run->m_messages.size(), 1);
    QCOMPARE(Picture(), start);
  }

  // A click on the panel opens the set it shows: the constant under the mouse in the window
  // it was previewed from, with that window's formula, whichever window is active and
  // whatever box that one holds; in place, the previewed window becomes that set.
  void theJuliaPreviewsClickOpensTheSetItShows() {
    Start();
    CViewWindow* first = Active();
    CViewWindow* second = Main().NewDocument();
    // A formula of its own for the second window, so that the Julia set opened later shows which
    // window it came from.
    second->View().OnFormula(10);
    Main().TicksIfNeeded();
    Settle();
    Main().MdiArea()->tileSubWindows();  // side by side
    Main().Execute(kJuliaPreview);
    // The panel laid out, as the user sees it before clicking it.
    MoveMouse(first->viewport(), first->viewport()->rect().center());
    CJuliaPreviewDock* dock = Main().PreviewDock();
    QVERIFY(RunUntil([&] { return dock->PassShown() == CJuliaPreview::kPasses; }));
    const auto click = [&] {
      QMouseEvent press(QEvent::MouseButtonPress, QPointF(20, 40), QPointF(20, 40),
                        Qt::LeftButton, Qt::LeftButton, {});
      QApplication::sendEvent(dock, &press);
    };
    const struct {
      bool bBox, bNewView;
    } cases[] = {{false, true}, {true, true}, {true, false}};
    for (const auto& c : cases) {
      // OnNewViewOnZoom is a toggle, so it may be called only when the setting differs from the
      // wanted one.
      if (first->View().NewViewOnZoom() != c.bNewView) first->View().OnNewViewOnZoom();
      // The round before may have left its new Julia window active, so the starting position is
      // set again each time.
      Main().MdiArea()->setActiveSubWindow(first->SubWindow());
      if (c.bBox) {  // a box in the active window, whose middle is another constant
        QWidget* viewport = first->viewport();
        QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(20, 20));
        QTest::mouseMove(viewport, QPoint(60, 50));
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(60, 50));
        QVERIFY(RunUntil([&] { return first->View().HasSelection(); }, 3000));
      }
      // Seven and five pixels off the middle, so that a constant wrongly taken from the window's
      // centre would not match.
      const QPoint at = second->viewport()->rect().center() - QPoint(7, 5);  // on the picture
      MoveMouse(second->viewport(), at);
      QCOMPARE(Active(), first);  // the mouse over a window makes it no active one
      const QPointF pixel = second->PicturePoint(at);
      // Worked out before the click, because in place the click replaces the very parameters this
      // point is computed from.
      const CComplex seed = second->View().PlanePointUnder(static_cast<int>(pixel.x()),
                                                           static_cast<int>(pixel.y()));
      const int windows = static_cast<int>(Main().ViewWindows().size());
      click();
      if (c.bNewView) {
        QVERIFY(RunUntil([&] { return static_cast<int>(Main().ViewWindows().size()) == windows + 1; }));
      } else {
        QCOMPARE(static_cast<int>(Main().ViewWindows().size()), windows);
        QCOMPARE(Active(), second);  // it renders: the active window's renders run
      }
      CPlovenarView& julia = View();
      QVERIFY(julia.Params().m_bJulia);
      QCOMPARE(julia.Params().m_nFormula, 10);
      // Text for QVERIFY2 to show on failure. Seventeen digits tell any two doubles apart, and the
      // named array keeps the bytes alive for constData.
      const QByteArray seeds = QString("%1 %2 for %3 %4, box %5, new view %6")
                                   .arg(CViewSeam::JuliaSeed(julia).re, 0, 'g', 17)
                                   .arg(CViewSeam::JuliaSeed(julia).im, 0, 'g', 17)
                                   .arg(seed.re, 0, 'g', 17)
                                   .arg(seed.im, 0, 'g', 17)
                                   .arg(c.bBox)
                                   .arg(c.bNewView)
                                   .toUtf8();
      QVERIFY2(std::fabs(CViewSeam::JuliaSeed(julia).re - seed.re) < 1e-12, seeds.constData());
      QVERIFY2(std::fabs(CViewSeam::JuliaSeed(julia).im - seed.im) < 1e-12, seeds.constData());
      Settle();
    }
    QVERIFY(second->View().Params().m_bJulia);
  }

  void theNavigateMenuFollowsViewWithItsItemsAndKeys() {
    Start();
    QMenu* navigate = Popup(Main().menuBar(), "&Navigate");
    QVERIFY(navigate);
    QStringList titles;
    for (QAction* a : navigate->actions()) {
      // Label and key are joined so that one comparison checks order, wording and shortcuts
      // together; an item without a key ends in a bare "|".
      if (!a->isSeparator()) titles << a->text() + "|" + a->shortcut().toString();
    }
    QCOMPARE(titles, (QStringList{"Back|Alt+Left", "Forward|Alt+Right", "Zoom In|+",
                                  "Zoom Out|-", "Copy Picture|Ctrl+C",
                                  "Paste Parameters|Ctrl+V", "Full Screen|F11",
                                  "Fit Picture to Window|", "Orbit View|F8",
                                  "Julia Preview|F9", "Automatic Iteration Limit|"}));
    // Sent by hand to have the items' states brought up to date without putting the menu on the
    // screen.
    emit navigate->aboutToShow();
    QVERIFY(!navigate->actions()[0]->isEnabled());  // nothing to go back to yet
    // The second toolbar carries the moves; the first stays as it was.
    QVERIFY(Main().NavigateBar()->isVisible());
    QCOMPARE(Main().ToolBar()->actions().size(), 20);
  }

  void aMenuItemsAccessibleNameIsItsLabelAndItsKeyIsItsKey() {
    Start();
    QMenu* file = Popup(Main().menuBar(), "&File");
    file->show();  // an item's interface needs its menu laid out
    QAccessibleInterface* menu = QAccessible::queryAccessibleInterface(file);
    QVERIFY(menu && menu->childCount() > 0);
    QAccessibleInterface* first = menu->child(0);
    // The name must come without the mnemonic's ampersand and without the key, which a screen
    // reader gets separately as the accelerator.
    QCOMPARE(first->text(QAccessible::Name), QString("New"));
    QCOMPARE(first->text(QAccessible::Accelerator), QString("Ctrl+N"));
    file->hide();
  }

  void fullScreenShowsThePictureAloneAndEscapeLeaves() {
    Start();
    QTest::keyClick(Active(), Qt::Key_F11);
    CFullScreenWindow* full = Main().FullScreenWindow();
    QVERIFY(full && full->isVisible());
    QVERIFY(full->PictureRect().width() > 0);
    // The wheel works there too.
    const double mag = View().Params().m_dMagnification;
    const QPoint centre = full->rect().center();
    QWheelEvent wheel(centre, full->mapToGlobal(centre), QPoint(), QPoint(0, 120), Qt::NoButton,
                      {}, Qt::NoScrollPhase, false);
    // Sent to the full-screen window, yet the zoom is read from the active view: both work on the
    // same parameters.
    QApplication::sendEvent(full, &wheel);
    QCOMPARE(View().Params().m_dMagnification, 2 * mag);
    QTest::keyClick(full, Qt::Key_Escape);
    // The window goes away through the event loop, so `full` must not be used after the Escape
    // key.
    QVERIFY(RunUntil([this] { return Main().FullScreenWindow() == nullptr; }, 3000));
  }

  void droppedFilesOpenOrLoadIntoTheViewTheyFallOn() {
    Start();
    const std::string text = View().ParameterFileText();
    // Three notches, eight times the magnification, so that loading start.plv visibly brings it
    // back to 1.
    Wheel(QPoint(40, 40), 360);
    Settle();
    QVERIFY(Active()->View().SavePicture(QDir::current().filePath("dropped.bmp").toStdString()));
    QFile plv("start.plv");
    QVERIFY(plv.open(QIODevice::WriteOnly));
    plv.write(QByteArray::fromStdString(text));
    plv.close();

    // The window takes these files when they are dragged in, and nothing else.
    const auto accepted = [this](const QString& name) {
      // The names in the drag belong to files that were never made: the ending alone decides, and
      // "b.BMP" shows that its case does not matter.
      QMimeData mime;
      mime.setUrls({QUrl::fromLocalFile(QFileInfo(name).absoluteFilePath())});
      QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &mime, Qt::NoButton, {});
      QApplication::sendEvent(&Main(), &enter);
      return enter.isAccepted();
    };
    for (const char* name : {"a.plv", "b.BMP", "c.png", "d.clr"}) QVERIFY(accepted(name));
    for (const char* name : {"e.txt", "f.jpg"}) QVERIFY(!accepted(name));
    const auto drop = [this](const QString& name) {
      // Calls the drop's handler directly with the active window as the one the file falls on.
      Main().DropFile(QFileInfo(name).absoluteFilePath().toStdString(), Active());
    };
    drop("start.plv");
    Settle();
    QCOMPARE(View().Params().m_dMagnification, 1.0);
    drop("dropped.bmp");
    // Right after the drop there is still one window; the picture's own window appears once the
    // reading is done.
    QCOMPARE(Main().MdiArea()->subWindowList().size(), 1);  // read off the window's thread
    QVERIFY(RunUntil([this] { return Main().MdiArea()->subWindowList().size() == 2; }));
    QCOMPARE(Active()->Document().Title(), std::string("dropped.bmp"));
    QVERIFY(m_run->m_messages.isEmpty());
  }

  void theLimitRisesAsTheWheelGoesFromTheSeedToDepth() {
    Start();
    QAction* automatic = nullptr;
    for (QAction* a : Popup(Main().menuBar(), "&Navigate")->actions()) {
      if (a->text() == "Automatic Iteration Limit") automatic = a;
    }
    QVERIFY(automatic && automatic->isCheckable());
    emit Popup(Main().menuBar(), "&Navigate")->aboutToShow();
    QVERIFY(automatic->isChecked());  // on, the first time
    // The seed's place moved to c = i, as a file would give it; the wheel over the pixel
    // whose corner is the centre keeps i there.
    CParameterSet p = View().Params();
    p.m_dCenterX = 0;
    p.m_dCenterY = 1;
    CViewSeam::TakeParameterSet(View(), p);
    View().RequestRender();
    Main().AfterToolAction();
    Settle();
    QCOMPARE(View().Params().m_nMaxIter, 128);
    const QPointF origin = Active()->PicturePoint(QPointF(0, 0));
    // Finds the viewport position of picture pixel (160, 119) by taking away the pixel at the
    // viewport's corner. If the picture starts 10 pixels in, the corner is pixel -10 and the
    // result is 160 + 10 = 170.
    const QPoint at(qRound(160 - origin.x()), qRound(119 - origin.y()));
    auto* pane = Main().findChild<QLabel*>("limitPane");
    QVERIFY(pane);
    int nLimit = View().Params().m_nMaxIter;
    for (int notch = 1; notch <= 166; ++notch) {  // 2^166: 1e50
      Wheel(at, 120);
      // Checked at every notch, so a limit that dips on the way down and recovers later would fail
      // too.
      QVERIFY(View().Params().m_nMaxIter >= nLimit);
      nLimit = View().Params().m_nMaxIter;
      Settle();
    }
    // 2^166 is about 9.35e49, a little under 1e50, hence the bound of 9e49.
    QVERIFY(View().Params().m_dMagnification > 9e49);
    QVERIFY2(nLimit > 158, qPrintable(QString::number(nLimit)));  // the counts there
    QVERIFY(CViewSeam::LimitIsAutomatic(View()));
    // The picture shows structure: hardly a pixel at the limit, and many colours.
    QVERIFY(CViewSeam::LimitCounts(View()).ShareAtLimit() < 0.05);
    const QByteArray picture = Picture();
    QSet<QByteArray> colours;
    // Steps through the bytes three at a time, one pixel each; the set keeps each colour once.
    for (int i = 0; i + 3 <= picture.size(); i += 3) colours.insert(picture.mid(i, 3));
    QVERIFY(colours.size() > 20);
    // Lets the main window bring its panes up to date before the text is read.
    Main().AfterToolAction();
    QVERIFY2(pane->text().startsWith("limit " + QString::number(nLimit) + " (auto) \u00b7 "),
             qPrintable(pane->text()));
    QVERIFY(pane->text().endsWith("% at limit"));
    // Off: the next move keeps the limit, and the setting outlives the run.
    Main().Execute(kAutomaticLimit);
    Wheel(at, 120);
    QCOMPARE(View().Params().m_nMaxIter, nLimit);
    Settle();
    // Ends the program and starts it again within the same run object, so the setting has to come
    // back from where it was stored.
    m_run->End();
    QVERIFY(m_run->Start());
    QVERIFY(!m_run->m_session.Values().g_bAutomaticLimit);
    Settle();
  }

  void aLongRenderShowsABarWithItsTimeAndAnEstimate() {
    Start();
    auto* pane = Main().findChild<QWidget*>("progressPane");
    auto* text = Main().findChild<QLabel*>("progressText");
    QVERIFY(pane && text);
    QVERIFY(!pane->isVisible());  // the seed's render was quick
    // Deep in the seahorse valley the orbits take millions of steps to escape: minutes.
    CParameterSet& p = CViewSeam::Params(View());
    p.m_dCenterX = -0.75;
    // Near -0.75 + εi an orbit takes about π/ε steps to escape, here some 3.1 million, which is
    // below the limit of 10 million but slow enough for the bar to appear.
    p.m_dCenterY = 1e-6;
    p.m_dMagnification = 1e5;
    p.m_nMaxIter = 10000000;
    View().RequestRender();
    Main().AfterToolAction();
    QVERIFY(RunUntil([&] { return pane->isVisible(); }, 10000));
    QVERIFY(View().IsRendering());
    // Either form will do, since the time passed and the estimate of what is left depend on how
    // far the render has got.
    QVERIFY2(text->text().endsWith(" s") || text->text().contains(" left"),
             qPrintable(text->text()));
    // Stops the render, which would otherwise run for minutes and keep Settle waiting.
    Main().Execute(kAbort);
    Settle();
    Main().AfterToolAction();
    QVERIFY(!pane->isVisible());
  }

  void theWindowIsFoundAsItWasLeft() {
    Start();
    Main().showNormal();
    Main().setGeometry(40, 50, 700, 520);
    // The window system may apply a geometry later than it is asked for, so it is awaited before
    // the run ends and stores it.
    QVERIFY(RunUntil([this] { return Main().geometry() == QRect(40, 50, 700, 520); }, 3000));
    Main().Execute(kJuliaPreview);  // the panel is part of the window's state
    m_run->End();
    QVERIFY(m_run->Start());
    QCOMPARE(Main().geometry(), QRect(40, 50, 700, 520));
    QVERIFY(Main().PreviewDock()->isVisible());
    Settle();
  }

  void aFailedSaveAsLeavesSaveWritingWhereItDid() {
    Start();
    const std::string good = QDir::current().filePath("x.bmp").toStdString();
    QVERIFY(View().SavePicture(good));
    // The folder "missing" does not exist, so the write fails; the document must then keep its old
    // path and title.
    QVERIFY(!View().SavePicture(QDir::current().filePath("missing/y.bmp").toStdString()));
    QCOMPARE(Active()->Document().ImagePath(), good);
    QCOMPARE(Active()->Document().Title(), std::string("x.bmp"));
    // Removed so that its being there again after Ctrl+S proves that Save wrote to the old path.
    QFile::remove(QString::fromStdString(good));
    m_run->m_messages.clear();
    QTest::keyClick(Active(), Qt::Key_S, Qt::ControlModifier);
    QVERIFY(QFile::exists(QString::fromStdString(good)));
    QVERIFY(!QFile::exists("missing/y.bmp"));
    QVERIFY(m_run->m_messages.isEmpty());
  }

  void ctrlF4ClosesTheActiveChildWindow() {
    Start();
    Main().NewDocument();
    Settle();
    QCOMPARE(Main().MdiArea()->subWindowList().size(), 2);
    Main().NewDocument();
    Settle();
    QTest::keyClick(Active(), Qt::Key_F4, Qt::ControlModifier);
    // Three windows were open, the first and two new ones; Ctrl+F4 leaves two and Ctrl+W one.
    // Closing finishes in the event loop, hence the waits.
    QVERIFY(RunUntil([this] { return Main().MdiArea()->subWindowList().size() == 2; }, 3000));
    QTest::keyClick(Active(), Qt::Key_W, Qt::ControlModifier);
    QVERIFY(RunUntil([this] { return Main().MdiArea()->subWindowList().size() == 1; }, 3000));
  }

  void theWindowListNumbersOnlyTheFirstNine() {
    Start();
    for (int i = 0; i < 10; ++i) Main().NewDocument();
    Settle();
    QMenu* windows = Popup(Main().menuBar(), "&Window");
    emit windows->aboutToShow();
    QStringList listed;
    for (QAction* a : windows->actions()) {
      // Being checkable tells the entries for the windows from the menu's other items.
      if (a->isCheckable()) listed << a->text();
    }
    // The starting window and ten new ones. The first nine have a digit as mnemonic, while "10"
    // and "11" carry no ampersand, as a mnemonic is a single key.
    QCOMPARE(listed.size(), 11);
    QVERIFY(listed[0].startsWith("&1 "));
    QVERIFY(listed[8].startsWith("&9 "));
    QVERIFY(listed[9].startsWith("10 "));
    QVERIFY(listed[10].startsWith("11 "));
  }
};

}  // namespace

// Supplies main with a QApplication, which the widgets need. The moc include after it is required
// because a class with Q_OBJECT is defined in this .cpp and not in a header.
QTEST_MAIN(NavigationTest)
#include "test_navigation.moc"
