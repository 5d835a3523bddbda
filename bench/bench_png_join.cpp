// Joining PNG bands, measured: the bands of a 40000 × 30000 picture (3.6 GB of pixels) are
// written a row at a time, joined, and the join read back row by row, each step in a child
// process of its own whose peak resident size (ru_maxrss) and times are printed. Every step
// should stay near a few rows' worth of memory, whatever the picture's size.
//   bench_png_join [width height bands [folder]]
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/atomic_file_writer.h"
#include "image/png_format.h"
#include "image/png_join.h"

namespace {

// Pixel (x, y) of the picture, y from its top: a gradient with a little texture, so that
// deflate has work to do, made afresh for every row rather than held.
void GradientRow(std::uint32_t y, std::vector<std::uint8_t>& row) {
  for (std::size_t x = 0; x < row.size() / 3; ++x) {
    row[3 * x] = static_cast<std::uint8_t>(x);                 // blue
    row[3 * x + 1] = static_cast<std::uint8_t>(y);             // green
    row[3 * x + 2] = static_cast<std::uint8_t>((x ^ y) >> 4);  // red
  }
}

bool WriteBand(const std::string& path, std::uint32_t width, std::uint32_t top,
               std::uint32_t height) {
  CAtomicFileWriter file;
  CPngRowWriter writer;
  std::vector<std::uint8_t> row(std::size_t{3} * width);
  bool ok = file.Open(path) && writer.Start(width, height, SinkInto(file));
  for (std::uint32_t y = 0; ok && y < height; ++y) {
    GradientRow(top + y, row);
    ok = writer.WriteRow(row.data());
  }
  ok = ok && writer.Finish() && file.Commit() == CAtomicFileWriter::ECommit::Ok;
  if (!ok) std::fprintf(stderr, "%s: %s\n", path.c_str(), writer.Why().c_str());
  return ok;
}

bool CheckJoined(const std::string& path, std::uint32_t width, std::uint32_t height) {
  CPngRowReader reader;
  std::vector<std::uint8_t> row(std::size_t{3} * width), want(row.size());
  bool ok = reader.Open(path) && reader.Width() == width && reader.Height() == height;
  for (std::uint32_t y = 0; ok && y < height; ++y) {
    GradientRow(y, want);
    ok = reader.ReadRow(row.data()) && row == want;
  }
  ok = ok && reader.Finish();
  if (!ok) std::fprintf(stderr, "%s: not the picture (%s)\n", path.c_str(), reader.Why().c_str());
  return ok;
}

// Runs step in a child process and prints its peak memory and times; false when it failed.
bool Measured(const char* name, const std::function<bool()>& step) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) _exit(step() ? 0 : 1);
  int status = 0;
  rusage usage{};
  if (pid < 0 || wait4(pid, &status, 0, &usage) != pid) return false;
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%-8s peak RSS %7.1f MB   %6.1f s wall  %6.1f s user  %5.1f s system\n", name,
              usage.ru_maxrss / 1024.0, seconds,
              usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6,
              usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::uint32_t width = argc > 2 ? std::strtoul(argv[1], nullptr, 10) : 40000;
  const std::uint32_t height = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 30000;
  const std::uint32_t count = argc > 3 ? std::strtoul(argv[3], nullptr, 10) : 4;
  namespace fs = std::filesystem;
  const fs::path dir = argc > 4 ? fs::path(argv[4])
                                : fs::temp_directory_path() /
                                      ("plovenar-bench-join-" + std::to_string(getpid()));
  if (width == 0 || height < count || count == 0) return 2;
  fs::create_directories(dir);

  std::vector<std::string> bands;
  std::vector<std::uint32_t> tops;
  for (std::uint32_t i = 0; i < count; ++i) {
    bands.push_back((dir / ("band" + std::to_string(i) + ".png")).string());
    tops.push_back(static_cast<std::uint32_t>(std::uint64_t{height} * i / count));
  }
  tops.push_back(height);
  const std::string output = (dir / "joined.png").string();
  std::printf("%u x %u pixels (%.1f GB as 24-bit rows) in %u bands\n", width, height,
              3.0 * width * height / 1e9, count);

  rusage self{};
  getrusage(RUSAGE_SELF, &self);
  std::printf("%-8s peak RSS %7.1f MB\n", "parent", self.ru_maxrss / 1024.0);
  bool ok = Measured("bands", [&] {
    for (std::uint32_t i = 0; i < count; ++i) {
      if (!WriteBand(bands[i], width, tops[i], tops[i + 1] - tops[i])) return false;
    }
    return true;
  });
  ok = ok && Measured("join", [&] {
    std::string why;
    if (JoinPngBands(bands, output, why)) return true;
    std::fprintf(stderr, "%s\n", why.c_str());
    return false;
  });
  if (ok) {
    std::printf("joined file %.1f MB\n", static_cast<double>(fs::file_size(output)) / 1e6);
  }
  ok = ok && Measured("read", [&] { return CheckJoined(output, width, height); });
  if (argc <= 4) fs::remove_all(dir);
  return ok ? 0 : 1;
}
