// Zoom sequences and posters from the command line: every frame and every band is what a
// single render of it gives, whichever range, process or thread count made it.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <map>

#include "batch/batch_options.h"
#include "batch_fixture.h"
#include "persist/text_fields.h"

namespace {

// The end view: kParams at a dendrite at 1e-20, limit 3000, with structure at every depth.
// Its frames cross from doubles into deep arithmetic on the way in.
std::string EndView() {
  std::vector<std::string> lines = SplitLines(kParams);
  lines[4] = "3000";
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text +
         "deep-center-real=-0.100778201608892538072519443522767\n"
         "deep-center-imag=0.9566012382287462968695953736023248\n"
         "deep-magnification=4.67e20\n";
}

// Whether two files hold the same bytes (said so, rather than printing pictures' bytes).
bool SameBytes(const std::string& a, const std::string& b) {
  return fs::exists(a) && fs::exists(b) && ReadAll(a) == ReadAll(b);
}

class Sequences : public BatchRender {
 protected:
  void SetUp() override {
    BatchRender::SetUp();
    WriteAll(P("end.plv"), EndView());
  }
  // A sequence of 6 frames of 48 × 36 from magnification 4.67e5 (a factor of 1000) into
  // folder, with further options.
  int Sequence(const std::string& folder, std::vector<std::string> more = {}) {
    fs::create_directories(m_dir / folder);
    std::vector<std::string> args = {"--zoom-sequence", P("end.plv"), "--frames", "6",
                                     "--zoom-per-frame", "1000", "--size", "48x36",
                                     "--output", (m_dir / folder / "f-%02d.png").string()};
    args.insert(args.end(), more.begin(), more.end());
    std::string err;
    const int code = RunInProcess(args, err);
    EXPECT_TRUE(err.empty()) << err;
    return code;
  }
  std::string Frame(const std::string& folder, int k, const char* ext = "png") const {
    char name[16];
    std::snprintf(name, sizeof name, "f-%02d.%s", k, ext);
    return (m_dir / folder / name).string();
  }
};

TEST_F(Sequences, EachFrameIsASingleRenderOfItsParameterFile) {
  ASSERT_EQ(Sequence("all"), 0);
  std::string err;
  for (int k = 1; k <= 6; ++k) {
    // The frame's parameter file places it: the end view's centre, end / 1000^(6 − k).
    const std::vector<std::string> lines = SplitLines(ReadAll(Frame("all", k, "plv")));
    ASSERT_EQ(lines.size(), 44u) << k;
    EXPECT_EQ(lines[41], "deep-center-real=-0.100778201608892538072519443522767");
    const double m = std::stod(lines[43].substr(lines[43].find('=') + 1));
    EXPECT_NEAR(m / (4.67e20 / std::pow(1000.0, 6 - k)), 1.0, 1e-14) << k;
    // And rendering that file gives the frame's bytes.
    ASSERT_EQ(RunInProcess({"--render", Frame("all", k, "plv"), "--size", "48x36", "--output",
                            P("single.png")},
                           err),
              0)
        << err;
    EXPECT_TRUE(SameBytes(P("single.png"), Frame("all", k))) << k;
  }
  EXPECT_EQ(SplitLines(ReadAll(Frame("all", 6, "plv"))).back(), "deep-magnification=4.67e20");
  // The last frame is the end view itself.
  ASSERT_EQ(
      RunInProcess({"--render", P("end.plv"), "--size", "48x36", "--output", P("view.png")}, err),
      0)
      << err;
  EXPECT_TRUE(SameBytes(P("view.png"), Frame("all", 6)));
  // The frames differ: the zoom moves.
  EXPECT_FALSE(SameBytes(Frame("all", 1), Frame("all", 2)));
}

// With --auto-limit the frames into c = i, whose counts grow with the depth (130 to 158
// at 1e50), raise the limit from --limit's as they go; each frame's file records its
// limit, so a single render of it gives its bytes.
TEST_F(Sequences, AutomaticLimitsRiseFrameByFrameAndTheFilesRecordThem) {
  fs::create_directories(m_dir / "auto");
  std::string err;
  ASSERT_EQ(RunInProcess({"--zoom-sequence", P("end.plv"), "--center", "0", "1",
                          "--magnification", "1e60", "--frames", "13", "--size", "48x36",
                          "--limit", "100", "--auto-limit", "--output",
                          (m_dir / "auto" / "f-%02d.png").string()},
                         err),
            0)
      << err;
  int nLast = 0;
  for (int k = 1; k <= 13; ++k) {
    const int nLimit = std::stoi(SplitLines(ReadAll(Frame("auto", k, "plv")))[4]);
    EXPECT_GE(nLimit, std::max(nLast, 100)) << k;
    nLast = nLimit;
  }
  EXPECT_GT(nLast, 190) << "frame 13, at 1e60, needs more than its counts";
  ASSERT_EQ(RunInProcess({"--render", Frame("auto", 13, "plv"), "--size", "48x36", "--output",
                          P("single.png")},
                         err),
            0)
      << err;
  EXPECT_TRUE(SameBytes(P("single.png"), Frame("auto", 13)));
  // --limit alone sets every frame's, and --render's.
  ASSERT_EQ(RunInProcess({"--render", P("end.plv"), "--size", "48x36", "--limit", "77",
                          "--output", P("l.png")},
                         err),
            0)
      << err;
  EXPECT_EQ(SplitLines(ReadAll(P("l.plv")))[4], "77");
  CBatchOptions o;
  EXPECT_FALSE(ParseBatchOptions({"--render", "a.plv", "--limit", "2000000000"}, o));
  EXPECT_EQ(o.nLimit, 2000000000);
}

// Deep frames close together share their reference orbits, and are still what a single
// render of each gives.
TEST_F(Sequences, FramesSharingAReferenceAreSingleRenders) {
  ASSERT_EQ(Sequence("near", {"--frames", "3", "--zoom-per-frame", "1.01"}), 0);
  std::string err;
  for (int k = 1; k <= 3; ++k) {
    ASSERT_EQ(RunInProcess({"--render", Frame("near", k, "plv"), "--size", "48x36", "--output",
                            P("single.png")},
                           err),
              0)
        << err;
    EXPECT_TRUE(SameBytes(P("single.png"), Frame("near", k))) << k;
  }
}

TEST_F(Sequences, ARangeOnOtherThreadsGivesTheSameFrames) {
  ASSERT_EQ(Sequence("all", {"--threads", "1"}), 0);
  ASSERT_EQ(Sequence("part", {"--range", "3-5", "--threads", "3"}), 0);
  for (int k = 1; k <= 6; ++k) {
    const bool bInRange = k >= 3 && k <= 5;
    EXPECT_EQ(fs::exists(Frame("part", k)), bInRange) << k;
    if (!bInRange) continue;
    EXPECT_TRUE(SameBytes(Frame("part", k), Frame("all", k))) << k;
    EXPECT_TRUE(SameBytes(Frame("part", k, "plv"), Frame("all", k, "plv"))) << k;
  }
  // The first frame's magnification given instead of the factor: the same sequence.
  ASSERT_EQ(Sequence("start", {"--range", "2-2"}), 0);
  std::string err;
  fs::create_directories(m_dir / "start2");
  ASSERT_EQ(RunInProcess({"--zoom-sequence", P("end.plv"), "--frames", "6",
                          "--start-magnification", "4.67e5", "--size", "48x36", "--range", "2-2",
                          "--output", (m_dir / "start2" / "f-%02d.png").string()},
                         err),
            0)
      << err;
  EXPECT_TRUE(SameBytes(Frame("start2", 2), Frame("all", 2)));
}

// --skip-existing renders again what is missing, cut short or of another sequence, and
// leaves whole frames untouched.
TEST_F(Sequences, SkipExistingRendersOnlyWhatIsNotComplete) {
  ASSERT_EQ(Sequence("all"), 0);
  std::map<std::string, std::string> before;
  const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24);
  for (int k = 1; k <= 6; ++k) {
    for (const char* ext : {"png", "plv"}) {
      before[Frame("all", k, ext)] = ReadAll(Frame("all", k, ext));
      fs::last_write_time(Frame("all", k, ext), old);
    }
  }
  const std::string png2 = before[Frame("all", 2)];
  WriteAll(Frame("all", 2), png2.substr(0, png2.size() - 12));  // without its end
  fs::remove(Frame("all", 4));                                     // missing
  fs::remove(Frame("all", 5, "plv"));                              // picture without parameters
  ASSERT_EQ(Sequence("all", {"--skip-existing"}), 0);
  for (const auto& [path, bytes] : before) {
    EXPECT_TRUE(ReadAll(path) == bytes) << path;
    const bool bRedone = path == Frame("all", 2) || path == Frame("all", 2, "plv") ||
                         path == Frame("all", 4) || path == Frame("all", 4, "plv") ||
                         path == Frame("all", 5) || path == Frame("all", 5, "plv");
    EXPECT_EQ(fs::last_write_time(path) != old, bRedone) << path;
  }
  // Frames of another sequence in the folder are not this one's.
  ASSERT_EQ(Sequence("all", {"--skip-existing", "--frames", "7"}), 0);
  for (int k = 1; k <= 7; ++k) EXPECT_NE(fs::last_write_time(Frame("all", k)), old) << k;
}

// A band (or any picture) is kept only while it is what the render would give: other
// colours or another place render it again.
TEST_F(Sequences, SkipExistingKeepsABandOnlyWithItsParameters) {
  WriteAll(P("c.clr"), "0\n0\n0\n1\n1\n1\n");
  const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24);
  const std::vector<std::string> band = {"--render", P("end.plv"), "--size", "64x44", "--tile",
                                         "2/3", "--skip-existing", "--output", P("band.png")};
  auto run = [&](std::vector<std::string> more) {
    std::vector<std::string> args = band;
    args.insert(args.end(), more.begin(), more.end());
    std::string err;
    EXPECT_EQ(RunInProcess(args, err), 0) << err;
    const bool bRendered = fs::last_write_time(P("band.png")) != old;
    fs::last_write_time(P("band.png"), old);
    return bRendered;
  };
  EXPECT_TRUE(run({}));
  EXPECT_FALSE(run({}));
  EXPECT_TRUE(run({"--colors", P("c.clr")}));
  EXPECT_FALSE(run({"--colors", P("c.clr")}));
  EXPECT_TRUE(run({"--colors", P("c.clr"), "--magnification", "3e9"}));
}

// Bands of uneven heights, whole pictures in column passes and row by row, doubles and
// deep: the joined bands are the picture rendered whole, its parameter file as well
// where the whole picture also goes row by row.
TEST_F(Sequences, BandsJoinedAreThePictureRenderedWhole) {
  const struct {
    const char* size;
    const char* magnification;
    int nBands;
    bool bSameParameters;
  } cases[] = {{"64x44", "2", 3, false}, {"48x36", "4.67e20", 5, false},
               {"1028x1028", "1e3", 3, true}, {"1028x1028", "2e15", 7, true}};
  for (const auto& c : cases) {
    std::string err;
    ASSERT_EQ(RunInProcess({"--render", P("end.plv"), "--size", c.size, "--magnification",
                            c.magnification, "--output", P("whole.png")},
                           err),
              0)
        << err;
    std::vector<std::string> args = {"--join"};
    for (int i = 1; i <= c.nBands; ++i) {
      const std::string band = P("band") + std::to_string(i) + ".png";
      ASSERT_EQ(RunInProcess({"--render", P("end.plv"), "--size", c.size, "--magnification",
                              c.magnification, "--tile",
                              std::to_string(i) + "/" + std::to_string(c.nBands), "--output",
                              band},
                             err),
                0)
          << err;
      args.push_back(band);
    }
    args.insert(args.end(), {"--output", P("poster.png")});
    ASSERT_EQ(RunInProcess(args, err), 0) << err;
    EXPECT_TRUE(SameBytes(P("poster.png"), P("whole.png"))) << c.size << " " << c.nBands;
    if (c.bSameParameters) {
      EXPECT_TRUE(SameBytes(P("poster.plv"), P("whole.plv")));
    }
  }
  // Wider than a whole picture may be, in bands: accepted.
  std::string err;
  EXPECT_EQ(RunInProcess({"--render", P("m.plv"), "--size", "40000x8", "--tile", "2/2",
                          "--output", P("wide.png")},
                         err),
            0)
      << err;
  // Bands of different pictures do not join, and nothing is written.
  fs::remove(P("poster.png"));
  fs::remove(P("poster.plv"));
  EXPECT_EQ(RunInProcess({"--join", P("band1.png"), P("wide.png"), "--output", P("poster.png")},
                         err),
            1);
  EXPECT_NE(err.find("wide.png: its width 40000 differs from the first band's 1028"),
            std::string::npos)
      << err;
  EXPECT_FALSE(fs::exists(P("poster.png")));
  EXPECT_FALSE(fs::exists(P("poster.plv")));
}

TEST_F(Sequences, UsageErrorsWriteNothing) {
  const std::string end = P("end.plv"), out = P("f-%03d.png");
  const std::vector<std::string> seq = {"--zoom-sequence", end, "--frames", "6"};
  auto with = [&](std::vector<std::string> more) {
    std::vector<std::string> args = seq;
    args.insert(args.end(), more.begin(), more.end());
    return args;
  };
  const std::vector<std::vector<std::string>> cases = {
      with({"--output", out, "--range", "0-3"}),
      with({"--output", out, "--range", "4-3"}),
      with({"--output", out, "--range", "5-7"}),
      with({"--output", out, "--range", "3"}),
      with({"--output", out, "--range", "-3"}),
      with({"--output", out, "--zoom-per-frame", "0"}),
      with({"--output", out, "--zoom-per-frame", "-1.05"}),
      with({"--output", out, "--zoom-per-frame", "1.05x"}),
      with({"--output", out, "--zoom-per-frame", "1.05", "--start-magnification", "1"}),
      with({"--output", out, "--start-magnification", "0"}),
      with({"--output", out, "--start-magnification", "1e-400"}),  // frame 1 below 1e-300
      with({"--output", P("frame.png")}),
      with({"--output", P("f-%s.png")}),
      with({"--output", P("f-%d-%d.png")}),
      with({"--output", P("f-%5d.png")}),
      with({"--output", P("f-%d.jpg")}),
      with({}),
      {"--zoom-sequence", end, "--output", out},
      {"--zoom-sequence", end, "--frames", "0", "--output", out},
      {"--render", end, "--range", "1-2"},
      {"--render", end, "--frames", "3"},
      {"--render", end, "--tile", "0/3"},
      {"--render", end, "--tile", "4/3"},
      {"--render", end, "--tile", "3"},
      {"--render", end, "--size", "64x8", "--tile", "1/9"},
      {"--render", end, "--size", "40000x40000", "--tile", "1/1"},
      {"--render", end, "--size", "40000x8"},
      {"--render", end, "--tile", "1/2", "--operator", "blur"},
      {"--open", P("x.png"), "--tile", "1/2", "--output", P("o.png")},
      {"--join", "--output", P("poster.png")},
      {"--join", P("a.png"), "--output", P("poster.bmp")},
      {"--join", P("a.png"), "--size", "64x48", "--output", P("poster.png")},
      {"--render", end, P("a.png")},
      {"--render", end, "--limit", "0"},
      {"--render", end, "--limit", "12x"},
      {"--render", end, "--limit", "2000000001"},
      {"--render", end, "--limit", "99999999999"},
      {"--render", end, "--limit"},
      {"--render", end, "--auto-limit"},
      {"--open", P("x.png"), "--limit", "500", "--output", P("o.png")},
      {"--join", P("a.png"), "--limit", "500", "--output", P("poster.png")},
  };
  for (const auto& args : cases) {
    std::string err;
    std::string shown;
    for (const std::string& a : args) shown += a + " ";
    EXPECT_EQ(RunInProcess(args, err), 2) << shown;
    EXPECT_NE(err.find("Try 'plovenar --help'."), std::string::npos) << shown << err;
  }
  EXPECT_EQ(ListFolder(), (std::vector<std::string>{"end.plv", "m.plv", "work"}));
  std::string err;
  EXPECT_EQ(RunInProcess({"--zoom-sequence", end, "--frames", "6", "--output", P("frame.png")},
                         err),
            2);
  EXPECT_EQ(err.substr(0, err.find('\n')),
            "plovenar: bad output pattern \"" + P("frame.png") +
                "\": a zoom sequence names its frames with one %d or %05d, as in "
                "DIR/frame-%05d.png");
}

TEST(FramePaths, TheNumberTakesTheConversionsPlace) {
  const struct {
    const char* pattern;
    int k;
    const char* path;
  } cases[] = {{"f-%05d.png", 42, "f-00042.png"}, {"%d.bmp", 7, "7.bmp"},
               {"a/%003d.png", 5, "a/005.png"},     {"100%%-%02d.png", 123, "100%-123.png"},
               {"x%d%%.png", 1, "x1%.png"}};
  for (const auto& c : cases) EXPECT_EQ(FramePath(c.pattern, c.k), c.path) << c.pattern;
}

}  // namespace
