/*
 * Arrives at a CPU count from two independent sources and takes the smaller: the bits set in the
 * affinity mask, and the tightest quota met on the way from the process's cgroup up to its mount's
 * root. The quota side is a chain: one kernel text gives the cgroup's path, another the mount, the
 * two together a list of directories, and the files in each directory a count. At each step an
 * empty optional means that this source sets no limit, so a failed read or parse drops out instead
 * of failing the whole. The splitting helpers return views into their argument, which must outlive
 * them.
 */
#include "base/usable_cpus.h"

#include <sched.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <fstream>
#include <iterator>
#include <memory>
#include <thread>

namespace {

// The words of text between blanks, line ends and sep.
std::vector<std::string_view> Words(std::string_view text, char sep = ' ') {
  const auto isSep = [&](char c) { return c == sep || c == ' ' || c == '\t' || c == '\n'; };
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && isSep(text[i])) ++i;
    // Trailing separators leave i at the end of the text and the word empty; the length test below
    // drops it, so a list such as "a,,b" gives two words, not three.
    std::size_t end = i;
    while (end < text.size() && !isSep(text[end])) ++end;
    if (end > i) words.push_back(text.substr(i, end - i));
    i = end;
  }
  return words;
}

std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    // The last line may lack its newline: find then gives npos, which min turns into the end of
    // the text.
    const std::size_t end = std::min(text.find('\n'), text.size());
    lines.push_back(text.substr(0, end));
    // Removing more than is left would be undefined, hence the second clamp for a last line
    // without a newline.
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  return lines;
}

// A whole word as a number; none when anything else is in it.
std::optional<long long> Number(std::string_view word) {
  long long n = 0;
  // from_chars stops at the first character it can't use and reports overflow in ec, so "12x"
  // fails on end and a number too long for long long fails on ec. A minus sign is accepted: -1 is
  // a number here.
  const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), n);
  if (ec != std::errc() || end != word.data() + word.size()) return std::nullopt;
  return n;
}

// Whole names are compared, so "cpu" is not found in "cpuset,cpuacct".
bool Holds(std::string_view list, std::string_view name) {
  const std::vector<std::string_view> names = Words(list, ',');
  return std::find(names.begin(), names.end(), name) != names.end();
}

// mountinfo writes a blank, tab, newline or backslash of a path as \ and three octal digits.
std::string Unescaped(std::string_view field) {
  std::string s;
  for (std::size_t i = 0; i < field.size(); ++i) {
    const auto octal = [&](std::size_t k) { return field[k] >= '0' && field[k] <= '7'; };
    if (field[i] == '\\' && i + 3 < field.size() && octal(i + 1) && octal(i + 2) && octal(i + 3)) {
      // For example \040 gives 0 * 64 + 4 * 8 + 0 = 32, a blank.
      s += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 +
                             (field[i + 3] - '0'));
      i += 3;
    } else {
      s += field[i];
    }
  }
  return s;
}

std::optional<std::string> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text(std::istreambuf_iterator<char>(in), {});
  if (in.bad()) return std::nullopt;
  return text;
}

struct CCpuSetFree {
  void operator()(cpu_set_t* set) const { CPU_FREE(set); }
};

}  // namespace

// The mask size doubles from 1024 to 4194304 CPUs; each round allocates a new set, which the
// unique_ptr frees before the next.
std::optional<int> AffinityCpus() {
  // A mask smaller than the kernel's is refused with EINVAL: grow it until it fits.
  for (int nCpus = 1024; nCpus <= (1 << 22); nCpus *= 2) {
    std::unique_ptr<cpu_set_t, CCpuSetFree> set(CPU_ALLOC(nCpus));
    if (!set) return std::nullopt;
    const std::size_t size = CPU_ALLOC_SIZE(nCpus);
    CPU_ZERO_S(size, set.get());
    if (sched_getaffinity(0, size, set.get()) == 0) {
      const int n = CPU_COUNT_S(size, set.get());
      return n > 0 ? std::optional<int>(n) : std::nullopt;
    }
    // Only EINVAL can be cured by a larger mask; with another error, further rounds would be
    // pointless.
    if (errno != EINVAL) return std::nullopt;
  }
  return std::nullopt;
}

std::optional<int> QuotaCpus(long long nQuota, long long nPeriod) {
  if (nQuota <= 0 || nPeriod <= 0) return std::nullopt;
  // Rounds up by the remainder, since adding nPeriod - 1 first could overflow: 150000 over 100000
  // gives 1 + 1 = 2, and 50000 over 100000 gives 0 + 1 = 1.
  const long long n = nQuota / nPeriod + (nQuota % nPeriod != 0 ? 1 : 0);
  return static_cast<int>(std::min<long long>(n, INT_MAX));
}

std::optional<int> CpuMaxLimit(std::string_view cpuMax) {
  const std::vector<std::string_view> words = Words(cpuMax);
  if (words.size() != 2 || words[0] == "max") return std::nullopt;
  const std::optional<long long> quota = Number(words[0]), period = Number(words[1]);
  if (!quota || !period) return std::nullopt;
  return QuotaCpus(*quota, *period);
}

std::optional<int> CfsQuotaLimit(std::string_view quota, std::string_view period) {
  const std::vector<std::string_view> q = Words(quota), p = Words(period);
  if (q.size() != 1 || p.size() != 1) return std::nullopt;
  const std::optional<long long> nQuota = Number(q[0]), nPeriod = Number(p[0]);
  // A quota of -1 passes this test as a number; QuotaCpus is what turns it into none.
  if (!nQuota || !nPeriod) return std::nullopt;
  return QuotaCpus(*nQuota, *nPeriod);
}

std::optional<std::string> CgroupPath(std::string_view procSelfCgroup,
                                      std::string_view controller) {
  for (std::string_view line : Lines(procSelfCgroup)) {
    // ID:CONTROLLERS:PATH, where the path may hold colons of its own.
    const std::size_t first = line.find(':');
    if (first == std::string_view::npos) continue;
    const std::size_t second = line.find(':', first + 1);
    if (second == std::string_view::npos) continue;
    const std::string_view id = line.substr(0, first);
    const std::string_view controllers = line.substr(first + 1, second - first - 1);
    // Only the first two colons split the line, so later ones stay in the path.
    const std::string_view path = line.substr(second + 1);
    if (path.empty() || path[0] != '/') continue;
    const bool bV2 = id == "0" && controllers.empty();
    if (controller.empty() ? bV2 : !bV2 && Holds(controllers, controller))
      return std::string(path);
  }
  return std::nullopt;
}

std::optional<CCgroupMount> CgroupMount(std::string_view mountInfo, std::string_view controller) {
  for (std::string_view line : Lines(mountInfo)) {
    // ID PARENT MAJOR:MINOR ROOT MOUNT-POINT OPTIONS [OPTIONAL...] - TYPE SOURCE SUPER-OPTIONS
    const std::vector<std::string_view> f = Words(line);
    const auto dash = std::find(f.begin(), f.end(), std::string_view("-"));
    // Six fixed fields come before the dash, and the dash with three fields must follow. A line
    // without a dash has find return the end, a distance of 0, and is skipped here before dash is
    // dereferenced.
    if (dash - f.begin() < 6 || f.end() - dash < 4) continue;
    const std::string_view type = dash[1], superOptions = dash[3];
    const bool bFits = controller.empty() ? type == "cgroup2"
                                          : type == "cgroup" && Holds(superOptions, controller);
    if (bFits) return CCgroupMount{Unescaped(f[3]), Unescaped(f[4])};
  }
  return std::nullopt;
}

std::vector<std::string> CgroupDirectories(const CCgroupMount& mount, const std::string& path) {
  // The part of path below the mount's root. A process outside that root (its cgroup not
  // visible here) is held back by what the mount's own root sets at most.
  std::string rel;
  const std::string& root = mount.m_strRoot;
  if (root == "/") {
    rel = path;
  } else if (path.compare(0, root.size(), root) == 0 &&
             (path.size() == root.size() || path[root.size()] == '/')) {
    // With root "/a/b", path "/a/b/job" leaves "/job", while "/a/bc" fails the test for a slash
    // after the root and leaves rel empty.
    rel = path.substr(root.size());
  }
  while (!rel.empty() && rel.back() == '/') rel.pop_back();
  std::vector<std::string> dirs;
  for (;;) {
    dirs.push_back(mount.m_strMountPoint + rel);
    if (rel.empty()) return dirs;
    // Cuts the last component: "/x/y" yields the directories for "/x/y", "/x" and the mount point
    // itself. rel must begin with a slash for rfind to succeed, which the paths from CgroupPath
    // do.
    rel.erase(rel.rfind('/'));
  }
}

std::optional<int> CgroupCpuLimit(const CFileReader& read) {
  const std::optional<std::string> cgroup = read("/proc/self/cgroup");
  const std::optional<std::string> mounts = read("/proc/self/mountinfo");
  if (!cgroup || !mounts) return std::nullopt;
  std::optional<int> tightest;
  const auto take = [&](std::optional<int> n) {
    if (n && (!tightest || *n < *tightest)) tightest = n;
  };
  // Both versions: a hybrid system mounts the cpu controller on v1 beside a v2 tree.
  const std::optional<std::string> v2 = CgroupPath(*cgroup, "");
  const std::optional<CCgroupMount> v2Mount = CgroupMount(*mounts, "");
  if (v2 && v2Mount) {
    for (const std::string& dir : CgroupDirectories(*v2Mount, *v2)) {
      // A directory without a readable cpu.max is passed over and the walk goes on, as a parent
      // may still set a quota.
      if (const std::optional<std::string> text = read(dir + "/cpu.max")) take(CpuMaxLimit(*text));
    }
  }
  const std::optional<std::string> v1 = CgroupPath(*cgroup, "cpu");
  const std::optional<CCgroupMount> v1Mount = CgroupMount(*mounts, "cpu");
  if (v1 && v1Mount) {
    for (const std::string& dir : CgroupDirectories(*v1Mount, *v1)) {
      const std::optional<std::string> quota = read(dir + "/cpu.cfs_quota_us");
      const std::optional<std::string> period = read(dir + "/cpu.cfs_period_us");
      if (quota && period) take(CfsQuotaLimit(*quota, *period));
    }
  }
  return tightest;
}

int UsableCpus() {
  int n = AffinityCpus().value_or(static_cast<int>(std::thread::hardware_concurrency()));
  if (const std::optional<int> limit = CgroupCpuLimit(ReadFile)) n = std::min(n, *limit);
  // hardware_concurrency may return 0 when it can't tell, so the floor of 1 is needed here.
  return std::max(n, 1);
}
