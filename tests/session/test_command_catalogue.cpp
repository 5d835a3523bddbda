// The command catalogue: every place in the menus reaches a command, the families set
// their numbers, and the rules mark and enable as the view stands.
#include "session/command_catalogue.h"

#include "support/view_fixture.h"
#include "support/view_seam.h"

namespace {

using namespace commands;
using CommandCatalogue = CViewTest;

// Walks the menu tree depth first and appends the id of each command; entries of other kinds add
// nothing themselves. The list is not cleared, so calls for several menus gather in one list, and
// a command found in two places is in it twice.
void CollectIds(const std::vector<CMenuEntry>& entries, std::vector<int>& ids) {
  for (const CMenuEntry& e : entries) {
    if (e.kind == CMenuEntry::EKind::Popup) CollectIds(e.children, ids);
    if (e.kind == CMenuEntry::EKind::Command) ids.push_back(e.nId);
  }
}

// Checks two separate lists: ids holds what the menus and button bars refer to, where repeats are
// fine, and all holds the catalogue itself, where an id may be present only once. The family total
// is 146, so a command added to a family needs its count raised here.
TEST_F(CommandCatalogue, EveryPlaceReachesACommandAndEveryCommandIsOnce) {
  std::vector<int> ids;
  CollectIds(MenuBarWithDocument(), ids);
  CollectIds(MenuBarWithoutDocument(), ids);
  CollectIds(ContextMenu(), ids);
  // An id of 0 in a button list names no command and is not looked up.
  for (int id : ToolbarButtons()) {
    if (id != 0) ids.push_back(id);
  }
  for (int id : NavigateButtons()) {
    if (id != 0) ids.push_back(id);
  }
  for (int id : ids) EXPECT_NE(FindCommand(id), nullptr) << id;
  std::vector<int> all;
  for (const CCommand& c : Commands()) all.push_back(c.nId);
  // adjacent_find sees only equal neighbours, so the ids must be sorted first: 5, 7, 5 would pass
  // as it stands, but 5, 5, 7 does not.
  std::sort(all.begin(), all.end());
  EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
  // 60 formulas, 39 filters, 10 variants, 37 colour methods, and the rest.
  EXPECT_EQ(std::count_if(all.begin(), all.end(), IsFamilyCommand),
            60 + 39 + 10 + 37);
  // The labels are compared as a whole list, so a renamed, added or moved entry of the context
  // menu fails here.
  std::vector<std::string> context;
  for (const CMenuEntry& e : ContextMenu()) context.push_back(e.strLabel);
  EXPECT_EQ(context, (std::vector<std::string>{"Clear Rectangle", "Zoom into rectangle",
                                               "Draw Fractal", "Draw Julia", "Fractal Parameters",
                                               "Color Controls", "Abort", "Save As", "XY Size"}));
}

TEST_F(CommandCatalogue, NavigateComesAfterViewAndTheRestStayInOrder) {
  std::vector<std::string> popups;
  for (const CMenuEntry& e : MenuBarWithDocument()) popups.push_back(e.strLabel);
  EXPECT_EQ(popups, (std::vector<std::string>{"&File", "Draw", "Filter0-14", "Filter15-26",
                                              "F-Dimension", "Color-1", "Color-2", "Convolve",
                                              "Color", "&View", "&Navigate", "&Gradient",
                                              "&Window"}));
  // The keys a user of other programs reaches for: undo and redo are Back and Forward.
  const auto keys = [](int id) {
    const CCommand* c = FindCommand(id);
    // The main accelerator comes first and the other keys follow in catalogue order, so the
    // expected lists below depend on that order too. The id must be in the catalogue, as c is used
    // without a check.
    std::vector<std::string> all{c->strAccelerator};
    all.insert(all.end(), c->otherKeys.begin(), c->otherKeys.end());
    return all;
  };
  EXPECT_EQ(keys(kBack), (std::vector<std::string>{"Alt+Left", "Ctrl+Z", "Alt+Backspace"}));
  EXPECT_EQ(keys(kForward), (std::vector<std::string>{"Alt+Right", "Ctrl+Shift+Z", "Ctrl+Y"}));
  EXPECT_EQ(keys(kCopyPicture), (std::vector<std::string>{"Ctrl+C", "Ctrl+Insert"}));
  EXPECT_EQ(keys(kPasteParameters), (std::vector<std::string>{"Ctrl+V", "Shift+Insert"}));
}

// Builds a history of two pictures, formula 1 then formula 2, and walks it back and forward. At
// either end the command is disabled, and running Back there returns false and leaves formula 1 in
// place.
TEST_F(CommandCatalogue, BackAndForwardAreEnabledAsTheHistoryStands) {
  CPlovenarView& v = MakeView(64, 48);
  v.OnFormula(1);
  RenderToEnd(v);
  EXPECT_FALSE(CommandState(kBack, &v).bEnabled);  // the first picture has nothing behind it
  RunViewCommand(kFormulaBase + 2, v);
  RenderToEnd(v);
  EXPECT_TRUE(RunViewCommand(kBack, v));
  EXPECT_FALSE(CommandState(kBack, &v).bEnabled);
  EXPECT_FALSE(RunViewCommand(kBack, v));
  EXPECT_EQ(v.Params().m_nFormula, 1);
  // Forward is available as soon as Back has run; the picture gone back to need not be rendered
  // first.
  EXPECT_TRUE(CommandState(kForward, &v).bEnabled);
  EXPECT_TRUE(RunViewCommand(kForward, v));
  RenderToEnd(v);
  EXPECT_EQ(v.Params().m_nFormula, 2);
  EXPECT_FALSE(CommandState(kForward, &v).bEnabled);
}

TEST_F(CommandCatalogue, FamiliesSetTheirNumbers) {
  CPlovenarView& v = MakeView(64, 48);
  // Values away from the defaults, so that the reset made by choosing a formula shows: the centre
  // returns to 0, the magnification to 1 and the Julia flag to 0.
  CViewSeam::Params(v).m_dCenterX = 0.3;
  CViewSeam::Params(v).m_dMagnification = 40;
  CViewSeam::Params(v).m_bJulia = 1;
  EXPECT_TRUE(RunViewCommand(kFormulaBase + 12, v));
  EXPECT_EQ(v.Params().m_nFormula, 12);
  EXPECT_EQ(v.Params().m_strFormulaTag, "12.) ");
  EXPECT_EQ(v.Params().m_dCenterX, 0);
  EXPECT_EQ(v.Params().m_dMagnification, 1);
  EXPECT_EQ(v.Params().m_bJulia, 0);
  EXPECT_TRUE(CommandState(kFormulaBase + 12, &v).bChecked);

  // The fractal-dimension filters choose their usual variant when none was chosen.
  const struct { int filter, variantBefore, variantAfter; } cases[] = {
      {27, 0, 8}, {33, 0, 4}, {38, 11, 4}, {27, 3, 3}, {28, 0, 0}, {34, 0, 0}};
  // Filter 27 turns variant 0 into 8 but keeps a chosen 3; filter 38 replaces 11 as well, which it
  // does not take for a choice; filters 28 and 34 leave 0 alone.
  for (const auto& c : cases) {
    // Set anew for each case, because the case before leaves its own variant: the first ends with
    // 8, which the second must not start from.
    CViewSeam::Params(v).m_nFdVariant = c.variantBefore;
    RunViewCommand(kFilterBase + c.filter, v);
    EXPECT_EQ(v.Params().m_nFilter, c.filter);
    EXPECT_EQ(v.Params().m_nFdVariant, c.variantAfter) << c.filter;
  }
  EXPECT_FALSE(RunViewCommand(kFdVariantBase + 2, v));  // disabled: no statistics render yet
  // Finishing the render with the filter chosen last, 34, is what enables the variants; the same
  // command then returns true.
  RenderToEnd(v);
  EXPECT_TRUE(RunViewCommand(kFdVariantBase + 2, v));
  EXPECT_EQ(v.Params().m_nFdVariant, 2);
  RunViewCommand(kColorMethodBase + 36, v);
  EXPECT_EQ(v.Params().m_nColorMethod, 36);
  // Choosing a colour method asks for a new render, and the view counts as rendering before any
  // tick has run.
  EXPECT_EQ(v.IsRendering(), 1);
}

// Takes one view through its states in order, each check relying on what the steps before it left:
// no document, nothing rendered, render pending, finished, rectangle dragged, Julia, kernel and
// separation.
TEST_F(CommandCatalogue, RulesFollowTheView) {
  // A null view stands for having no document, and CommandState must accept it.
  EXPECT_FALSE(CommandState(kDraw, nullptr).bEnabled);  // no document: nothing handles it
  EXPECT_TRUE(CommandState(kNew, nullptr).bEnabled);
  EXPECT_FALSE(CommandState(kClose, nullptr).bEnabled);

  CPlovenarView& v = MakeView(64, 48);
  EXPECT_FALSE(CommandState(kCycle, &v).bEnabled);
  EXPECT_FALSE(CommandState(kColorControls, &v).bEnabled);
  EXPECT_FALSE(CommandState(kAbort, &v).bEnabled);
  // Only requests the render; Abort is already enabled while it is pending.
  v.OnDraw();
  EXPECT_TRUE(CommandState(kAbort, &v).bEnabled);
  RenderToEnd(v);
  EXPECT_TRUE(CommandState(kCycle, &v).bEnabled);
  EXPECT_TRUE(CommandState(kDrawFractal, &v).bChecked);
  EXPECT_FALSE(CommandState(kZoom, &v).bEnabled);
  v.OnSelectionDragged(CRect{100, 50, 200, 150}, CSize{320, 240}, CSize{0, 0});
  EXPECT_TRUE(CommandState(kZoom, &v).bEnabled);
  EXPECT_TRUE(CommandState(kDrawJulia, &v).bEnabled);
  // The flag is written directly and no command is run, so the changed answers show that
  // CommandState reads the view at each call.
  CViewSeam::Params(v).m_bJulia = 1;
  EXPECT_EQ(CommandState(kDrawJulia, &v).bEnabled, false);
  EXPECT_EQ(CommandState(kDrawJulia, &v).bChecked, true);

  // "Stop" is marked exactly when "Auto" is; a preset marks itself.
  RunViewCommand(kKernelAuto, v);
  EXPECT_TRUE(CommandState(kKernelStop, &v).bChecked);
  EXPECT_TRUE(CommandState(kKernelDialog, &v).bChecked);  // a kernel pass is pending
  RunViewCommand(kKernelStop, v);
  EXPECT_FALSE(CommandState(kKernelAuto, &v).bChecked);
  // A preset's id is the base plus its enum value, so renumbering the enum moves the ids.
  RunViewCommand(kPresetBase + static_cast<int>(EKernelPreset::Emboss), v);
  EXPECT_TRUE(CommandState(kPresetBase + static_cast<int>(EKernelPreset::Emboss), &v).bChecked);

  // Switches separation off. The orders can then not be chosen, but the current one, 4, keeps its
  // mark.
  RunViewCommand(kColorSeparation, v);
  EXPECT_FALSE(CommandState(kSeparationOrderBase + 4, &v).bEnabled);
  EXPECT_TRUE(CommandState(kSeparationOrderBase + 4, &v).bChecked);
  RunViewCommand(kNewViewOnZoom, v);
  // This switch belongs to the application values and not to the view, so the test looks for the
  // change in m_app.
  EXPECT_EQ(m_app.g_bNewViewOnZoom, 0);
  EXPECT_FALSE(CommandState(kNewViewOnZoom, &v).bChecked);
}

// Records which of the shell's actions a command reached.
class CRecordingShell : public CShellCommands {
 public:
  // Keeps order and repeats, so comparing it with a list of one name proves that the action ran
  // once and that no other ran.
  std::vector<std::string> reached;

  // Each override records a name of its own; two sharing a name could not be told apart by the
  // test below.
  void OnFileNew() override { reached.push_back("New"); }
  void OnFileOpen() override { reached.push_back("Open"); }
  void OnFileClose() override { reached.push_back("Close"); }
  void OnFileSave() override { reached.push_back("Save"); }
  void OnFileSaveAs() override { reached.push_back("SaveAs"); }
  void OnFilePrintSetup() override { reached.push_back("PrintSetup"); }
  void OnFilePrint() override { reached.push_back("Print"); }
  void OnAppExit() override { reached.push_back("Exit"); }
  void OnViewToolbar() override { reached.push_back("Toolbar"); }
  void OnViewStatusBar() override { reached.push_back("StatusBar"); }
  void OnWindowNew() override { reached.push_back("NewWindow"); }
  void OnWindowCascade() override { reached.push_back("Cascade"); }
  void OnWindowTile() override { reached.push_back("Tile"); }
  void OnWindowArrange() override { reached.push_back("ArrangeIcons"); }
  void OnAppAbout() override { reached.push_back("About"); }
  void OnParameters() override { reached.push_back("Parameters"); }
  void OnImageSize() override { reached.push_back("ImageSize"); }
  void OnOrientation() override { reached.push_back("Orientation"); }
  void OnGradientEditor() override { reached.push_back("GradientEditor"); }
  void OnCopyPicture() override { reached.push_back("CopyPicture"); }
  void OnPasteParameters() override { reached.push_back("PasteParameters"); }
  void OnFullScreen() override { reached.push_back("FullScreen"); }
  void OnOrbitView() override { reached.push_back("OrbitView"); }
  void OnJuliaPreview() override { reached.push_back("JuliaPreview"); }
  void OnFitPicture() override { reached.push_back("FitPicture"); }
};

TEST_F(CommandCatalogue, EachShellCommandReachesItsOwnActionOnce) {
  const std::vector<std::pair<int, std::string>> rows = {
      {kNew, "New"}, {kOpen, "Open"}, {kClose, "Close"}, {kSave, "Save"},
      {kSaveAs, "SaveAs"}, {kPrintSetup, "PrintSetup"}, {kPrint, "Print"}, {kExit, "Exit"},
      {kToolbar, "Toolbar"}, {kStatusBar, "StatusBar"}, {kNewWindow, "NewWindow"},
      {kCascade, "Cascade"}, {kTile, "Tile"}, {kArrangeIcons, "ArrangeIcons"},
      {kAbout, "About"}, {kParameters, "Parameters"}, {kImageSize, "ImageSize"},
      {kOrientation, "Orientation"}, {kGradientEditor, "GradientEditor"},
      {kCopyPicture, "CopyPicture"}, {kPasteParameters, "PasteParameters"},
      {kFullScreen, "FullScreen"}, {kOrbitView, "OrbitView"}, {kJuliaPreview, "JuliaPreview"},
      {kFitPicture, "FitPicture"},
  };
  for (const auto& [nId, action] : rows) {
    const CCommand* c = FindCommand(nId);
    // Both checks on c must stop the test, since c is dereferenced and its onShell called below.
    ASSERT_NE(c, nullptr) << nId;
    ASSERT_TRUE(c->onShell) << nId;
    EXPECT_FALSE(c->onView) << nId;  // the shell does it all
    // A new recorder for each row, so that nothing from the row before is counted.
    CRecordingShell shell;
    c->onShell(shell);
    EXPECT_EQ(shell.reached, std::vector<std::string>{action}) << nId;
  }
  // The rest are the view's alone, the two tool windows' commands among them.
  const auto nShell = std::count_if(Commands().begin(), Commands().end(),
                                    [](const CCommand& c) { return static_cast<bool>(c.onShell); });
  // The table has 25 rows, and the catalogue must hold as many commands with a shell action, so a
  // new shell command fails here until it gets a row. The cast keeps the comparison between signed
  // numbers.
  EXPECT_EQ(nShell, static_cast<long>(rows.size()));
}

}  // namespace
