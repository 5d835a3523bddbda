#include "app/menu_keys.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>

CMenuKeys::CMenuKeys(QMainWindow& main, std::function<QWidget*()> picture)
    : QObject(&main), m_main(main), m_picture(std::move(picture)) {
  m_main.menuBar()->installEventFilter(this);
  qApp->installEventFilter(this);  // the open menus, the bar's and their submenus alike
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

QAction* CMenuKeys::Accelerator(const QKeyEvent* event) const {
  const QKeySequence key(event->keyCombination());
  for (QAction* action : m_main.actions()) {
    for (const QKeySequence& shortcut : action->shortcuts()) {
      if (shortcut.matches(key) == QKeySequence::ExactMatch) return action;
    }
  }
  return nullptr;
}

// Before Qt looks for the key's shortcut: with the keyboard back at the picture only the
// accelerator matches it. In an open menu the item showing the key would match it too.
bool CMenuKeys::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::ShortcutOverride) return QObject::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  if (watched == m_main.menuBar() && m_main.menuBar()->hasFocus() &&
      !QApplication::activePopupWidget() && Accelerator(key)) {
    GiveKeysBack();
  } else if (auto* menu = qobject_cast<QMenu*>(watched); menu && menu->isVisible()) {
    if (QAction* action = Accelerator(key)) {
      // Taken here: the menu's own item no longer competes for the key.
      key->accept();
      while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
      QPointer<QAction> target(action);
      QTimer::singleShot(0, this, [this, target] {
        GiveKeysBack();
        if (target) target->trigger();
      });
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}
