// The little the program's logic needs from the windowing platform. Each document window
// has one: the Qt shell implements it, the tests use a recording fake. Nothing else in the
// logic touches a platform API.
#pragma once

#include <string>
#include <vector>

#include "base/geometry.h"

class CPlatform {
 public:
  virtual ~CPlatform() = default;

  // A modal message with an OK button, a warning icon and the caption "Plovenar". While a
  // step of work holds this platform's messages (CMessageHold), they wait, in order, and
  // are shown when the step has returned.
  void MessageBox(const std::string& text);

  // True while a message is on screen. A modal box runs an event loop of its own, which
  // may deliver idle ticks: no step of work may begin then.
  bool IsShowingMessage() const { return m_nShowing > 0; }

  // The busy cursor during long synchronous work; calls nest.
  virtual void BeginWaitCursor() = 0;
  virtual void EndWaitCursor() = 0;

  // The caption of this document's child window.
  virtual void SetCaption(const std::string& text) = 0;

  // The first pane of the main window's status line.
  virtual void SetStatusText(const std::string& text) = 0;

  // Asks for the whole view to be painted again, with or without erasing it first.
  virtual void Repaint(bool bErase) = 0;

  // Queues a command of the catalogue for this view; it runs after the current message,
  // never inside it.
  virtual void PostCommand(int nCommand) = 0;

  // The outer size of the main (top-level) window.
  virtual CSize MainWindowSize() = 0;

  // Gives this document's child window a new outer size; its position and stacking order
  // stay, and its layout follows.
  virtual void ResizeChildFrame(CSize size) = 0;

  // Opens a new empty document window and returns once its view has started up.
  virtual void OpenNewDocument() = 0;

  // The platform's file dialogs. strFilter uses the "Name (*.ext)|*.ext|...||" form;
  // strDefaultExt is added to a name typed without an extension. The save dialog asks
  // before it overwrites. Both return false when the user cancels.
  virtual bool SaveFileDialog(const std::string& strDefaultExt, const std::string& strFileName,
                              const std::string& strFilter, std::string& strPath) = 0;
  virtual bool OpenFileDialog(const std::string& strDefaultExt, const std::string& strFilter,
                              std::string& strPath) = 0;

  // Adds a document path to the recent-file list.
  virtual void AddToRecentFiles(const std::string& strPath) = 0;

 protected:
  // Shows one message and returns when the user has closed it.
  virtual void ShowMessageBox(const std::string& text) = 0;

 private:
  friend class CMessageHold;
  void ShowHeldMessages();

  int m_nHolds = 0;
  int m_nShowing = 0;
  std::vector<std::string> m_heldMessages;
};

// Holds the platform's messages for the lifetime of the guard, so that a step of work
// finishes before any modal message box opens; guards nest.
class CMessageHold {
 public:
  explicit CMessageHold(CPlatform& platform) : m_platform(platform) { ++m_platform.m_nHolds; }
  ~CMessageHold() {
    if (--m_platform.m_nHolds == 0) m_platform.ShowHeldMessages();
  }
  CMessageHold(const CMessageHold&) = delete;
  CMessageHold& operator=(const CMessageHold&) = delete;

 private:
  CPlatform& m_platform;
};

// Shows the busy cursor for the lifetime of the guard, so no return path forgets to
// restore it.
class CWaitCursor {
 public:
  explicit CWaitCursor(CPlatform& platform) : m_platform(platform) {
    m_platform.BeginWaitCursor();
  }
  ~CWaitCursor() { m_platform.EndWaitCursor(); }
  CWaitCursor(const CWaitCursor&) = delete;
  CWaitCursor& operator=(const CWaitCursor&) = delete;

 private:
  CPlatform& m_platform;
};
