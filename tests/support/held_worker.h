// One worker of a pool kept busy until the test lets go: the work queued behind it waits,
// so a test can see what happens while the workers are not free.
#pragma once

#include <condition_variable>
#include <mutex>

#include "compute/render_pool.h"

class CHeldWorker {
 public:
  // Returns once a worker holds the chunk.
  explicit CHeldWorker(CRenderPool& pool) {
    pool.Submit(nullptr, 1, [this](int) {
      std::unique_lock<std::mutex> lock(m_mutex);
      m_bHeld = true;
      m_changed.notify_all();
      m_changed.wait(lock, [&] { return m_bReleased; });
    });
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [&] { return m_bHeld; });
  }
  ~CHeldWorker() { Release(); }
  CHeldWorker(const CHeldWorker&) = delete;
  CHeldWorker& operator=(const CHeldWorker&) = delete;

  void Release() {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_bReleased = true;
    }
    m_changed.notify_all();
  }

 private:
  std::mutex m_mutex;
  std::condition_variable m_changed;
  bool m_bHeld = false;
  bool m_bReleased = false;
};
