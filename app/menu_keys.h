// CMenuKeys: the program's keys keep working around the menu bar. A menu closed without a
// choice (Escape, a click elsewhere) gives the keyboard back to the picture at once, instead
// of leaving the bar in its keyboard mode, where the arrows would walk the menus. And while
// the bar has the focus (Alt pressed alone), a key that is one of the program's
// accelerators leaves the bar and does its command: the menu items show their keys but only
// the accelerators carry them out, so no key is claimed twice. An accelerator pressed while
// a menu is open closes the menus and does its command, as the same key does elsewhere.
#pragma once

#include <QObject>
#include <functional>

class QMainWindow;
class QMenu;
class QWidget;

class CMenuKeys : public QObject {
 public:
  // picture: the widget the keys belong to when no menu has them (the active picture's
  // window, or null).
  CMenuKeys(QMainWindow& main, std::function<QWidget*()> picture);

  // A menu of the bar: when it closes without opening another, the keys go back.
  void Watch(QMenu* menu);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void GiveKeysBack();
  class QAction* Accelerator(const class QKeyEvent* event) const;

  QMainWindow& m_main;
  std::function<QWidget*()> m_picture;
};
