// What the command line's tests share: a folder of their own with a parameter file, and the
// program run as a process or in-process.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "batch/batch_render.h"
#include "compute/formula_library.h"

namespace fs = std::filesystem;

// Binary mode keeps carriage returns, so comparisons are byte for byte. A path that cannot be
// opened gives an empty string, not an error.
inline std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteAll(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// The parameters of a fresh view, with formula 1 and a 0.75-wide square window.
inline const char* const kParams =
    "1.) \n1\n0\n1\n64\n143\n58\n27\n2\n2\n2\n4.000000\n-1.5\n-0.375\n0\n0.375\n-1.5\n-1.5\n"
    "1.5\n1.5\n-0.75\n0\n0\n0\n1.000000\n1.000000\n0.000000\n0.020000\n0\n0\n1e-11\n0\n4\n20\n"
    "150\n1\n0\n1\n1\n0\n0\n";

class BatchRender : public ::testing::Test {
 protected:
  // The process id and test name keep tests that run at the same time apart. Clearing the folder
  // first removes what a dead process with the same id may have left, which would upset the exact
  // listings the tests compare.
  void SetUp() override {
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    m_dir = fs::temp_directory_path() /
            ("plovenar-batch-" + std::to_string(getpid()) + "-" + name);
    fs::remove_all(m_dir);
    fs::create_directories(m_dir / "work");
    std::ofstream(m_dir / "m.plv") << kParams;
  }
  void TearDown() override { fs::remove_all(m_dir); }

  // Runs the program itself in the folder "work", after the shell commands before (limits
  // of its own); returns its exit status.
  int RunProgram(const std::string& args, const std::string& before = "") {
    const std::string cmd = before + "cd '" + (m_dir / "work").string() + "' && '" +
                            CFormulaLibrary::ProgramDirectory() + "plovenar' " + args +
                            " 2>'" + (m_dir / "stderr.txt").string() + "'";
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::string Stderr() {
    std::ifstream in(m_dir / "stderr.txt");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // Takes the arguments without a program name. Both err and m_out are replaced on each call, so
  // check them before the next run.
  int RunInProcess(std::vector<std::string> args, std::string& err) {
    std::ostringstream out, errors;
    const int code = RunBatchRender(args, out, errors, false);
    err = errors.str();
    m_out = out.str();
    return code;
  }

  // Lists the top level only, folders included. Sorting is needed because directory iteration has
  // no defined order.
  std::vector<std::string> ListFolder() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(m_dir))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string P(const char* name) const { return (m_dir / name).string(); }

  std::string m_out;
  fs::path m_dir;
};

