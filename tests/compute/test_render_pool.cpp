// The program's one worker pool: every chunk once, completions and the wake after each
// batch, the preferred owner's work first, and nothing waited for at the end.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <vector>

#include "compute/render_pool.h"
#include "support/held_worker.h"

namespace {

TEST(RenderPool, EveryChunkRunsOnceAndTheCompletionAndWakeFollow) {
  CRenderPool pool(3);
  EXPECT_EQ(pool.Threads(), 3);
  std::atomic<int> nWakes{0};
  pool.SetWake([&] { ++nWakes; });
  constexpr int kChunks = 1000;
  std::vector<std::atomic<int>> runs(kChunks);
  std::atomic<int> nDone{0};
  std::atomic<bool> bDoneAfterAll{false};
  pool.Submit(nullptr, kChunks, [&](int k) { ++runs[static_cast<std::size_t>(k)]; },
              [&] {
                int n = 0;
                for (const auto& r : runs) n += r.load();
                bDoneAfterAll = n == kChunks;
                ++nDone;
              });
  pool.Submit(nullptr, 0, [](int) { FAIL() << "a batch of no chunks runs nothing"; },
              [&] { ++nDone; });
  pool.WaitIdle();
  for (const auto& r : runs) EXPECT_EQ(r.load(), 1);
  EXPECT_EQ(nDone.load(), 2);
  EXPECT_TRUE(bDoneAfterAll);
  EXPECT_EQ(nWakes.load(), 1);  // the empty batch completed at once, without a worker
  EXPECT_EQ(pool.PendingBatches(), 0);
}

TEST(RenderPool, AThreadThatWaitsComputesUntilItsConditionHolds) {
  for (int nWorkers : {0, 2}) {
    CRenderPool pool(nWorkers);
    std::atomic<int> nRuns{0};
    std::atomic<bool> bDone{false};
    pool.Submit(nullptr, 64, [&](int) { ++nRuns; }, [&] { bDone = true; });
    pool.HelpUntil([&] { return bDone.load(); });  // with no workers, all on this thread
    EXPECT_EQ(nRuns.load(), 64) << nWorkers;
    pool.HelpUntil([] { return true; });  // holds already: returns at once
  }
}

TEST(RenderPool, ThePreferredOwnersChunksGoFirst) {
  CRenderPool pool(1);
  CHeldWorker held(pool);  // the only worker
  int a = 0, b = 0;  // owners
  std::mutex mutex;
  std::vector<char> order;
  auto record = [&](char c) {
    std::lock_guard<std::mutex> lock(mutex);
    order.push_back(c);
  };
  pool.Submit(&a, 3, [&](int) { record('a'); });
  pool.Submit(&b, 3, [&](int) { record('b'); });
  pool.Prefer(&b);  // b's window became the active one
  held.Release();
  pool.WaitIdle();
  EXPECT_EQ(std::string(order.begin(), order.end()), "bbbaaa");
}

TEST(RenderPool, QueuedWorkIsDroppedAtTheEndWithoutWaitingForIt) {
  std::atomic<int> nRuns{0}, nDone{0};
  {
    CRenderPool pool(1);
    CHeldWorker held(pool);
    pool.Submit(nullptr, 100, [&](int) { ++nRuns; }, [&] { ++nDone; });
    EXPECT_EQ(pool.PendingBatches(), 2);
    held.Release();  // the chunk held finishes; the queued batch may or may not start
  }
  EXPECT_LE(nRuns.load(), 100);
  EXPECT_LE(nDone.load(), 1);
}

TEST(RenderPool, AWakeReplacedIsNeverCalledAgain) {
  CRenderPool pool(2);
  std::atomic<int> nOld{0};
  pool.SetWake([&] { ++nOld; });
  for (int i = 0; i < 50; ++i) pool.Submit(nullptr, 4, [](int) {});
  pool.SetWake({});
  const int nSeen = nOld.load();
  for (int i = 0; i < 50; ++i) pool.Submit(nullptr, 4, [](int) {});
  pool.WaitIdle();
  EXPECT_EQ(nOld.load(), nSeen);
}

}  // namespace
