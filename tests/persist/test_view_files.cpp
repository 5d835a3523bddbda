// The file commands of a view: parameters, colours, pictures with their companion files.
#include <fstream>
#include <functional>
#include <iterator>

#include "persist/text_fields.h"
#include "persist/text_file.h"
#include "support/hang_watchdog.h"
#include "support/special_files.h"
#include "support/view_fixture.h"
#include "support/view_seam.h"

namespace {

// Reads the bytes unchanged: binary mode keeps CR LF, so a test can compare line ends exactly. A
// path that cannot be opened gives an empty string, not an error.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces what the file held. Binary mode writes LF, CR LF and zero bytes as given, and the
// temporary stream closes at the end of the statement, so the next line of a test can read the
// file. A failed write goes unreported.
void WriteAll(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

using ViewFiles = CViewTest;

// The window the platform's "new document" opens: its document, view and start-up, run
// synchronously as the spawning view expects.
struct CSpawnedWindow {
  // Installs the callback on the spawning view's platform, so construct this before the command
  // that opens a window. The callback captures this object and refers to the app values and the
  // pool: the object must stay in place, and all three must live as long as the callback can be
  // called.
  CSpawnedWindow(CFakePlatform& spawner, CAppValues& app, CRenderPool& pool) {
    spawner.m_onNewDocument = [this, &app, &pool] {
      // The document and the view get this object's own platform, which keeps their messages and
      // frame sizes apart from the spawner's.
      m_pDoc = std::make_unique<CPlovenarDoc>(m_platform);
      m_pView = std::make_unique<CPlovenarView>(*m_pDoc, m_platform, app, pool);
      m_pView->OnInitialUpdate();
    };
  }
  // Members are destroyed in reverse order: the view goes before the document it was built on, and
  // both go before the platform they were given.
  CFakePlatform m_platform;
  std::unique_ptr<CPlovenarDoc> m_pDoc;
  std::unique_ptr<CPlovenarView> m_pView;
};

// Two saves under different names show that the proposed name does not follow the work name, which
// after the second save is second.plv.
TEST_F(ViewFiles, SaveParametersAlwaysProposesPlovra) {
  CPlovenarView& v = MakeView();
  m_platform.m_strDialogAnswer = PathOf("first.plv");
  v.OnSaveParameters();
  m_platform.m_strDialogAnswer = PathOf("second.plv");
  v.OnSaveParameters();
  ASSERT_EQ(m_platform.m_dialogs.size(), 2u);
  for (const auto& d : m_platform.m_dialogs) {
    EXPECT_EQ(d.kind, "save");
    EXPECT_EQ(d.fileName, "Plovra.plv");
    EXPECT_EQ(d.defaultExt, "plv");
    EXPECT_EQ(d.filter, "Fractal Parameters (*.plv)|*.plv|All Files (*.*)|*.*||");
  }
  // The five characters are an empty tag line, CR LF, then formula 1 and its CR LF.
  EXPECT_EQ(ReadAll(PathOf("first.plv")).substr(0, 5), "\r\n1\r\n");
  EXPECT_EQ(CViewSeam::WorkName(v), PathOf("second.plv"));

  m_platform.m_strDialogAnswer.clear();  // Cancel
  v.OnSaveParameters();
  EXPECT_TRUE(m_platform.m_messages.empty());
}

TEST_F(ViewFiles, LoadParametersRenamesTheDocumentAndRenders) {
  CPlovenarView& v = MakeView();
  v.OnFormula(7);
  m_platform.m_strDialogAnswer = PathOf("x.plv");
  v.OnSaveParameters();

  CPlovenarView& w = MakeView();
  w.OnImageSize(3, 0, 0);
  // The dialog answer is still x.plv from the save above, so this loads the file with formula 7.
  w.OnLoadParameters();
  EXPECT_EQ(w.Params().m_nFormula, 7);
  EXPECT_EQ(m_doc.ImagePath(), PathOf("x.bmp"));  // even though no x.bmp exists
  EXPECT_EQ(m_doc.Title(), "x.bmp");
  EXPECT_EQ(m_platform.m_recentFiles, std::vector<std::string>{PathOf("x.bmp")});
  EXPECT_EQ(w.SizePreset(), 10);
  EXPECT_EQ(w.IsRendering(), 1);

  // Formula 0 requests no render.
  std::string text = ReadAll(PathOf("x.plv"));
  text.replace(text.find("\r\n7\r\n"), 5, "\r\n0\r\n");
  WriteAll(PathOf("zero.plv"), text);
  CPlovenarView& z = MakeView();
  // The load succeeds although nothing is drawn: the result tells whether the file was taken, not
  // whether a render began.
  EXPECT_TRUE(z.LoadParametersFrom(PathOf("zero.plv")));
  EXPECT_EQ(z.IsRendering(), 0);

  EXPECT_FALSE(z.LoadParametersFrom(PathOf("missing.plv")));
  // Stops the test here if there is no message, since back() on an empty vector is undefined.
  ASSERT_FALSE(m_platform.m_messages.empty());
  EXPECT_EQ(m_platform.m_messages.back(), "Error, Opening File:" + PathOf("missing.plv"));
}

TEST_F(ViewFiles, ColorsSaveLoadAndRender) {
  CPlovenarView& v = MakeView();
  m_platform.m_strDialogAnswer = PathOf("c.clr");
  v.OnSaveColors();
  EXPECT_EQ(m_platform.m_dialogs.back().fileName, "Gorvel.clr");
  EXPECT_EQ(m_platform.m_dialogs.back().filter,
            "Plovenar Colors (*.clr)|*.clr|All Files (*.*)|*.*||");
  EXPECT_EQ(ReadAll(PathOf("c.clr")), "143\r\n58\r\n27\r\n2\r\n2\r\n2\r\n");

  // Six different values show which line reaches which field, and the bare LF ends show that a
  // file need not have the CR LF that saving writes.
  WriteAll(PathOf("c.clr"), "1\n2\n3\n4\n5\n6\n");
  v.OnColorControls();
  v.OnLoadColors();
  EXPECT_EQ(m_platform.m_dialogs.back().filter,
            "Color Parameters (*.clr)|*.clr|All Files (*.*)|*.*||");
  EXPECT_EQ(v.Params().m_nStartRed, 1);
  EXPECT_EQ(v.Params().m_nStepBlue, 6);
  EXPECT_EQ(v.IsRendering(), 1);
  EXPECT_EQ(v.ColorDlg().m_strStart[2], "3");  // the open dialog follows
  EXPECT_EQ(v.ColorDlg().m_nScroll[1], 2);

  // The same values again still render.
  RenderToEnd(v);
  // The first render must be over, or the check after the second load could see that one still
  // running.
  EXPECT_FALSE(v.IsRendering());
  v.OnLoadColors();
  EXPECT_EQ(v.IsRendering(), 1);
}

TEST_F(ViewFiles, APictureIsSavedWithItsCompanionAndOpensWithIt) {
  CPlovenarView& v = MakeView(64, 48);
  v.OnFormula(3);
  RenderToEnd(v);
  ASSERT_TRUE(v.SavePicture(PathOf("x.bmp")));
  EXPECT_EQ(m_doc.Title(), "x.bmp");
  const std::string plv = ReadAll(PathOf("x.plv"));
  // Nine characters: the tag "3.) " with CR LF makes six, the formula "3" with CR LF three more.
  EXPECT_EQ(plv.substr(0, 9), "3.) \r\n3\r\n");

  // Opening x.bmp later restores the parameters from x.plv without rendering.
  CFakePlatform platform;
  // A second document and platform stand for a later session: the parameters can reach the new
  // view only through the files or the shared app values.
  CPlovenarDoc doc(platform);
  ASSERT_TRUE(doc.OpenDocument(PathOf("x.bmp")));
  // A default width other than 64 shows that the size checked below comes from the picture.
  m_app.g_nDefaultWidth = 320;
  CPlovenarView opened(doc, platform, m_app, m_pool);
  // The document is opened before this call, which finds the companion by the picture's path and
  // takes its parameters.
  opened.OnInitialUpdate();
  EXPECT_EQ(opened.Params().m_nFormula, 3);
  EXPECT_EQ(opened.ImageSize().cx, 64);
  EXPECT_EQ(opened.IsRendering(), 0);
  // The picture is there but the planes are not: those become valid by rendering, as the zoom test
  // below shows.
  EXPECT_EQ(opened.PlanesValid(), 0);
  // The frame is the picture plus 40 by 60: 64 + 40 = 104 and 48 + 60 = 108.
  EXPECT_EQ(platform.m_frameSizes.back(), (CSize{104, 108}));
  EXPECT_TRUE(platform.m_messages.empty());
}

TEST_F(ViewFiles, FailedWritesAreReportedAndCreateNothing) {
  CPlovenarView& v = MakeView(64, 48);
  const std::string missingDir = PathOf("no-such-dir/x.bmp");
  EXPECT_FALSE(v.SavePicture(missingDir));
  // The count is asserted first because the next lines index the messages. A picture that cannot
  // be created gives two, the cause and then the failed save.
  ASSERT_EQ(m_platform.m_messages.size(), 2u);
  EXPECT_EQ(m_platform.m_messages[0], "Error creating file");
  EXPECT_EQ(m_platform.m_messages[1], "Error Saving File");

  m_platform.m_strDialogAnswer = PathOf("no-such-dir/p.plv");
  v.OnSaveParameters();
  ASSERT_FALSE(m_platform.m_messages.empty());
  EXPECT_EQ(m_platform.m_messages.back(), "Error, Opening File:" + PathOf("no-such-dir/p.plv"));
  EXPECT_FALSE(std::filesystem::exists(PathOf("no-such-dir")));
}

TEST_F(ViewFiles, APictureAndItsCompanionReplaceTheirFilesTogetherOrNotAtAll) {
  CPlovenarView& v = MakeView(64, 48);
  WriteAll(PathOf("x.bmp"), "old picture");
  // The companion cannot replace a folder of its name: the picture stays as it was.
  std::filesystem::create_directory(PathOf("x.plv"));
  EXPECT_FALSE(v.SavePicture(PathOf("x.bmp")));
  EXPECT_EQ(m_platform.m_messages,
            std::vector<std::string>{"Error, Opening File:" + PathOf("x.plv")});
  EXPECT_EQ(ReadAll(PathOf("x.bmp")), "old picture");
  // The count includes the old x.bmp and the folder x.plv, so a leftover temporary file would make
  // it three. It relies on nothing else having been put in the test's folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_dir),
                          std::filesystem::directory_iterator()),
            2);  // no temporary file is left beside them
  std::filesystem::remove(PathOf("x.plv"));

  // Pictures are saved as BMP or PNG only, and the companion replaces the extension.
  m_platform.m_messages.clear();
  // Just the last extension of the file name counts: "sub.bmp/x" has its dot in the folder,
  // "x.bmp.txt" ends in .txt, and ".bmp" is a bare name with a leading dot.
  for (const char* name : {"x.jpeg", "x", "sub.bmp/x", "x.bmp.txt", ".bmp"}) {
    EXPECT_FALSE(v.SavePicture(PathOf(name))) << name;
    EXPECT_EQ(m_platform.m_messages.back(), "Pictures are saved as .bmp or .png: " + PathOf(name));
  }
  EXPECT_EQ(ReadAll(PathOf("x.bmp")), "old picture");
  // The extension is matched without regard to case.
  ASSERT_TRUE(v.SavePicture(PathOf("y.PNG")));
  EXPECT_TRUE(std::filesystem::exists(PathOf("y.plv")));
}

// The extension runs from the last dot of the file name, so "dir/x.tar.bmp" keeps ".tar". A dot in
// a folder name or at the start of the name begins no extension; there the new one is appended, as
// in "a.b/c.plv" and ".hidden.plv". A name that already ends in .plv gives itself.
TEST_F(ViewFiles, CompanionNamesReplaceTheExtension) {
  const struct {
    const char* path;
    const char* plv;
  } cases[] = {{"pic.bmp", "pic.plv"},
               {"pic.jpeg", "pic.plv"},
               {"sub/x", "sub/x.plv"},
               {"a.b/c", "a.b/c.plv"},
               {"ab", "ab.plv"},
               {".hidden", ".hidden.plv"},
               {"dir/x.tar.bmp", "dir/x.tar.plv"},
               {"Plovra.plv", "Plovra.plv"}};
  for (const auto& c : cases) EXPECT_EQ(CompanionPath(c.path, "plv"), c.plv) << c.path;
}

TEST_F(ViewFiles, APictureOrBinaryFileIsNotReadAsParameters) {
  CPlovenarView& v = MakeView(64, 48);
  v.OnFormula(3);
  RenderToEnd(v);
  ASSERT_TRUE(v.SavePicture(PathOf("x.bmp")));
  // The second save makes x.png the document's picture, the path that each refused load must leave
  // in place. Both pictures share the companion x.plv.
  ASSERT_TRUE(v.SavePicture(PathOf("x.png")));
  WriteAll(PathOf("zeros.plv"), std::string(100, '\0'));
  // The first line is a good integer, yet the file is refused as a whole rather than read up to
  // the bad bytes.
  WriteAll(PathOf("random.clr"), "143\r\n\x01\xfe\x7f\r\n");
  const std::string plv = ReadAll(PathOf("x.plv"));
  const CParameterSet before = v.Params();
  m_platform.m_messages.clear();
  const struct {
    const char* file;
    const char* message;
  } cases[] = {{"x.bmp", "Not a parameter file: %s (it is a BMP picture)"},
               {"x.png", "Not a parameter file: %s (it is a PNG picture)"},
               {"zeros.plv", "Not a parameter file: %s (it holds binary data)"}};
  for (const auto& c : cases) {
    // No render may be under way before the load, so that the check below would catch one started
    // by a refused file.
    RenderToEnd(v);
    EXPECT_FALSE(v.LoadParametersFrom(PathOf(c.file))) << c.file;
    std::string expected = c.message;
    expected.replace(expected.find("%s"), 2, PathOf(c.file));
    EXPECT_EQ(m_platform.m_messages.back(), expected);
    EXPECT_EQ(v.Params(), before) << c.file;
    EXPECT_EQ(v.IsRendering(), 0) << c.file;
    EXPECT_EQ(m_doc.ImagePath(), PathOf("x.png"));  // still the saved picture
  }
  EXPECT_FALSE(v.LoadColorsFrom(PathOf("random.clr")));
  EXPECT_EQ(m_platform.m_messages.back(),
            "Not a color file: " + PathOf("random.clr") + " (it holds binary data)");
  EXPECT_EQ(v.Params(), before);
  EXPECT_EQ(ReadAll(PathOf("x.plv")), plv);

  // Text stays text: tabs and a title in UTF-8 are taken.
  WriteAll(PathOf("t.plv"), "Bl\xc3\xbcte\t\r\n5\r\n");
  // Two lines are enough for a load to succeed; the bytes above 0x7F in the title do not count as
  // binary data.
  EXPECT_TRUE(v.LoadParametersFrom(PathOf("t.plv")));
  EXPECT_EQ(v.Params().m_nFormula, 5);
}

// A pipe, a folder, a socket or a device under a file's name is refused unread, in the
// words of the reader's usual message: the view keeps what it had.
TEST_F(ViewFiles, OnlyRegularFilesAreRead) {
  CPlovenarView& v = MakeView(64, 48);
  v.OnFormula(3);
  RenderToEnd(v);
  ASSERT_TRUE(v.SavePicture(PathOf("x.bmp")));
  const CParameterSet before = v.Params();
  const struct {
    const char* ext;
    // One signature for the three readers lets the same checks run on parameters, colours and
    // pictures.
    std::function<bool(const std::string&)> read;
  } readers[] = {
      {".plv", [&](const std::string& path) { return v.LoadParametersFrom(path); }},
      {".clr", [&](const std::string& path) { return v.LoadColorsFrom(path); }},
      {".bmp", [&](const std::string& path) { return m_doc.OpenDocument(path); }},
  };
  for (const auto& reader : readers) {
    for (const CSpecialFile& c : MakeSpecialFiles(m_dir, reader.ext)) {
      m_platform.m_messages.clear();
      {
        // The braces around it limit the watch to the read itself. Opening a pipe that has no
        // writer can block for good, and the watchdog's text names the path being read.
        const CHangWatchdog watchdog(std::string("reading ") + c.path);
        EXPECT_FALSE(reader.read(c.path)) << c.path;
      }
      // The picture reader adds the reason in brackets; the two text readers give the path alone.
      const std::string expected = std::string(reader.ext) == ".bmp"
                                       ? "error opening file: " + c.path + " (" + c.why + ")"
                                       : "Error, Opening File:" + c.path;
      EXPECT_EQ(m_platform.m_messages, std::vector<std::string>{expected});
      EXPECT_EQ(v.Params(), before) << c.path;
      EXPECT_EQ(m_doc.Picture().GetSize(), (CSize{64, 48})) << c.path;
    }
  }
}

// Parameters and colours are text: under a picture's name they would overwrite a picture.
TEST_F(ViewFiles, ParametersAndColorsAreNotSavedUnderAPictureName) {
  CPlovenarView& v = MakeView(64, 48);
  WriteAll(PathOf("x.bmp"), "old picture");
  WriteAll(PathOf("x.PNG"), "old picture");
  const struct {
    std::function<void()> save;
    const char* message;
  } commands[] = {
      {[&] { v.OnSaveParameters(); }, "Parameters are saved as .plv, not as .bmp or .png: "},
      {[&] { v.OnSaveColors(); }, "Colors are saved as .clr, not as .bmp or .png: "},
  };
  for (const auto& command : commands) {
    // "new.png" does not exist, so the refusal rests on the name and not on a picture being there;
    // "x.PNG" covers upper case.
    for (const char* name : {"x.bmp", "x.PNG", "new.png"}) {
      m_platform.m_messages.clear();
      m_platform.m_strDialogAnswer = PathOf(name);
      command.save();
      EXPECT_EQ(m_platform.m_messages, std::vector<std::string>{command.message + PathOf(name)});
    }
    // Any other name is the user's to choose.
    m_platform.m_messages.clear();
    m_platform.m_strDialogAnswer = PathOf("x.txt");
    command.save();
    EXPECT_TRUE(m_platform.m_messages.empty());
    EXPECT_TRUE(std::filesystem::exists(PathOf("x.txt")));
    // Removed so that the second command must create x.txt itself to pass the check above.
    std::filesystem::remove(PathOf("x.txt"));
  }
  EXPECT_EQ(ReadAll(PathOf("x.bmp")), "old picture");
  EXPECT_EQ(ReadAll(PathOf("x.PNG")), "old picture");
  EXPECT_FALSE(std::filesystem::exists(PathOf("new.png")));
}

TEST_F(ViewFiles, ABmpThatHoldsTextIsNotOpened) {
  // The text starts with "BM", the signature of a BMP, so the refusal has to come from the
  // headers. Its 28 bytes are fewer than the 54 that the file header and the common 40-byte info
  // header take.
  WriteAll(PathOf("text.bmp"), "BM but really just some text");
  CPlovenarDoc doc(m_platform);
  EXPECT_FALSE(doc.OpenDocument(PathOf("text.bmp")));
  ASSERT_FALSE(m_platform.m_messages.empty());
  EXPECT_EQ(m_platform.m_messages.back(),
            "error opening file: " + PathOf("text.bmp") + " (its BMP headers are damaged)");
}

TEST_F(ViewFiles, ZoomHandsTheParameterSetToANewWindow) {
  CPlovenarView& v = MakeView(320, 240);
  v.ComputeWindow();
  v.OnSelectionDragged({100, 50, 200, 150}, {320, 240}, {0, 0});
  // Both are read after the drag and before the zoom, because the spawning view goes back to its
  // own window once the new one has the set.
  const double selLeft = CViewSeam::PlaneSelection(v).dLeft, cx = v.Params().m_dCenterX;

  // Must exist before OnZoom, which opens the new window during the call.
  CSpawnedWindow spawned(m_platform, m_app, m_pool);
  v.OnZoom();
  CFakePlatform& newPlatform = spawned.m_platform;
  std::unique_ptr<CPlovenarDoc>& newDoc = spawned.m_pDoc;
  std::unique_ptr<CPlovenarView>& newView = spawned.m_pView;
  ASSERT_NE(newView, nullptr);
  // The edge travels as text, and 16 digits do not restore every double, so the expected value
  // takes the same trip before the exact comparison.
  EXPECT_EQ(newView->Params().m_dLeft, ScanReal(FormatReal(selLeft)));  // through 16 digits
  EXPECT_NEAR(newView->Params().m_dCenterX, cx, 1e-15);
  EXPECT_GT(newView->Params().m_dMagnification, 1);
  EXPECT_TRUE(newView->IsRendering());
  EXPECT_EQ(newDoc->ImageSize(), (CSize{320, 240}));
  // Again 40 by 60 more than the picture: 320 + 40 and 240 + 60.
  EXPECT_EQ(newPlatform.m_frameSizes.back(), (CSize{360, 300}));
  // The handed-over set is used up, so a window opened later does not find it.
  EXPECT_FALSE(m_app.spawn.has_value());
  EXPECT_TRUE(m_app.g_bNewViewOnZoom);  // line 38 set it again
  EXPECT_FALSE(v.IsRendering());
  // The whole window at 320 by 240: half-width 2 times the aspect factor 7/6 is 7/3.
  EXPECT_DOUBLE_EQ(v.Params().m_dLeft, -7.0 / 3);
  // The transfer file holds the set the new window took, for whoever reads it.
  EXPECT_EQ(ReadAll(m_app.g_strTransferFile), newView->ParameterFileText());

  // Its picture renders like any other.
  RenderToEnd(*newView);
  EXPECT_EQ(newDoc->Picture().GetSize(), (CSize{320, 240}));
  EXPECT_TRUE(newView->PlanesValid());
}

TEST_F(ViewFiles, DrawJuliaHandsTheSeedToANewWindow) {
  CPlovenarView& v = MakeView(320, 240);
  v.ComputeWindow();
  v.OnSelectionDragged({100, 50, 200, 150}, {320, 240}, {0, 0});
  // The middle of the selection's real range, which becomes the real part of the seed.
  const double mx =
      CViewSeam::PlaneSelection(v).dLeft + (CViewSeam::PlaneSelection(v).dRight - CViewSeam::PlaneSelection(v).dLeft) * 0.5;
  CSpawnedWindow spawned(m_platform, m_app, m_pool);
  v.OnDrawJulia();
  std::unique_ptr<CPlovenarView>& newView = spawned.m_pView;
  ASSERT_NE(newView, nullptr);
  EXPECT_EQ(newView->Params().m_bJulia, 1);
  EXPECT_EQ(newView->Params().m_bJuliaFixed, 0);
  EXPECT_NEAR(CViewSeam::JuliaSeed(*newView).re, mx, 1e-15);
  // The rectangle starts at the whole set's -2, not at the selection's edge, while the seed keeps
  // the selection's middle.
  EXPECT_EQ(newView->Params().m_dJuliaLeft, -2);
  EXPECT_EQ(newView->Params().m_dCenterX, 0);
  EXPECT_EQ(v.Params().m_bJulia, 0);
  RenderToEnd(*newView);
  // Rendering fixes the seed: the flag was 0 when the window opened, and the seed's real part now
  // stands in the parameters too.
  EXPECT_EQ(newView->Params().m_bJuliaFixed, 1);
  EXPECT_NEAR(newView->Params().m_dJuliaX, mx, 1e-15);
}

TEST_F(ViewFiles, ATransferFileThatCannotBeWrittenSpawnsNothing) {
  // The folder "gone" is not there, so the transfer file cannot be created.
  m_app.g_strTransferFile = PathOf("gone/Gorvel.tmp");
  CPlovenarView& v = MakeView(320, 240);
  v.ComputeWindow();
  // Taken before the drag, so the last check would notice a window left at the selection.
  const CParameterSet before = v.Params();
  v.OnSelectionDragged({100, 50, 200, 150}, {320, 240}, {0, 0});
  // With the callback installed, a null view proves that no new window was asked for.
  CSpawnedWindow spawned(m_platform, m_app, m_pool);
  v.OnZoom();
  EXPECT_EQ(spawned.m_pView, nullptr);
  ASSERT_FALSE(m_platform.m_messages.empty());
  EXPECT_EQ(m_platform.m_messages.back(), "Error, Opening File:" + PathOf("gone/Gorvel.tmp"));
  EXPECT_FALSE(m_app.spawn.has_value());
  EXPECT_FALSE(v.IsRendering());
  EXPECT_EQ(v.Params().m_dLeft, before.m_dLeft);  // the window is restored
}

}  // namespace
