// A windowed session's fixed-name files and the three starts of a new view, in a folder
// of their own as the start-up directory.
#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include "base/usable_cpus.h"
#include "session/session.h"
#include "support/affinity_mask.h"
#include "support/hang_watchdog.h"
#include "support/view_fixture.h"
#include "support/view_seam.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class Session : public CViewTest {
 protected:
  void SetUp() override {
    CViewTest::SetUp();
    m_old = fs::current_path();
    fs::current_path(m_dir);
  }
  void TearDown() override {
    m_session.End(m_platform);
    fs::current_path(m_old);
    CViewTest::TearDown();
  }

  // A new empty document in the session, as File New makes it, and its view's start-up.
  CPlovenarView& NewDocumentView() {
    CPlovenarDoc& doc = m_session.NewDocument(m_platform);
    doc.NewDocument();
    CPlovenarView& view = m_session.NewView(doc, m_platform);
    view.OnInitialUpdate();
    return view;
  }

  // What the start-up posted, delivered; then the render run to its end.
  void RunPostedAndRender(CPlovenarView& v) {
    DeliverPosted(v);
    RenderToEnd(v);
  }

  CAppValues& Values() { return m_session.Values(); }

  fs::path m_old;
  CSession m_session;
};

TEST_F(Session, AFirstStartRendersAndLeavesTheSeedFiles) {
  ASSERT_TRUE(m_session.Start(m_platform));
  EXPECT_TRUE(fs::exists(m_dir / "Gorvel.tmp"));
  EXPECT_EQ(Values().g_strTransferFile, (m_dir / "Gorvel.tmp").string());
  EXPECT_EQ(Values().g_strSessionParams, "Gorvel.plv");  // absent at start: the bare name

  CPlovenarView& v = NewDocumentView();
  EXPECT_EQ(ReadAll(m_dir / "Gorvel.clr"), "143\r\n58\r\n27\r\n2\r\n2\r\n2\r\n");
  EXPECT_EQ(Values().g_strSessionColors, (m_dir / "Gorvel.clr").string());
  EXPECT_EQ(m_platform.m_postedCommands, std::vector<int>{kCommandFormulaBase + 1});
  EXPECT_EQ(m_platform.m_frameSizes.back(), (CSize{360, 300}));

  RunPostedAndRender(v);
  EXPECT_EQ(v.Params().m_nFormula, 1);
  EXPECT_EQ(v.Params().m_dMagnification, 1);
  EXPECT_TRUE(fs::exists(m_dir / "Gorvel.bmp"));
  EXPECT_EQ(ReadAll(m_dir / "Gorvel.plv").substr(0, 9), "1.) \r\n1\r\n");
  EXPECT_EQ(fs::file_size(m_dir / "Gorvel.bmp"), 230454u);
  EXPECT_TRUE(m_platform.m_messages.empty());

  // A later pass finds the seed file and saves nothing.
  const auto written = fs::last_write_time(m_dir / "Gorvel.bmp");
  v.OnFormula(2);
  RenderToEnd(v);
  EXPECT_EQ(fs::last_write_time(m_dir / "Gorvel.bmp"), written);

  m_session.End(m_platform);
  EXPECT_FALSE(fs::exists(m_dir / "Gorvel.tmp"));
  EXPECT_TRUE(fs::exists(m_dir / "Gorvel.plv"));
  EXPECT_TRUE(fs::exists(m_dir / "Gorvel.clr"));
}

TEST_F(Session, TheNextStartShowsTheSeedPictureWithoutRendering) {
  ASSERT_TRUE(m_session.Start(m_platform));
  RunPostedAndRender(NewDocumentView());
  m_session.End(m_platform);

  ASSERT_TRUE(m_session.Start(m_platform));
  EXPECT_EQ(Values().g_strSessionParams, (m_dir / "Gorvel.plv").string());
  m_platform.m_postedCommands.clear();
  CPlovenarView& v = NewDocumentView();
  EXPECT_EQ(v.IsRendering(), 0);
  EXPECT_TRUE(m_platform.m_postedCommands.empty());
  EXPECT_EQ(v.PlanesValid(), 0);
  EXPECT_EQ(v.Params().m_strFormulaTag, "1.) ");
  EXPECT_EQ(v.GetDocument().ImagePath(), (m_dir / "Gorvel.bmp").string());
  EXPECT_EQ(v.GetDocument().Picture().GetSize(), (CSize{320, 240}));
  EXPECT_EQ(v.SizePreset(), 10);
}

TEST_F(Session, AMissingSeedPictureIsReportedAndRenderedAgain) {
  ASSERT_TRUE(m_session.Start(m_platform));
  RunPostedAndRender(NewDocumentView());
  fs::remove(m_dir / "Gorvel.bmp");
  CPlovenarView& v = NewDocumentView();
  ASSERT_FALSE(m_platform.m_messages.empty());
  EXPECT_EQ(m_platform.m_messages.back(), "error opening file: " + (m_dir / "Gorvel.bmp").string() +
                                              " (No such file or directory)");
  EXPECT_EQ(v.IsRendering(), 1);
}

TEST_F(Session, AnExistingColorFileGivesTheColors) {
  std::ofstream(m_dir / "Gorvel.clr") << "10\n20\n30\n1\n1\n1\n";
  ASSERT_TRUE(m_session.Start(m_platform));
  EXPECT_EQ(Values().g_strSessionColors, (m_dir / "Gorvel.clr").string());
  CPlovenarView& v = NewDocumentView();
  EXPECT_EQ(v.Params().m_nStartGreen, 20);
  EXPECT_EQ(v.Params().m_nStepRed, 1);
  EXPECT_EQ(m_platform.m_postedCommands, std::vector<int>{kCommandFormulaBase + 1});
}

TEST_F(Session, AColorFileThatCannotBeCreatedStopsTheStart) {
  ASSERT_TRUE(m_session.Start(m_platform));
  fs::create_directories(m_dir / "Gorvel.clr" / "in-the-way");  // a folder of that name
  CPlovenarView& v = NewDocumentView();
  ASSERT_FALSE(m_platform.m_messages.empty());
  EXPECT_EQ(m_platform.m_messages.back(), "Error, Creating File:Gorvel.clr");
  EXPECT_TRUE(m_platform.m_postedCommands.empty());
  EXPECT_EQ(v.IsRendering(), 0);
}

TEST_F(Session, TheTransferFileMustBeCreatedAndIsRemovedAtExit) {
  fs::create_directories(m_dir / "Gorvel.tmp" / "x");
  EXPECT_FALSE(m_session.Start(m_platform));
  ASSERT_FALSE(m_platform.m_messages.empty());
  EXPECT_EQ(m_platform.m_messages.back(), "Error, Opening File:Gorvel.tmp");
  fs::remove_all(m_dir / "Gorvel.tmp");

  ASSERT_TRUE(m_session.Start(m_platform));
  fs::remove(m_dir / "Gorvel.tmp");
  fs::create_directories(m_dir / "Gorvel.tmp" / "x");  // cannot be removed now
  m_session.End(m_platform);
  ASSERT_FALSE(m_platform.m_messages.empty());
  EXPECT_EQ(m_platform.m_messages.back(),
            "File: " + (m_dir / "Gorvel.tmp").string() + " cannot be removed");
}

// A named pipe under a fixed name is never waited on: in place of the transfer file it
// stops the start with the usual message; in place of a seed file it counts as none.
TEST_F(Session, NamedPipesUnderTheFixedNamesAreNotWaitedOn) {
  ::mkfifo("Gorvel.tmp", 0666);
  {
    const CHangWatchdog watchdog("a start beside a pipe named Gorvel.tmp");
    EXPECT_FALSE(m_session.Start(m_platform));
  }
  EXPECT_EQ(m_platform.m_messages, std::vector<std::string>{"Error, Opening File:Gorvel.tmp"});
  fs::remove("Gorvel.tmp");

  m_platform.m_messages.clear();
  ::mkfifo("Gorvel.plv", 0666);
  ::mkfifo("Gorvel.clr", 0666);
  const CHangWatchdog watchdog("a start beside pipes named Gorvel.plv and Gorvel.clr");
  ASSERT_TRUE(m_session.Start(m_platform));
  EXPECT_EQ(Values().g_strSessionParams, "Gorvel.plv");  // as when absent
  CPlovenarView& v = NewDocumentView();
  EXPECT_EQ(m_platform.m_postedCommands, std::vector<int>{kCommandFormulaBase + 1});
  RunPostedAndRender(v);
  EXPECT_TRUE(m_platform.m_messages.empty());
}

// The session's documents and views: ticks reach only the active document's views, the
// views are asked whether ticks are still needed, a document closes with its last view,
// and every new document turns "New view on zoom" on for all windows.
TEST_F(Session, TicksReachTheActiveDocumentOnly) {
  Values().g_nDefaultWidth = 64;
  Values().g_nDefaultHeight = 48;
  CPlovenarDoc& first = m_session.NewDocument(m_platform);
  CPlovenarDoc& second = m_session.NewDocument(m_platform);
  first.SetImageSize({64, 48});
  second.SetImageSize({64, 48});
  CPlovenarView& a = m_session.NewView(first, m_platform);
  CPlovenarView& b = m_session.NewView(second, m_platform);
  EXPECT_FALSE(m_session.NeedsTicks());
  a.OnFormula(1);
  b.OnFormula(2);
  EXPECT_TRUE(m_session.NeedsTicks());

  for (int i = 0; i < 5; ++i) m_session.Tick(first);
  EXPECT_EQ(CViewSeam::Progress(a).UnitsCommitted(), 5);
  EXPECT_FALSE(CViewSeam::Progress(b).Running());  // its window is not active: it waits
  while (a.NeedsTicks()) m_session.Tick(first);
  EXPECT_TRUE(m_session.NeedsTicks());  // b still has its render ahead

  // A second view of the second document ticks with it; closing the first view keeps
  // the document, closing the last one closes it.
  CPlovenarView& b2 = m_session.NewView(second, m_platform);
  b2.OnFormula(3);
  m_session.Tick(second);
  EXPECT_EQ(CViewSeam::Progress(b).UnitsCommitted(), 1);
  EXPECT_EQ(CViewSeam::Progress(b2).UnitsCommitted(), 1);
  m_session.CloseView(b);
  EXPECT_EQ(m_session.Documents().size(), 2u);
  while (m_session.NeedsTicks()) m_session.Tick(second);
  m_session.CloseView(b2);
  EXPECT_EQ(m_session.Documents().size(), 1u);
  EXPECT_EQ(m_session.Views().size(), 1u);

  Values().g_bNewViewOnZoom = 0;  // as a parameter file with line 38 at 0 leaves it
  m_session.NewDocument(m_platform);
  EXPECT_EQ(Values().g_bNewViewOnZoom, 1);
}

// The window's pool, made as the program makes it, under a mask of 1 and of 2 CPUs as
// taskset sets one: a worker for each CPU the process may use, not for each of the machine.
TEST(SessionPool, HasAWorkerPerUsableCpu) {
  for (int n : {1, 2}) {
    CAffinityMask mask(n);
    if (!mask.Held()) continue;
    CSession session;
    EXPECT_EQ(session.Pool().Threads(), UsableCpus());
    EXPECT_GE(session.Pool().Threads(), 1);
    EXPECT_LE(session.Pool().Threads(), n);
  }
}

}  // namespace
