// The view's two modeless tool windows, "Plovenar Gorvel Controls" and "Convolution Kernel
// (3 x 3)". Each displays its core dialog object and forwards what the user does to it;
// the view opens and closes them, and Sync() makes the window follow.
#pragma once

#include <QDialog>
#include <array>

class CViewWindow;
class CColorControlsDlg;
class CKernelDlg;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;

class CColorControlsWindow : public QDialog {
  Q_OBJECT

 public:
  explicit CColorControlsWindow(CViewWindow& owner);
  // Shown while the view has the dialog open, at its place beside the view; the fields,
  // scroll bars, status and Cycle button as the dialog object holds them.
  void Sync();

  QLineEdit* StepField(int c) const { return m_steps[c]; }
  QLineEdit* StartField(int c) const { return m_starts[c]; }
  QScrollBar* ScrollBar(int c) const { return m_scrollBars[c]; }
  QPushButton* Button(const QString& name) const;
  QLabel* Status() const { return m_status; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void reject() override;  // Escape closes it through the view, like the close box

 private:
  CColorControlsDlg& Dlg() const;
  void AfterAction();

  CViewWindow& m_owner;
  std::array<QLineEdit*, 3> m_steps{}, m_starts{};
  std::array<QScrollBar*, 3> m_scrollBars{};
  std::array<int, 3> m_lastAction{};
  QLabel* m_status = nullptr;
  bool m_bSyncing = false;
  bool m_bPlaced = false;
};

class CKernelWindow : public QDialog {
  Q_OBJECT

 public:
  explicit CKernelWindow(CViewWindow& owner);
  void Sync();

  // The weight fields k0..k8 (k0 the centre), laid out as the neighbourhood on screen.
  QLineEdit* WeightField(int k) const { return m_weights[k]; }
  QPushButton* Button(const QString& name) const;
  QLabel* Title() const { return m_title; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  CKernelDlg& Dlg() const;
  void AfterAction();

  CViewWindow& m_owner;
  std::array<QLineEdit*, 9> m_weights{};
  QLabel* m_title = nullptr;
  bool m_bPlaced = false;
};

// A form's size given in dialog units, in pixels for the widget's font.
QPoint DialogUnits(const QWidget& widget, int x, int y);
