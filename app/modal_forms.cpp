/*
 * Builds the program's modal dialogs and carries their texts to and from the core forms. Each
 * fielded dialog fills its core form from the view, creates its line edits with AddField, and ends
 * with AddButtons and Finish in its constructor. OK runs CFieldForm::accept, which calls the
 * dialog's own Apply to copy the texts back and apply them to the view. The order of the AddField
 * calls is the contract between them: a field's place in m_fields is the index that Apply reads
 * and that an error's nField names.
 */
#include "app/modal_forms.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/icons.h"
#include "app/main_window_hosts.h"
#include "view/plovenar_view.h"
#include "session/command_catalogue.h"

// The host and the view are kept by reference, so both must outlive the dialog.
CFieldForm::CFieldForm(CCommandHost& main, CPlovenarView& view, const QString& title)
    : QDialog(main.DialogParent()), m_main(main), m_view(view) {
  setWindowTitle(title);
}

// The width is measured from a sample text in the dialog's font, plus 12 pixels; the integer
// sample is the longest 32-bit value. Longer text still fits in the field but scrolls. Each call
// appends to m_fields, so adding a field between others shifts the indices after it.
QLineEdit* CFieldForm::AddField(const QString& label, const std::string& text, bool bInteger) {
  auto* field = new QLineEdit(QString::fromStdString(text), this);
  field->setAccessibleName(label.trimmed());
  field->setFixedWidth(
      fontMetrics().horizontalAdvance(bInteger ? "-2147483648" : "-0.00000000000000e-100") + 12);
  m_fields.push_back(field);
  return field;
}

// accept is virtual, so connecting QDialog::accept still reaches CFieldForm::accept and its
// checks; reject closes the form without Apply.
void CFieldForm::AddButtons(QBoxLayout* layout) {
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setAccessibleName("OK");
  buttons->button(QDialogButtonBox::Cancel)->setAccessibleName("Cancel");
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

// Call this last: it needs the dialog's layout to be set and all fields to be added. Chaining the
// neighbours makes Tab go from field to field in m_fields order, whatever was created between
// them, and the first field gets the focus even where the buttons were made before it.
void CFieldForm::Finish() {
  layout()->setSizeConstraint(QLayout::SetFixedSize);
  for (std::size_t i = 1; i < m_fields.size(); ++i) setTabOrder(m_fields[i - 1], m_fields[i]);
  if (!m_fields.empty()) m_fields.front()->setFocus();
}

void CFieldForm::accept() {
  if (const auto error = Apply()) {
    m_main.ShowMessage(error->strMessage);
    // An error that belongs to no single field, such as an index of -1, only shows its message. In
    // XY Size an index of 1 puts the focus on Y.
    if (error->nField >= 0 && error->nField < static_cast<int>(m_fields.size())) {
      m_fields[error->nField]->setFocus();
      m_fields[error->nField]->selectAll();
    }
    return;  // the form stays open
  }
  // The form closes before the tool windows, ticks and toolbar follow the change.
  QDialog::accept();
  m_main.AfterToolAction();  // a render may have been requested
}

// ---- Parameters

CParametersDialog::CParametersDialog(CCommandHost& main, CPlovenarView& view)
    : CFieldForm(main, view, "Parameters") {
  // Filled before any widget is made, because the fields below take their starting texts from the
  // form.
  m_form.Fill(view);
  auto* groups = new QHBoxLayout;
  auto* fractal = new QGroupBox("Fractal Parameters", this);
  auto* filter = new QGroupBox("Filter Parameters", this);
  auto* fractalRows = new QFormLayout(fractal);
  auto* filterRows = new QFormLayout(filter);
  // Field i shows m_strFields[i], so the two arrays run in step. Rows 0 to 6 go to the fractal
  // group and those from 7 on to the filter group.
  for (int i = 0; i < CParametersForm::kFields; ++i) {
    const QString label = CParametersForm::kLabels[i];
    QLineEdit* field = AddField(label, i < 3 ? std::string() : m_form.m_strFields[i]);
    if (i < 3) {
      // A deep place's centre has as many digits as its magnification has in its
      // exponent (up to a million); shown from its first digit.
      field->setMaxLength(1 << 22);
      // A QLineEdit cuts its text at 32767 characters by default. These three fields are therefore
      // created empty and get their text only once the limit is 4194304; passed to AddField, a
      // longer centre would lose its last digits.
      field->setText(QString::fromStdString(m_form.m_strFields[i]));
      field->setCursorPosition(0);
    }
    (i < 7 ? fractalRows : filterRows)->addRow(label, field);
  }
  groups->addWidget(fractal);
  groups->addWidget(filter, 0, Qt::AlignTop);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(groups);
  AddButtons(layout);
  Finish();
}

std::optional<CFieldError> CParametersDialog::Apply() {
  for (int i = 0; i < CParametersForm::kFields; ++i) {
    m_form.m_strFields[i] = m_fields[i]->text().toStdString();
  }
  return m_form.Apply(m_view);
}

// ---- XY Size

CImageSizeDialog::CImageSizeDialog(CCommandHost& main, CPlovenarView& view)
    : CFieldForm(main, view, "XY Size") {
  m_form.Fill(view);
  auto* layout = new QVBoxLayout(this);
  AddButtons(layout);  // OK and Cancel stand at the top of this form
  auto* group = new QGroupBox(this);
  auto* radios = new QVBoxLayout(group);
  m_choices = new QButtonGroup(this);
  // Each button's id is its index in kChoices, so checkedId gives m_nChoice straight back. A
  // stored choice outside 0 to 10 leaves every button unchecked.
  for (int i = 0; i < 11; ++i) {
    auto* radio = new QRadioButton(CImageSizeForm::kChoices[i], group);
    radio->setAccessibleName(CImageSizeForm::kChoices[i]);
    m_choices->addButton(radio, i);
    radios->addWidget(radio);
    if (i == m_form.m_nChoice) radio->setChecked(true);
  }
  layout->addWidget(group);
  auto* sizes = new QFormLayout;
  // X is added before Y, which makes them fields 0 and 1 for Apply.
  sizes->addRow("X =", AddField("X =", m_form.m_strX, true));
  sizes->addRow("Y =", AddField("Y =", m_form.m_strY, true));
  layout->addLayout(sizes);
  Finish();
}

std::optional<CFieldError> CImageSizeDialog::Apply() {
  m_form.m_nChoice = m_choices->checkedId();  // -1 when none is chosen
  m_form.m_strX = m_fields[0]->text().toStdString();
  m_form.m_strY = m_fields[1]->text().toStdString();
  return m_form.Apply(m_view);
}

// ---- Fractal Orientation

COrientationDialog::COrientationDialog(CCommandHost& main, CPlovenarView& view)
    : CFieldForm(main, view, "Fractal Orientation") {
  m_form.Fill(view);
  auto* layout = new QVBoxLayout(this);
  for (const char* line : COrientationForm::kLines) layout->addWidget(new QLabel(line, this));
  auto* fields = new QFormLayout;
  fields->addRow("Real = ", AddField("Real =", m_form.m_strRe));
  fields->addRow("Imaginary =", AddField("Imaginary =", m_form.m_strIm));
  layout->addLayout(fields);
  AddButtons(layout);
  Finish();
}

// Indices 0 and 1 follow the order in which the constructor added the real and imaginary fields.
std::optional<CFieldError> COrientationDialog::Apply() {
  m_form.m_strRe = m_fields[0]->text().toStdString();
  m_form.m_strIm = m_fields[1]->text().toStdString();
  return m_form.Apply(m_view);
}

// ---- About

CAboutDialog::CAboutDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle("About Plove-Nar");
  auto* layout = new QHBoxLayout(this);
  auto* icons = new QVBoxLayout;
  for (const QIcon& icon : {ProgramIcon(), CommandIcon(commands::kNew)}) {
    auto* label = new QLabel(this);
    label->setPixmap(icon.pixmap(32, 32));
    icons->addWidget(label);
  }
  icons->addStretch();
  layout->addLayout(icons);
  auto* text = new QVBoxLayout;
  // The version line is itself the button that closes the box: as the default button it answers
  // Enter as well as a click.
  auto* button = new QPushButton("Plove-Nar, Gorvel Fractals version 0.7", this);
  button->setDefault(true);
  connect(button, &QPushButton::clicked, this, &QDialog::accept);
  text->addWidget(button);
  for (const char* line :
       {"An explorer of escape-time fractals: 60 formulas, 38 orbit filters,",
        "36 colour methods, recolouring, cycling and 3x3 operators.",
        "Pictures are computed exactly; the same parameters give the same picture.",
        "Made by the Plovenar team."}) {
    text->addWidget(new QLabel(line, this));
  }
  layout->addLayout(text);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}
