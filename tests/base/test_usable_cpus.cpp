// The CPUs the process may use: the kernel's cgroup texts read from strings, the whole
// lookup over a fake file system, and the real affinity mask held smaller.
#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <iterator>
#include <map>

#include "base/usable_cpus.h"
#include "support/affinity_mask.h"

namespace {

// Checks the CPU limit from its parts up to the whole: first the parsers of single kernel texts,
// then CgroupCpuLimit with its files supplied by a reader function, and last UsableCpus on the
// running process. In the lookup, the process's cgroup path and the mount's root give the
// directories to search, and the smallest quota found in them wins. Missing or malformed text
// yields nullopt, meaning no limit, rather than an error. The last test alone changes process
// state, the affinity mask.
constexpr std::optional<int> kNone = std::nullopt;

TEST(UsableCpus, CpuMaxGivesTheQuotaRoundedUp) {
  // The text holds the quota, then the period, and the result is their quotient rounded up: 150000
  // / 100000 gives 2, and 1000 / 100000 gives 1 rather than 0. A quotient too large for an int is
  // held at INT_MAX, but a quota that does not fit 64 bits is refused, like a zero, a sign, or a
  // missing or third field.
  const struct {
    const char* text;
    std::optional<int> cpus;
  } cases[] = {
      {"200000 100000\n", 2},
      {"150000 100000\n", 2},  // 1.5 CPUs of time keep 2 threads busy
      {"50000 100000\n", 1},
      {"1000 100000", 1},
      {"100000 100000", 1},
      {"800000 200000", 4},
      {"9223372036854775807 1", INT_MAX},
      {"max 100000\n", kNone},
      {"max", kNone},
      {"", kNone},
      {"\n", kNone},
      {"200000", kNone},
      {"200000 100000 5", kNone},
      {"abc 100000", kNone},
      {"200000 abc", kNone},
      {"2e5 100000", kNone},
      {"-200000 100000", kNone},
      {"0 100000", kNone},
      {"200000 0", kNone},
      {"99999999999999999999 100000", kNone},
  };
  for (const auto& c : cases) EXPECT_EQ(CpuMaxLimit(c.text), c.cpus) << '"' << c.text << '"';
}

TEST(UsableCpus, CfsQuotaGivesTheQuotaRoundedUp) {
  // Version 1 keeps quota and period in separate files, so each text must be one number alone: "1
  // 2" and "400000x" are refused. 250000 / 100000 is 2.5 and gives 3.
  const struct {
    const char *quota, *period;
    std::optional<int> cpus;
  } cases[] = {
      {"400000\n", "100000\n", 4},
      {"250000\n", "100000\n", 3},
      {"20000", "100000", 1},
      {"-1\n", "100000\n", kNone},  // no quota
      {"0", "100000", kNone},
      {"", "100000", kNone},
      {"junk", "100000", kNone},
      {"400000", "", kNone},
      {"400000", "0", kNone},
      {"400000", "1 2", kNone},
      {"400000x", "100000", kNone},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CfsQuotaLimit(c.quota, c.period), c.cpus) << c.quota << " / " << c.period;
}

TEST(UsableCpus, CgroupPathPicksTheLineOfTheController) {
  // A line is id, controllers and path, split by colons. An empty controller asks for the version
  // 2 line, the one starting "0::"; a named one must equal a whole entry of the comma-separated
  // list, or "cpu" would also match cpuset and cpuacct.
  const char* const hybrid =
      "9:name=systemd:/user.slice\n3:cpuset:/cs\n2:cpuacct:/acct\n"
      "1:cpu:/slurm/uid_1/job_5\n0::/user.slice/session-2.scope\n";
  // Only the first two colons separate fields, so the one inside "/docker/abc:def" stays part of
  // the path.
  const char* const joined = "12:memory:/m\n4:cpu,cpuacct:/docker/abc:def\n";
  const char* const v2 = "0::/system.slice/plovenar.service\n";
  const struct {
    const char* text;
    const char* controller;
    std::optional<std::string> path;
  } cases[] = {
      {hybrid, "", "/user.slice/session-2.scope"},
      {hybrid, "cpu", "/slurm/uid_1/job_5"},  // not cpuset's nor cpuacct's
      {joined, "cpu", "/docker/abc:def"},
      {joined, "", std::nullopt},
      {v2, "", "/system.slice/plovenar.service"},
      {v2, "cpu", std::nullopt},
      {"0::/a", "", "/a"},  // no line end
      {"", "", std::nullopt},
      {"junk\n::\n0:\n", "", std::nullopt},
      {"1:cpu:relative\n", "cpu", std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CgroupPath(c.text, c.controller), c.path) << c.text << " [" << c.controller << "]";
}

TEST(UsableCpus, CgroupMountFindsTheHierarchyOfTheController) {
  // The number of optional fields before the lone "-" varies, so the file system type and its
  // options have to be found from that dash. Version 2 is known by the type cgroup2, a version 1
  // hierarchy by the controller among the options at the end. The kernel writes a space in a path
  // as \040, which must be turned back.
  const char* const mounts =
      "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
      "30 22 0:26 / /sys/fs/cgroup/unified rw,nosuid shared:4 - cgroup2 cgroup2 rw\n"
      "31 22 0:27 / /sys/fs/cgroup/cpuset rw shared:5 - cgroup cgroup rw,cpuset\n"
      "32 22 0:28 /docker/abc /sys/fs/cgroup/cpu\\040x rw shared:6 master:2 - cgroup cgroup "
      "rw,cpu,cpuacct\n";
  const std::optional<CCgroupMount> v2 = CgroupMount(mounts, "");
  ASSERT_TRUE(v2);
  EXPECT_EQ(v2->m_strRoot, "/");
  EXPECT_EQ(v2->m_strMountPoint, "/sys/fs/cgroup/unified");
  const std::optional<CCgroupMount> cpu = CgroupMount(mounts, "cpu");
  ASSERT_TRUE(cpu);  // past the cpuset mount, and past the optional field master:2
  EXPECT_EQ(cpu->m_strRoot, "/docker/abc");
  EXPECT_EQ(cpu->m_strMountPoint, "/sys/fs/cgroup/cpu x");
  EXPECT_FALSE(CgroupMount(mounts, "memory"));
  EXPECT_FALSE(CgroupMount("", ""));
  // Lines cut short after the dash, or made of dashes alone, are passed over without a result.
  EXPECT_FALSE(CgroupMount("30 22 0:26 / /x - cgroup2\n- - - -\njunk\n", ""));
}

TEST(UsableCpus, CgroupDirectoriesRunUpToTheMountRoot) {
  // The mount's root is cut from the front of the path and the rest is appended to the mount
  // point, deepest directory first: "/docker/abc/sub" under "/docker/abc" leaves "/sub", hence
  // "/c/sub", then "/c". The cut respects whole path components, so "/docker/abcd" is not below
  // that root, and the mount point alone remains.
  const struct {
    const char *root, *mountPoint, *path;
    std::vector<std::string> dirs;
  } cases[] = {
      {"/", "/sys/fs/cgroup", "/", {"/sys/fs/cgroup"}},
      {"/", "/sys/fs/cgroup", "/a/b", {"/sys/fs/cgroup/a/b", "/sys/fs/cgroup/a", "/sys/fs/cgroup"}},
      {"/", "/sys/fs/cgroup", "/a/", {"/sys/fs/cgroup/a", "/sys/fs/cgroup"}},
      // A container that sees the host's path of its own cgroup, mounted as its root.
      {"/docker/abc", "/sys/fs/cgroup/cpu", "/docker/abc", {"/sys/fs/cgroup/cpu"}},
      {"/docker/abc", "/c", "/docker/abc/sub", {"/c/sub", "/c"}},
      {"/docker/abc", "/c", "/docker/abcd", {"/c"}},  // not below the root
      {"/docker/abc", "/c", "/other", {"/c"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CgroupDirectories({c.root, c.mountPoint}, c.path), c.dirs) << c.root << " " << c.path;
}

TEST(UsableCpus, CgroupLimitIsTheTightestQuotaOfEitherVersion) {
  using CFiles = std::map<std::string, std::string>;
  const std::string v2Mount = "30 22 0:26 / /sys/fs/cgroup rw - cgroup2 cgroup2 rw\n";
  // Both versions are mounted here, with the cpu controller on version 1. The process's path
  // equals that mount's root, so its quota files lie directly in the mount point.
  const std::string hybridMounts =
      "30 22 0:26 / /sys/fs/cgroup/unified rw - cgroup2 cgroup2 rw\n"
      "32 22 0:28 /docker/abc /sys/fs/cgroup/cpu,cpuacct rw - cgroup cgroup rw,cpu,cpuacct\n";
  // The version 2 cases with a job supply no cpu.max at the mount point itself, so a level lacking
  // the file must not end the search or discard a quota found lower down.
  const struct {
    const char* what;
    CFiles files;
    std::optional<int> cpus;
  } cases[] = {
      {"v2, the quota on the process's own cgroup",
       {{"/proc/self/cgroup", "0::/job\n"},
        {"/proc/self/mountinfo", v2Mount},
        {"/sys/fs/cgroup/job/cpu.max", "200000 100000\n"}},
       2},
      {"v2, a quota above an unlimited cgroup holds",
       {{"/proc/self/cgroup", "0::/user.slice/job\n"},
        {"/proc/self/mountinfo", v2Mount},
        {"/sys/fs/cgroup/user.slice/job/cpu.max", "max 100000\n"},
        {"/sys/fs/cgroup/user.slice/cpu.max", "300000 100000\n"}},
       3},
      {"v2, the tighter of two",
       {{"/proc/self/cgroup", "0::/user.slice/job\n"},
        {"/proc/self/mountinfo", v2Mount},
        {"/sys/fs/cgroup/user.slice/job/cpu.max", "100000 100000\n"},
        {"/sys/fs/cgroup/user.slice/cpu.max", "300000 100000\n"}},
       1},
      {"v2, no quota anywhere",
       {{"/proc/self/cgroup", "0::/job\n"},
        {"/proc/self/mountinfo", v2Mount},
        {"/sys/fs/cgroup/job/cpu.max", "max 100000\n"}},
       kNone},
      {"v2, junk in cpu.max",
       {{"/proc/self/cgroup", "0::/job\n"},
        {"/proc/self/mountinfo", v2Mount},
        {"/sys/fs/cgroup/job/cpu.max", "\x01\x02 zz"}},
       kNone},
      {"v1 in a container without a cgroup namespace",
       {{"/proc/self/cgroup", "4:cpu,cpuacct:/docker/abc\n0::/\n"},
        {"/proc/self/mountinfo", hybridMounts},
        {"/sys/fs/cgroup/cpu,cpuacct/cpu.cfs_quota_us", "150000\n"},
        {"/sys/fs/cgroup/cpu,cpuacct/cpu.cfs_period_us", "100000\n"}},
       2},
      {"v1, no quota (-1)",
       {{"/proc/self/cgroup", "4:cpu,cpuacct:/docker/abc\n0::/\n"},
        {"/proc/self/mountinfo", hybridMounts},
        {"/sys/fs/cgroup/cpu,cpuacct/cpu.cfs_quota_us", "-1\n"},
        {"/sys/fs/cgroup/cpu,cpuacct/cpu.cfs_period_us", "100000\n"}},
       kNone},
      {"v1, the period missing",
       {{"/proc/self/cgroup", "4:cpu,cpuacct:/docker/abc\n"},
        {"/proc/self/mountinfo", hybridMounts},
        {"/sys/fs/cgroup/cpu,cpuacct/cpu.cfs_quota_us", "150000\n"}},
       kNone},
      {"no /proc/self/cgroup",
       {{"/proc/self/mountinfo", v2Mount}, {"/sys/fs/cgroup/cpu.max", "100000 100000\n"}},
       kNone},
      {"no cgroup mounted",
       {{"/proc/self/cgroup", "0::/job\n"},
        {"/proc/self/mountinfo", "22 1 8:1 / / rw - ext4 /dev/sda1 rw\n"},
        {"/sys/fs/cgroup/job/cpu.max", "100000 100000\n"}},
       kNone},
      {"nothing readable", {}, kNone},
  };
  for (const auto& c : cases) {
    // A path absent from the map reads as nullopt, like a file that cannot be opened, so each case
    // lists just the files that exist in it.
    const CFileReader read = [&](const std::string& path) -> std::optional<std::string> {
      const auto it = c.files.find(path);
      if (it == c.files.end()) return std::nullopt;
      return it->second;
    };
    EXPECT_EQ(CgroupCpuLimit(read), c.cpus) << c.what;
  }
}

// The real mask, held to 1 and then 2 of the CPUs this test may use.
TEST(UsableCpus, FollowTheAffinityMask) {
  // An unreadable mask becomes 0, and the assertion after it then stops the test.
  const int nAllowed = AffinityCpus().value_or(0);
  ASSERT_GE(nAllowed, 1);
  ASSERT_GE(UsableCpus(), 1);
  for (int n : {1, 2}) {
    if (n > nAllowed) continue;
    // The mask lasts for one pass: the full set has to be back before the pass for 2, and the
    // check after the loop relies on it too.
    CAffinityMask mask(n);
    ASSERT_TRUE(mask.Held());
    EXPECT_EQ(AffinityCpus(), n);
    // This machine's own quota, if it has one, may cap the count further.
    const int nQuota = CgroupCpuLimit([](const std::string& path) -> std::optional<std::string> {
                         std::ifstream in(path);
                         if (!in) return std::nullopt;
                         return std::string(std::istreambuf_iterator<char>(in), {});
                       }).value_or(INT_MAX);
    // With 2 CPUs in the mask and a quota worth 1, the answer is 1; without a quota, INT_MAX
    // leaves n as the minimum.
    EXPECT_EQ(UsableCpus(), std::min(n, nQuota)) << n << " CPUs allowed";
  }
  EXPECT_EQ(AffinityCpus(), nAllowed);  // given back
}

}  // namespace
