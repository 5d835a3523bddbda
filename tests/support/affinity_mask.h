// The calling thread held to fewer CPUs for a test, as taskset holds a program, and given
// its own mask back at the end whatever the test did. Threads it starts meanwhile inherit
// the smaller mask.
#pragma once

#include <dirent.h>
#include <sched.h>

class CAffinityMask {
 public:
  // Keeps the first nCpus of the CPUs allowed now; Held() tells whether there were as many.
  explicit CAffinityMask(int nCpus) {
    CPU_ZERO(&m_old);
    m_bSaved = sched_getaffinity(0, sizeof m_old, &m_old) == 0;
    if (!m_bSaved || CPU_COUNT(&m_old) < nCpus) return;
    cpu_set_t fewer;
    CPU_ZERO(&fewer);
    for (int cpu = 0, nKept = 0; cpu < CPU_SETSIZE && nKept < nCpus; ++cpu) {
      if (!CPU_ISSET(cpu, &m_old)) continue;
      CPU_SET(cpu, &fewer);
      ++nKept;
    }
    m_bHeld = sched_setaffinity(0, sizeof fewer, &fewer) == 0;
  }
  ~CAffinityMask() {
    if (m_bSaved) sched_setaffinity(0, sizeof m_old, &m_old);
  }
  CAffinityMask(const CAffinityMask&) = delete;
  CAffinityMask& operator=(const CAffinityMask&) = delete;

  bool Held() const { return m_bHeld; }

 private:
  cpu_set_t m_old;
  bool m_bSaved = false;
  bool m_bHeld = false;
};

// The threads of this process now: the entries of /proc/self/task.
inline int ProcessThreads() {
  int n = 0;
  if (DIR* dir = opendir("/proc/self/task")) {
    while (dirent* e = readdir(dir)) n += e->d_name[0] != '.';
    closedir(dir);
  }
  return n;
}
