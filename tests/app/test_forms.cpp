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
#include "render/deep_place.h"
#include "support/program_run.h"
#include "support/qt_wait.h"

namespace {

using namespace commands;

void ClickOk(QDialog& dialog) {
  QTest::mouseClick(dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok),
                    Qt::LeftButton);
}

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
  bool Rendered() { return RunUntil([this] { return !m_run->m_session.NeedsTicks(); }); }

 private slots:
  void init() {
    m_run = std::make_unique<CProgramRun>();
    QVERIFY(m_run->Start());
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
    QCOMPARE(View().JuliaSeed().re, 0.3);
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
    // Deeper than doubles reach, the field shows their greatest, which reads back as
    // infinity.
    SetDeepPlace(View().Params(), "-0.75", "0.1", "1e400");
    View().ComputeWindow();
    const CParameterSet before = View().Params();
    CParametersDialog dialog(*m_run->m_window, View());
    dialog.show();
    QCOMPARE(dialog.Field(0)->text(), QString("1.79769313486232e+308"));
    for (const QString& typed : {QString(), QString("inf"), QString("1e-301")}) {
      if (!typed.isEmpty()) Type(dialog.Field(0), typed);
      m_run->m_messages.clear();
      ClickOk(dialog);
      QCOMPARE(m_run->m_messages,
               QStringList{"Please enter a magnification between 1e-300 and "
                           "1.79769313486231e+308."});
      QVERIFY(dialog.isVisible());
      QCOMPARE(dialog.focusWidget(), dialog.Field(0));
      QVERIFY(View().Params() == before);
      QVERIFY(!m_run->m_session.NeedsTicks());
    }
  }

  void imageSize() {
    struct Case {
      int choice;
      QString x, y;
      QString message;  // empty: accepted
      int w, h;
    };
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
      dialog.Choices()->button(c.choice)->click();
      Type(dialog.Field(0), c.x);
      Type(dialog.Field(1), c.y);
      ClickOk(dialog);
      if (c.message.isEmpty()) {
        QVERIFY(m_run->m_messages.isEmpty());
        QVERIFY(!dialog.isVisible());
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
    QVERIFY(!m_run->m_session.NeedsTicks());
  }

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

  void colorControls() {
    m_run->m_window->Execute(kColorControls);
    CColorControlsWindow* window = Active()->ColorWindow();
    QVERIFY(window->isVisible());
    QCOMPARE(window->StartField(0)->text(), QString("143"));
    QCOMPARE(window->ScrollBar(0)->value(), 143);
    // Typing a start value moves its scroll bar, and the scroll bar sets the value.
    Type(window->StartField(1), "200");
    QCOMPARE(window->ScrollBar(1)->value(), 200);
    window->ScrollBar(2)->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QCOMPARE(window->StartField(2)->text(), QString("28"));
    QCOMPARE(View().Params().m_nStartBlue, 28);  // the scroll bar re-maps at once

    // Apply recolours from the planes, without a render.
    const std::uint8_t* bits = Active()->Document().Picture().GetBits();
    const std::vector<std::uint8_t> before(bits, bits + 3 * 320 * 240);
    Type(window->StepField(0), "5");
    QTest::mouseClick(window->Button("Apply"), Qt::LeftButton);
    QVERIFY(RunUntil([this] { return View().Params().m_nStepRed == 5; }, 3000));
    QVERIFY(!View().IsRendering());
    QVERIFY(std::vector<std::uint8_t>(bits, bits + 3 * 320 * 240) != before);

    // Invert: 255 minus each start.
    QTest::mouseClick(window->Button("Invert"), Qt::LeftButton);
    QCOMPARE(View().Params().m_nStartRed, 255 - 143);
    QCOMPARE(window->StartField(0)->text(), QString::number(255 - 143));

    // Cycle toggles colour cycling on idle ticks.
    QTest::mouseClick(window->Button("Cycle"), Qt::LeftButton);
    QVERIFY(RunUntil([this] { return View().IsCycling() == 1; }, 3000));
    QVERIFY(m_run->m_window->TicksRunning());
    const int start = View().Params().m_nStartRed;
    QVERIFY(RunUntil([&] { return View().Params().m_nStartRed != start; }, 3000));
    QVERIFY(window->Button("Cycle")->isChecked());
    QTest::mouseClick(window->Button("Cycle"), Qt::LeftButton);
    QVERIFY(RunUntil([this] { return View().IsCycling() == 0; }, 3000));
    QVERIFY(RunUntil([this] { return !m_run->m_window->TicksRunning(); }, 3000));

    // The close box closes it through the view.
    window->close();
    QVERIFY(RunUntil([&] { return !window->isVisible(); }, 3000));
    QVERIFY(!View().ColorDlgShown());
    QVERIFY(m_run->m_messages.isEmpty());
  }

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
    bits = Active()->Document().Picture().GetBits();
    QVERIFY(std::vector<std::uint8_t>(bits, bits + 3 * 320 * 240) != before);
    QTest::mouseClick(window->Button("UNDO"), Qt::LeftButton);
    QVERIFY(RunUntil([&] {
      const std::uint8_t* b = Active()->Document().Picture().GetBits();
      return std::vector<std::uint8_t>(b, b + 3 * 320 * 240) == before;
    }, 3000));

    // AUTO repeats passes until Stop.
    QTest::mouseClick(window->Button("AUTO"), Qt::LeftButton);
    QVERIFY(window->Button("AUTO")->isChecked());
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

QTEST_MAIN(FormsTest)
#include "test_forms.moc"
