// A platform that does nothing, for measuring the logic alone.
#pragma once

#include "base/platform.h"

// Drops every notification and request, keeps no state, and answers queries with constants, so
// calls made through CPlatform return at once without a display or a user.
class CNullPlatform : public CPlatform {
 public:
  void MessageBox(const std::string&) override {}
  void BeginWaitCursor() override {}
  void EndWaitCursor() override {}
  void SetCaption(const std::string&) override {}
  void SetStatusText(const std::string&) override {}
  void Repaint(bool) override {}
  void PostCommand(int) override {}
  void PostMessage(int, int) override {}
  // Fixed, so sizes derived from it are the same on every machine.
  CSize MainWindowSize() override { return {1920, 1080}; }
  void ResizeChildFrame(CSize) override {}
  void OpenNewDocument() override {}
  bool SaveFileDialog(const std::string&, const std::string&, const std::string&,
                      std::string&) override {
    // The caller's string, passed by reference, stays as it was.
    return false;
  }
  bool OpenFileDialog(const std::string&, const std::string&, std::string&) override {
    return false;
  }
  void AddToRecentFiles(const std::string&) override {}
};
