/*
 * Builds the two tool windows as faces of dialog objects that belong to the view. Typed text is
 * written straight into the dialog object, while buttons and scroll bars call the view's handlers
 * and then AfterAction. Sync() goes the other way: it shows or hides the window by the object's
 * open state and copies the object's values into the widgets. The dialog object therefore holds
 * the real state, and a change made only to a widget is overwritten by the next Sync().
 */
#include "app/tool_windows.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "app/child_window_face.h"
#include "app/main_window_hosts.h"
#include "base/field_text.h"
#include "view/color_controls_dlg.h"
#include "view/kernel_dlg.h"
#include "view/plovenar_view.h"

namespace {

constexpr const char* kChannels[3] = {"Red", "Grn", "Blu"};

void SetTextIfChanged(QLineEdit* field, const std::string& text) {
  const QString q = QString::fromStdString(text);
  // setText moves the cursor to the end and clears the selection, so unchanged text is left alone;
  // otherwise a Sync() would disturb someone typing in the field.
  if (field->text() != q) field->setText(q);
}

QLineEdit* NewField(QWidget* parent, const QString& name, int width) {
  auto* field = new QLineEdit(parent);
  field->setAccessibleName(name);
  field->setFixedWidth(width);
  return field;
}

}  // namespace

QPoint DialogUnits(const QWidget& widget, int x, int y) {
  // A dialog unit is a quarter of the average character width and an eighth of its height.
  const QFontMetrics metrics = widget.fontMetrics();
  // Multiplying before dividing keeps the precision. With characters 7 wide and 16 high, (110, 75)
  // gives 770 / 4 = 192 and 1200 / 8 = 150 pixels.
  const int cw = metrics.averageCharWidth(), ch = metrics.height();
  return QPoint(x * cw / 4, y * ch / 8);
}

// ---- What both share

CToolWindow::CToolWindow(CChildWindowFace& owner, const QString& title)
    : QDialog(owner.Widget(), Qt::Tool), m_owner(owner) {
  setWindowTitle(title);
}

QPushButton* CToolWindow::Button(const QString& name) const {
  // Finds a button by its label, which AddButtons also sets as the object name. The result is null
  // for an unknown label or before AddButtons has run, so the constructors call this only
  // afterwards.
  return findChild<QPushButton*>(name);
}

QLayout* CToolWindow::AddButtons(
    const std::vector<std::pair<QString, std::function<void()>>>& buttons) {
  // The row has no parent yet: the caller must add it to a layout, which then owns it. The buttons
  // belong to the window from the start.
  auto* row = new QHBoxLayout;
  for (const auto& [label, handler] : buttons) {
    auto* button = new QPushButton(label, this);
    button->setAccessibleName(label);
    button->setObjectName(label);
    // Push buttons in a QDialog are auto-default, so Enter would press whichever has the focus.
    // With that off, Enter goes to the button the constructor marks as default.
    button->setAutoDefault(false);
    // The handler is captured by copy because the list of buttons is gone by the time of a click.
    connect(button, &QPushButton::clicked, this, [this, handler] {
      handler();
      AfterAction();
    });
    row->addWidget(button);
  }
  return row;
}

bool CToolWindow::FollowOpen(bool bOpen, int dx, int dy) {
  if (!bOpen) {
    if (isVisible()) hide();
    // Forgetting the place makes the next opening start beside the view again. A window hidden in
    // another way while its dialog object stays open keeps the position the user gave it.
    m_bPlaced = false;
    return false;
  }
  if (!isVisible()) {
    if (!m_bPlaced) {
      QWidget* frame = m_owner.SubWindow() ? static_cast<QWidget*>(m_owner.SubWindow()) : m_owner.Widget();
      // A tool window is top-level, so its position is in screen coordinates: the frame's corner
      // is mapped there before the offset is added.
      move(frame->mapToGlobal(QPoint(0, 0)) + DialogUnits(*this, dx, dy));
      m_bPlaced = true;
    }
    show();
  }
  return true;
}

void CToolWindow::AfterAction() { m_owner.CommandHost().AfterToolAction(); }

void CToolWindow::closeEvent(QCloseEvent* event) {
  // Ignoring the event keeps Qt from closing the window by itself; only the view decides whether
  // it is open.
  event->ignore();
  reject();
}

// The close box and Escape close it through the view.
void CToolWindow::reject() {
  // QDialog::reject is deliberately not called. CloseBox tells the view, and the window disappears
  // when a Sync() finds the dialog object closed.
  CloseBox();
  AfterAction();
}

// ---- Colour controls

CColorControlsWindow::CColorControlsWindow(CChildWindowFace& owner)
    : CToolWindow(owner, "Plovenar Gorvel Controls") {
  const int width = fontMetrics().horizontalAdvance("0000") + 12;
  auto* layout = new QVBoxLayout(this);
  auto* steps = new QGroupBox("Steps, 0 to 255", this);
  auto* stepRow = new QHBoxLayout(steps);
  auto* starts = new QGroupBox("Iteration Starting values, 0 to 255", this);
  auto* startGrid = new QGridLayout(starts);
  for (int c = 0; c < 3; ++c) {
    m_steps[c] = NewField(steps, QString("Step %1").arg(kChannels[c]), width);
    stepRow->addWidget(new QLabel(kChannels[c], steps));
    stepRow->addWidget(m_steps[c]);
    // textEdited is sent for the user's typing but not for setText, so Sync() filling the field
    // does not write back into the dialog object.
    connect(m_steps[c], &QLineEdit::textEdited, this, [this, c](const QString& text) {
      Dlg().m_strStep[c] = text.toStdString();
    });

    m_starts[c] = NewField(starts, QString("Start %1").arg(kChannels[c]), width);
    m_scrollBars[c] = new QScrollBar(Qt::Horizontal, starts);
    m_scrollBars[c]->setRange(0, 255);
    m_scrollBars[c]->setPageStep(16);
    m_scrollBars[c]->setAccessibleName(QString("Start %1 scroll bar").arg(kChannels[c]));
    m_scrollBars[c]->setMinimumWidth(DialogUnits(*this, 110, 0).x());
    startGrid->addWidget(new QLabel(kChannels[c], starts), c, 0);
    startGrid->addWidget(m_starts[c], c, 1);
    startGrid->addWidget(m_scrollBars[c], c, 2);
    // Typing a start value moves its scroll bar; moving the scroll bar sets the value.
    connect(m_starts[c], &QLineEdit::textEdited, this, [this, c](const QString& text) {
      // The text is kept even when it is not a valid number. Typing "300" stores "300" but leaves
      // the scroll bar where it was; "120" also sets m_nScroll, and Sync() moves the bar to 120.
      Dlg().m_strStart[c] = text.toStdString();
      if (IsIntFieldInRange(Dlg().m_strStart[c], 0, 255)) {
        Dlg().m_nScroll[c] = ReadIntField(Dlg().m_strStart[c]);
        Sync();
      }
    });
    // Qt sends actionTriggered before valueChanged. The action is remembered here because
    // valueChanged alone does not tell an arrow click from a drag.
    connect(m_scrollBars[c], &QScrollBar::actionTriggered, this,
            [this, c](int action) { m_lastAction[c] = action; });
    connect(m_scrollBars[c], &QScrollBar::valueChanged, this, [this, c](int value) {
      // Sync() sets the bar's value too, and that must not come back to the view as a scroll by
      // the user.
      if (m_bSyncing) return;
      const int action = m_lastAction[c];
      // Each action counts for one change of value, so a later change without an action is not
      // taken for a step.
      m_lastAction[c] = QAbstractSlider::SliderNoAction;
      // Drags and other jumps stay ThumbPosition. A click beside the thumb at 100 is a page step,
      // so it arrives as PageRight with value 116.
      EScrollRequest request = EScrollRequest::ThumbPosition;
      if (action == QAbstractSlider::SliderSingleStepSub) request = EScrollRequest::LineLeft;
      if (action == QAbstractSlider::SliderSingleStepAdd) request = EScrollRequest::LineRight;
      if (action == QAbstractSlider::SliderPageStepSub) request = EScrollRequest::PageLeft;
      if (action == QAbstractSlider::SliderPageStepAdd) request = EScrollRequest::PageRight;
      m_owner.View().OnColorScroll(c, request, value);
      AfterAction();
    });
  }
  layout->addWidget(steps);
  layout->addWidget(starts);
  // The view must exist before this window is built and must outlive it, since the button handlers
  // keep a reference to it. CViewWindow creates its view first and deletes the tool windows before
  // closing it.
  CPlovenarView& view = m_owner.View();
  layout->addLayout(AddButtons({{"Cycle", [&view] { view.OnColorCycleButton(); }},
                                {"Forward", [&view] { view.OnColorForwardButton(); }},
                                {"Invert", [&view] { view.OnColorInvertButton(); }},
                                {"Reverse", [&view] { view.OnColorReverseButton(); }},
                                {"Apply", [&view] { view.OnColorApplyButton(); }}}));
  // A click flips a checkable button at once; Sync() then sets it to what m_bCyclePressed says.
  Button("Cycle")->setCheckable(true);
  Button("Apply")->setDefault(true);
  m_status = new QLabel("Status", this);
  m_status->setAccessibleName("Status");
  layout->addWidget(m_status);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

CColorControlsDlg& CColorControlsWindow::Dlg() const { return m_owner.View().ColorDlg(); }

void CColorControlsWindow::CloseBox() { m_owner.View().OnColorCloseBox(); }

void CColorControlsWindow::Sync() {
  CColorControlsDlg& dlg = Dlg();
  if (!FollowOpen(dlg.IsOpen(), 240, 75)) return;
  // Set only around the widget updates, where setValue sends valueChanged; the early return above
  // leaves it false.
  m_bSyncing = true;
  for (int c = 0; c < 3; ++c) {
    SetTextIfChanged(m_steps[c], dlg.m_strStep[c]);
    SetTextIfChanged(m_starts[c], dlg.m_strStart[c]);
    m_scrollBars[c]->setValue(dlg.m_nScroll[c]);
  }
  m_status->setText(QString::fromStdString(dlg.m_strStatus.empty() ? "Status" : dlg.m_strStatus));
  Button("Cycle")->setChecked(dlg.m_bCyclePressed);
  m_bSyncing = false;
}

// ---- Kernel

CKernelWindow::CKernelWindow(CChildWindowFace& owner)
    : CToolWindow(owner, "Convolution Kernel (3 x 3)") {
  auto* layout = new QVBoxLayout(this);
  m_title = new QLabel("Title", this);
  m_title->setAccessibleName("Title");
  m_title->setAlignment(Qt::AlignCenter);
  layout->addWidget(m_title);
  // k1 k2 k3 / k4 k0 k5 / k6 k7 k8: the pixel's neighbourhood as the screen shows it.
  const int places[3][3] = {{1, 2, 3}, {4, 0, 5}, {6, 7, 8}};
  const char* names[9] = {"Centre", "Upper left", "Upper", "Upper right", "Left",
                          "Right",  "Lower left", "Lower", "Lower right"};
  auto* grid = new QGridLayout;
  const int width = fontMetrics().horizontalAdvance("-0.0000000") + 12;
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      // m_weights is indexed by weight number, not by screen position: row 2, column 0 holds k6,
      // "Lower left".
      const int k = places[row][col];
      m_weights[k] = NewField(this, QString("Weight %1").arg(names[k]), width);
      grid->addWidget(m_weights[k], row, col);
      connect(m_weights[k], &QLineEdit::textEdited, this, [this, k](const QString& text) {
        Dlg().m_strWeights[k] = text.toStdString();
      });
    }
  }
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      const int k = places[row][col];
      if (row || col) {
        // The field before the first one in a row is the last of the row above. For k4 that is k3,
        // so Tab goes k1, k2, k3, k4, k0, k5 and on to k8.
        const int prev = col ? places[row][col - 1] : places[row - 1][2];
        setTabOrder(m_weights[prev], m_weights[k]);
      }
    }
  }
  layout->addLayout(grid);
  CPlovenarView& view = m_owner.View();
  layout->addLayout(AddButtons({{"UNDO", [&view] { view.OnKernelUndo(); }},
                                {"APPLY", [&view] { view.OnKernelApply(); }},
                                {"AUTO", [&view] { view.OnKernelAutoButton(); }},
                                {"Stop", [&view] { view.OnKernelStopButton(); }}}));
  Button("APPLY")->setDefault(true);
  Button("AUTO")->setCheckable(true);
  Button("Stop")->setCheckable(true);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

CKernelDlg& CKernelWindow::Dlg() const { return m_owner.View().KernelDlg(); }

void CKernelWindow::CloseBox() { m_owner.View().OnKernelDialog(); }

void CKernelWindow::Sync() {
  CKernelDlg& dlg = Dlg();
  if (!FollowOpen(dlg.IsOpen(), 300, 90)) return;
  // No guard is needed here as in the colour window: setText and setChecked do not send textEdited
  // or clicked, the only signals connected in this window.
  for (int k = 0; k < 9; ++k) SetTextIfChanged(m_weights[k], dlg.m_strWeights[k]);
  m_title->setText(QString::fromStdString(dlg.m_strTitle.empty() ? "Title" : dlg.m_strTitle));
  Button("AUTO")->setChecked(dlg.m_bAutoPressed);
  Button("Stop")->setChecked(dlg.m_bStopPressed);
}
