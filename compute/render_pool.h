// CRenderPool: the program's worker threads, one set for every view and job. Work comes in
// batches of chunks. A free worker takes the next chunk of the oldest batch of the preferred
// owner (the active window's document), else of the oldest batch of all. When a batch's
// last chunk has returned, the batch's completion runs on that worker, and then the pool's
// wake: the window's cue that there is something to look at, so it never has to poll.
//
// Chunks must not throw; a job that can fail records the failure itself. Which worker ran
// which chunk never matters, because each chunk writes only its own results.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class CRenderPool {
 public:
  using COwner = const void*;

  // nWorkers threads; with none, only threads that help (HelpUntil) compute.
  explicit CRenderPool(int nWorkers);
  // The workers finish the chunks they hold; queued chunks are dropped without their
  // completions.
  ~CRenderPool();
  CRenderPool(const CRenderPool&) = delete;
  CRenderPool& operator=(const CRenderPool&) = delete;

  int Threads() const { return static_cast<int>(m_threads.size()); }

  // Queues run(0) .. run(nChunks − 1); done() runs once all have returned.
  void Submit(COwner owner, int nChunks, std::function<void(int)> run,
              std::function<void()> done = {});
  // Several batches at once, in order.
  struct CWork {
    COwner owner = nullptr;
    int nChunks = 0;
    std::function<void(int)> run;
    std::function<void()> done;
  };
  void Submit(std::vector<CWork> work);
  // The owner whose chunks go first; nullptr: none.
  void Prefer(COwner owner);
  // Runs on a worker after every finished batch; it must not call SetWake itself. Once
  // SetWake returns, the wake it replaced is neither running nor called again (so its
  // owner may go).
  void SetWake(std::function<void()> wake);
  // The wake, outside a batch's end: for work whose progress the window shows before it
  // ends (a deep render's reference orbit). Safe from any thread.
  void Wake();
  // The calling thread computes queued chunks too until done() holds (it is checked after
  // every chunk and completion): for callers that would only wait for the work anyway,
  // such as the command line. A window's thread never calls this.
  void HelpUntil(const std::function<bool()>& done);
  // Returns once nothing is queued or running (tests, benchmarks, the end of a run).
  void WaitIdle();
  // Batches queued or running.
  int PendingBatches();

 private:
  struct CBatch {
    COwner owner = nullptr;
    int nChunks = 0;
    int nNext = 0;        // chunks taken
    int nUnfinished = 0;  // chunks not yet returned
    std::function<void(int)> run;
    std::function<void()> done;
  };

  void WorkerLoop();
  std::shared_ptr<CBatch> NextBatch();  // under m_mutex; null when no chunk waits
  void RunChunk(std::unique_lock<std::mutex>& lock, const std::shared_ptr<CBatch>& batch);

  std::vector<std::thread> m_threads;
  std::mutex m_mutex;
  std::condition_variable m_work;      // a chunk to take, or the end
  std::condition_variable m_finished;  // a batch has finished
  std::deque<std::shared_ptr<CBatch>> m_batches;
  COwner m_preferred = nullptr;
  std::mutex m_wakeMutex;  // held while the wake runs
  std::function<void()> m_wake;
  bool m_bStop = false;
};
