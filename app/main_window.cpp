/*
 * Runs the main window of a multiple-document program: it turns menu, button and key events into
 * commands, opens and closes picture windows, and drives rendering from the event loop. Every
 * command action ends in Execute, which checks the command's state, runs it on the active view or
 * on this window, and then lets AfterToolAction refresh bars, panes and ticks. Rendering advances
 * one step per firing of a zero-interval timer; modal dialogs pause it, and it rests while pool
 * workers are busy until a posted wake restarts it. The session owns the documents and must
 * outlive this window, whose destructor still uses its pool.
 */
#include "app/main_window.h"

#include "app/julia_preview_dock.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QStatusBar>
#include <QToolBar>
#include <cstdio>

#include "app/file_dialog.h"
#include "app/full_screen_window.h"
#include "app/icons.h"
#include "app/menu_keys.h"
#include "app/printing.h"
#include "app/recent_files.h"
#include "app/view_window.h"
#include "app/x11_keyboard.h"

namespace {

using namespace commands;

// The message pane's text at start-up and again once the last document has closed.
constexpr const char* kIdleText = "Brenvold";
// These two dynamic properties tag the menu entries that are rebuilt at each opening, so that the
// fill functions delete their own entries and leave the fixed commands alone.
constexpr const char* kRecentProperty = "plovenarRecent";
constexpr const char* kWindowListProperty = "plovenarWindowList";

// A command's keys: its accelerator first, as menus show it.
QList<QKeySequence> Keys(const CCommand& c) {
  QList<QKeySequence> keys;
  // Callers that take front() as the accelerator must first check that strAccelerator is not
  // empty; otherwise front() would be one of the other keys, or the list would be empty.
  if (!c.strAccelerator.empty()) keys << QKeySequence(QString::fromStdString(c.strAccelerator));
  for (const std::string& key : c.otherKeys) keys << QKeySequence(QString::fromStdString(key));
  return keys;
}

constexpr const char* kSettingsGroup = "mainWindow";

// Keeps the lock-key panes current: they change only with a key.
class CKeyWatcher : public QObject {
 public:
  // Installed on the application object, so it sees the events of every object in the GUI thread;
  // onKey must therefore stay cheap.
  CKeyWatcher(QObject* parent, std::function<void()> onKey)
      : QObject(parent), m_onKey(std::move(onKey)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // WindowActivate covers a lock key that was switched while another program had the keyboard,
    // when no key event arrives here. The event itself is passed on, never swallowed.
    if (event->type() == QEvent::KeyRelease || event->type() == QEvent::WindowActivate) m_onKey();
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> m_onKey;
};

}  // namespace

CMainWindow::CMainWindow(CSession& session) : m_session(session), m_appPlatform(*this, nullptr) {
  setWindowTitle("Plove-Nar");
  setWindowIcon(ProgramIcon());
  m_mdi = new QMdiArea(this);
  m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setCentralWidget(m_mdi);
  connect(m_mdi, &QMdiArea::subWindowActivated, this, &CMainWindow::OnSubWindowActivated);
  m_idle.setInterval(0);
  connect(&m_idle, &QTimer::timeout, this, &CMainWindow::OnIdle);
  // The pool's wake comes from a worker: it only posts, once until it has been seen.
  m_session.Pool().SetWake([this] {
    // Runs on a worker thread, so it touches no widget. If three batches finish before the event
    // loop gets round to it, the first sets the flag and posts; the other two find it set and
    // return.
    if (m_bWakePosted.exchange(true, std::memory_order_relaxed)) return;
    QMetaObject::invokeMethod(this, [this] { OnWorkDone(); }, Qt::QueuedConnection);
  });
  RestoreFitPicture();
  // Must exist before BuildMenuBar, which hands each menu to it. The window is looked up through a
  // callback because the active one changes.
  m_menuKeys = new CMenuKeys(*this, [this]() -> QWidget* { return ActiveViewWindow(); });
  BuildToolBar();
  BuildNavigateBar();
  BuildStatusBar();
  BuildMenuBar();
  BuildAccelerators();
  m_previewDock = new CJuliaPreviewDock(*this, m_session.Pool());
  addDockWidget(Qt::RightDockWidgetArea, m_previewDock);
  m_previewDock->hide();  // until asked for (or found shown when the last run ended)
  setAcceptDrops(true);
  // The filter calls UpdateIndicators, so it goes in after BuildStatusBar has made the indicator
  // labels. Being a child of this window, it is deleted with it.
  qApp->installEventFilter(new CKeyWatcher(this, [this] { UpdateIndicators(); }));
}

CMainWindow::~CMainWindow() {
  m_session.Pool().SetWake({});  // no wake may reach this window once it is gone
  // Set before the child windows go, so that ViewWindowClosing schedules no deferred menu rebuild
  // and TicksIfNeeded cannot start the timer again during the deletions.
  m_bClosing = true;
  m_idle.stop();
  for (QMdiSubWindow* sub : m_mdi->subWindowList()) delete sub;
}

// ---- Menus, toolbar, keys

QAction* CMainWindow::CommandAction(int nId, const QString& label, QObject* parent) {
  auto* action = new QAction(label, parent);
  // The id travels as the action's data: UpdateMenu, UpdateToolbar and BuildNavigateBar read it
  // back to find the command. Actions without data, such as separators, are passed over there.
  action->setData(nId);
  if (const CCommand* c = FindCommand(nId)) {
    action->setStatusTip(QString::fromStdString(c->strPrompt));
    // The five ids named here are toggles whose state this window holds, not the command table.
    // CommandChecked lists the same five; a new toggle of this kind has to be added in both
    // places.
    action->setCheckable(static_cast<bool>(c->isChecked) || nId == kToolbar ||
                         nId == kStatusBar || nId == kOrbitView || nId == kJuliaPreview ||
                         nId == kFitPicture);
  }
  connect(action, &QAction::triggered, this, [this, nId] { Execute(nId); });
  return action;
}

// Appends entries to menu and calls itself for submenus. It connects UpdateMenu for the submenus
// but not for the menu passed in: BuildMenuBar connects that itself, and ShowContextMenu calls
// UpdateMenu directly.
void CMainWindow::FillMenu(QMenu* menu, const std::vector<CMenuEntry>& entries) {
  for (const CMenuEntry& entry : entries) {
    switch (entry.kind) {
      case CMenuEntry::EKind::Command: {
        QAction* action =
            CommandAction(entry.nId, QString::fromStdString(entry.strLabel), menu);
        // The key is shown beside the label and read out as the item's key; the
        // accelerators carry it out, wherever the focus is.
        if (const CCommand* c = FindCommand(entry.nId); c && !c->strAccelerator.empty()) {
          // Widget scope keeps this from competing with the application-wide action made in
          // BuildAccelerators. Qt treats one key bound to two actions in reach as ambiguous and
          // triggers neither.
          action->setShortcut(Keys(*c).front());
          action->setShortcutContext(Qt::WidgetShortcut);
        }
        menu->addAction(action);
        break;
      }
      case CMenuEntry::EKind::Separator: menu->addSeparator(); break;
      case CMenuEntry::EKind::Popup: {
        QMenu* sub = menu->addMenu(QString::fromStdString(entry.strLabel));
        FillMenu(sub, entry.children);
        connect(sub, &QMenu::aboutToShow, this, [this, sub] { UpdateMenu(sub); });
        break;
      }
      case CMenuEntry::EKind::RecentFiles: {
        // A marker that stays; the entries are made anew before it each time.
        QAction* marker = menu->addSeparator();
        marker->setVisible(false);
        connect(menu, &QMenu::aboutToShow, this, [this, menu, marker] {
          FillRecentFiles(menu, marker);
        });
        break;
      }
      case CMenuEntry::EKind::WindowList:
        // Connected before BuildMenuBar connects UpdateMenu to the same menu, and Qt calls slots
        // in connection order, so the list is complete when the states are set.
        connect(menu, &QMenu::aboutToShow, this, [this, menu] { FillWindowList(menu); });
        break;
    }
  }
}

void CMainWindow::BuildMenuBar() {
  menuBar()->clear();
  const bool bDocuments = !m_session.Documents().empty();
  for (const CMenuEntry& popup : bDocuments ? MenuBarWithDocument() : MenuBarWithoutDocument()) {
    QMenu* menu = menuBar()->addMenu(QString::fromStdString(popup.strLabel));
    FillMenu(menu, popup.children);
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { UpdateMenu(menu); });
    m_menuKeys->Watch(menu);
  }
  // Remembers which set of menus is up. AddViewWindow and ViewWindowClosing compare against it, so
  // the bar is rebuilt only when the first document arrives or the last one goes.
  m_bHadDocuments = bDocuments;
}

bool CMainWindow::CommandChecked(int nId, const CCommandState& state) const {
  if (nId == kToolbar) return m_toolBar->isVisible();
  if (nId == kStatusBar) return statusBar()->isVisible();
  if (nId == kOrbitView) return m_bOrbitView;
  // The dock may still be null: the bars are built, and their states set, before the constructor
  // creates it.
  if (nId == kJuliaPreview) return m_previewDock && m_previewDock->isVisible();
  if (nId == kFitPicture) return m_bFitPicture;
  return state.bChecked;
}

void CMainWindow::UpdateMenu(QMenu* menu) {
  CViewWindow* window = ActiveViewWindow();
  for (QAction* action : menu->actions()) {
    bool bOk = false;
    // Separators, submenu titles and window-list entries carry no command id, so the conversion
    // fails and they keep their state.
    const int nId = action->data().toInt(&bOk);
    if (!bOk || action->property(kRecentProperty).isValid()) continue;
    const CCommandState state = CommandState(nId, window ? &window->View() : nullptr);
    action->setEnabled(state.bEnabled);
    if (action->isCheckable()) action->setChecked(CommandChecked(nId, state));
  }
}

void CMainWindow::FillRecentFiles(QMenu* menu, QAction* before) {
  for (QAction* action : menu->actions()) {
    // The test is isValid, not the value: the placeholder carries -1 and the first file 0, and
    // both must go. Deleting an action also takes it out of the menu, and the loop walks a copy of
    // the list.
    if (action->property(kRecentProperty).isValid()) delete action;
  }
  const std::vector<std::string> files = RecentFileList();
  if (files.empty()) {
    auto* none = new QAction("Recent File", menu);
    none->setProperty(kRecentProperty, -1);
    none->setEnabled(false);
    menu->insertAction(before, none);
    return;
  }
  for (int i = 0; i < static_cast<int>(files.size()); ++i) {
    auto* action = new QAction(RecentFileLabel(i, files[i]), menu);
    action->setProperty(kRecentProperty, i);
    action->setStatusTip("Open this document");
    // Copied for the lambda, since the files vector is gone by the time the entry is clicked.
    const std::string path = files[i];
    connect(action, &QAction::triggered, this, [this, path] { OpenDocumentLater(path); });
    menu->insertAction(before, action);
  }
}

// Removes the separator and entries of the last opening, then appends one entry per child window
// with the current one checked. With no windows not even the separator is added. An ampersand in a
// title is doubled, so that "A&B" shows as written instead of making B a mnemonic.
void CMainWindow::FillWindowList(QMenu* menu) {
  for (QAction* action : menu->actions()) {
    if (action->property(kWindowListProperty).isValid()) delete action;
  }
  const QList<QMdiSubWindow*> windows = m_mdi->subWindowList();
  if (windows.isEmpty()) return;
  QAction* separator = menu->addSeparator();
  separator->setProperty(kWindowListProperty, true);
  for (int i = 0; i < windows.size(); ++i) {
    QMdiSubWindow* sub = windows[i];
    // Mnemonics 1 to 9; beyond them "10" would share the 1.
    const QString title = sub->windowTitle().replace("&", "&&");
    auto* action = menu->addAction(i < 9 ? QString("&%1 %2").arg(i + 1).arg(title)
                                         : QString("%1 %2").arg(i + 1).arg(title));
    action->setProperty(kWindowListProperty, true);
    action->setCheckable(true);
    action->setChecked(sub == m_mdi->currentSubWindow());
    connect(action, &QAction::triggered, this, [this, sub] { m_mdi->setActiveSubWindow(sub); });
  }
}

// A bar of command buttons in the order given (0: a separator), along the left edge at
// start-up; it may be moved to any side.
QToolBar* CMainWindow::CommandBar(const QString& title, const char* name,
                                  const std::vector<int>& buttons) {
  auto* bar = new QToolBar(title, this);
  bar->setObjectName(name);
  bar->setIconSize(QSize(29, 15));
  bar->setAllowedAreas(Qt::AllToolBarAreas);
  bar->setMovable(true);
  for (int nId : buttons) {
    if (nId == 0) {
      bar->addSeparator();
      continue;
    }
    // Used without a null check, so every non-zero id in a button list must be in the command
    // table.
    const CCommand* c = FindCommand(nId);
    QAction* action = CommandAction(nId, QString::fromStdString(c->strTip), bar);
    action->setIcon(CommandIcon(nId));
    action->setToolTip(QString::fromStdString(c->strTip));
    // Overrides what CommandAction chose: on a bar, IsPressedButton alone decides which buttons
    // can stay down.
    action->setCheckable(IsPressedButton(nId));
    bar->addAction(action);
  }
  addToolBar(Qt::LeftToolBarArea, bar);
  return bar;
}

void CMainWindow::BuildToolBar() {
  m_toolBar = CommandBar("Toolbar", "toolbar", ToolbarButtons());
  UpdateToolbar();
}

// The moves, with their keys in the tips.
void CMainWindow::BuildNavigateBar() {
  m_navigateBar = CommandBar("Navigate", "navigateToolbar", NavigateButtons());
  for (QAction* action : m_navigateBar->actions()) {
    const CCommand* c = action->isSeparator() ? nullptr : FindCommand(action->data().toInt());
    if (!c || c->strAccelerator.empty()) continue;
    action->setToolTip(action->toolTip() + " (" +
                       Keys(*c).front().toString(QKeySequence::NativeText) + ")");
  }
}

// Sets the enabled and checked state of each button from the active view, or from a null view when
// there is none. Clicking a checkable button flips it at once, so this pass also puts it back to
// the real state after a command that changed nothing.
void CMainWindow::UpdateToolbar() {
  CViewWindow* window = ActiveViewWindow();
  for (QToolBar* bar : {m_toolBar, m_navigateBar}) {
    if (!bar) continue;  // while the bars are being built
    for (QAction* action : bar->actions()) {
      bool bOk = false;
      const int nId = action->data().toInt(&bOk);
      if (!bOk) continue;
      const CCommandState state = CommandState(nId, window ? &window->View() : nullptr);
      action->setEnabled(state.bEnabled);
      if (action->isCheckable()) action->setChecked(CommandChecked(nId, state));
    }
  }
}

void CMainWindow::BuildStatusBar() {
  m_message = new QLabel(kIdleText);
  m_message->setObjectName("messagePane");
  // Stretch 1 gives this pane all the spare width. As an ordinary widget it is hidden by Qt while
  // a temporary status message is up; the permanent panes to its right stay visible.
  statusBar()->addWidget(m_message, 1);
  m_coordinates = new QLabel;
  m_coordinates->setObjectName("coordinatePane");
  m_coordinates->setAccessibleName("Point under the mouse");
  m_coordinates->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  // Room for the usual digits; deep zooms widen it, and the message pane keeps the rest.
  m_coordinates->setMinimumWidth(
      m_coordinates->fontMetrics().horizontalAdvance("-0.0000000 + 0.0000000i") + 8);
  statusBar()->addPermanentWidget(m_coordinates);
  BuildRenderPanes();
  const char* names[3] = {"CAP", "NUM", "SCRL"};
  for (int i = 0; i < 3; ++i) {
    m_indicators[i] = new QLabel(names[i]);
    m_indicators[i]->setObjectName(names[i]);
    m_indicators[i]->setAlignment(Qt::AlignCenter);
    // Measured with the longest of the three names, so that the panes come out equally wide.
    m_indicators[i]->setMinimumWidth(m_indicators[i]->fontMetrics().horizontalAdvance("SCRL") + 12);
    m_indicators[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    statusBar()->addPermanentWidget(m_indicators[i]);
  }
  UpdateIndicators();
}

void CMainWindow::UpdateIndicators() {
  const CLockKeys keys = LockKeyStates();
  const bool on[3] = {keys.bCaps, keys.bNum, keys.bScroll};
  // An enabled label stands for a key that is on; a greyed one for a key that is off.
  for (int i = 0; i < 3; ++i) m_indicators[i]->setEnabled(on[i]);
}

void CMainWindow::BuildAccelerators() {
  for (const CCommand& c : Commands()) {
    // Extra keys count only beside an accelerator: a command without one gets no action here.
    if (c.strAccelerator.empty()) continue;
    auto* action = new QAction(this);
    action->setShortcuts(Keys(c));
    // Application scope lets the key work from floating windows too. These actions are never
    // greyed out, which is why Execute checks the command's state itself.
    action->setShortcutContext(Qt::ApplicationShortcut);
    const int nId = c.nId;
    connect(action, &QAction::triggered, this, [this, nId] { Execute(nId); });
    addAction(action);
  }
  // Closing the active child window, as every multiple-document program does.
  auto* close = new QAction(this);
  close->setShortcuts({QKeySequence("Ctrl+F4"), QKeySequence("Ctrl+W")});
  close->setShortcutContext(Qt::ApplicationShortcut);
  connect(close, &QAction::triggered, this, [this] {
    // close() goes through the child's close event, and WA_DeleteOnClose, set in AddViewWindow,
    // then deletes it.
    if (QMdiSubWindow* sub = m_mdi->activeSubWindow()) sub->close();
  });
  addAction(close);
}

void CMainWindow::ShowContextMenu(const QPoint& globalPos) {
  QMenu menu(this);
  FillMenu(&menu, ContextMenu());
  UpdateMenu(&menu);
  menu.exec(globalPos);
}

// ---- Commands

void CMainWindow::Execute(int nId) {
  const CCommand* c = FindCommand(nId);
  if (!c) return;
  CViewWindow* window = ActiveViewWindow();
  // Needed although menus and buttons are greyed: accelerators are not, and the state may have
  // changed since a menu was last updated. A null view asks for the state with no document open.
  if (!CommandState(nId, window ? &window->View() : nullptr).bEnabled) return;
  if (c->onView && window) RunViewCommand(nId, window->View());
  if (c->onShell) c->onShell(*this);
  AfterToolAction();
}

bool CMainWindow::PreviewShown() const { return m_previewDock && m_previewDock->isVisible(); }

void CMainWindow::PreviewPointUnder(CViewWindow* window, int x, int y) {
  if (m_previewDock) m_previewDock->PointUnder(window, x, y);
}

void CMainWindow::OpenPreviewedJulia() {
  if (m_previewDock) m_previewDock->OpenJulia();
}

void CMainWindow::OpenJuliaOf(CViewWindow* window, CComplex c) {
  // A Julia picture is no source for another Julia set, so the call is ignored for one.
  if (!window || window->View().Params().m_bJulia) return;
  // The previewed window may lie behind another. It is made active first, because AfterToolAction
  // decides on ticks and button states from the active window.
  m_mdi->setActiveSubWindow(window->SubWindow());
  window->View().OnDrawJuliaOf(c);
  AfterToolAction();
}

// The common ending of whatever may change a picture or a tool: Execute, OpenJuliaOf, PostToView
// and each idle step call it.
void CMainWindow::AfterToolAction() {
  SyncToolWindows();
  TicksIfNeeded();
  UpdateToolbar();
  UpdateRenderPanes();
}

void CMainWindow::SyncToolWindows() {
  for (CViewWindow* window : ViewWindows()) window->SyncToolWindows();
}

void CMainWindow::PostToView(CViewWindow* window, int nCommand) {
  // The command runs in a later turn of the event loop, and the window may have been closed by
  // then. The QPointer turns null in that case and the command is dropped.
  QPointer<CViewWindow> target(window);
  QMetaObject::invokeMethod(
      this,
      [this, target, nCommand] {
        if (!target) return;
        RunViewCommand(nCommand, target->View());
        AfterToolAction();
      },
      Qt::QueuedConnection);
}

// ---- Documents and windows

CViewWindow* CMainWindow::AddViewWindow(CPlovenarDoc& doc) {
  // The child frame takes ownership of the view window, so deleting the frame deletes both. The
  // window comes back neither started nor shown: the caller first gives its view a start, then
  // shows it.
  auto* window = new CViewWindow(*this, doc);
  QMdiSubWindow* sub = m_mdi->addSubWindow(window);
  sub->setWindowIcon(ProgramIcon());
  sub->setAttribute(Qt::WA_DeleteOnClose);
  // Its menu's keys would be bound once per child window, and so reach none of them: the
  // main window's close key serves the active one.
  for (QAction* action : sub->systemMenu()->actions()) action->setShortcuts({});
  // A 640 × 480 picture, for example, gets a child window of 680 × 540. The menus below are
  // rebuilt only for the first document; the session already holds it, so BuildMenuBar finds the
  // list non-empty.
  sub->resize(doc.ImageSize().cx + 40, doc.ImageSize().cy + 60);
  if (!m_bHadDocuments) BuildMenuBar();
  return window;
}

CViewWindow* CMainWindow::NewDocument() {
  CPlovenarDoc& doc = m_session.NewDocument(m_appPlatform);
  doc.NewDocument();
  // The number goes up with each new document and is not given back when one closes, so titles
  // within a run stay distinct.
  doc.SetTitle("Gorvel " + std::to_string(m_nNextDocument++));
  CViewWindow* window = AddViewWindow(doc);
  window->View().OnInitialUpdate();
  window->SubWindow()->show();
  m_mdi->setActiveSubWindow(window->SubWindow());
  TicksIfNeeded();
  return window;
}

CViewWindow* CMainWindow::OpenDocument(const std::string& path) {
  return OpenDocument(path, ReadPictureFile(path));
}

CViewWindow* CMainWindow::OpenDocument(const std::string& path, CPictureRead read) {
  CPlovenarDoc& doc = m_session.NewDocument(m_appPlatform);
  // The document must be in the session before it can load. If loading fails it is taken out again
  // and null returned, with no window made and no entry in the recent files.
  if (!doc.OpenDocument(path, std::move(read))) {
    m_session.CloseDocument(doc);
    return nullptr;
  }
  doc.SetPathName(path);
  AddRecentFile(path);
  CViewWindow* window = AddViewWindow(doc);
  window->View().OnInitialUpdate();
  window->SubWindow()->show();
  m_mdi->setActiveSubWindow(window->SubWindow());
  return window;
}

// "New Window": a second view of the same picture, with the first one's parameters. It
// shows the picture as it is; a new start-up would make the picture anew.
void CMainWindow::NewWindow(CViewWindow* window) {
  if (!window) return;
  CViewWindow* second = AddViewWindow(window->Document());
  second->View().StartAsCopyOf(window->View());
  second->SubWindow()->show();
  m_mdi->setActiveSubWindow(second->SubWindow());
}

void CMainWindow::CloseDocument(CPlovenarDoc& doc) {
  // ViewWindows returns a list of its own, so deleting frames inside the loop does not disturb it.
  // A document may have several windows, hence no early exit.
  for (CViewWindow* window : ViewWindows()) {
    if (&window->Document() == &doc) delete window->SubWindow();
  }
}

void CMainWindow::ResizeDock(QDockWidget* dock, int nWidth) {
  resizeDocks({dock}, {nWidth}, Qt::Horizontal);
}

void CMainWindow::ActivateSubWindow(QMdiSubWindow* sub) { m_mdi->setActiveSubWindow(sub); }

void CMainWindow::ViewWindowClosing(CViewWindow* window) {
  // Full screen showing this window has to end while the window still exists, so this comes before
  // the early return and is not deferred.
  if (m_fullScreen && m_fullScreen->ViewWindow() == window) LeaveFullScreen();
  if (m_bClosing) return;
  // After the window has gone: the menus may go back to the three of no document.
  QTimer::singleShot(0, this, [this] {
    // True when the presence of documents has changed since the menus were built. Last one closed:
    // empty is true, !m_bHadDocuments is false, so rebuild. One of two closed: false and false, so
    // the menus stay.
    if (m_session.Documents().empty() != !m_bHadDocuments) BuildMenuBar();
    if (m_session.Documents().empty()) SetStatusText(kIdleText);
    UpdateTitle();
    UpdateToolbar();
    TicksIfNeeded();
  });
}

CViewWindow* CMainWindow::ActiveViewWindow() const {
  // The current child, not the active one: Qt reports no active child while a window outside the
  // area, such as a dialog, has the activation, but commands still need their target then.
  QMdiSubWindow* sub = m_mdi->currentSubWindow();
  return sub ? qobject_cast<CViewWindow*>(sub->widget()) : nullptr;
}

std::vector<CViewWindow*> CMainWindow::ViewWindows() const {
  std::vector<CViewWindow*> windows;
  for (QMdiSubWindow* sub : m_mdi->subWindowList()) {
    if (auto* window = qobject_cast<CViewWindow*>(sub->widget())) windows.push_back(window);
  }
  return windows;
}

void CMainWindow::OnSubWindowActivated(QMdiSubWindow*) {
  // The signal's argument is ignored, since Qt sends null when the area merely loses activation.
  // Asking ActiveViewWindow keeps the document active in that case.
  CViewWindow* window = ActiveViewWindow();
  m_session.Activate(window ? &window->Document() : nullptr);
  for (CViewWindow* other : ViewWindows()) {
    if (other != window) other->Deactivated();
  }
  if (window) window->Activated();
  UpdateTitle();
  UpdateToolbar();
  TicksIfNeeded();
}

void CMainWindow::UpdateTitle() {
  CViewWindow* window = ActiveViewWindow();
  setWindowTitle(window ? "Plove-Nar - " + QString::fromStdString(window->Document().Title())
                        : QString("Plove-Nar"));
}

void CMainWindow::SaveAs(CViewWindow* window) {
  if (!window) return;
  CFileDialog dialog(this, QString::fromStdString(window->Document().Title()),
                     "BMP Files (*.bmp);;PNG Files (*.png)");
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix("bmp");  // BMP stays the default; the PNG filter makes it png
  connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& filter) {
    // Only completes a name typed without a suffix: "spiral" becomes spiral.png under the PNG
    // filter, while a suffix typed by the user stays.
    dialog.setDefaultSuffix(filter.contains("png") ? "png" : "bmp");
  });
  // exec() runs an event loop of its own, in which the idle timer would go on firing. The resume
  // comes before the early return, so that cancelling cannot leave the ticks paused.
  PauseTicks();
  const bool bOk = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
  ResumeTicks();
  if (!bOk) return;
  const std::string path = dialog.selectedFiles().front().toStdString();
  // A save that fails leaves the recent files and the title as they were.
  if (window->View().SavePicture(path)) {
    AddRecentFile(path);
    UpdateTitle();
    window->viewport()->update();
  }
}

void CMainWindow::Print(CViewWindow* window) {
  if (!window) return;
  QPrinter printer;
  QPrintDialog dialog(&printer, this);
  PauseTicks();
  const bool bOk = dialog.exec() == QDialog::Accepted;
  ResumeTicks();
  if (bOk && !PrintPicture(window->Document(), printer)) ShowMessage("Error printing");
}

void CMainWindow::AddRecentFile(const std::string& path) { AddToRecentFileList(path); }

// ---- Status line and messages

void CMainWindow::SetStatusText(const QString& text) { m_message->setText(text); }
QString CMainWindow::StatusText() const { return m_message->text(); }
void CMainWindow::SetCoordinateText(const QString& text) { m_coordinates->setText(text); }
QString CMainWindow::CoordinateText() const { return m_coordinates->text(); }

// Gives the text to the handler if one is set, to stderr when closing on a signal, where a box
// would wait for an answer, and otherwise to a modal box. The box gets no parent while this window
// is hidden.
void CMainWindow::ShowMessage(const std::string& text) {
  PauseTicks();
  if (m_messageHandler) {
    m_messageHandler(text);
  } else if (m_bClosingOnSignal) {
    std::fprintf(stderr, "plovenar: %s\n", text.c_str());
  } else {
    QMessageBox box(QMessageBox::Warning, "Plovenar", QString::fromStdString(text),
                    QMessageBox::Ok, isVisible() ? this : nullptr);
    box.exec();
  }
  ResumeTicks();
}

// ---- Idle-driven rendering

void CMainWindow::PauseTicks() {
  // A count, not a flag, because pauses nest: a message shown during another pause takes it from 1
  // to 2 and back to 1, and the ticks stay stopped until the outer resume.
  ++m_nPaused;
  m_idle.stop();
}

void CMainWindow::ResumeTicks() {
  // Stops at zero, so a resume without its pause cannot make the count negative and block the
  // ticks for good.
  if (m_nPaused > 0) --m_nPaused;
  TicksIfNeeded();
}

// Brings the timer in line with the present state, so it may be called at any time and as often as
// wanted. It runs only when nothing has paused it, the window is not closing, and the active
// document still needs steps.
void CMainWindow::TicksIfNeeded() {
  CViewWindow* window = ActiveViewWindow();
  if (m_nPaused == 0 && !m_bClosing && window && m_session.NeedsTicks(window->Document())) {
    if (!m_idle.isActive()) m_idle.start();
  } else {
    m_idle.stop();
  }
}

// One step for the active document's views per turn of the event loop; input, menus and
// painting run between the steps.
void CMainWindow::OnIdle() {
  CViewWindow* window = ActiveViewWindow();
  if (!window || m_nPaused > 0) {
    m_idle.stop();
    return;
  }
  m_session.Tick(window->Document());
  // Has to come before the waiting test below: it calls TicksIfNeeded, which would start the timer
  // again if the test had already stopped it.
  AfterToolAction();
  // While the workers compute every unit a step could commit, steps would only spin: the
  // ticks rest until the pool says a batch is done (OnWorkDone).
  if (m_idle.isActive() && m_session.OnlyWaiting(window->Document())) m_idle.stop();
}

void CMainWindow::OnWorkDone() {
  // Cleared before the results are looked at. A batch that finishes from here on posts a new wake;
  // clearing the flag at the end would lose the wake of a batch that finished in between.
  m_bWakePosted.store(false, std::memory_order_relaxed);
  // The preview shares the pool with the pictures, so a wake may be for either; both are asked.
  if (m_previewDock) m_previewDock->WorkDone();
  TicksIfNeeded();
}

void CMainWindow::closeEvent(QCloseEvent* event) {
  // Settings are saved first, while the child windows still stand. The frames are then deleted
  // directly, without close events of their own, and the destructor later finds none left.
  SaveSettings();
  LeaveFullScreen();
  m_bClosing = true;
  m_idle.stop();
  for (QMdiSubWindow* sub : m_mdi->subWindowList()) delete sub;
  event->accept();
}
