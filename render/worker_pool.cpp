/*
 * Runs the numbered chunks of one job at a time on a fixed set of threads. Post publishes a job
 * under m_mutex and raises the generation, which wakes the workers; all who take part draw chunk
 * numbers from one atomic counter. A job is over when no chunk is unfinished and no worker is
 * still inside it, and Wait must see that before the next job may replace the shared fields.
 */
#include "render/worker_pool.h"

int CWorkerPool::CoreCount() {
  const unsigned n = std::thread::hardware_concurrency();
  return n == 0 ? 1 : static_cast<int>(n);
}

CWorkerPool::CWorkerPool(int nThreads) {
  const int n = nThreads > 0 ? nThreads : CoreCount();
  // The loop starts at 1 because the calling thread counts as one: nThreads 4 starts three
  // threads, and 1 starts none.
  for (int i = 1; i < n; ++i) m_threads.emplace_back([this] { WorkerLoop(); });
}

CWorkerPool::~CWorkerPool() {
  Wait();
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bStop = true;
  }
  m_wake.notify_all();
  for (std::thread& t : m_threads) t.join();
}

void CWorkerPool::TakeChunks(const std::function<void(int)>& job, int nChunks) {
  for (;;) {
    // Each draw is unique: with 3 chunks, four threads get 0, 1, 2 and 3, and the last returns
    // without work.
    const int chunk = m_nNextChunk.fetch_add(1);
    if (chunk >= nChunks) return;
    job(chunk);
    std::lock_guard<std::mutex> lock(m_mutex);
    if (--m_nUnfinished == 0) m_done.notify_all();
  }
}

void CWorkerPool::WorkerLoop() {
  std::uint64_t seen = 0;
  for (;;) {
    const std::function<void(int)>* job = nullptr;
    int nChunks = 0;
    {
      std::unique_lock<std::mutex> lock(m_mutex);
      m_wake.wait(lock, [&] { return m_bStop || m_nGeneration != seen; });
      if (m_bStop) return;
      seen = m_nGeneration;
      if (!m_bJob || m_nUnfinished == 0) continue;  // woke too late: that job is over
      job = &m_job;
      nChunks = m_nChunks;
      // Counted under the same lock that took the pointer, so Wait cannot clear m_job while this
      // worker may still read it.
      ++m_nActive;
    }
    TakeChunks(*job, nChunks);
    std::lock_guard<std::mutex> lock(m_mutex);
    if (--m_nActive == 0) m_done.notify_all();
  }
}

void CWorkerPool::Post(int nChunks, std::function<void(int)> job) {
  Wait();
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_job = std::move(job);
    m_bJob = true;
    m_nChunks = nChunks;
    m_nNextChunk.store(0);
    m_nUnfinished = nChunks;
    ++m_nGeneration;
  }
  m_wake.notify_all();
}

void CWorkerPool::Run(int nChunks, std::function<void(int)> job) {
  if (nChunks <= 0) return;
  if (m_threads.empty() || nChunks == 1) {
    Wait();
    for (int i = 0; i < nChunks; ++i) job(i);
    return;
  }
  Post(nChunks, std::move(job));
  TakeChunks(m_job, nChunks);  // m_job stays put until the job has been waited for
  Wait();
}

void CWorkerPool::Start(int nChunks, std::function<void(int)> job) {
  if (nChunks <= 0) return;
  if (m_threads.empty()) {
    Wait();
    for (int i = 0; i < nChunks; ++i) job(i);
    return;
  }
  Post(nChunks, std::move(job));
}

bool CWorkerPool::Done() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return !m_bJob || (m_nUnfinished == 0 && m_nActive == 0);
}

void CWorkerPool::Wait() {
  std::unique_lock<std::mutex> lock(m_mutex);
  m_done.wait(lock, [&] { return !m_bJob || (m_nUnfinished == 0 && m_nActive == 0); });
  m_bJob = false;
  m_job = nullptr;
}
