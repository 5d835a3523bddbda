// What the parts a child window owns (its platform and its tool windows) use of it. They
// see the window through this face only, so the window includes them and they need
// nothing of its header.
#pragma once

class CCommandHost;
class CPlovenarView;
class QMdiSubWindow;
class QSize;
class QWidget;

class CChildWindowFace {
 public:
  virtual CPlovenarView& View() = 0;
  virtual CCommandHost& CommandHost() = 0;
  // The window itself, which its tool windows belong to, and the frame around it in the
  // workspace (nullptr before it has one).
  virtual QWidget* Widget() = 0;
  virtual QMdiSubWindow* SubWindow() const = 0;
  // What the view's platform hands on: a new picture to show, a command posted to the
  // view, the frame sized as the view asks.
  virtual void PictureChanged() = 0;
  virtual void PostCommand(int nCommand) = 0;
  virtual void ResizeFrame(QSize size) = 0;

 protected:
  ~CChildWindowFace() = default;
};
