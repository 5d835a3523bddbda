// The command catalogue: every command of the program once, with its label, accelerator,
// status prompt, toolbar tip, the handler it reaches and its check and enable rules; and
// where it stands in the two menu bars, the context menu and the toolbar. The shell
// builds its menus, toolbar and accelerators from this and nothing else, and asks it
// what a command does and whether it is checked or enabled.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "view/color_controls_dlg.h"
#include "view/kernel_dlg.h"
#include "view/plovenar_view.h"
#include "session/shell_commands.h"

struct CCommand {
  int nId = 0;
  std::string strLabel;        // the label of its first place in the menus
  std::string strAccelerator;  // "Ctrl+N" and the like; empty when it has none
  std::vector<std::string> otherKeys;  // further keys for the same command
  std::string strPrompt;       // shown in the status line while the item is highlighted
  std::string strTip;          // shown by its toolbar button
  // What the command does to the active view; empty for pure shell commands.
  std::function<void(CPlovenarView&)> onView;
  // What the shell does for it; empty for pure view commands. A command with both runs
  // the view's part first.
  std::function<void(CShellCommands&)> onShell;
  // Rules on the active view; empty: never checked, always enabled.
  std::function<bool(const CPlovenarView&)> isChecked;
  std::function<bool(const CPlovenarView&)> isEnabled;
  bool bNeedsView = true;  // only with a document open (nothing handles it otherwise)
};

// One place in a menu: a command (with the label it shows there), a separator, a popup,
// or the places the shell fills in (the recent-file list, the list of child windows).
struct CMenuEntry {
  enum class EKind { Command, Separator, Popup, RecentFiles, WindowList };
  EKind kind = EKind::Command;
  int nId = 0;
  std::string strLabel;
  std::vector<CMenuEntry> children;  // of a popup
};

struct CCommandState {
  bool bChecked = false;
  bool bEnabled = false;
};

namespace commands {

// Ids of the commands that are not in a family.
constexpr int kNew = 0xE100;
constexpr int kOpen = 0xE101;
constexpr int kClose = 0xE102;
constexpr int kSave = 0xE103;
constexpr int kSaveAs = 0xE104;
constexpr int kPrintSetup = 0xE106;
constexpr int kPrint = 0xE107;
constexpr int kNewWindow = 0xE130;
constexpr int kArrangeIcons = 0xE131;
constexpr int kCascade = 0xE132;
constexpr int kTile = 0xE133;
constexpr int kAbout = 0xE140;
constexpr int kExit = 0xE141;
constexpr int kToolbar = 0xE800;
constexpr int kStatusBar = 0xE801;
constexpr int kNewViewOnZoom = 32771;
constexpr int kImageSize = 32772;
constexpr int kZoom = 32773;
constexpr int kDrawJulia = 32778;
constexpr int kParameters = 32779;
constexpr int kAbort = 32780;
constexpr int kCycle = kCommandCycle;
constexpr int kClear = 32783;
constexpr int kShowSelBox = 32784;
constexpr int kSizeDesktop = 32786;
constexpr int kDrawFractal = 32789;
constexpr int kInsideOut = 32819;
constexpr int kZeroInit = 32858;
constexpr int kOrientation = 32859;
constexpr int kDraw = 32863;
constexpr int kReset = 32864;
constexpr int kSaveParameters = 32900;
constexpr int kLoadParameters = 32901;
constexpr int kSaveColors = 32902;
constexpr int kLoadColors = 32903;
constexpr int kColorControls = 32910;
constexpr int kColorSeparation = 32911;
constexpr int kSeparationOrderBase = 32920;  // + 0..5: "RGB" .. "BGR"
constexpr int kKernelDialog = kCommandKernelDialog;  // as the kernel dialog's buttons post them
constexpr int kKernelApply = kCommandKernelApply;
constexpr int kKernelAuto = kCommandKernelAuto;
constexpr int kKernelStop = kCommandKernelStop;
constexpr int kKernelUndo = kCommandKernelUndo;
constexpr int kAntiAlias = 32980;
constexpr int kTraceContour = 32981;
constexpr int kPresetBase = 32990;  // + EKernelPreset: Edge, Sharpen, Emboss, Blur, Average
// The families: the number a label begins with is added to its base.
constexpr int kFormulaBase = kCommandFormulaBase;  // 1..60
constexpr int kFilterBase = 34100;       // 0..38
constexpr int kFdVariantBase = 34200;    // 1..10
constexpr int kColorMethodBase = 34300;  // 0..15, 19..39
// Moving about in place.
constexpr int kBack = 35000;
constexpr int kForward = 35001;
constexpr int kZoomIn = 35002;
constexpr int kZoomOut = 35003;
constexpr int kCopyPicture = 35004;
constexpr int kPasteParameters = 35005;
constexpr int kFullScreen = 35006;
constexpr int kOrbitView = 35007;
constexpr int kJuliaPreview = 35008;
constexpr int kAutomaticLimit = 35020;
constexpr int kFitPicture = 35021;
// The gradient colour rule.
constexpr int kGradient = 35100;
constexpr int kGradientEditor = 35101;

}  // namespace commands

// The command families: formulas, filters, fractal-dimension variants, colour methods.
inline bool IsFamilyCommand(int nId) {
  using namespace commands;
  return (nId > kFormulaBase && nId <= kFormulaBase + 60) ||
         (nId >= kFilterBase && nId <= kFilterBase + 38) ||
         (nId > kFdVariantBase && nId <= kFdVariantBase + 10) ||
         (nId >= kColorMethodBase && nId <= kColorMethodBase + 39);
}

// Every command, each once.
const std::vector<CCommand>& Commands();
// The command with this id, or nullptr.
const CCommand* FindCommand(int nId);

// The menu bar while no document is open (three popups) and while one is (eleven, and
// "&Navigate" after "&View").
const std::vector<CMenuEntry>& MenuBarWithoutDocument();
const std::vector<CMenuEntry>& MenuBarWithDocument();
// The view's context menu.
const std::vector<CMenuEntry>& ContextMenu();
// The toolbar's buttons in order; 0 stands for a separator.
const std::vector<int>& ToolbarButtons();
// The second toolbar's: moving about.
const std::vector<int>& NavigateButtons();
// The commands drawn as pressed buttons when checked.
bool IsPressedButton(int nId);

// Check mark and enabled state of a command for the active view (nullptr: no document
// open). Commands of the shell report what the catalogue knows; the shell adds its own
// state (bars shown) on top.
CCommandState CommandState(int nId, const CPlovenarView* view);

// Runs the view's part of a command on the active view; false when it has none or is
// disabled there.
bool RunViewCommand(int nId, CPlovenarView& view);
