// The little the program's logic needs from the windowing platform. The Qt shell
// implements it; the tests use a recording fake. Nothing else in the logic touches a
// platform API.
#pragma once

#include <string>

class CPlatform {
 public:
  virtual ~CPlatform() = default;

  // A modal message with an OK button, a warning icon and the caption "Plovenar".
  virtual void MessageBox(const std::string& text) = 0;

  // The busy cursor during long synchronous work; calls nest.
  virtual void BeginWaitCursor() = 0;
  virtual void EndWaitCursor() = 0;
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
