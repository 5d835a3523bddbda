// CWorkerPool: a few threads that take the chunks of one job at a time. Run works on the
// job on the calling thread too and returns when every chunk is done; Start leaves the job
// to the pool's own threads and returns at once, and Done tells when it has finished.
// Which thread ran which chunk never matters, because each chunk writes only its own
// results.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class CWorkerPool {
 public:
  // nThreads in all, the calling thread included; 0 means one per processor core.
  explicit CWorkerPool(int nThreads);
  ~CWorkerPool();  // waits for a started job to finish
  CWorkerPool(const CWorkerPool&) = delete;
  CWorkerPool& operator=(const CWorkerPool&) = delete;

  int Threads() const { return static_cast<int>(m_threads.size()) + 1; }

  // Runs job(0) .. job(nChunks − 1) and returns when all have returned.
  void Run(int nChunks, std::function<void(int)> job);
  // Hands the job to the pool's threads and returns (with none, runs it at once). A job
  // started earlier is waited for first.
  void Start(int nChunks, std::function<void(int)> job);
  bool Done();
  void Wait();

  static int CoreCount();

 private:
  void WorkerLoop();
  void TakeChunks(const std::function<void(int)>& job, int nChunks);
  void Post(int nChunks, std::function<void(int)> job);

  std::vector<std::thread> m_threads;
  std::mutex m_mutex;
  std::condition_variable m_wake;   // a new job, or the end
  std::condition_variable m_done;   // the job has finished
  std::function<void(int)> m_job;   // the job of the current generation
  bool m_bJob = false;              // a job is posted and not yet waited for
  int m_nChunks = 0;
  std::atomic<int> m_nNextChunk{0};
  int m_nUnfinished = 0;            // chunks of the job not yet finished (under m_mutex)
  int m_nActive = 0;                // workers inside the job (under m_mutex): a job ends
                                    // only when none can still take one of its chunks
  std::uint64_t m_nGeneration = 0;  // counts jobs, so a worker takes each job once
  bool m_bStop = false;
};
