// The view's two modeless tool windows, "Plovenar Gorvel Controls" and "Convolution Kernel
// (3 x 3)". Each displays its core dialog object and forwards what the user does to it;
// the view opens and closes them, and Sync() makes the window follow.
#pragma once

#include <QDialog>
#include <array>
#include <functional>
#include <utility>
#include <vector>

class CChildWindowFace;
class CColorControlsDlg;
class CKernelDlg;
class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;
class QScrollBar;

// What both tool windows share: they belong to a view window, forward their buttons to
// their dialog object, open beside the view, and close (box or Escape) through the view.
class CToolWindow : public QDialog {
  Q_OBJECT

 public:
  QPushButton* Button(const QString& name) const;

 protected:
  CToolWindow(CChildWindowFace& owner, const QString& title);
  // The buttons in a row, each running its handler and then AfterAction.
  QLayout* AddButtons(const std::vector<std::pair<QString, std::function<void()>>>& buttons);
  // Hidden while the dialog object is closed; false then. Shown at (dx, dy) dialog units
  // from the owner window the first time it opens.
  bool FollowOpen(bool bOpen, int dx, int dy);
  void AfterAction();
  virtual void CloseBox() = 0;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

  CChildWindowFace& m_owner;

 private:
  bool m_bPlaced = false;
};

class CColorControlsWindow : public CToolWindow {
  Q_OBJECT

 public:
  explicit CColorControlsWindow(CChildWindowFace& owner);
  // Shown while the view has the dialog open, at its place beside the view; the fields,
  // scroll bars, status and Cycle button as the dialog object holds them.
  void Sync();

  QLineEdit* StepField(int c) const { return m_steps[c]; }
  QLineEdit* StartField(int c) const { return m_starts[c]; }
  QScrollBar* ScrollBar(int c) const { return m_scrollBars[c]; }
  QLabel* Status() const { return m_status; }

 protected:
  void CloseBox() override;

 private:
  CColorControlsDlg& Dlg() const;

  std::array<QLineEdit*, 3> m_steps{}, m_starts{};
  std::array<QScrollBar*, 3> m_scrollBars{};
  std::array<int, 3> m_lastAction{};
  QLabel* m_status = nullptr;
  bool m_bSyncing = false;
};

class CKernelWindow : public CToolWindow {
  Q_OBJECT

 public:
  explicit CKernelWindow(CChildWindowFace& owner);
  void Sync();

  // The weight fields k0..k8 (k0 the centre), laid out as the neighbourhood on screen.
  QLineEdit* WeightField(int k) const { return m_weights[k]; }
  QLabel* Title() const { return m_title; }

 protected:
  void CloseBox() override;

 private:
  CKernelDlg& Dlg() const;

  std::array<QLineEdit*, 9> m_weights{};
  QLabel* m_title = nullptr;
};

// A form's size given in dialog units, in pixels for the widget's font.
QPoint DialogUnits(const QWidget& widget, int x, int y);
