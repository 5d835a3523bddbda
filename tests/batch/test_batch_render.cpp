// plovenar --render: the real program, and its command line in-process.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "batch/batch_render.h"
#include "batch/console_platform.h"
#include "image/image_buffer.h"
#include "persist/text_fields.h"
#include "render/formula_library.h"

namespace {

namespace fs = std::filesystem;

// The parameters of a fresh view, with formula 1 and a 0.75-wide square window.
const char* const kParams =
    "1.) \n1\n0\n1\n64\n143\n58\n27\n2\n2\n2\n4.000000\n-1.5\n-0.375\n0\n0.375\n-1.5\n-1.5\n"
    "1.5\n1.5\n-0.75\n0\n0\n0\n1.000000\n1.000000\n0.000000\n0.020000\n0\n0\n1e-11\n0\n4\n20\n"
    "150\n1\n0\n1\n1\n0\n0\n";

class BatchRender : public ::testing::Test {
 protected:
  void SetUp() override {
    m_dir = fs::temp_directory_path() / ("plovenar-batch-" + std::to_string(getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(m_dir);
    fs::create_directories(m_dir / "work");
    std::ofstream(m_dir / "m.plv") << kParams;
  }
  void TearDown() override { fs::remove_all(m_dir); }

  // Runs the program itself in the folder "work"; returns its exit status.
  int RunProgram(const std::string& args) {
    const std::string cmd = "cd '" + (m_dir / "work").string() + "' && '" +
                            CFormulaLibrary::ProgramDirectory() + "plovenar' " + args +
                            " 2>'" + (m_dir / "stderr.txt").string() + "'";
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::string Stderr() {
    std::ifstream in(m_dir / "stderr.txt");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  int RunInProcess(std::vector<std::string> args, std::string& err) {
    std::ostringstream out;
    const int code = RunBatchRender(args, out, false);
    err = out.str();
    return code;
  }

  fs::path m_dir;
};

TEST_F(BatchRender, TheProgramRendersAParameterFileWithoutADisplay) {
  const std::string params = (m_dir / "m.plv").string();
  const std::string out = (m_dir / "out" ).string();
  fs::create_directories(out);
  ASSERT_EQ(RunProgram("--render '" + params + "' --size 64x48 --output '" + out + "/pic.bmp'"),
            0)
      << Stderr();
  EXPECT_EQ(fs::file_size(fs::path(out) / "pic.bmp"), 54u + 64 * 48 * 3);
  std::ifstream plv(fs::path(out) / "pic.plv");
  std::string line1, line2;
  std::getline(plv, line1);
  std::getline(plv, line2);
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
  EXPECT_EQ(std::string(signature + 1, 3), "PNG");
  EXPECT_TRUE(fs::exists(fs::path(out) / "pic.plv"));
  {
    CConsolePlatform platform;
    CImageBuffer fromPng(platform), fromBmp(platform);
    ASSERT_EQ(fromPng.ReadPicture(out + "/pic.png"), 1);
    ASSERT_EQ(fromBmp.ReadPicture(out + "/pic.bmp"), 1);
    EXPECT_EQ(std::memcmp(fromPng.GetBits(), fromBmp.GetBits(), 64 * 48 * 3), 0);
  }

  // Without --output the picture goes beside the parameter file.
  ASSERT_EQ(RunProgram("--render '" + params + "' --size 32x24 --anti-alias"), 0) << Stderr();
  EXPECT_EQ(fs::file_size(m_dir / "m.bmp"), 54u + 16 * 12 * 3);
  EXPECT_TRUE(fs::is_empty(m_dir / "work"));
}

TEST_F(BatchRender, ErrorsAreReportedWithAnExitStatus) {
  std::string err;
  const std::string params = (m_dir / "m.plv").string();
  EXPECT_EQ(RunInProcess({"--render", params, "--size", "0x10"}, err), 2);
  EXPECT_NE(err.find("bad size \"0x10\""), std::string::npos);
  EXPECT_EQ(RunInProcess({"--render", params, "--size", "64x48x2"}, err), 2);
  EXPECT_EQ(RunInProcess({"--render", params, "--operator", "glow"}, err), 2);
  EXPECT_EQ(RunInProcess({"--size", "64x48"}, err), 2);
  EXPECT_NE(err.find("--render PARAMS.plv is required"), std::string::npos);
  EXPECT_EQ(RunInProcess({"--render"}, err), 2);
  EXPECT_EQ(RunInProcess({"--frobnicate"}, err), 2);

  const std::string missing = (m_dir / "missing.plv").string();
  EXPECT_EQ(RunInProcess({"--render", missing}, err), 1);
  EXPECT_EQ(err, "plovenar: Error, Opening File:" + missing + "\n");
  EXPECT_EQ(RunInProcess({"--render", params, "--colors", missing}, err), 1);

  std::ofstream(m_dir / "zero.plv") << "\n0\n";
  EXPECT_EQ(RunInProcess({"--render", (m_dir / "zero.plv").string()}, err), 1);
  EXPECT_NE(err.find("selects no formula"), std::string::npos);

  EXPECT_EQ(RunInProcess({"--render", params, "--output", (m_dir / "no/such/x.bmp").string()}, err),
            1);
  EXPECT_NE(err.find("Error Saving File"), std::string::npos);

  EXPECT_EQ(RunInProcess({"--help"}, err), 0);
  EXPECT_EQ(err, BatchUsage());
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
  ASSERT_EQ(lines.size(), 41u);
  EXPECT_EQ(lines[5], "0\r");  // start red from the colour file
  EXPECT_EQ(lines[8], "1\r");  // step red
  EXPECT_EQ(fs::file_size(pic), 54u + 64 * 48 * 3);
}

}  // namespace
