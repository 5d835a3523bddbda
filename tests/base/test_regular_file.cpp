// Only regular files are opened for reading: pipes, folders, sockets and devices are
// refused with the reason, and none of them is waited on.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "base/regular_file.h"
#include "support/hang_watchdog.h"
#include "support/special_files.h"

namespace {

namespace fs = std::filesystem;

// Every test starts with an empty folder under the system's temporary directory, named with the
// process id to keep concurrent runs apart, and removes it at the end. OpenRegularFile and
// RegularFileProblem are asked about the same paths and have to agree on the reason for a refusal.
class RegularFile : public ::testing::Test {
 protected:
  void SetUp() override {
    m_dir = fs::temp_directory_path() / ("plovenar-regular-" + std::to_string(getpid()));
    // create_directories accepts a folder that exists, so leftovers under a reused process id
    // would stay without this.
    fs::remove_all(m_dir);
    fs::create_directories(m_dir);
  }
  void TearDown() override { fs::remove_all(m_dir); }
  fs::path m_dir;
};

TEST_F(RegularFile, ARegularFileOpensAndReads) {
  std::ofstream(m_dir / "a.plv", std::ios::binary) << "abc";
  std::string why = "unchanged";
  const CFilePtr file = OpenRegularFile((m_dir / "a.plv").string(), &why);
  ASSERT_TRUE(file);
  char text[8] = {};
  // Asks for 8 bytes and gets the file's 3; the zeroed array ends the text for the comparison
  // below.
  EXPECT_EQ(std::fread(text, 1, sizeof text, file.get()), 3u);
  EXPECT_STREQ(text, "abc");
  EXPECT_EQ(RegularFileProblem((m_dir / "a.plv").string()), "");
}

TEST_F(RegularFile, EverythingElseIsRefusedWithItsReason) {
  std::vector<CSpecialFile> cases = MakeSpecialFiles(m_dir, ".plv");
  cases.push_back({(m_dir / "missing.plv").string(), "No such file or directory"});
  cases.push_back({(m_dir / "missing/a.plv").string(), "No such file or directory"});
  for (const CSpecialFile& c : cases) {
    // Opening a pipe for reading can block until a writer appears, so the watchdog exists before
    // the call and covers one path.
    const CHangWatchdog watchdog("opening " + c.path);
    std::string why;
    EXPECT_FALSE(OpenRegularFile(c.path, &why)) << c.path;
    EXPECT_EQ(why, c.why) << c.path;
    EXPECT_EQ(RegularFileProblem(c.path), c.why);
  }
}

}  // namespace
