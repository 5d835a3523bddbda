// Ends the test program when a call that must return does not: a call blocked in a read
// never lets its test fail, so a thread of its own ends the run. The bound is generous
// and measures nothing; it only turns a hang into a failure with a name.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

class CHangWatchdog {
 public:
  explicit CHangWatchdog(std::string what, std::chrono::seconds bound = std::chrono::seconds(20))
      : m_thread([this, what = std::move(what), bound] {
          std::unique_lock<std::mutex> lock(m_mutex);
          if (m_done.wait_for(lock, bound, [this] { return m_bDone; })) return;
          std::fprintf(stderr, "FAILED: %s did not return within %lld s\n", what.c_str(),
                       static_cast<long long>(bound.count()));
          std::fflush(stderr);
          std::_Exit(1);
        }) {}
  ~CHangWatchdog() {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_bDone = true;
    }
    m_done.notify_one();
    m_thread.join();
  }
  CHangWatchdog(const CHangWatchdog&) = delete;
  CHangWatchdog& operator=(const CHangWatchdog&) = delete;

 private:
  std::mutex m_mutex;
  std::condition_variable m_done;
  bool m_bDone = false;
  std::thread m_thread;  // last: it starts once the members it waits on exist
};
