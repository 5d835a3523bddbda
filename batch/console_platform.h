// The platform of a render without windows: messages are collected for the caller to
// report; there is nothing to paint, post or ask.
#pragma once

#include <string>
#include <vector>

#include "base/platform.h"

class CConsolePlatform : public CPlatform {
 public:
  void ShowMessageBox(const std::string& text) override { m_messages.push_back(text); }
  void BeginWaitCursor() override {}
  void EndWaitCursor() override {}
  void SetCaption(const std::string&) override {}
  void SetStatusText(const std::string&) override {}
  void Repaint(bool) override {}
  void PostCommand(int nCommand) override { m_postedCommands.push_back(nCommand); }
  CSize MainWindowSize() override { return {32767, 32767}; }
  void ResizeChildFrame(CSize) override {}
  void OpenNewDocument() override {}
  bool SaveFileDialog(const std::string&, const std::string&, const std::string&,
                      std::string&) override {
    return false;
  }
  bool OpenFileDialog(const std::string&, const std::string&, std::string&) override {
    return false;
  }
  void AddToRecentFiles(const std::string&) override {}

  std::vector<std::string> m_messages;
  std::vector<int> m_postedCommands;
};
