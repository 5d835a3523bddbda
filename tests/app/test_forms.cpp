// The forms through their real widgets (offscreen): Parameters, XY Size, Fractal
// Orientation, and the colour-controls and kernel tool windows of a view.
#include <QApplication>
#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

#include "app/main_window.h"
#include "app/modal_forms.h"
#include "app/program.h"
#include "app/tool_windows.h"
#include "app/view_window.h"
#include "plane/deep_place.h"
#include "support/program_run.h"
#include "support/qt_wait.h"
#include "support/view_seam.h"

namespace {

using namespace commands;

// Clicks the real button, so the form's own checks run and decide whether it closes; calling
// accept() would pass them by.
void ClickOk(QDialog& dialog) {
  QTest::mouseClick(dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok),
                    Qt::LeftButton);
}

// Cleared first, because keyClicks inserts at the cursor: "200" typed into a field showing 143
// would otherwise join the old digits. Each character is a key event of its own, so the field
// passes through "2" and "20" on its way to "200".
void Type(QLineEdit* field, const QString& text) {
  field->clear();
  QTest::keyClicks(field, text);
}

class FormsTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<CProgramRun> m_run;  // made anew for every test

  CViewWindow* Active() { return m_run->m_window->ActiveViewWindow(); }
  CPlovenarView& View() { return Active()->View(); }
  // True once no view in the session wants ticks. The result has to be checked by the caller.
  bool Rendered() { return RunUntil([this] { return !m_run->m_session.NeedsTicks(); }); }

 private slots:
  void init() {
    m_run = std::make_unique<CProgramRun>();
    QVERIFY(m_run->Start());
    // Two waits are needed: first until the seed's render is asked for, then until it is done.
    // With the second alone, a session that wants no ticks yet would pass for one that has
    // finished.
    QVERIFY(RunUntil([this] { return m_run->m_session.NeedsTicks(); }));
    QVERIFY(Rendered());
  }
  void cleanup() { m_run.reset(); }

  void parameters() {
    {
      // A field that does not parse keeps the form open with its message.
      CParametersDialog dialog(*m_run->m_window, View());
      dialog.show();
      QCOMPARE(dialog.Field(0)->accessibleName(), QString("Magnif"));
      Type(dialog.Field(0), "abc");
      ClickOk(dialog);
      QCOMPARE(m_run->m_messages, QStringList{"Please enter a number."});
      QVERIFY(dialog.isVisible());
      QCOMPARE(dialog.focusWidget(), dialog.Field(0));
      Type(dialog.Field(0), "1");
      Type(dialog.Field(3), "many");
      m_run->m_messages.clear();
      ClickOk(dialog);
      QCOMPARE(m_run->m_messages, QStringList{"Please enter an integer."});
      QVERIFY(dialog.isVisible());
      // The bailout is stored truncated.
      Type(dialog.Field(3), "200");
      Type(dialog.Field(4), "2.9");
      ClickOk(dialog);
      QVERIFY(!dialog.isVisible());
      QCOMPARE(View().Params().m_nBailout, 2);
      QCOMPARE(View().Params().m_nMaxIter, 200);
      QVERIFY(Rendered());
    }
    {
      CParametersDialog dialog(*m_run->m_window, View());
      QCOMPARE(dialog.Field(4)->text(), QString("2"));
      // A Julia X typed in Mandelbrot mode draws that Julia set (in place here).
      m_run->m_window->Execute(kNewViewOnZoom);
      dialog.show();
      Type(dialog.Field(5), "0.3");
      ClickOk(dialog);
    }
    QCOMPARE(View().Params().m_bJulia, 1);
    QCOMPARE(CViewSeam::JuliaSeed(View()).re, 0.3);
    QVERIFY(Rendered());
    QCOMPARE(View().Params().m_dJuliaX, 0.3);
    // Back in Mandelbrot mode the Julia fields show 0.
    m_run->m_window->Execute(kDrawFractal);
    CParametersDialog again(*m_run->m_window, View());
    QCOMPARE(again.Field(5)->text(), QString("0"));
    QCOMPARE(again.Field(6)->text(), QString("0"));
    QCOMPARE(m_run->m_messages, QStringList{"Please enter an integer."});
  }

  void aMagnificationBeyondTheRangeKeepsTheFormOpenAndChangesNothing() {
    // Deeper than doubles reach the field shows the exponent itself, and reads it back.
    SetDeepPlace(CViewSeam::Params(View()), "-0.75", "0.1", "1e400");
    View().ComputeWindow();
    const CParameterSet before = View().Params();
    CParametersDialog dialog(*m_run->m_window, View());
    dialog.show();
    QCOMPARE(dialog.Field(0)->text(), QString("1e400"));
    for (const QString& typed : {QString("inf"), QString("1e-301"), QString("1e1000000"),
                                 QString("-1e30")}) {
      Type(dialog.Field(0), typed);
      m_run->m_messages.clear();
      ClickOk(dialog);
      QCOMPARE(m_run->m_messages,
               QStringList{"Please enter a magnification from 1e-300 to below 1e1000000."});
      QVERIFY(dialog.isVisible());
      QCOMPARE(dialog.focusWidget(), dialog.Field(0));
      QVERIFY(View().Params() == before);
      QVERIFY(!m_run->m_session.NeedsTicks());
    }
    Type(dialog.Field(0), "1e400");
    ClickOk(dialog);
    QVERIFY(!dialog.isVisible());
    QVERIFY(View().Params().m_deep == before.m_deep);
  }

  // Changing the limit alone keeps a deep place to its last digit: the fields show it
  // whole and read it back whole.
  void okKeepsADeepPlace() {
    const std::string re = "-1.7490930921" + std::string(320, '3') + "7";
    const std::string im = "0.0000000000" + std::string(325, '8') + "1";
    SetDeepPlace(CViewSeam::Params(View()), re, im, "2.5e300");
    View().ComputeWindow();
    const CParameterSet before = View().Params();
    const std::string file = View().ParameterFileText();
    CParametersDialog dialog(*m_run->m_window, View());
    dialog.show();
    QCOMPARE(dialog.Field(0)->text().toStdString(), std::string("2.5e300"));
    QCOMPARE(dialog.Field(1)->text().toStdString(), re);
    QCOMPARE(dialog.Field(2)->text().toStdString(), im);
    Type(dialog.Field(3), "5000");
    ClickOk(dialog);
    QVERIFY(!dialog.isVisible());
    CParameterSet expected = before;
    expected.m_nMaxIter = 5000;
    expected.m_dJuliaX = expected.m_dJuliaY = 0;  // as OK leaves them in Mandelbrot mode
    QVERIFY(View().Params() == expected);
    QVERIFY(DeepPlaceHolds(View().Params()));
    const std::string after = View().ParameterFileText();
    QCOMPARE(after.substr(after.find("deep-")), file.substr(file.find("deep-")));
    // Longer than a line edit holds by default.
    const std::string deeper = "0." + std::string(40000, '7');
    SetDeepPlace(CViewSeam::Params(View()), deeper, "1", "1e39990");
    CParametersDialog whole(*m_run->m_window, View());
    QCOMPARE(whole.Field(1)->text().size(), qsizetype(deeper.size()));
  }

  // A centre typed with more digits than a double holds is kept as typed, deep or not.
  void aLongCentreTypedInIsKept() {
    const std::string re = "-0.7436438870371587047522" + std::string(315, '1');
    const std::string im = "0.1318259042053119704931" + std::string(316, '9');
    QCOMPARE(re.size(), std::size_t(340));
    for (const char* magnification : {"4.67e300", "1"}) {
      CParametersDialog dialog(*m_run->m_window, View());
      dialog.show();
      Type(dialog.Field(0), magnification);
      Type(dialog.Field(1), QString::fromStdString(re));
      Type(dialog.Field(2), QString::fromStdString(im));
      ClickOk(dialog);
      QVERIFY(!dialog.isVisible());
      const CParameterSet& p = View().Params();
      QVERIFY(DeepPlaceHolds(p));
      QCOMPARE(p.m_deep.strCenterRe, re);
      QCOMPARE(p.m_deep.strCenterIm, im);
      QCOMPARE(p.m_deep.strMagnification, std::string(magnification));
      // The doubles are those the typed text reads as.
      QCOMPARE(p.m_dCenterX, std::strtod(re.c_str(), nullptr));
      QCOMPARE(p.m_dMagnification, std::strtod(magnification, nullptr));
      CParametersDialog again(*m_run->m_window, View());
      QCOMPARE(again.Field(1)->text().toStdString(), re);
    }
  }

  // Where doubles say it all the form shows them with 15 digits and reads them back, as
  // the forms always have: no digits are added.
  void aShallowPlaceReadsBackItsDoubles() {
    struct Case {
      QString magnification, re, im;  // empty: as shown
    };
    const Case cases[] = {{"", "", ""}, {"37", "-0.75", "0.1"}, {"1e5", "", "0.12345678901234567"}};
    for (const Case& c : cases) {
      CViewSeam::Params(View()).m_dCenterX = -0.743643887037158704752191506114774;
      CViewSeam::Params(View()).m_dCenterY = 0.131825904205311970493132056385139;
      CViewSeam::Params(View()).m_dMagnification = 3.3;
      View().ComputeWindow();
      CParametersDialog dialog(*m_run->m_window, View());
      QCOMPARE(dialog.Field(1)->text(), QString("-0.743643887037159"));
      QString fields[3];
      for (int i = 0; i < 3; ++i) {
        const QString& typed = i == 0 ? c.magnification : i == 1 ? c.re : c.im;
        if (!typed.isEmpty()) Type(dialog.Field(i), typed);
        fields[i] = dialog.Field(i)->text();
      }
      ClickOk(dialog);
      const CParameterSet& p = View().Params();
      QCOMPARE(p.m_dMagnification, fields[0].toDouble());
      QCOMPARE(p.m_dCenterX, fields[1].toDouble());
      QCOMPARE(p.m_dCenterY, fields[2].toDouble());
      QVERIFY(!DeepPlaceHolds(p));
      QVERIFY(View().ParameterFileText().find("deep-") == std::string::npos);
    }
  }

  void imageSize() {
    // One pass through the form: the radio button chosen, the two texts typed, and either the
    // message expected or the size stored. In the rejected cases w and h are not read.
    struct Case {
      int choice;
      QString x, y;
      QString message;  // empty: accepted
      int w, h;
    };
    // 321 by 243 is accepted but stored as 320 by 240. 0 and 32001 lie just outside the range, one
    // on each side. The last case must stay last, because the checks after the loop expect its 640
    // by 480.
    const Case cases[] = {
        {10, "321", "243", "", 320, 240},
        {10, "0", "100", "Please enter an integer between 1 and 32000.", 0, 0},
        {10, "100", "32001", "Please enter an integer between 1 and 32000.", 0, 0},
        {3, "5", "5", "", 640, 480},
    };
    for (const Case& c : cases) {
      m_run->m_messages.clear();
      CImageSizeDialog dialog(*m_run->m_window, View());
      dialog.show();
      // Chosen before the typing, so in the last case 5 by 5 stands in the fields when OK is
      // clicked, and choice 3 still gives 640 by 480.
      dialog.Choices()->button(c.choice)->click();
      Type(dialog.Field(0), c.x);
      Type(dialog.Field(1), c.y);
      ClickOk(dialog);
      if (c.message.isEmpty()) {
        QVERIFY(m_run->m_messages.isEmpty());
        QVERIFY(!dialog.isVisible());
        // The view has the new size as soon as the form closes; the picture gets it from the
        // render awaited below.
        QCOMPARE(View().ImageSize().cx, c.w);
        QCOMPARE(View().ImageSize().cy, c.h);
        QVERIFY(Rendered());  // the render made the picture at the new size
        QCOMPARE(Active()->Document().Picture().GetSize(), (CSize{c.w, c.h}));
      } else {
        QCOMPARE(m_run->m_messages, QStringList{c.message});
        QVERIFY(dialog.isVisible());
      }
    }
    // The form opens on the view's choice; Cancel changes nothing.
    CImageSizeDialog dialog(*m_run->m_window, View());
    QVERIFY(qobject_cast<QRadioButton*>(dialog.Choices()->button(3))->isChecked());
    QCOMPARE(dialog.Field(0)->text(), QString("640"));
    dialog.show();
    Type(dialog.Field(0), "100");
    dialog.reject();
    QCOMPARE(View().ImageSize().cx, 640);
    // No render was asked for, so the 100 typed before the cancel reached neither the view nor the
    // session.
    QVERIFY(!m_run->m_session.NeedsTicks());
  }

  // Changes the orientation from 1 to i (real part 0, imaginary part 1). OK also sets m_bZeroInit
  // and starts a render at once; the test does not wait for its end, so cleanup takes the run down
  // while it is pending.
  void orientation() {
    COrientationDialog dialog(*m_run->m_window, View());
    dialog.show();
    QCOMPARE(dialog.Field(0)->text(), QString("1"));
    Type(dialog.Field(0), "0");
    Type(dialog.Field(1), "1");
    ClickOk(dialog);
    QCOMPARE(View().Params().m_dOrientRe, 0.0);
    QCOMPARE(View().Params().m_dOrientIm, 1.0);
    QCOMPARE(View().Params().m_bZeroInit, 1);
    QCOMPARE(View().IsRendering(), 1);
    QVERIFY(m_run->m_messages.isEmpty());
  }

  // Index 0 of the fields and bars is red and index 2 is blue. Some buttons act at once and are
  // checked directly; results that may need the event loop are awaited with RunUntil.
  void colorControls() {
    m_run->m_window->Execute(kColorControls);
    CColorControlsWindow* window = Active()->ColorWindow();
    QVERIFY(window->isVisible());
    QCOMPARE(window->StartField(0)->text(), QString("143"));
    QCOMPARE(window->ScrollBar(0)->value(), 143);
    // Typing a start value moves its scroll bar, and the scroll bar sets the value.
    Type(window->StartField(1), "200");
    QCOMPARE(window->ScrollBar(1)->value(), 200);
    // Moves the bar by its single step and emits its signals, as a click on its arrow does.
    window->ScrollBar(2)->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QCOMPARE(window->StartField(2)->text(), QString("28"));
    QCOMPARE(View().Params().m_nStartBlue, 28);  // the scroll bar re-maps at once

    // Apply recolours from the planes, without a render.
    const std::uint8_t* bits = Active()->Document().Picture().GetBits();
    // A copy, 3 bytes for each of 320 x 240 pixels, since the recolouring changes the bytes behind
    // the pointer.
    const std::vector<std::uint8_t> before(bits, bits + 3 * 320 * 240);
    Type(window->StepField(0), "5");
    QTest::mouseClick(window->Button("Apply"), Qt::LeftButton);
    QVERIFY(RunUntil([this] { return View().Params().m_nStepRed == 5; }, 3000));
    QVERIFY(!View().IsRendering());
    // Reads through the pointer taken before Apply, so the test relies on the recolouring being
    // done in the same buffer.
    QVERIFY(std::vector<std::uint8_t>(bits, bits + 3 * 320 * 240) != before);

    // Invert: 255 minus each start.
    QTest::mouseClick(window->Button("Invert"), Qt::LeftButton);
    // 255 - 143 = 112, in the parameters and in the field alike.
    QCOMPARE(View().Params().m_nStartRed, 255 - 143);
    QCOMPARE(window->StartField(0)->text(), QString::number(255 - 143));

    // Cycle toggles colour cycling on idle ticks.
    QTest::mouseClick(window->Button("Cycle"), Qt::LeftButton);
    QVERIFY(RunUntil([this] { return View().IsCycling() == 1; }, 3000));
    QVERIFY(m_run->m_window->TicksRunning());
    // Cycling is already on, so any later change of this value comes from a further tick.
    const int start = View().Params().m_nStartRed;
    QVERIFY(RunUntil([&] { return View().Params().m_nStartRed != start; }, 3000));
    QVERIFY(window->Button("Cycle")->isChecked());
    QTest::mouseClick(window->Button("Cycle"), Qt::LeftButton);
    QVERIFY(RunUntil([this] { return View().IsCycling() == 0; }, 3000));
    // With cycling off and no render pending nothing wants ticks, so the window stops them.
    QVERIFY(RunUntil([this] { return !m_run->m_window->TicksRunning(); }, 3000));

    // The close box closes it through the view.
    window->close();
    // The window is hidden and not destroyed here; the lambda goes on using the pointer.
    QVERIFY(RunUntil([&] { return !window->isVisible(); }, 3000));
    QVERIFY(!View().ColorDlgShown());
    QVERIFY(m_run->m_messages.isEmpty());
  }

  // Weights are taken all or none, and passes run, are undone and repeat through the tool window's
  // buttons.
  void kernel() {
    m_run->m_window->Execute(kKernelDialog);
    CKernelWindow* window = Active()->KernelWindow();
    QVERIFY(window->isVisible());
    QCOMPARE(window->Title()->text(), QString("Custom"));
    QCOMPARE(window->WeightField(0)->text(), QString("1.5"));
    QCOMPARE(window->WeightField(0)->accessibleName(), QString("Weight Centre"));

    // An invalid weight keeps all weights and says so.
    Type(window->WeightField(3), "x");
    Type(window->WeightField(0), "9");
    QTest::mouseClick(window->Button("APPLY"), Qt::LeftButton);
    QVERIFY(RunUntil([this] { return !m_run->m_messages.isEmpty(); }, 3000));
    QCOMPARE(m_run->m_messages, QStringList{"Please enter a number."});
    QCOMPARE(View().KernelDlg().m_weights[0], 1.5);
    m_run->m_messages.clear();

    // A weight edited, then APPLY runs a pass over the picture; UNDO brings it back.
    Type(window->WeightField(3), "0");
    Type(window->WeightField(0), "2");
    const std::uint8_t* bits = Active()->Document().Picture().GetBits();
    const std::vector<std::uint8_t> before(bits, bits + 3 * 320 * 240);
    QTest::mouseClick(window->Button("APPLY"), Qt::LeftButton);
    QVERIFY(RunUntil([this] { return View().KernelPass() == 1; }, 3000));
    QVERIFY(Rendered());
    QCOMPARE(View().KernelDlg().m_weights[0], 2.0);
    // Fetched again, as a pass may leave the picture in another buffer than before.
    bits = Active()->Document().Picture().GetBits();
    QVERIFY(std::vector<std::uint8_t>(bits, bits + 3 * 320 * 240) != before);
    QTest::mouseClick(window->Button("UNDO"), Qt::LeftButton);
    // The picture is read afresh in every round, until it equals the copy byte for byte.
    QVERIFY(RunUntil([&] {
      const std::uint8_t* b = Active()->Document().Picture().GetBits();
      return std::vector<std::uint8_t>(b, b + 3 * 320 * 240) == before;
    }, 3000));

    // AUTO repeats passes until Stop.
    QTest::mouseClick(window->Button("AUTO"), Qt::LeftButton);
    QVERIFY(window->Button("AUTO")->isChecked());
    // One pass must have run before Stop is clicked, or the test would not show that AUTO had
    // begun.
    QVERIFY(RunUntil([this] { return View().KernelPass() == 1; }, 3000));
    QTest::mouseClick(window->Button("Stop"), Qt::LeftButton);
    QVERIFY(window->Button("Stop")->isChecked());
    QVERIFY(!window->Button("AUTO")->isChecked());
    QVERIFY(Rendered());
    QCOMPARE(View().KernelDlg().m_bAuto, 0);

    // The close box posts "Dialog", which closes it.
    window->close();
    QVERIFY(RunUntil([&] { return !window->isVisible(); }, 3000));
    QVERIFY(m_run->m_messages.isEmpty());
  }
};

}  // namespace

// Makes a main() with a QApplication that runs the slots. The .moc include has to follow, because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(FormsTest)
#include "test_forms.moc"
