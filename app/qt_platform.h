// CQtPlatform: what the logic needs of the window system, for one view window, or for
// the application as a whole (documents and start-up report through that one).
#pragma once

#include <QString>

#include "base/platform.h"

class CChildWindowFace;
class CPlatformHost;

class CQtPlatform : public CPlatform {
 public:
  // window: the view window this platform serves, which owns it; nullptr for the
  // application's.
  CQtPlatform(CPlatformHost& main, CChildWindowFace* window);

  void BeginWaitCursor() override;
  void EndWaitCursor() override;
  void SetCaption(const std::string& text) override;
  void SetStatusText(const std::string& text) override;
  void Repaint(bool bErase) override;
  void PostCommand(int nCommand) override;
  CSize MainWindowSize() override;
  void ResizeChildFrame(CSize size) override;
  void OpenNewDocument() override;
  bool SaveFileDialog(const std::string& strDefaultExt, const std::string& strFileName,
                      const std::string& strFilter, std::string& strPath) override;
  bool OpenFileDialog(const std::string& strDefaultExt, const std::string& strFilter,
                      std::string& strPath) override;
  void AddToRecentFiles(const std::string& strPath) override;

 protected:
  void ShowMessageBox(const std::string& text) override;

 private:
  CPlatformHost& m_main;
  CChildWindowFace* m_pWindow;
};

// "Name (*.ext)|*.ext|Other (*.*)|*.*||" as a Qt file-dialog filter ("Name (*.ext);;...").
QString QtFileFilter(const std::string& strFilter);
