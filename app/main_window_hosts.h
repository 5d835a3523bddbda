// What the main window offers the helpers around it, each helper a face of its own with
// only what it uses; the main window implements them all. The helpers then need nothing
// of the main window's header, and a test may stand in for any one face.
#pragma once

#include <QSize>
#include <QString>
#include <string>

#include "plane/complex_plane.h"

class CFullScreenWindow;
class CSession;
class CViewWindow;
class QDockWidget;
class QMdiSubWindow;
class QPoint;
class QWidget;

// For the forms, tool windows and mouse and key input of a view: commands carried out,
// and what follows a tool's button or field.
class CCommandHost {
 public:
  // Carries out a command as the menus, toolbar, context menu and keys do.
  virtual void Execute(int nId) = 0;
  // The tool windows, ticks, toolbar and panes follow a change.
  virtual void AfterToolAction() = 0;
  virtual void ShowMessage(const std::string& text) = 0;
  // The window the program's dialogs belong to.
  virtual QWidget* DialogParent() = 0;

 protected:
  ~CCommandHost() = default;
};

// For the platform of a document window.
class CPlatformHost {
 public:
  virtual void ShowMessage(const std::string& text) = 0;
  virtual void SetStatusText(const QString& text) = 0;
  // window's picture changed (nullptr: the program's own platform's).
  virtual void PictureChanged(CViewWindow* window) = 0;
  virtual void PostToView(CViewWindow* window, int nCommand) = 0;
  virtual QSize FrameSize() const = 0;
  virtual CViewWindow* NewDocument() = 0;
  // While a modal dialog is open, idle ticks wait.
  virtual void PauseTicks() = 0;
  virtual void ResumeTicks() = 0;
  virtual void AddRecentFile(const std::string& path) = 0;
  virtual QWidget* DialogParent() = 0;

 protected:
  ~CPlatformHost() = default;
};

// For the full-screen picture.
class CFullScreenHost {
 public:
  virtual CFullScreenWindow* FullScreenWindow() const = 0;
  virtual void LeaveFullScreen() = 0;
  virtual CCommandHost& CommandHost() = 0;

 protected:
  ~CFullScreenHost() = default;
};

// For the "Julia Preview" panel.
class CPreviewHost {
 public:
  // Draw Julia of c with the formula and settings of window, which becomes the active one.
  virtual void OpenJuliaOf(CViewWindow* window, CComplex c) = 0;
  // The panel at this width, as its splitter would put it.
  virtual void ResizeDock(QDockWidget* dock, int nWidth) = 0;
  virtual QWidget* DialogParent() = 0;

 protected:
  ~CPreviewHost() = default;
};

// For a document's child window.
class CViewHost {
 public:
  virtual CSession& Session() = 0;
  virtual CViewWindow* ActiveViewWindow() const = 0;
  virtual void ActivateSubWindow(QMdiSubWindow* sub) = 0;
  virtual void AfterToolAction() = 0;
  virtual void UpdateToolbar() = 0;
  virtual bool FitPictureOn() const = 0;
  virtual bool OrbitViewOn() const = 0;
  // The full-screen picture while it shows window's picture, else nullptr.
  virtual QWidget* FullScreenOf(const CViewWindow* window) const = 0;
  // The "Julia Preview" panel: whether it is shown, the point under the mouse it follows
  // (nothing while it is hidden), and Draw Julia of the point it shows.
  virtual bool PreviewShown() const = 0;
  virtual void PreviewPointUnder(CViewWindow* window, int x, int y) = 0;
  virtual void OpenPreviewedJulia() = 0;
  virtual void SetCoordinateText(const QString& text) = 0;
  virtual void ShowContextMenu(const QPoint& globalPos) = 0;
  virtual void ViewWindowClosing(CViewWindow* window) = 0;
  // The faces the window hands on to its platform, its input and its tool windows.
  virtual CCommandHost& CommandHost() = 0;
  virtual CPlatformHost& PlatformHost() = 0;

 protected:
  ~CViewHost() = default;
};
