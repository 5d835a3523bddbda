// plovenar --render: the real program, and its command line in-process.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>

#include "batch/batch_options.h"
#include "batch_fixture.h"
#include "batch/batch_render.h"
#include "batch/console_platform.h"
#include "image/image_buffer.h"
#include "persist/text_fields.h"
#include "compute/formula_library.h"
#include "support/hang_watchdog.h"
#include "support/special_files.h"

namespace {

// The options and their help come from one table: every option --help lists is read, and
// each line of its help stands in the column the others do.
TEST(BatchOptions, EveryOptionTheHelpListsIsReadAndItsLinesAlign) {
  // Reads the help text as a user sees it and feeds each option name found there back to the
  // parser, so a name that is listed but not read fails here. A line that starts with two spaces
  // and dashes opens an option; other indented lines carry on the help of the option above.
  std::istringstream lines(BatchUsage());
  std::vector<std::string> listed;
  bool bOptions = false;  // past the usage lines, in the lists of options
  for (std::string line; std::getline(lines, line);) {
    if (line == "Options:") bOptions = true;
    if (!bOptions) continue;
    if (line.rfind("  --", 0) == 0) {
      // The name runs from column 2 to the next space: "  --size WxH" gives "--size". With no
      // space after the name the count is huge and substr stops at the end of the line.
      const std::string name = line.substr(2, line.find(' ', 2) - 2);
      listed.push_back(name);
      CBatchOptions o;
      // The option is given alone, without any value it takes, so other errors are accepted here;
      // only "unknown option" means the parser does not have it.
      const auto error = ParseBatchOptions({name}, o);
      EXPECT_TRUE(!error || error->find("unknown option") == std::string::npos) << name;
      // A synopsis that leaves room has its help beside it, from column 22.
      if (const std::size_t gap = line.find("  ", 2); gap != std::string::npos) {
        // The search starts past the indent, so the first double space found is the gap between
        // synopsis and help; a line without one has its help on the following lines.
        EXPECT_EQ(line.find_first_not_of(' ', gap), 22u) << line;
      }
    } else if (line.rfind("  ", 0) == 0) {
      EXPECT_EQ(line.find_first_not_of(' '), 22u) << line;
    }
  }
  // The comparison covers order and repeats: --output stands twice because the help lists it
  // twice. An option added to the help has to be added here at the same place.
  EXPECT_EQ(listed, (std::vector<std::string>{
                        "--size", "--output", "--colors", "--center", "--magnification",
                        "--limit", "--operator", "--contour", "--anti-alias", "--threads",
                        "--skip-existing", "--help", "--version", "--frames", "--output",
                        "--zoom-per-frame", "--start-magnification", "--range", "--auto-limit",
                        "--tile", "--join"}));
  CBatchOptions shortHelp;
  // The short form does not begin with two dashes, so the loop above cannot meet it and it is
  // checked by itself. No value in the result means no error.
  EXPECT_EQ(ParseBatchOptions({"-h"}, shortHelp), std::nullopt);
  EXPECT_TRUE(shortHelp.bHelp);
}

TEST_F(BatchRender, TheProgramRendersAParameterFileWithoutADisplay) {
  const std::string params = (m_dir / "m.plv").string();
  const std::string out = (m_dir / "out" ).string();
  // The folder has to exist beforehand: an output into a missing folder is an error, as the cases
  // of ErrorsNameTheFileAndTheReasonAndWriteNothing show.
  fs::create_directories(out);
  ASSERT_EQ(RunProgram("--render '" + params + "' --size 64x48 --output '" + out + "/pic.bmp'"),
            0)
      << Stderr();
  // A BMP has 54 bytes of headers, then three bytes a pixel. Rows are padded to a multiple of 4
  // bytes, and 64 * 3 = 192 already is one, so the size is 54 + 9216 = 9270 with no padding to
  // add.
  EXPECT_EQ(fs::file_size(fs::path(out) / "pic.bmp"), 54u + 64 * 48 * 3);
  std::ifstream plv(fs::path(out) / "pic.plv");
  std::string line1, line2;
  std::getline(plv, line1);
  std::getline(plv, line2);
  // getline splits at the newline only, so the carriage return left at the end shows that the
  // companion is written with CRLF line ends.
  EXPECT_EQ(line1, "1.) \r");
  EXPECT_EQ(line2, "1\r");
  EXPECT_TRUE(fs::is_empty(m_dir / "work"));  // nothing written into the current directory
  EXPECT_TRUE(Stderr().empty());              // no progress bar without a terminal

  // A PNG output: the same picture, with its companion beside it.
  ASSERT_EQ(RunProgram("--render '" + params + "' --size 64x48 --output '" + out + "/pic.png'"),
            0)
      << Stderr();
  std::ifstream png(fs::path(out) / "pic.png", std::ios::binary);
  char signature[8] = {};
  png.read(signature, 8);
  // A PNG signature starts with a byte that is not text; the three letters follow it at offset 1.
  EXPECT_EQ(std::string(signature + 1, 3), "PNG");
  EXPECT_TRUE(fs::exists(fs::path(out) / "pic.plv"));
  {
    CConsolePlatform platform;
    CImageBuffer fromPng, fromBmp;
    ASSERT_EQ(fromPng.ReadPicture(out + "/pic.png"), 1);
    // pic.bmp is still there from the first run, because the PNG run replaces only pic.png and the
    // companion that both share.
    ASSERT_EQ(fromBmp.ReadPicture(out + "/pic.bmp"), 1);
    EXPECT_EQ(std::memcmp(fromPng.GetBits(), fromBmp.GetBits(), 64 * 48 * 3), 0);
  }

  // Without --output the picture goes beside the parameter file, which stays as it was.
  ASSERT_EQ(RunProgram("--render '" + params + "' --size 32x24 --anti-alias"), 0) << Stderr();
  // Anti-aliasing halves each side, so 32x24 is written as 16x12: 54 + 576 = 630 bytes.
  EXPECT_EQ(fs::file_size(m_dir / "m.bmp"), 54u + 16 * 12 * 3);
  // The companion of m.bmp would be m.plv, which is the input itself, so this run must leave that
  // file byte for byte as it was.
  EXPECT_EQ(ReadAll(params), kParams);
  EXPECT_TRUE(fs::is_empty(m_dir / "work"));
}

// Status 2 means the command line itself is wrong, status 1 that a file or the render failed.
// These cases have to be turned down with nothing written, which the folder listing after the loop
// checks.
TEST_F(BatchRender, UsageErrorsExitWithTwo) {
  const std::string params = P("m.plv");
  // The sizes sit around the limits (3 is one below the least side of 4, 32004 is above 32000) or
  // use forms a lenient number reader would take: a sign, a leading space, a third factor, or a
  // negative number that wraps to 1 in 64 bits. The centres include a hexadecimal float and an
  // exponent without digits. "ab" is shorter than any extension, and ".bmp" is an extension with
  // no name before it.
  const std::vector<std::vector<std::string>> cases = {
      {"--render", params, "--size", "0x10"},
      {"--render", params, "--size", "1x1"},
      {"--render", params, "--size", "3x8"},
      {"--render", params, "--size", "32004x8"},
      {"--render", params, "--size", "-18446744073709551615x8"},
      {"--render", params, "--size", "+8x+8"},
      {"--render", params, "--size", "64x48x2"},
      {"--render", params, "--size", " 64x48"},
      {"--render", params, "--operator", "glow"},
      {"--render", params, "--threads", "0"},
      {"--render", params, "--output", P("x.jpeg")},
      {"--render", params, "--output", P("sub/x")},
      {"--render", params, "--output", "ab"},
      {"--render", params, "--output", P(".bmp")},
      {"--size", "64x48"},
      {"--render"},
      {"--frobnicate"},
      {"--render", params, "--open", P("m.bmp"), "--output", P("o.bmp")},
      {"--open", P("m.bmp")},
      {"--open", P("m.bmp"), "--size", "64x48", "--output", P("o.bmp")},
      {"--render", params, "--center", "-0.5"},
      {"--render", params, "--center", "-0.5", "0.1x"},
      {"--render", params, "--center", "0x1p3", "0"},
      {"--render", params, "--center", "1e", "0"},
      {"--render", params, "--magnification", "0"},
      {"--render", params, "--magnification", "-1e1000"},
      {"--render", params, "--magnification", "1e-400"},
      {"--render", params, "--magnification", "1e9999999999"},
      {"--render", params, "--magnification", "inf"},
      {"--open", P("m.bmp"), "--magnification", "1e30", "--output", P("o.bmp")},
  };
  for (const auto& args : cases) {
    std::string err;
    EXPECT_EQ(RunInProcess(args, err), 2) << args.back();
    // The hint to --help has to follow each of these errors, whatever the first line says.
    EXPECT_NE(err.find("Try 'plovenar --help'."), std::string::npos) << err;
  }
  std::string err;
  EXPECT_EQ(RunInProcess({"--render", params, "--size", "1x1"}, err), 2);
  // Only the first line is compared, since the hint comes after it. The text names both upper
  // limits because --tile allows a larger whole picture.
  EXPECT_EQ(err.substr(0, err.find('\n')),
            "plovenar: bad size \"1x1\": expected WxH, each a number from 4 to 32000 (to "
            "1000000 with --tile)");
  EXPECT_EQ(RunInProcess({"--render", params, "--output", "pic.jpeg"}, err), 2);
  EXPECT_EQ(err.substr(0, err.find('\n')),
            "plovenar: bad output \"pic.jpeg\": a picture's name ends in .bmp or .png");
  // The parameter file and the empty work folder are the fixture's own, so any other name here
  // would be a file that a refused command left behind.
  EXPECT_EQ(ListFolder(), (std::vector<std::string>{"m.plv", "work"}));

  // Help is asked for, not an error: it goes to standard output.
  EXPECT_EQ(RunInProcess({"--help"}, err), 0);
  EXPECT_TRUE(err.empty());
  // m_out holds the standard output of the last in-process run, so it has to be looked at before
  // the next call.
  EXPECT_NE(m_out.find("Usage: plovenar --render PARAMS.plv"), std::string::npos);
  EXPECT_EQ(RunInProcess({"--version"}, err), 0);
  EXPECT_TRUE(err.empty());
  EXPECT_NE(m_out.find(VersionText()), std::string::npos);
  EXPECT_EQ(VersionText().rfind("plovenar ", 0), 0u);
}

// A magnification beyond what a picture can have is refused wherever it comes from (the
// options, the parameter file's deep lines), for a picture as for a zoom sequence, and
// nothing is written.
TEST_F(BatchRender, AMagnificationBeyondTheRangeIsRefusedWhereverItComesFrom) {
  const std::string params = P("m.plv"), deep = P("deep.plv"), frames = P("f-%d.png");
  // The deep lines go after the 41 numbered ones. The file is well formed and only its
  // magnification is out of range, so the refusal can come from nothing else.
  WriteAll(deep, std::string(kParams) +
                     "deep-center-real=-0.75\ndeep-center-imag=0\ndeep-magnification=1e999999999\n");
  // Builds the message for a value given as an option; a value from the file gets the other
  // wording, which names the file and the line's key.
  const auto bad = [](const char* m) {
    return "plovenar: bad magnification \"" + std::string(m) +
           "\": expected a number from 1e-300 to below 1e1000000 such as 2.5e1000";
  };
  const std::string file = "plovenar: Not a parameter file: " + deep +
                           " (deep-magnification: 1e999999999 is beyond what a picture can "
                           "have, from 1e-300 to below 1e1000000)";
  // An option out of range is a usage error with status 2, while the same value inside the file is
  // a file error with status 1. The range includes 1e-300 and excludes 1e1000000, so 5e-301 and
  // 1e1000000 are the values just outside it.
  const struct {
    std::vector<std::string> args;
    int nCode;
    std::string message;  // the first line written
  } cases[] = {
      {{"--render", params, "--magnification", "1e999999999", "--output", P("x.bmp")}, 2,
       bad("1e999999999")},
      {{"--render", params, "--magnification", "1e1000000", "--output", P("x.bmp")}, 2,
       bad("1e1000000")},
      {{"--render", params, "--magnification", "5e-301", "--output", P("x.bmp")}, 2,
       bad("5e-301")},
      {{"--zoom-sequence", params, "--frames", "3", "--magnification", "1e999999999",
        "--output", frames},
       2, bad("1e999999999")},
      {{"--zoom-sequence", params, "--frames", "3", "--start-magnification", "1e999999999",
        "--output", frames},
       2, bad("1e999999999")},
      {{"--render", deep, "--output", P("x.bmp")}, 1, file},
      {{"--zoom-sequence", deep, "--frames", "3", "--output", frames}, 1, file},
  };
  for (const auto& c : cases) {
    std::string err;
    EXPECT_EQ(RunInProcess(c.args, err), c.nCode) << c.args[0] << " " << c.args[3];
    // Just the first line is compared: a usage error adds the hint to --help, a file error does
    // not.
    EXPECT_EQ(err.substr(0, err.find('\n')), c.message);
  }
  EXPECT_EQ(ListFolder(), (std::vector<std::string>{"deep.plv", "m.plv", "work"}));
}

// --center and --magnification take the place to any depth; the parameter file written
// beside the picture carries it after line 41, and rendering that file again gives the
// same picture.
TEST_F(BatchRender, TheCentreAndMagnificationGoToAnyDepth) {
  std::vector<std::string> base = SplitLines(kParams);
  base[4] = "3000";  // the iteration limit
  std::string text;
  for (const std::string& line : base) text += line + "\n";
  WriteAll(P("limit.plv"), text);
  const std::string params = P("limit.plv");
  std::string err;
  // At a magnification of 2.5e60 neighbouring pixels differ only after some sixty decimals, while
  // a double holds about 17 digits. The centre therefore has more than seventy and has to be
  // carried as text or in a wider number.
  const std::string re = "-0.1007782016088925380723809917792249106483502433186967805860114719833828761";
  const std::string im = "0.95660123822874629686995473725133644781617499071005518418110797008039456040";
  ASSERT_EQ(RunInProcess({"--render", params, "--size", "64x48", "--center", re, im,
                          "--magnification", "2.5e60", "--output", P("deep.png")},
                         err),
            0)
      << err;
  const std::vector<std::string> lines = SplitLines(ReadAll(P("deep.plv")));
  // The 41 numbered lines and the three deep ones; index 41 is thus the first line after the
  // numbered part.
  ASSERT_EQ(lines.size(), 44u);
  // The digits must come back exactly as given, because a centre shortened on the way would move
  // the second render to another place.
  EXPECT_EQ(lines[41], "deep-center-real=" + re);
  EXPECT_EQ(lines[42], "deep-center-imag=" + im);
  EXPECT_EQ(lines[43], "deep-magnification=2.5e60");
  // The window lines hold the nearest doubles: the centre.
  EXPECT_NEAR(std::stod(lines[20]), std::stod(re), 1e-16);
  // No place is given this time, so it can come only from the deep lines of the written file.
  ASSERT_EQ(RunInProcess({"--render", P("deep.plv"), "--size", "64x48", "--output", P("again.png")},
                         err),
            0)
      << err;
  CImageBuffer first, again;
  ASSERT_EQ(first.ReadPicture(P("deep.png")), 1);
  ASSERT_EQ(again.ReadPicture(P("again.png")), 1);
  EXPECT_EQ(std::memcmp(first.GetBits(), again.GetBits(), 64 * 48 * 3), 0);
  // Sharp: the picture has structure, not one colour or blocks of one.
  std::vector<std::uint32_t> colours;
  for (int i = 0; i < 64 * 48; ++i) {
    const std::uint8_t* p = first.GetBits() + 3 * i;
    // Packs the three bytes of a pixel into one integer, so that whole colours can be sorted and
    // compared.
    colours.push_back(p[0] | p[1] << 8 | p[2] << 16);
  }
  std::sort(colours.begin(), colours.end());
  // unique drops only neighbouring repeats, which is why the colours are sorted first; the
  // distance to its result is then the number of different colours.
  EXPECT_GT(std::unique(colours.begin(), colours.end()) - colours.begin(), 20);
}

TEST_F(BatchRender, ErrorsNameTheFileAndTheReasonAndWriteNothing) {
  const std::string params = P("m.plv");
  WriteAll(P("c.clr"), "0\n0\n0\n1\n1\n1\n");
  WriteAll(P("f75.plv"), std::string(kParams).replace(5, 1, "75"));
  WriteAll(P("inf.plv"),
           std::string(kParams).replace(std::string(kParams).find("\n0\n0.375"), 2, "\ninf"));
  WriteAll(P("flat.plv"),
           std::string(kParams).replace(std::string(kParams).find("-0.375"), 6, "0.375"));
  // This picture serves twice: as a picture given where a text file is expected, and as a finished
  // output whose bytes must be the same after all the failures. The run also leaves stderr.txt,
  // which the last listing counts.
  ASSERT_EQ(RunProgram("--render '" + params + "' --size 16x12 --output '" + P("pic.bmp") + "'"),
            0);
  const std::string picture = ReadAll(P("pic.bmp"));
  const std::string companion = ReadAll(P("pic.plv"));
  WriteAll(P("zeros.plv"), std::string(4096, '\0'));
  fs::create_directory(m_dir / "folder.bmp");
  fs::create_directory(m_dir / "d");
  // A folder in the place of the companion: the picture d/q.bmp could be written but its parameter
  // file could not, and the error has to name the latter.
  fs::create_directory(m_dir / "d" / "q.plv");
  // An empty message marks a command that must succeed; the loop handles it apart.
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"--render", P("missing.plv")},
       "cannot read " + P("missing.plv") + ": No such file or directory"},
      {{"--render", P("d")}, "cannot read " + P("d") + ": Is a directory"},
      {{"--render", params, "--colors", P("nope.clr")},
       "cannot read " + P("nope.clr") + ": No such file or directory"},
      {{"--render", P("pic.bmp")},
       "Not a parameter file: " + P("pic.bmp") + " (it is a BMP picture)"},
      {{"--render", P("pic.bmp"), "--output", P("x.bmp")},
       "Not a parameter file: " + P("pic.bmp") + " (it is a BMP picture)"},
      {{"--render", P("zeros.plv"), "--output", P("x.bmp")},
       "Not a parameter file: " + P("zeros.plv") + " (it holds binary data)"},
      {{"--render", "/dev/zero", "--output", P("x.bmp")},
       "cannot read /dev/zero: Is a device, not a file"},
      {{"--render", params, "--colors", P("pic.bmp"), "--output", P("x.bmp")},
       "Not a color file: " + P("pic.bmp") + " (it is a BMP picture)"},
      {{"--render", params, "--output", P("m.bmp")},
       "will not replace the input " + params + " with the output " + params +
           " (the parameter file of " + P("m.bmp") + ")"},
      {{"--render", params, "--colors", P("c.clr"), "--output", P("c.bmp")}, ""},
      {{"--render", params, "--output", P("no/such/x.bmp")},
       "cannot write " + P("no/such/x.bmp") + ": No such file or directory"},
      {{"--render", params, "--output", P("folder.bmp")},
       "cannot write " + P("folder.bmp") + ": Is a directory"},
      {{"--render", params, "--output", P("d/q.bmp")},
       "cannot write " + P("d/q.plv") + ": Is a directory"},
      {{"--render", P("f75.plv"), "--output", P("x.bmp")},
       P("f75.plv") + " line 2: formula 75 is outside 1..60"},
      {{"--render", P("inf.plv"), "--output", P("x.bmp")},
       P("inf.plv") + " line 15: inf is not a finite number"},
      {{"--render", P("flat.plv"), "--output", P("x.bmp")},
       P("flat.plv") + " lines 14 and 16: the window has no height"},
  };
  for (const auto& c : cases) {
    std::string err;
    if (c.message.empty()) {
      // The companion of c.bmp is c.plv, not the colour file c.clr: allowed.
      EXPECT_EQ(RunInProcess(c.args, err), 0) << err;
      // The successful case's files are taken away again, so that the last listing shows only what
      // the failing commands left.
      fs::remove(m_dir / "c.bmp");
      fs::remove(m_dir / "c.plv");
      continue;
    }
    EXPECT_EQ(RunInProcess(c.args, err), 1) << c.args[1];
    // The whole of the error output is compared, so a second message or a hint to --help would
    // fail too.
    EXPECT_EQ(err, "plovenar: " + c.message + "\n");
  }
  EXPECT_EQ(ReadAll(P("pic.bmp")), picture);
  EXPECT_EQ(ReadAll(P("pic.plv")), companion);
  EXPECT_EQ(ReadAll(params), kParams);
  EXPECT_EQ(ListFolder(),
            (std::vector<std::string>{"c.clr", "d", "f75.plv", "flat.plv", "folder.bmp", "inf.plv",
                                      "m.plv", "pic.bmp", "pic.plv", "stderr.txt", "work",
                                      "zeros.plv"}));
}

// A pipe, a folder, a socket or a device as any input is refused before it is read, with
// the reason; nothing waits on it and nothing is written.
TEST_F(BatchRender, InputsThatAreNotRegularFilesAreRefused) {
  const std::string params = P("m.plv");
  // Each entry puts the special file in the place of another input. The extensions differ so that
  // the files made for one entry do not collide with another's in the shared folder. %s and %r are
  // markers this test replaces itself with the path and the reason; they are not printf formats.
  const struct {
    const char* ext;
    std::function<std::vector<std::string>(const std::string&)> args;
    const char* message;  // %s: the input
  } options[] = {
      {".plv", [](const std::string& in) { return std::vector<std::string>{"--render", in}; },
       "cannot read %s: %r"},
      {".clr",
       [&](const std::string& in) {
         return std::vector<std::string>{"--render", params, "--colors", in, "--output",
                                         P("x.bmp")};
       },
       "cannot read %s: %r"},
      {".bmp",
       [&](const std::string& in) {
         return std::vector<std::string>{"--open", in, "--output", P("x.png")};
       },
       "cannot read %s: %r"},
      {".end.plv",
       [&](const std::string& in) {
         return std::vector<std::string>{"--zoom-sequence", in, "--frames", "2", "--output",
                                         P("f-%02d.png")};
       },
       "cannot read %s: %r"},
      {".png",
       [&](const std::string& in) {
         return std::vector<std::string>{"--join", in, "--output", P("poster.png")};
       },
       "cannot join the bands: %s: it cannot be opened (%r)"},
  };
  for (const auto& option : options) {
    for (const CSpecialFile& c : MakeSpecialFiles(m_dir, option.ext)) {
      const std::vector<std::string> args = option.args(c.path);
      std::string err;
      {
        // The watchdog lives only in this block, so it covers the one call that could block on a
        // pipe without a writer, and not the checks after it.
        const CHangWatchdog watchdog("plovenar " + args[0] + " " + c.path);
        EXPECT_EQ(RunInProcess(args, err), 1) << c.path;
      }
      std::string expected = option.message;
      expected.replace(expected.find("%s"), 2, c.path);
      expected.replace(expected.find("%r"), 2, c.why);
      EXPECT_EQ(err, "plovenar: " + expected + "\n");
    }
  }
  // The program itself, as a user runs it.
  {
    const CHangWatchdog watchdog("the program on a named pipe");
    // pipe.plv is still there from the first entry of the loop. With no --output the picture would
    // go to pipe.bmp, itself a named pipe made for the --open entry.
    EXPECT_EQ(RunProgram("--render '" + P("pipe.plv") + "'"), 1);
  }
  EXPECT_EQ(Stderr(), "plovenar: cannot read " + P("pipe.plv") + ": Is a named pipe, not a file\n");
  for (const char* out : {"x.bmp", "x.png", "f-01.png", "poster.png", "poster.plv"}) {
    EXPECT_FALSE(fs::exists(P(out))) << out;
  }
  EXPECT_TRUE(fs::is_fifo(P("pipe.bmp")));  // not replaced by the render of pipe.plv
  EXPECT_EQ(ReadAll(params), kParams);
}

TEST_F(BatchRender, AWarningLeavesThePictureWritten) {
  // Filter 33 without a fractal-dimension variant: the window says "FD Error" and renders.
  std::string text = kParams;
  text.replace(text.find("\n1e-11\n0\n"), 9, "\n1e-11\n33\n");
  WriteAll(P("fd.plv"), text);
  std::string err;
  // A warning does not change the exit status: 0 here, with the text on the error output.
  ASSERT_EQ(RunInProcess({"--render", P("fd.plv"), "--size", "16x12"}, err), 0);
  EXPECT_EQ(err,
            "plovenar: warning: FD Error: line 40 (fractal-dimension variant) is 0; filter 33 "
            "needs a variant from 1 to 10, so its pixels take their iteration count\n");
  EXPECT_TRUE(fs::exists(m_dir / "fd.bmp"));
  // The companion of fd.bmp has the name of the input, which must not be rewritten even though the
  // render gave a warning.
  EXPECT_EQ(ReadAll(P("fd.plv")), text);
}

// A picture there is no memory for stops the render with an error that names its size,
// and nothing is written. (The sanitizers' shadow memory needs more room than the limit.)
TEST_F(BatchRender, APictureThatCannotBeMadeIsAnErrorNamingItsSize) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "needs an address-space limit the sanitizers cannot run under";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
  // The feature test stands in an #if of its own, because a compiler without __has_feature could
  // not parse the call in the same condition as the defined check.
  GTEST_SKIP() << "needs an address-space limit the sanitizers cannot run under";
#endif
#endif
  // The limit is counted in KiB and set in the shell that starts the program, so the test's own
  // process keeps its memory. The pixels alone need 32000 * 32000 * 3 bytes, which is 3000000 KiB
  // or twice the limit.
  ASSERT_EQ(RunProgram("--render '" + P("m.plv") + "' --size 32000x32000 --output '" +
                           P("big.png") + "'",
                       "ulimit -v 1500000 && "),
            1);
  EXPECT_EQ(Stderr(),
            "plovenar: a picture of 32000x32000 cannot be made: not enough memory\n");
  EXPECT_FALSE(fs::exists(P("big.png")));
  EXPECT_FALSE(fs::exists(P("big.plv")));
}

// Two ways for a save to break off, a write that fails and a signal; after each, the folder must
// hold neither the picture nor a temporary file.
TEST_F(BatchRender, InterruptedSavesLeaveNothingBehind) {
  const std::string params = P("m.plv");
  // A file-size limit fails the write instead of ending the program.
  const std::string cmd = "ulimit -f 64; '" + CFormulaLibrary::ProgramDirectory() +
                          "plovenar' --render '" + params + "' --size 400x400 --output '" +
                          P("big.bmp") + "' 2>'" + P("err.txt") + "'";
  // bash is named because the unit of ulimit -f depends on the shell: here 64 means 64 KiB, far
  // below the 480054 bytes of the picture. The paths are in single quotes since the whole command
  // stands in double quotes.
  const int status = std::system(("bash -c \"" + cmd + "\"").c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(ReadAll(P("err.txt")), "plovenar: cannot write " + P("big.bmp") + ": File too large\n");
  // The test's own error file goes before the listing, so that only the program's leftovers could
  // show.
  fs::remove(m_dir / "err.txt");
  EXPECT_EQ(ListFolder(), (std::vector<std::string>{"m.plv", "work"}));

  // A signal during the save: the temporary files go, and the status is the signal's.
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    // fork and exec rather than a shell, so that pid is the program itself and the signal reaches
    // it directly.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      const std::string program = CFormulaLibrary::ProgramDirectory() + "plovenar";
      const std::string out = P("huge.bmp");
      ::signal(SIGINT, SIG_DFL);
      execl(program.c_str(), program.c_str(), "--render", params.c_str(), "--size", "4000x4000",
            "--output", out.c_str(), static_cast<char*>(nullptr));
      // Reached only if the exec fails. _exit leaves without running the exit handlers and
      // flushing the buffers copied from the test process.
      _exit(127);
    }
    bool bSaving = false;
    // Waits for the temporary file, whose name contains ".part", looking about once a millisecond
    // for at least a minute in all. The 48 MB picture keeps the save going long enough to be seen.
    for (int i = 0; i < 60000 && !bSaving; ++i) {
      for (const std::string& name : ListFolder())
        bSaving |= name.find(".part") != std::string::npos;
      if (!bSaving) usleep(1000);
    }
    EXPECT_TRUE(bSaving);
    kill(pid, sig);
    int childStatus = 0;
    waitpid(pid, &childStatus, 0);
    // The program has to end by the signal itself, not by an ordinary exit with some code, so that
    // whoever started it sees the interruption.
    EXPECT_TRUE(WIFSIGNALED(childStatus) && WTERMSIG(childStatus) == sig) << sig;
    EXPECT_EQ(ListFolder(), (std::vector<std::string>{"m.plv", "work"})) << sig;
  }
}

TEST_F(BatchRender, OpenAppliesOperatorsAndConvertsBetweenFormats) {
  const std::string params = P("m.plv");
  std::string err;
  ASSERT_EQ(RunInProcess({"--render", params, "--size", "64x48", "--output", P("a.bmp")}, err), 0);
  std::string text = ReadAll(P("a.plv"));
  // Both formats keep the pixels exactly, so sharpening the saved BMP can be compared byte for
  // byte with sharpening straight after the render.
  ASSERT_EQ(
      RunInProcess({"--open", P("a.bmp"), "--operator", "sharpen", "--output", P("b.png")}, err), 0)
      << err;
  // The same as the operator applied after the render, and the parameters carried over.
  ASSERT_EQ(RunInProcess({"--render", params, "--size", "64x48", "--operator", "sharpen",
                          "--output", P("c.bmp")},
                         err),
            0);
  CConsolePlatform platform;
  CImageBuffer opened, rendered;
  ASSERT_EQ(opened.ReadPicture(P("b.png")), 1);
  ASSERT_EQ(rendered.ReadPicture(P("c.bmp")), 1);
  ASSERT_EQ(opened.GetSize(), (CSize{64, 48}));
  EXPECT_EQ(std::memcmp(opened.GetBits(), rendered.GetBits(), 64 * 48 * 3), 0);
  // a.plv was read before the operator ran; the copy beside b.png must equal it, as --open changes
  // pixels and not parameters.
  EXPECT_EQ(ReadAll(P("b.plv")), text);

  // A plain conversion, and the inputs are never outputs.
  ASSERT_EQ(RunInProcess({"--open", P("b.png"), "--output", P("d.BMP")}, err), 0) << err;
  CImageBuffer converted;
  ASSERT_EQ(converted.ReadPicture(P("d.BMP")), 1);
  EXPECT_EQ(std::memcmp(converted.GetBits(), opened.GetBits(), 64 * 48 * 3), 0);
  // The output b.bmp is a new name, but its companion b.plv is the one that belongs to the input
  // b.png, so the command is refused as a whole.
  EXPECT_EQ(RunInProcess({"--open", P("b.png"), "--output", P("b.bmp")}, err), 1);
  EXPECT_EQ(err, "plovenar: will not replace the input " + P("b.plv") + " with the output " +
                     P("b.plv") + " (the parameter file of " + P("b.bmp") + ")\n");
  EXPECT_EQ(RunInProcess({"--open", P("m.plv"), "--output", P("e.bmp")}, err), 1);
  EXPECT_EQ(err,
            "plovenar: error opening file: " + P("m.plv") + " (it is not a BMP or PNG picture)\n");
}

TEST_F(BatchRender, ColorsAndOperatorsApplyInOrder) {
  std::ofstream(m_dir / "c.clr") << "0\n0\n0\n1\n1\n1\n";
  std::string err;
  const std::string params = (m_dir / "m.plv").string();
  const std::string pic = (m_dir / "p.bmp").string();
  ASSERT_EQ(RunInProcess({"--render", params, "--size", "64x48", "--colors",
                          (m_dir / "c.clr").string(), "--operator", "sharpen", "--contour",
                          "--operator", "edge", "--output", pic},
                         err),
            0)
      << err;
  std::ifstream plv((m_dir / "p.plv").string());
  std::vector<std::string> lines;
  for (std::string l; std::getline(plv, l);) lines.push_back(l);
  // No deep lines here: without a place from the options or the file, only the 41 numbered lines
  // are written.
  ASSERT_EQ(lines.size(), 41u);
  EXPECT_EQ(lines[5], "0\r");  // start red from the colour file
  EXPECT_EQ(lines[8], "1\r");  // step red
  EXPECT_EQ(fs::file_size(pic), 54u + 64 * 48 * 3);
}

}  // namespace
