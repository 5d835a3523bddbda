// One run of the desktop program for a Qt test: its own temporary start-up folder, a
// fresh session, and the messages it shows collected instead of shown.
#pragma once

#include <QDir>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/program.h"

struct CProgramRun {
  // Each run starts as on a fresh machine: no main window geometry kept from another.
  CProgramRun() : m_oldDir(QDir::currentPath()) {
    QDir::setCurrent(m_dir.path());
    QSettings().remove("mainWindow");
    QSettings().remove("navigate");
  }
  ~CProgramRun() {
    End();
    QDir::setCurrent(m_oldDir);
  }

  // Starts the program as the command line would; false when it cannot.
  bool Start(const std::vector<std::string>& args = {}) {
    m_window = StartProgram(m_session, args, [this](const std::string& text) {
      m_messages << QString::fromStdString(text);
    });
    return m_window != nullptr;
  }
  void End() {
    if (m_window) EndProgram(m_session, std::move(m_window));
  }

  QTemporaryDir m_dir;
  QString m_oldDir;
  CSession m_session;
  std::unique_ptr<CMainWindow> m_window;
  QStringList m_messages;
};
