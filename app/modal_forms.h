// The view's modal forms: "Parameters", "XY Size", "Fractal Orientation", and "About
// Plove-Nar". Each shows the fields of its core form, and on OK hands them back to it; a
// field that does not parse shows the form's message, takes the focus, and the form stays.
#pragma once

#include <QDialog>
#include <vector>

#include "view/parameter_forms.h"

class CCommandHost;
class CPlovenarView;
class QButtonGroup;
class QLineEdit;

// What the three fielded forms share: OK runs the core form's Apply.
class CFieldForm : public QDialog {
  Q_OBJECT

 public:
  CFieldForm(CCommandHost& main, CPlovenarView& view, const QString& title);
  QLineEdit* Field(int i) const { return m_fields[i]; }

 protected:
  // Copies the fields into the core form and applies it; the error if a field failed.
  virtual std::optional<CFieldError> Apply() = 0;
  // A field wide enough for a real with 15 digits, or (bInteger) for an integer.
  QLineEdit* AddField(const QString& label, const std::string& text, bool bInteger = false);
  void AddButtons(class QBoxLayout* layout);
  void accept() override;
  void Finish();  // fixed size, sensible tab order

  CCommandHost& m_main;
  CPlovenarView& m_view;
  std::vector<QLineEdit*> m_fields;
};

class CParametersDialog : public CFieldForm {
  Q_OBJECT
 public:
  CParametersDialog(CCommandHost& main, CPlovenarView& view);

 protected:
  std::optional<CFieldError> Apply() override;

 private:
  CParametersForm m_form;
};

class CImageSizeDialog : public CFieldForm {
  Q_OBJECT
 public:
  CImageSizeDialog(CCommandHost& main, CPlovenarView& view);
  QButtonGroup* Choices() const { return m_choices; }

 protected:
  std::optional<CFieldError> Apply() override;

 private:
  CImageSizeForm m_form;
  QButtonGroup* m_choices = nullptr;
};

class COrientationDialog : public CFieldForm {
  Q_OBJECT
 public:
  COrientationDialog(CCommandHost& main, CPlovenarView& view);

 protected:
  std::optional<CFieldError> Apply() override;

 private:
  COrientationForm m_form;
};

class CAboutDialog : public QDialog {
  Q_OBJECT
 public:
  explicit CAboutDialog(QWidget* parent);
};
