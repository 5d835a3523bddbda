// Finding menus and their items in a Qt test.
#pragma once

#include <QAction>
#include <QMenu>
#include <QMenuBar>

// The popup of the menu bar with this title, or nullptr.
inline QMenu* Popup(QMenuBar* bar, const QString& title) {
  for (QAction* action : bar->actions()) {
    if (action->text() == title) return action->menu();
  }
  return nullptr;
}
