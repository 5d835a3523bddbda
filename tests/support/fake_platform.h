// A platform that records what the logic asked of it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "base/platform.h"

// Takes the place of the windowing platform: requests are appended to public vectors or counted,
// so a test can read back what was asked and in what order. Answers come from fields the test sets
// beforehand, such as the dialog path and the main window size. Two optional callbacks let a test
// act in the middle of a call. Nothing here clears the records, so a test that reuses one object
// clears them itself or looks at the last entry.
class CFakePlatform : public CPlatform {
 public:
  void ShowMessageBox(const std::string& text) override {
    m_messages.push_back(text);
    // The text is recorded first, so the callback already finds it in m_messages. An unset
    // callback is skipped, because calling an empty std::function throws.
    if (m_onMessage) m_onMessage(text);
  }
  void BeginWaitCursor() override { ++m_nWaitDepth; ++m_nWaitCalls; }
  void EndWaitCursor() override { --m_nWaitDepth; }
  void SetCaption(const std::string& text) override { m_captions.push_back(text); }
  void SetStatusText(const std::string& text) override { m_statusTexts.push_back(text); }
  void Repaint(bool bErase) override { m_repaints.push_back(bErase); }
  void PostCommand(int nCommand) override { m_postedCommands.push_back(nCommand); }
  CSize MainWindowSize() override { return m_mainWindow; }
  void ResizeChildFrame(CSize size) override { m_frameSizes.push_back(size); }
  void OpenNewDocument() override {
    ++m_nNewDocuments;
    if (m_onNewDocument) m_onNewDocument();
  }

  bool SaveFileDialog(const std::string& strDefaultExt, const std::string& strFileName,
                      const std::string& strFilter, std::string& strPath) override {
    m_dialogs.push_back({"save", strDefaultExt, strFileName, strFilter});
    // On Cancel the caller's path is overwritten too, with the empty string, and the call is still
    // recorded.
    strPath = m_strDialogAnswer;
    return !m_strDialogAnswer.empty();
  }
  bool OpenFileDialog(const std::string& strDefaultExt, const std::string& strFilter,
                      std::string& strPath) override {
    m_dialogs.push_back({"open", strDefaultExt, "", strFilter});
    strPath = m_strDialogAnswer;
    return !m_strDialogAnswer.empty();
  }
  void AddToRecentFiles(const std::string& strPath) override { m_recentFiles.push_back(strPath); }

  struct CDialogCall {
    std::string kind, defaultExt, fileName, filter;
  };
  std::vector<CDialogCall> m_dialogs;
  std::string m_strDialogAnswer;  // the path the user "picks"; empty: Cancel
  std::vector<std::string> m_recentFiles;
  std::vector<std::string> m_messages;
  std::vector<std::string> m_captions;
  std::vector<std::string> m_statusTexts;
  std::vector<bool> m_repaints;  // true: with erasing
  std::vector<int> m_postedCommands;
  std::vector<CSize> m_frameSizes;
  CSize m_mainWindow{1280, 1024};
  int m_nNewDocuments = 0;
  std::function<void()> m_onNewDocument;  // runs inside OpenNewDocument
  std::function<void(const std::string&)> m_onMessage;  // runs while a message is shown
  int m_nWaitDepth = 0;  // 0 whenever every busy cursor has been restored
  // Only grows, so it shows that a busy cursor was used even after the depth is back at 0.
  int m_nWaitCalls = 0;
};
