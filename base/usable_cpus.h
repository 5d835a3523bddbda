// How many CPUs this process may really use, for the default number of render threads.
// std::thread::hardware_concurrency() counts the machine's CPUs; under taskset, a Slurm
// job or a container limited to 2 CPUs the process gets far fewer. Two things limit it:
// the CPUs its affinity mask allows, and a CPU-time quota of its cgroup (cgroup v2
// cpu.max, v1 cpu.cfs_quota_us over cpu.cfs_period_us), worth quota/period CPUs.
//
// The readers of the kernel's texts are pure functions of those texts, so that tests can
// feed them any content; everything unreadable counts as "no limit".
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// At least 1: the CPUs of the calling thread's affinity mask (which the threads it starts
// inherit), capped by the tightest CPU quota of the process's cgroup and those above it.
// hardware_concurrency() where the mask cannot be read.
int UsableCpus();

// The CPUs of the calling thread's affinity mask; none when it cannot be read.
std::optional<int> AffinityCpus();

// The CPUs a quota is worth: quota/period rounded up, at least 1; none when either is not
// a positive whole number.
std::optional<int> QuotaCpus(long long nQuota, long long nPeriod);
// cgroup v2 cpu.max, "QUOTA PERIOD" or "max PERIOD"; none for "max" and junk.
std::optional<int> CpuMaxLimit(std::string_view cpuMax);
// cgroup v1 cpu.cfs_quota_us and cpu.cfs_period_us; none for the quota -1 and junk.
std::optional<int> CfsQuotaLimit(std::string_view quota, std::string_view period);

// The process's cgroup from /proc/self/cgroup: with an empty controller the v2 one (the
// line "0::PATH"), else the v1 one whose controller list holds controller ("4:cpu,cpuacct:PATH").
std::optional<std::string> CgroupPath(std::string_view procSelfCgroup, std::string_view controller);

// A cgroup hierarchy's mount, from /proc/self/mountinfo: the cgroup its root shows (a
// container's own cgroup, where the container sees no cgroup namespace) and where it is.
struct CCgroupMount {
  std::string m_strRoot;
  std::string m_strMountPoint;
};
// With an empty controller the cgroup2 mount, else the v1 mount holding controller.
std::optional<CCgroupMount> CgroupMount(std::string_view mountInfo, std::string_view controller);

// The directories that hold the limits of cgroup path: its own, then each one above it up
// to the mount's root, nearest first. A quota anywhere above also holds the process back.
std::vector<std::string> CgroupDirectories(const CCgroupMount& mount, const std::string& path);

// The file's contents, or none when it cannot be read.
using CFileReader = std::function<std::optional<std::string>(const std::string& path)>;
// The tightest quota of v2 and v1 over the process's cgroup and those above it, the files
// read through read (/proc/self/cgroup, /proc/self/mountinfo and the cgroup files); none
// when no quota is set or nothing can be read.
std::optional<int> CgroupCpuLimit(const CFileReader& read);
