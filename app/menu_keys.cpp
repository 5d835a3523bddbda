#include "app/menu_keys.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

CMenuKeys::CMenuKeys(QMainWindow& main, std::function<QWidget*()> picture)
    : QObject(&main), m_main(main), m_picture(std::move(picture)) {
  m_main.menuBar()->installEventFilter(this);
}

void CMenuKeys::Watch(QMenu* menu) {
  // After the menu's own handling: Escape puts the bar into its keyboard mode only once the
  // menu has gone.
  connect(menu, &QMenu::aboutToHide, this,
          [this] { QTimer::singleShot(0, this, [this] { GiveKeysBack(); }); });
}

void CMenuKeys::GiveKeysBack() {
  // Another menu of the bar opened (the arrows went on to it): the keys stay with the menus.
  if (QApplication::activePopupWidget()) return;
  QMenuBar* bar = m_main.menuBar();
  if (!bar->hasFocus()) return;
  bar->setActiveAction(nullptr);
  QWidget* picture = m_picture();
  if (picture) {
    picture->setFocus(Qt::OtherFocusReason);
  } else {
    m_main.setFocus(Qt::OtherFocusReason);
  }
}

bool CMenuKeys::IsAccelerator(const QKeyEvent* event) const {
  const QKeySequence key(event->keyCombination());
  for (const QAction* action : m_main.actions()) {
    for (const QKeySequence& shortcut : action->shortcuts()) {
      if (shortcut.matches(key) == QKeySequence::ExactMatch) return true;
    }
  }
  return false;
}

// Before Qt looks for the key's shortcut: with the keyboard back at the picture only the
// accelerator matches it.
bool CMenuKeys::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride && watched == m_main.menuBar() &&
      m_main.menuBar()->hasFocus() && !QApplication::activePopupWidget() &&
      IsAccelerator(static_cast<QKeyEvent*>(event))) {
    GiveKeysBack();
  }
  return QObject::eventFilter(watched, event);
}
