// CMainWindow: the program's main window. It shows the documents' views as child windows,
// builds its menus, context menu, toolbar and accelerators from the command catalogue,
// carries out the shell's own commands (documents, windows, bars, printing), and drives
// the active document's renders from idle time. Every decision about the fractal is the
// core's; this class only displays and forwards.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QElapsedTimer>
#include <QTimer>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/main_window_hosts.h"
#include "app/qt_platform.h"
#include "plane/complex_plane.h"
#include "session/command_catalogue.h"
#include "session/session.h"

class CFullScreenWindow;
class CJuliaPreviewDock;
class CMenuKeys;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QToolBar;
class CViewWindow;

class CMainWindow : public QMainWindow,
                    public CCommandHost,
                    public CPlatformHost,
                    public CFullScreenHost,
                    public CPreviewHost,
                    public CViewHost,
                    private CShellCommands {
  Q_OBJECT

 public:
  explicit CMainWindow(CSession& session);
  ~CMainWindow() override;

  CSession& Session() override { return m_session; }
  CQtPlatform& AppPlatform() { return m_appPlatform; }

  // File New: a new empty document with one view ("Gorvel 1", "Gorvel 2", …).
  CViewWindow* NewDocument() override;
  // File Open, and a picture named on the command line; nullptr when it cannot be read.
  CViewWindow* OpenDocument(const std::string& path);
  CViewWindow* OpenDocument(const std::string& path, CPictureRead read);
  // The same from the window's commands: the file is read off the window's thread, and
  // its window opens once it has been read.
  void OpenDocumentLater(const std::string& path);
  // Carries out a command as the menus, toolbar, context menu and keys do.
  void Execute(int nId) override;
  // A command posted to one view (its dialogs, its start-up): run after the current event.
  void PostToView(CViewWindow* window, int nCommand) override;
  // Draw Julia of the constant c with the formula and settings of window (the Julia
  // preview's point), whichever window is active: that window becomes the active one.
  void OpenJuliaOf(CViewWindow* window, CComplex c) override;

  CViewWindow* ActiveViewWindow() const override;
  std::vector<CViewWindow*> ViewWindows() const;
  QMdiArea* MdiArea() const { return m_mdi; }
  QToolBar* ToolBar() const { return m_toolBar; }
  QToolBar* NavigateBar() const { return m_navigateBar; }

  // The view's status text, into the message pane.
  void SetStatusText(const QString& text) override;
  QString StatusText() const;
  // The plane point under the mouse, in its pane before "CAP"; empty when off the picture.
  void SetCoordinateText(const QString& text) override;
  // Whether the orbit of the point under the mouse is drawn (F8).
  bool OrbitViewOn() const override { return m_bOrbitView; }
  // Whether pictures render at their window's size and follow its resizes; kept between
  // runs. Turned on, every picture fits its window at once.
  bool FitPictureOn() const override { return m_bFitPicture; }
  void SetFitPicture(bool bOn);
  // The "Julia Preview" panel (F9).
  CJuliaPreviewDock* PreviewDock() const { return m_previewDock; }
  bool PreviewShown() const override;
  void PreviewPointUnder(CViewWindow* window, int x, int y) override;
  void OpenPreviewedJulia() override;
  QString CoordinateText() const;
  // A view window's picture changed: the full-screen picture follows when it shows it.
  void PictureChanged(CViewWindow* window) override;
  CFullScreenWindow* FullScreenWindow() const override;
  QWidget* FullScreenOf(const CViewWindow* window) const override;
  void LeaveFullScreen() override;
  // SIGTERM, SIGINT, SIGHUP: close as File Exit does, once open dialogs have been left.
  // Messages from then on, to the end of the program, go to standard error instead of a
  // message box: nothing may keep a program the signal ends.
  void CloseOnSignal();
  // A file dropped on the window: a picture opens, a parameter file loads into the view
  // it fell on (or the active one), a colour file loads as the colours.
  void DropFile(const std::string& path, CViewWindow* target);
  // Shows a message as every message of the program looks; tests may replace how.
  void ShowMessage(const std::string& text) override;
  void SetMessageHandler(std::function<void(const std::string&)> handler) {
    m_messageHandler = std::move(handler);
  }
  // While a message box is open, idle ticks wait.
  void PauseTicks() override;
  void ResumeTicks() override;
  // Starts the idle ticks when the active document has work; they stop by themselves.
  void TicksIfNeeded();
  bool TicksRunning() const { return m_idle.isActive(); }

  void AddRecentFile(const std::string& path) override;
  // Recomputes the toolbars' pressed and enabled states, as idle time does.
  void UpdateToolbar() override;
  // The main window's geometry and bars are kept between runs: the bars come back, and the
  // place when it was not maximised (false: maximise it).
  bool RestoreGeometry();
  // The context menu of the view, built from the catalogue.
  void ShowContextMenu(const QPoint& globalPos) override;
  // After a tool window's button or field: the tool windows, ticks and toolbar follow.
  void AfterToolAction() override;
  void SyncToolWindows();
  // The automatic limit as the settings keep it between runs (on, the first time).
  void RestoreAutomaticLimit();
  // The limit and progress panes, after a step or a command (render_status.cpp).
  void UpdateRenderPanes();
  // Called by a view window when it is going away.
  void ViewWindowClosing(CViewWindow* window) override;
  // The rest of what the helpers ask of the main window (main_window_hosts.h).
  QWidget* DialogParent() override { return this; }
  QSize FrameSize() const override { return frameGeometry().size(); }
  void ResizeDock(QDockWidget* dock, int nWidth) override;
  void ActivateSubWindow(QMdiSubWindow* sub) override;
  CCommandHost& CommandHost() override { return *this; }
  CPlatformHost& PlatformHost() override { return *this; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(class QDragEnterEvent* event) override;
  void dropEvent(class QDropEvent* event) override;

 private:
  // The shell's part of the catalogue's commands (shell_commands.cpp).
  void OnFileNew() override;
  void OnFileOpen() override;
  void OnFileClose() override;
  void OnFileSave() override;
  void OnFileSaveAs() override;
  void OnFilePrintSetup() override;
  void OnFilePrint() override;
  void OnAppExit() override;
  void OnViewToolbar() override;
  void OnViewStatusBar() override;
  void OnWindowNew() override;
  void OnWindowCascade() override;
  void OnWindowTile() override;
  void OnWindowArrange() override;
  void OnAppAbout() override;
  void OnParameters() override;
  void OnImageSize() override;
  void OnOrientation() override;
  void OnGradientEditor() override;
  void OnCopyPicture() override;
  void OnPasteParameters() override;
  void OnFullScreen() override;
  void OnOrbitView() override;
  void OnJuliaPreview() override;
  void OnFitPicture() override;

  void BuildMenuBar();
  void FillMenu(QMenu* menu, const std::vector<CMenuEntry>& entries);
  void UpdateMenu(QMenu* menu);
  void FillRecentFiles(QMenu* menu, QAction* before);
  void FillWindowList(QMenu* menu);
  QAction* CommandAction(int nId, const QString& label, QObject* parent);
  void BuildToolBar();
  void BuildStatusBar();
  void BuildNavigateBar();
  void BuildRenderPanes();
  void SaveAutomaticLimit();
  QToolBar* CommandBar(const QString& title, const char* name, const std::vector<int>& buttons);
  void BuildAccelerators();
  void SaveSettings();
  void RestoreFitPicture();
  void CopyPicture(CViewWindow* window);
  void PasteParameters(CViewWindow* window);
  void ShowFullScreen(CViewWindow* window);
  void ToggleOrbitView();
  CViewWindow* AddViewWindow(CPlovenarDoc& doc);
  void OnIdle();
  void OnWorkDone();
  void OnSubWindowActivated(QMdiSubWindow* window);
  void UpdateTitle();
  void UpdateIndicators();
  void SaveAs(CViewWindow* window);
  void Print(CViewWindow* window);
  void NewWindow(CViewWindow* window);
  void CloseDocument(CPlovenarDoc& doc);
  bool CommandChecked(int nId, const CCommandState& state) const;

  CSession& m_session;
  CQtPlatform m_appPlatform;
  QMdiArea* m_mdi = nullptr;
  QToolBar* m_toolBar = nullptr;
  QToolBar* m_navigateBar = nullptr;
  QLabel* m_message = nullptr;
  QLabel* m_coordinates = nullptr;
  QPointer<CFullScreenWindow> m_fullScreen;
  QLabel* m_indicators[3] = {};
  QLabel* m_limitPane = nullptr;
  QWidget* m_progressPane = nullptr;
  class QProgressBar* m_progressBar = nullptr;
  QLabel* m_progressText = nullptr;
  QTimer m_progressTimer;
  QElapsedTimer m_renderClock, m_phaseClock;  // since the render, and its present part, began
  const CPlovenarView* m_pTimedView = nullptr;  // the view whose render the clocks time
  std::uint64_t m_nTimedSerial = 0;
  bool m_bTimedReference = false;
  QTimer m_idle;
  int m_nPaused = 0;
  std::atomic<bool> m_bWakePosted{false};  // a wake of the pool is on its way
  int m_nNextDocument = 1;
  bool m_bHadDocuments = false;
  bool m_bOrbitView = false;
  bool m_bFitPicture = true;
  CJuliaPreviewDock* m_previewDock = nullptr;
  CMenuKeys* m_menuKeys = nullptr;
  bool m_bClosing = false;
  bool m_bClosingOnSignal = false;
  std::function<void(const std::string&)> m_messageHandler;
};
