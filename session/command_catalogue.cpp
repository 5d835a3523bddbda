/*
 * Builds one table that ties each command id to its texts, its keys, its action and the tests for
 * its marked and enabled state, along with the menu trees and button lists that refer to commands
 * by id. The table starts with hand-written commands and is completed by walking the document menu
 * bar for family commands, so the menus have to be buildable without the table. A request comes in
 * as an id: it is looked up, its state is worked out from the view, and a view command runs only
 * if that state is enabled. The tables are function-local statics, built on first use and constant
 * afterwards.
 */
#include "session/command_catalogue.h"

#include <algorithm>
#include <map>

#include "session/menu_entries.h"
#include "session/menu_families.h"

namespace {

using namespace commands;
using V = const CPlovenarView&;

// The index is the separation order itself: it is added to kSeparationOrderBase to form the id,
// passed to OnSeparationOrder and compared with m_nSeparationOrder. Index 2, for example, gives
// "GRB" the id kSeparationOrderBase + 2. Moving a label therefore changes what its command does,
// not just where it stands in the menu.
constexpr const char* kSeparationLabels[6] = {"RGB", "RBG", "GRB", "GBR", "BRG", "BGR"};

// The kernel presets in the order of the "Convolve" menu.
struct CPresetRow {
  // Fixes the command's id through PresetId and is the value handed to OnKernelPreset and
  // PresetMarked.
  EKernelPreset preset;
  const char* label;
};
// Row order only decides where the items stand. The ids come from the enum values, so rows can be
// moved without changing what an id means. A new row reaches both the command table and the menu,
// since both loop over this array.
const CPresetRow kPresets[] = {
    {EKernelPreset::Average, "Average"}, {EKernelPreset::Sharpen, "Sharpen"},
    {EKernelPreset::Edge, "Edge Detection"}, {EKernelPreset::Emboss, "Emboss"},
    {EKernelPreset::Blur, "Blur"},
};
// Both the command table and the menu call this, which keeps an item and its command on the same
// id. A preset with enum value 2 gets kPresetBase + 2, so the ids from kPresetBase up must stay
// free for as many values as the enum has.
int PresetId(EKernelPreset preset) { return kPresetBase + static_cast<int>(preset); }

// A named form of the test, so that the two commands that work on the colour planes, kCycle and
// kColorControls, can share it as their enabled test.
bool PlanesValid(V v) { return v.PlanesValid(); }

// The commands outside the families, in the order of the menus.
std::vector<CCommand> FixedCommands() {
  // Makes a command that the shell carries out. It sets neither onView nor a state test, so
  // RunViewCommand turns it down and CommandState reports it unmarked, and enabled whenever there
  // is a view. Without a view, bNeedsView alone decides.
  const auto shell = [](int id, const char* label, const char* accel, const char* prompt,
                        const char* tip, void (CShellCommands::*onShell)(), bool bNeedsView) {
    CCommand c;
    c.nId = id;
    c.strLabel = label;
    c.strAccelerator = accel;
    c.strPrompt = prompt;
    c.strTip = tip;
    // The closure keeps only the pointer to the method. The shell object is supplied when the
    // command runs, so the table can be built before any shell exists and holds no reference to
    // one.
    c.onShell = [onShell](CShellCommands& s) { (s.*onShell)(); };
    c.bNeedsView = bNeedsView;
    return c;
  };
  // Makes a command that acts on a view. Both tests may be left out: without isChecked the command
  // is never marked, without isEnabled it is enabled for every view. An entry that needs only the
  // enabled test passes {} in the place of isChecked, as kZoom does.
  const auto view = [](int id, const char* label, const char* prompt, const char* tip,
                       std::function<void(CPlovenarView&)> onView,
                       std::function<bool(V)> isChecked = {},
                       std::function<bool(V)> isEnabled = {}) {
    CCommand c;
    c.nId = id;
    c.strLabel = label;
    c.strPrompt = prompt;
    c.strTip = tip;
    c.onView = std::move(onView);
    c.isChecked = std::move(isChecked);
    c.isEnabled = std::move(isEnabled);
    return c;
  };
  using S = CShellCommands;
  // The tests read the view afresh at each query, so nothing has to be notified when its state
  // changes. Two tests can disagree on purpose: in Julia mode kDrawJulia is marked but disabled,
  // because it needs a selection and a view that is not yet in that mode. Ids must be unique,
  // since FindCommand returns the first match and a later duplicate could not be reached.
  std::vector<CCommand> c = {
      // File
      shell(kNew, "&New", "Ctrl+N", "Create a new document", "Create a new document",
            &S::OnFileNew, false),
      shell(kOpen, "&Open...", "Ctrl+O", "Open an existing document", "Open", &S::OnFileOpen,
            false),
      shell(kClose, "&Close", "", "Close the active document", "Close", &S::OnFileClose, true),
      shell(kSave, "&Save", "Ctrl+S", "Save the active document", "Save", &S::OnFileSave, true),
      shell(kSaveAs, "Save &As...", "", "Save the active document with a new name", "Save As",
            &S::OnFileSaveAs, true),
      view(kSaveParameters, "Save Parameters", "", "", [](auto& v) { v.OnSaveParameters(); }),
      view(kLoadParameters, "Load Parameters", "", "", [](auto& v) { v.OnLoadParameters(); }),
      view(kSaveColors, "Save Colors", "", "", [](auto& v) { v.OnSaveColors(); }),
      view(kLoadColors, "Load Colors", "", "", [](auto& v) { v.OnLoadColors(); }),
      shell(kPrintSetup, "P&rint Setup...", "", "Change the printer and printing options",
            "Print Setup", &S::OnFilePrintSetup, false),
      shell(kPrint, "&Print...", "Ctrl+P", "Print the active document", "Print", &S::OnFilePrint,
            true),
      shell(kExit, "E&xit", "", "Quit the application; prompts to save documents", "Exit",
            &S::OnAppExit, false),
      // View
      shell(kToolbar, "&Toolbar", "", "Show or hide the toolbar", "Toggle ToolBar",
            &S::OnViewToolbar, false),
      shell(kStatusBar, "&Status Bar", "", "Show or hide the status bar", "Toggle StatusBar",
            &S::OnViewStatusBar, false),
      view(kZoom, "Zoom", "Zoom into Rectangle", "Zoom into Rectangle",
           [](auto& v) { v.OnZoom(); }, {}, [](V v) { return v.HasSelection(); }),
      view(kDrawJulia, "Julia", "Julia Mode", "Julia Mode", [](auto& v) { v.OnDrawJulia(); },
           [](V v) { return v.Params().m_bJulia; },
           [](V v) { return v.HasSelection() && !v.Params().m_bJulia; }),
      view(kDrawFractal, "Mandel", "Draw Mandel type", "Draw Mandel Type",
           [](auto& v) { v.OnDrawFractal(); }, [](V v) { return !v.Params().m_bJulia; }),
      view(kNewViewOnZoom, "New view on zoom", "New view on zoom", "New view on zoom",
           [](auto& v) { v.OnNewViewOnZoom(); }, [](V v) { return v.NewViewOnZoom(); }),
      view(kAbort, "Abort", "Abort", "Abort", [](auto& v) { v.OnAbort(); }, {},
           [](V v) { return v.IsRendering(); }),
      view(kInsideOut, "inside out", "Inside out", "Inside out", [](auto& v) { v.OnInsideOut(); },
           [](V v) { return v.Params().m_bInsideOut; }),
      view(kZeroInit, "Zero Init", "Sets the initial 'z' value to zero",
           "Sets the initial 'z' value to zero", [](auto& v) { v.OnZeroInit(); },
           [](V v) { return v.Params().m_bZeroInit; }),
      shell(kOrientation, "Orientation", "", "Rotates the fractal", "Rotates the fractal",
            &S::OnOrientation, true),
      view(kDraw, "Draw", "Draw", "Draw", [](auto& v) { v.OnDraw(); }),
      view(kReset, "Reset", "Reset Coordinates", "Reset Coordinates", [](auto& v) { v.OnReset(); }),
      // Window
      shell(kNewWindow, "&New Window", "", "Open another window for the active document",
            "New Window", &S::OnWindowNew, true),
      shell(kCascade, "&Cascade", "", "Arrange windows so they overlap", "Cascade Windows",
            &S::OnWindowCascade, true),
      shell(kTile, "&Tile", "", "Arrange windows as non-overlapping tiles", "Tile Windows",
            &S::OnWindowTile, true),
      shell(kArrangeIcons, "&Arrange Icons", "", "Arrange icons at the bottom of the window",
            "Arrange Icons", &S::OnWindowArrange, true),
      view(kSizeDesktop, "Size Desktop", "", "", [](auto& v) { v.FitFrame(); }),
      shell(kImageSize, "Size", "", "Sets the image size", "Size", &S::OnImageSize, true),
      shell(kParameters, "Params", "", "Fractal Parameters", "Fractal Parameters",
            &S::OnParameters, true),
      view(kClear, "Clear", "", "", [](auto& v) { v.OnClearRectangle(); }),
      shell(kAbout, "&About Plove-nar...", "",
            "Display program information, version number and copyright", "About", &S::OnAppAbout,
            false),
      // Convolve
      view(kKernelDialog, "Dialog", "", "", [](auto& v) { v.OnKernelDialog(); },
           [](V v) { return v.KernelPass(); }),
      view(kAntiAlias, "Anti-Alias", "Anti-Aliases the image by re-sompling to 1/2 size",
           "Anti-Aliases the image by re-sompling to 1/2 size", [](auto& v) { v.OnAntiAlias(); }),
      view(kTraceContour, "Trace Contour", "", "", [](auto& v) { v.OnTraceContour(); },
           [](V v) { return v.TraceContour(); }),
      view(kKernelApply, "Apply", "", "", [](auto& v) { v.OnKernelApply(); }),
      view(kKernelUndo, "Undo", "", "", [](auto& v) { v.OnKernelUndo(); }),
      view(kKernelAuto, "Auto", "", "", [](auto& v) { v.OnKernelAuto(); },
           [](V v) { return v.KernelDlg().m_bAuto; }),
      view(kKernelStop, "Stop", "", "", [](auto& v) { v.OnKernelStop(); },
           [](V v) { return v.KernelDlg().m_bAuto; }),
      // Color
      view(kCycle, "Cycle", "", "", [](auto& v) { v.OnCycle(); },
           [](V v) { return v.IsCycling(); }, PlanesValid),
      view(kColorControls, "Color Parameters", "Color Controls", "Color Controls",
           [](auto& v) { v.OnColorControls(); }, [](V v) { return v.ColorDlgShown(); },
           PlanesValid),
      view(kColorSeparation, "Color Separation", "Seperate Red, Green, Blue components",
           "Seperate Red, Green, Blue components", [](auto& v) { v.OnColorSeparation(); },
           [](V v) { return v.Params().m_bColorSeparation; }),
      // Navigate
      view(kBack, "Back", "Go back to the previous place of this view", "Back",
           [](auto& v) { v.OnBack(); }, {}, [](V v) { return v.CanGoBack(); }),
      view(kForward, "Forward", "Go forward again", "Forward", [](auto& v) { v.OnForward(); },
           {}, [](V v) { return v.CanGoForward(); }),
      view(kZoomIn, "Zoom In", "Zoom in by 2 about the centre", "Zoom In",
           [](auto& v) { v.OnZoomIn(); }, {}, [](V v) { return v.CanNavigate(); }),
      view(kZoomOut, "Zoom Out", "Zoom out by 2 about the centre", "Zoom Out",
           [](auto& v) { v.OnZoomOut(); }, {}, [](V v) { return v.CanNavigate(); }),
      shell(kCopyPicture, "Copy Picture", "Ctrl+C",
            "Copy the picture and its parameters to the clipboard", "Copy Picture",
            &S::OnCopyPicture, true),
      shell(kPasteParameters, "Paste Parameters", "Ctrl+V",
            "Load parameters from the clipboard into this view", "Paste Parameters",
            &S::OnPasteParameters, true),
      shell(kFullScreen, "Full Screen", "F11", "Show the picture alone on the screen",
            "Full Screen", &S::OnFullScreen, true),
      shell(kOrbitView, "Orbit View", "F8",
            "Draw the orbit of the point under the mouse over the picture", "Orbit View",
            &S::OnOrbitView, false),
      shell(kJuliaPreview, "Julia Preview", "F9",
            "Show the Julia set of the point under the mouse in a panel", "Julia Preview",
            &S::OnJuliaPreview, false),
      view(kAutomaticLimit, "Automatic Iteration Limit",
           "Let each move about the plane set the iteration limit the new place needs",
           "Automatic Iteration Limit", [](auto& v) { v.OnAutomaticLimit(); },
           [](V v) { return v.AutomaticLimit(); }),
      shell(kFitPicture, "Fit Picture to Window", "",
            "Render the picture at the size of its window, following every resize",
            "Fit Picture to Window", &S::OnFitPicture, false),
      // Gradient
      view(kGradient, "Gradient Colors", "Colour the picture through the gradient",
           "Gradient Colors", [](auto& v) { v.OnGradient(); },
           [](V v) { return v.GradientOn(); }),
      shell(kGradientEditor, "Gradient Editor...", "",
            "Edit the gradient, its mapping and its presets", "Gradient Editor",
            &S::OnGradientEditor, true),
      // No menu, button or key sends this one.
      view(kShowSelBox, "", "", "", [](auto& v) { v.OnShowSelBox(); },
           [](V v) { return v.ShowSelBox(); }),
  };
  // The view helper takes no accelerator, so the keys of view commands are filled in here.
  // Commands are matched by id, which leaves the rows above free to move. The presets and
  // separation orders are appended after this loop and get no keys from it.
  for (CCommand& command : c) {
    // The edit keys, bound and unhandled until now, undo and redo a change of place.
    if (command.nId == kBack) command.strAccelerator = "Alt+Left";
    // strAccelerator holds a single key; otherKeys lists further ones for the same command.
    // Assigning the list replaces it whole, so every extra key of a command belongs in one
    // assignment.
    if (command.nId == kBack) command.otherKeys = {"Ctrl+Z", "Alt+Backspace"};
    if (command.nId == kForward) command.strAccelerator = "Alt+Right";
    if (command.nId == kForward) command.otherKeys = {"Ctrl+Shift+Z", "Ctrl+Y"};
    if (command.nId == kZoomIn) command.strAccelerator = "+";
    if (command.nId == kZoomIn) command.otherKeys = {"="};  // + without Shift
    if (command.nId == kZoomOut) command.strAccelerator = "-";
    // The two clipboard commands already got Ctrl+C and Ctrl+V through the shell helper; just
    // their second keys are added.
    if (command.nId == kCopyPicture) command.otherKeys = {"Ctrl+Insert"};
    if (command.nId == kPasteParameters) command.otherKeys = {"Shift+Insert"};
  }
  for (const CPresetRow& row : kPresets) {
    // Taken by value into both closures below, so each command keeps its own preset after the loop
    // has moved on.
    const EKernelPreset preset = row.preset;
    CCommand command = view(PresetId(preset), row.label, "", "",
                            [preset](auto& v) { v.OnKernelPreset(preset); },
                            [preset](V v) { return v.PresetMarked(preset); });
    c.push_back(std::move(command));
  }
  // The closures must copy order: they outlive the loop, and a reference would dangle. The mark
  // and the enabled state are independent, so the chosen order stays marked while colour
  // separation is off, although all six commands are then disabled.
  for (int order = 0; order < 6; ++order) {
    c.push_back(view(kSeparationOrderBase + order, kSeparationLabels[order], "", "",
                     [order](auto& v) { v.OnSeparationOrder(order); },
                     [order](V v) { return v.Params().m_nSeparationOrder == order; },
                     [](V v) { return v.Params().m_bColorSeparation; }));
  }
  // The family commands are still absent here; Commands appends them.
  return c;
}

// A family command from its menu entry: the number its label begins with, set by the
// family's command and marked while it is the view's.
CCommand FamilyCommand(const CMenuEntry& entry) {
  // The branches test the id against the family bases from the highest down, and the first base
  // not above the id wins. This works only while kColorMethodBase > kFdVariantBase > kFilterBase >
  // kFormulaBase and no family grows into the next one's range. The last branch takes whatever is
  // left as a formula, so the caller must pass family ids only.
  CCommand c;
  c.nId = entry.nId;
  c.strLabel = entry.strLabel;
  if (entry.nId >= kColorMethodBase) {
    // The offset from the base is the value the view stores: the id kColorMethodBase + 5 calls
    // OnColorMethod(5) and is marked while m_nColorMethod is 5. The other branches follow the same
    // scheme with their own base and field.
    const int n = entry.nId - kColorMethodBase;
    c.onView = [n](CPlovenarView& v) { v.OnColorMethod(n); };
    c.isChecked = [n](V v) { return v.Params().m_nColorMethod == n; };
  } else if (entry.nId >= kFdVariantBase) {
    const int n = entry.nId - kFdVariantBase;
    c.onView = [n](CPlovenarView& v) { v.OnFdVariant(n); };
    c.isChecked = [n](V v) { return v.Params().m_nFdVariant == n; };
    // The one family with an enabled test: the variants can be chosen only while the view reports
    // OrbitStats.
    c.isEnabled = [](V v) { return v.OrbitStats(); };
  } else if (entry.nId >= kFilterBase) {
    const int n = entry.nId - kFilterBase;
    c.onView = [n](CPlovenarView& v) { v.OnFilter(n); };
    c.isChecked = [n](V v) { return v.Params().m_nFilter == n; };
    // Keyed by filter number, prompt first and tip second. The id kFilterBase + 27 gives n = 27
    // and finds "Fractal Dimensions" for both, while 30 and 31 have a prompt and an empty tip. A
    // filter without a row keeps the texts a new CCommand starts with.
    const std::map<int, std::pair<const char*, const char*>> prompts = {
        {27, {"Fractal Dimensions", "Fractal Dimensions"}},
        {28, {"Standard Deviation", "Standard Deviation"}},
        {30, {"Stalks & Bubbles II, [Dorwick]", ""}},
        {31, {"WEIGHTS", ""}}};
    if (const auto it = prompts.find(n); it != prompts.end()) {
      c.strPrompt = it->second.first;
      c.strTip = it->second.second;
    }
  } else {
    const int n = entry.nId - kFormulaBase;
    c.onView = [n](CPlovenarView& v) { v.OnFormula(n); };
    c.isChecked = [n](V v) { return v.Params().m_nFormula == n; };
  }
  return c;
}

// Walks the tree depth first and appends to out, so family commands end up in menu order. Popups
// yield only their children. Items outside the families are skipped because FixedCommands already
// covers them; taking them too would enter their ids twice and run them through FamilyCommand's
// formula branch.
void CollectFamilies(const CMenuEntry& entry, std::vector<CCommand>& out) {
  if (entry.kind == CMenuEntry::EKind::Popup) {
    for (const CMenuEntry& child : entry.children) CollectFamilies(child, out);
  } else if (entry.kind == CMenuEntry::EKind::Command && IsFamilyCommand(entry.nId)) {
    out.push_back(FamilyCommand(entry));
  }
}

// Commands walks this tree to find the families, so nothing here may call Commands or FindCommand:
// that would re-enter the initialisation of a static still being built, which is undefined
// behaviour. This is why labels are written out instead of being fetched from the table.
std::vector<CMenuEntry> BuildMenuBarWithDocument() {
  // Built ahead of the bar because the presets are appended in a loop. The closing separator
  // divides them from the items above.
  std::vector<CMenuEntry> convolve = {Item(kKernelDialog, "Dialog"), Separator(),
                                      Item(kAntiAlias, "Anti-Alias"), Separator(),
                                      Item(kTraceContour, "Trace Contour"), Separator(),
                                      Item(kKernelApply, "Apply"), Item(kKernelUndo, "Undo"),
                                      Item(kKernelAuto, "Auto"), Item(kKernelStop, "Stop"),
                                      Separator()};
  // Id and label come from the same row that FixedCommands reads, so item and command cannot drift
  // apart.
  for (const CPresetRow& row : kPresets) convolve.push_back(Item(PresetId(row.preset), row.label));
  std::vector<CMenuEntry> color = {Item(kCycle, "Cycle"), Item(kColorControls, "Color Parameters"),
                                   Separator(), Item(kColorSeparation, "Color Separation")};
  // Must use the same ids and the same count as the loop in FixedCommands; an item beyond it would
  // have no command behind it, and CommandState would return its default.
  for (int order = 0; order < 6; ++order) {
    color.push_back(Item(kSeparationOrderBase + order, kSeparationLabels[order]));
  }
  // The order of the popups is also the order in which their family commands enter the table. A
  // family entry left out of this tree gets no command at all, so FindCommand would return null
  // for its id.
  return {
      Popup("&File", {Item(kNew, "&New"), Item(kOpen, "&Open..."),
                      Item(kClose, "&Close"), Item(kSave, "&Save"),
                      Item(kSaveAs, "Save &As..."), Separator(),
                      Item(kSaveParameters, "Save Parameters"),
                      Item(kLoadParameters, "Load Parameters"), Separator(),
                      Item(kSaveColors, "Save Colors"), Item(kLoadColors, "Load Colors"),
                      Separator(), RecentFiles(), Separator(), Item(kExit, "E&xit")}),
      DrawPopup(),
      FilterPopupLow(),
      FilterPopupHigh(),
      FDimensionPopup(),
      ColorMethodPopupLow(),
      ColorMethodPopupHigh(),
      Popup("Convolve", convolve),
      Popup("Color", color),
      Popup("&View", {Item(kToolbar, "&Toolbar"), Item(kStatusBar, "&Status Bar"),
                      Item(kZoom, "Zoom"), Item(kDrawJulia, "Julia"), Item(kDrawFractal, "Mandel"),
                      Item(kNewViewOnZoom, "New view on zoom"), Item(kAbort, "Abort"),
                      Item(kInsideOut, "inside out"), Item(kZeroInit, "Zero Init"),
                      Item(kOrientation, "Orientation"), Item(kDraw, "Draw"),
                      Item(kReset, "Reset")}),
      Popup("&Navigate", {Item(kBack, "Back"), Item(kForward, "Forward"), Separator(),
                          Item(kZoomIn, "Zoom In"), Item(kZoomOut, "Zoom Out"), Separator(),
                          Item(kCopyPicture, "Copy Picture"),
                          Item(kPasteParameters, "Paste Parameters"), Separator(),
                          Item(kFullScreen, "Full Screen"),
                          Item(kFitPicture, "Fit Picture to Window"), Separator(),
                          Item(kOrbitView, "Orbit View"), Item(kJuliaPreview, "Julia Preview"), Separator(),
                          Item(kAutomaticLimit, "Automatic Iteration Limit")}),
      Popup("&Gradient", {Item(kGradient, "Gradient Colors"),
                          Item(kGradientEditor, "Gradient Editor...")}),
      Popup("&Window", {Item(kNewWindow, "&New Window"), Item(kCascade, "&Cascade"),
                        Item(kTile, "&Tile"), Item(kArrangeIcons, "&Arrange Icons"),
                        Item(kSizeDesktop, "Size Desktop"), Item(kImageSize, "Size"),
                        Item(kParameters, "Params"), Item(kClear, "Clear"), Separator(),
                        Item(kAbout, "&About Plove-nar..."), WindowList()}),
  };
}

}  // namespace

// Used where no view need exist: its items are shell commands, which CommandState can judge with a
// null view through bNeedsView.
const std::vector<CMenuEntry>& MenuBarWithoutDocument() {
  static const std::vector<CMenuEntry> bar = {
      Popup("&File", {Item(kNew, "&New"), Item(kOpen, "&Open..."), Separator(),
                      Item(kPrintSetup, "P&rint Setup..."), Separator(), RecentFiles(),
                      Separator(), Item(kExit, "E&xit")}),
      Popup("&View", {Item(kToolbar, "&Toolbar"), Item(kStatusBar, "&Status Bar")}),
      Popup("&Help", {Item(kAbout, "&About Plovenar...")}),
  };
  return bar;
}

// The tree is built at the first call and kept until the program ends, so callers may hold on to
// the reference. Since it is const and shared, state such as marks is not stored in it but asked
// from CommandState by id.
const std::vector<CMenuEntry>& MenuBarWithDocument() {
  static const std::vector<CMenuEntry> bar = BuildMenuBarWithDocument();
  return bar;
}

// Labels here are independent of the command's own: kDrawFractal reads "Draw Fractal" here and
// "Mandel" in the View menu. Only the id ties an item to its action, so rewording one place leaves
// the others as they are.
const std::vector<CMenuEntry>& ContextMenu() {
  static const std::vector<CMenuEntry> menu = {
      Item(kClear, "Clear Rectangle"),       Item(kZoom, "Zoom into rectangle"),
      Item(kDrawFractal, "Draw Fractal"),    Item(kDrawJulia, "Draw Julia"),
      Item(kParameters, "Fractal Parameters"), Item(kColorControls, "Color Controls"),
      Item(kAbort, "Abort"),                 Item(kSaveAs, "Save As"),
      Item(kImageSize, "XY Size"),
  };
  return menu;
}

// Holds ids only; texts and actions are found through FindCommand. The zeros part the ids into
// groups, so code that walks the list has to treat them apart from commands.
const std::vector<int>& ToolbarButtons() {
  static const std::vector<int> buttons = {
      kNew,  kOpen,      kSaveAs,        0,           kDrawFractal,   kInsideOut, 0,
      kDrawJulia, 0,     kZoom,          0,           kImageSize,     kColorControls,
      kParameters, kNewViewOnZoom, 0,    kAbort,      0,              kDraw,      kReset};
  return buttons;
}

// Laid out like ToolbarButtons, with 0 between groups.
const std::vector<int>& NavigateButtons() {
  static const std::vector<int> buttons = {kBack, kForward, 0, kZoomIn, kZoomOut, 0,
                                           kFullScreen, kFitPicture};
  return buttons;
}

// Depends on the id alone and says nothing about the present state. Five of these commands carry
// an isChecked test that CommandState evaluates; kFitPicture is a shell command without one, so
// its state is not to be had from CommandState.
bool IsPressedButton(int nId) {
  return nId == kDrawFractal || nId == kInsideOut || nId == kDrawJulia ||
         nId == kColorControls || nId == kNewViewOnZoom || nId == kFitPicture;
}

// The first call also builds the document menu bar. The vector is not changed after that, which is
// what keeps the pointers returned by FindCommand valid.
const std::vector<CCommand>& Commands() {
  static const std::vector<CCommand> all = [] {
    std::vector<CCommand> c = FixedCommands();
    // The fixed commands come first and the families are appended, so if an id ever stood in both,
    // the lookup would pick the fixed one.
    for (const CMenuEntry& popup : MenuBarWithDocument()) CollectFamilies(popup, c);
    return c;
  }();
  return all;
}

// A linear search from the front. The result points into the static table: it must not be freed,
// and it is null for an id no command has, which callers have to check.
const CCommand* FindCommand(int nId) {
  const auto& all = Commands();
  const auto it = std::find_if(all.begin(), all.end(), [nId](const CCommand& c) {
    return c.nId == nId;
  });
  return it == all.end() ? nullptr : &*it;
}

// Works for any id and for a null view. Without a view the tests cannot be asked, so nothing is
// marked and bNeedsView decides: kExit gives {false, true}, kClose gives {false, false}. With a
// view bNeedsView plays no part.
CCommandState CommandState(int nId, const CPlovenarView* view) {
  const CCommand* c = FindCommand(nId);
  if (!c) return {};  // nothing handles it
  if (!view) return {false, !c->bNeedsView};
  // The missing tests have opposite defaults: no isChecked means unmarked, no isEnabled means
  // enabled. Each function is tested before it is called, because calling an empty std::function
  // throws.
  return {c->isChecked && c->isChecked(*view), !c->isEnabled || c->isEnabled(*view)};
}

// Asks the state again just before running, so a command sent by key or posted earlier does
// nothing if the view no longer allows it. False covers an unknown id, a shell command such as
// kOpen and a disabled command alike. True means the handler was called, not that it achieved
// anything.
bool RunViewCommand(int nId, CPlovenarView& view) {
  const CCommand* c = FindCommand(nId);
  if (!c || !c->onView || !CommandState(nId, &view).bEnabled) return false;
  c->onView(view);
  return true;
}
