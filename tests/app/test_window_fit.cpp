// The picture and its window through the real widgets (offscreen): "Fit Picture to Window"
// follows resizes and the full screen, keeps the place (a deep one to the last digit) and
// gives back the specified behaviour when off; the keys work at once after a menu; a click
// selects nothing; and without a display the program says so.
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QScrollBar>
#include <QSettings>
#include <QTest>
#include <QToolBar>
#include <cmath>

#include "app/full_screen_window.h"
#include "app/main_window.h"
#include "app/view_window.h"
#include "plane/deep_place.h"
#include "support/program_run.h"
#include "support/qt_menus.h"
#include "support/qt_wait.h"
#include "support/view_seam.h"

namespace {

using namespace commands;

QStringList g_warnings;  // what Qt warned of while a test ran

void CollectWarnings(QtMsgType type, const QMessageLogContext&, const QString& text) {
  if (type == QtWarningMsg) g_warnings << text;
}

class WindowFitTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<CProgramRun> m_run;

  void Start() {
    QVERIFY(m_run->Start());
    Settle();
  }
  // Until the picture has been rendered at its size: no resize waits, no tick is wanted.
  void Settle() {
    QVERIFY(RunUntil([this] {
      for (CViewWindow* w : Main().ViewWindows()) {
        if (w->View().FitPending()) return false;
      }
      return !m_run->m_session.NeedsTicks();
    }));
  }
  CMainWindow& Main() { return *m_run->m_window; }
  CViewWindow* Active() { return Main().ActiveViewWindow(); }
  CPlovenarView& View() { return Active()->View(); }
  CSize PictureSize() { return Active()->Document().Picture().GetSize(); }
  CSize Fitted() {
    const QSize client = Active()->maximumViewportSize();
    return CViewSeam::FittedSize({client.width(), client.height()});
  }
  // The plane step between neighbouring pixels of the picture shown.
  double Step() {
    const CPlaneRect w = CViewSeam::ShownPlace(View()).window;
    return (w.dRight - w.dLeft) / View().ImageSize().cx;
  }
  QAction* NavigateButton(int nId) {
    for (QAction* a : Main().NavigateBar()->actions()) {
      if (a->data().toInt() == nId && !a->isSeparator()) return a;
    }
    return nullptr;
  }

 private slots:
  void init() {
    m_run = std::make_unique<CProgramRun>();
    g_warnings.clear();
    qInstallMessageHandler(CollectWarnings);
  }
  void cleanup() {
    qInstallMessageHandler(nullptr);
    m_run.reset();
  }

  void theSeedPictureStaysAsItWasWithFitOn() {
    Start();
    QVERIFY(Main().FitPictureOn());  // on by default, as in viewers
    QCOMPARE(View().ImageSize(), (CSize{320, 240}));
    QCOMPARE(QImage("Gorvel.bmp").size(), QSize(320, 240));
    QVERIFY(View().RenderFinished());
    // XY Size keeps its sizes too: the window it fits to the picture is the program's
    // resize, which the picture does not follow.
    View().OnImageSize(3, 0, 0);
    Main().AfterToolAction();
    Settle();
    QCOMPARE(PictureSize(), (CSize{640, 480}));
    QCOMPARE(Active()->SubWindow()->size(), QSize(680, 540));
  }

  void aStartThatFindsTheSeedShowsItAsItIsWithFitOn() {
    Start();
    // The seed files of that run, into the folder of the next one.
    QMap<QString, QByteArray> seed;
    for (const char* name : {"Gorvel.bmp", "Gorvel.plv", "Gorvel.clr"}) {
      QFile file(name);
      QVERIFY(file.open(QIODevice::ReadOnly));
      seed[name] = file.readAll();
    }
    m_run.reset();
    m_run = std::make_unique<CProgramRun>();
    for (auto it = seed.cbegin(); it != seed.cend(); ++it) {
      QFile file(it.key());
      QVERIFY(file.open(QIODevice::WriteOnly));
      QCOMPARE(file.write(it.value()), it.value().size());
    }
    QVERIFY(m_run->Start());
    QTest::qWait(400);  // longer than a resize takes to settle
    Settle();
    QCOMPARE(View().ImageSize(), (CSize{320, 240}));
    QCOMPARE(View().Params().m_dMagnification, 1.0);
    QVERIFY(!View().PlanesValid());  // shown as read, not rendered again
    QVERIFY(!View().RenderFinished());
  }

  void aResizeShowsTheOldPictureAtOnceAndRendersAtTheViewportsSize() {
    Start();
    const double x = View().Params().m_dCenterX, y = View().Params().m_dCenterY;
    const double step = Step();
    Active()->SubWindow()->resize(700, 500);  // as the user drags its border
    const CSize fitted = Fitted();
    QVERIFY(fitted.cx > 600 && fitted.cy > 400);
    // At once: the picture has the new size, the old one moved into place, and waits.
    QCOMPARE(View().ImageSize(), fitted);
    QCOMPARE(PictureSize(), fitted);
    QVERIFY(View().FitPending());
    QVERIFY(!View().IsRendering());
    Settle();
    QCOMPARE(PictureSize(), fitted);
    QVERIFY(View().RenderFinished());
    // The same centre and the same step per pixel: more of the plane, not a larger set.
    QCOMPARE(View().Params().m_dCenterX, x);
    QCOMPARE(View().Params().m_dCenterY, y);
    QVERIFY(std::fabs(Step() - step) < step * 1e-12);
    // Smaller again: the picture follows down as well.
    Active()->SubWindow()->resize(400, 300);
    Settle();
    QCOMPARE(PictureSize(), Fitted());
    QVERIFY(std::fabs(Step() - step) < step * 1e-12);
    QVERIFY(m_run->m_messages.isEmpty());
  }

  void aRunOfResizesRendersOnceItSettles() {
    Start();
    const CSize before = PictureSize();
    for (int i = 0; i < 5; ++i) {
      Active()->SubWindow()->resize(500 + 40 * i, 400 + 20 * i);
      QCoreApplication::processEvents();  // as a drag's moves come, well within the settling
      QVERIFY(View().FitPending());
      QVERIFY(!View().IsRendering());
    }
    QVERIFY(PictureSize() != before);
    Settle();
    QCOMPARE(PictureSize(), Fitted());
  }

  void aDeepPlaceKeepsItsCentreToTheLastDigitThroughResizes() {
    Start();
    // More digits than the place needs at this depth: none of them may go.
    const std::string realRe =
        "-0.7436438870371587047521915061147700000000000000000000000000000000001";
    const std::string im = "0.13182590420531197049313205638581000000000000000000000000000000003";
    CParameterSet& p = CViewSeam::Params(View());
    SetDeepPlace(p, realRe, im, "1e40");
    Main().Execute(kDraw);
    Settle();
    const CSize from = View().ImageSize();
    Active()->SubWindow()->resize(640, 420);
    Settle();
    Active()->SubWindow()->resize(530, 390);
    Settle();
    QCOMPARE(View().Params().m_deep.strCenterRe, realRe);
    QCOMPARE(View().Params().m_deep.strCenterIm, im);
    // The magnification keeps the step per pixel: 2 / M · (W + H) / (W · H).
    const CSize to = View().ImageSize();
    QVERIFY(to != from);
    const double expected = 1e40 * ((to.cx + to.cy) / (double(to.cx) * to.cy)) /
                            ((from.cx + from.cy) / (double(from.cx) * from.cy));
    const double m = std::strtod(View().Params().m_deep.strMagnification.c_str(), nullptr);
    QVERIFY2(std::fabs(m / expected - 1) < 1e-14,
             View().Params().m_deep.strMagnification.c_str());
    QVERIFY(m_run->m_messages.isEmpty());
  }

  void offTheWindowOnlyCentresThePictureAndTheChoiceIsKept() {
    Start();
    QAction* button = NavigateButton(kFitPicture);
    QVERIFY(button && button->isCheckable() && button->isChecked());
    button->trigger();
    QVERIFY(!Main().FitPictureOn());
    QVERIFY(!button->isChecked());
    QCOMPARE(QSettings().value("mainWindow/fitPicture").toBool(), false);
    Active()->SubWindow()->resize(700, 500);
    QTest::qWait(300);
    QCOMPARE(View().ImageSize(), (CSize{320, 240}));
    QVERIFY(!View().IsRendering());
    // XY Size keeps its sizes, whatever the window's.
    Active()->View().OnImageSize(3, 0, 0);
    Main().AfterToolAction();
    Settle();
    QCOMPARE(PictureSize(), (CSize{640, 480}));
    Active()->View().OnImageSize(2, 0, 0);
    Main().AfterToolAction();
    Settle();
    // Turned on, the picture fits its window at once.
    button->trigger();
    QVERIFY(Main().FitPictureOn());
    QCOMPARE(View().ImageSize(), Fitted());
    Settle();
    QCOMPARE(PictureSize(), Fitted());
    // A new run finds the choice as it was left (its window last: it takes the pool's wake).
    button->trigger();
    CMainWindow again(m_run->m_session);
    QVERIFY(!again.FitPictureOn());
  }

  void fullScreenRendersAtTheScreensSizeAndLeavingFitsTheWindowAgain() {
    Start();
    QTest::keyClick(Active(), Qt::Key_F11);
    CFullScreenWindow* full = Main().FullScreenWindow();
    QVERIFY(full && full->isVisible());
    QVERIFY(RunUntil([&] { return View().ImageSize() == CViewSeam::FittedSize(
                                      {full->width(), full->height()}); }));
    Settle();
    const CSize screen = CViewSeam::FittedSize({full->width(), full->height()});
    QCOMPARE(PictureSize(), screen);
    QCOMPARE(full->PictureRect().width(), double(screen.cx));  // at natural size
    QTest::keyClick(full, Qt::Key_Escape);
    QVERIFY(!Main().FullScreenWindow());
    Settle();
    QCOMPARE(PictureSize(), Fitted());
    // The scroll bars the larger picture brought go with it.
    QCOMPARE(Active()->horizontalScrollBar()->maximum(), 0);
    QCOMPARE(Active()->verticalScrollBar()->maximum(), 0);
  }

  void minusAndTheArrowsWorkAtOnceAfterEscapeClosesAMenu() {
    Start();
    QMenu* navigate = Popup(Main().menuBar(), "&Navigate");
    QVERIFY(navigate);
    for (int i = 0; i < 2; ++i) {
      Main().menuBar()->setActiveAction(navigate->menuAction());
      QVERIFY(RunUntil([&] { return navigate->isVisible(); }, 3000));
      QTest::keyClick(navigate, Qt::Key_Escape);
      QVERIFY(RunUntil([&] { return !navigate->isVisible(); }, 3000));
      QCoreApplication::processEvents();
      QWidget* focus = QApplication::focusWidget();
      QVERIFY(focus);
      const double mag = View().Params().m_dMagnification;
      QTest::keyClick(focus, Qt::Key_Minus);
      QCOMPARE(View().Params().m_dMagnification, mag / 2);
      const double x = View().Params().m_dCenterX;
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
      QVERIFY(View().Params().m_dCenterX < x);
      Settle();
    }
    // With the menu bar itself holding the keys (Alt alone), "-" is still Zoom Out.
    Main().menuBar()->setFocus();
    QVERIFY(Main().menuBar()->hasFocus());
    const double mag = View().Params().m_dMagnification;
    QTest::keyClick(Main().menuBar(), Qt::Key_Minus);
    QCOMPARE(View().Params().m_dMagnification, mag / 2);
    for (const QString& w : g_warnings) QVERIFY2(!w.contains("Ambiguous"), qPrintable(w));
  }

  // A key a menu item shows, pressed while its menu is open: the menus close and the
  // command runs once, as the same key does elsewhere.
  void aKeyPressedInAnOpenMenuClosesItAndDoesItsCommand() {
    Start();
    QMenu* navigate = Popup(Main().menuBar(), "&Navigate");
    QVERIFY(navigate);
    Main().menuBar()->setActiveAction(navigate->menuAction());
    QVERIFY(RunUntil([&] { return navigate->isVisible(); }, 3000));
    const double mag = View().Params().m_dMagnification;
    QTest::keyClick(navigate, Qt::Key_Minus);
    QVERIFY(RunUntil([&] { return View().Params().m_dMagnification == mag / 2; }, 3000));
    QVERIFY(!navigate->isVisible());
    QCoreApplication::processEvents();
    QCOMPARE(View().Params().m_dMagnification, mag / 2);  // once
    // The arrows are the picture's again.
    const double x = View().Params().m_dCenterX;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    QVERIFY(View().Params().m_dCenterX < x);
    for (const QString& w : g_warnings) QVERIFY2(!w.contains("Ambiguous"), qPrintable(w));
  }

  void everyKeyOfACommandIsCarriedOutByOneActionAlone() {
    Start();
    // The accelerators are the bindings; the items of the menus only show the keys.
    QMap<QString, int> bound;
    for (const QAction* a : Main().actions()) {
      for (const QKeySequence& k : a->shortcuts()) ++bound[k.toString()];
    }
    for (auto it = bound.cbegin(); it != bound.cend(); ++it) {
      QVERIFY2(it.value() == 1, qPrintable(it.key()));
    }
    // Each menu key, pressed with the menu bar holding the keys, is no ambiguity.
    for (const char* key : {"-", "+", "F8", "Alt+Left"}) {
      Main().menuBar()->setFocus();
      QTest::keySequence(Main().menuBar(), QKeySequence(key));
      QCoreApplication::processEvents();
      Settle();
    }
    for (const QString& w : g_warnings) QVERIFY2(!w.contains("Ambiguous"), qPrintable(w));
  }

  void aClickInThePictureLeavesNoSelectionMark() {
    Start();
    QTest::mouseClick(Active()->viewport(), Qt::LeftButton, {}, QPoint(100, 80));
    QVERIFY(View().Tracker().IsEmpty());
    // A drag still makes its box.
    QTest::mousePress(Active()->viewport(), Qt::LeftButton, {}, QPoint(60, 50));
    QMouseEvent move(QEvent::MouseMove, QPointF(160, 130),
                     Active()->viewport()->mapToGlobal(QPointF(160, 130)), Qt::NoButton,
                     Qt::LeftButton, {});
    QApplication::sendEvent(Active()->viewport(), &move);
    QTest::mouseRelease(Active()->viewport(), Qt::LeftButton, {}, QPoint(160, 130));
    QVERIFY(!View().Tracker().IsEmpty());
    QVERIFY(View().HasSelection());
  }

  void withoutADisplayTheProgramSaysSoInOneLine() {
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DISPLAY");
    env.remove("QT_QPA_PLATFORM");
    env.remove("WAYLAND_DISPLAY");
    program.setProcessEnvironment(env);
    program.start(QCoreApplication::applicationDirPath() + "/plovenar", {});
    QVERIFY(program.waitForFinished(20000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);  // no abort
    QCOMPARE(program.exitCode(), 1);
    const QString text = QString::fromLocal8Bit(program.readAllStandardError());
    QCOMPARE(text.count('\n'), 1);
    QVERIFY2(text.contains("display") && text.contains("--render"), qPrintable(text));
    QVERIFY(program.readAllStandardOutput().isEmpty());
  }
};

}  // namespace

QTEST_MAIN(WindowFitTest)
#include "test_window_fit.moc"
