#include "compute/render_pool.h"

#include <algorithm>

CRenderPool::CRenderPool(int nWorkers) {
  for (int i = 0; i < nWorkers; ++i) m_threads.emplace_back([this] { WorkerLoop(); });
}

CRenderPool::~CRenderPool() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bStop = true;
  }
  m_work.notify_all();
  for (std::thread& t : m_threads) t.join();
  m_batches.clear();
}

void CRenderPool::Submit(COwner owner, int nChunks, std::function<void(int)> run,
                         std::function<void()> done) {
  std::vector<CWork> work(1);
  work[0] = {owner, nChunks, std::move(run), std::move(done)};
  Submit(std::move(work));
}

void CRenderPool::Submit(std::vector<CWork> work) {
  std::vector<std::shared_ptr<CBatch>> batches;
  for (CWork& w : work) {
    if (w.nChunks <= 0) {
      if (w.done) w.done();
      continue;
    }
    auto batch = std::make_shared<CBatch>();
    batch->owner = w.owner;
    batch->nChunks = w.nChunks;
    batch->nUnfinished = w.nChunks;
    batch->run = std::move(w.run);
    batch->done = std::move(w.done);
    batches.push_back(std::move(batch));
  }
  if (batches.empty()) return;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (std::shared_ptr<CBatch>& batch : batches) m_batches.push_back(std::move(batch));
  }
  m_work.notify_all();  // once for all: the workers do not wake for every batch
}

void CRenderPool::Prefer(COwner owner) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_preferred = owner;
}

void CRenderPool::SetWake(std::function<void()> wake) {
  std::lock_guard<std::mutex> lock(m_wakeMutex);
  m_wake = std::move(wake);
}

void CRenderPool::Wake() {
  std::lock_guard<std::mutex> lock(m_wakeMutex);
  if (m_wake) m_wake();
}

std::shared_ptr<CRenderPool::CBatch> CRenderPool::NextBatch() {
  std::shared_ptr<CBatch> first;
  for (const std::shared_ptr<CBatch>& batch : m_batches) {
    if (batch->nNext == batch->nChunks) continue;
    if (m_preferred && batch->owner == m_preferred) return batch;
    if (!first) first = batch;
  }
  return first;
}

// Takes the next chunk of batch, runs it and, when it was the batch's last, completes the
// batch. Called and returns with the lock held.
void CRenderPool::RunChunk(std::unique_lock<std::mutex>& lock, const std::shared_ptr<CBatch>& batch) {
  const int chunk = batch->nNext++;
  lock.unlock();
  batch->run(chunk);
  lock.lock();
  if (--batch->nUnfinished > 0) return;
  lock.unlock();
  if (batch->done) batch->done();
  // What the batch holds goes on this thread, outside the lock; it leaves the queue only
  // now, so WaitIdle and HelpUntil see it finished only after its completion.
  batch->run = nullptr;
  batch->done = nullptr;
  {
    std::lock_guard<std::mutex> wakeLock(m_wakeMutex);
    if (m_wake) m_wake();
  }
  lock.lock();
  m_batches.erase(std::find(m_batches.begin(), m_batches.end(), batch));
  m_finished.notify_all();
}

void CRenderPool::WorkerLoop() {
  std::unique_lock<std::mutex> lock(m_mutex);
  for (;;) {
    std::shared_ptr<CBatch> batch;
    m_work.wait(lock, [&] { return m_bStop || (batch = NextBatch()) != nullptr; });
    if (m_bStop) return;
    RunChunk(lock, batch);
  }
}

void CRenderPool::HelpUntil(const std::function<bool()>& done) {
  std::unique_lock<std::mutex> lock(m_mutex);
  while (!done()) {
    if (std::shared_ptr<CBatch> batch = NextBatch()) {
      RunChunk(lock, batch);
    } else {
      m_finished.wait(lock);  // a batch the workers hold completes
    }
  }
}

void CRenderPool::WaitIdle() {
  std::unique_lock<std::mutex> lock(m_mutex);
  m_finished.wait(lock, [&] { return m_batches.empty(); });
}

int CRenderPool::PendingBatches() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return static_cast<int>(m_batches.size());
}
