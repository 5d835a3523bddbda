// A render job apart from any window: its chunks sized by their work, cancellation that
// waits for nothing, and a worker's failed allocation reported as the message a window
// shows.
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>


#include "compute/render_job.h"
#include "support/held_worker.h"
#include "support/view_fixture.h"
#include "support/view_seam.h"

namespace {

TEST(RenderJob, ChunksFollowTheWorkAPixelMayCost) {
  // Cheap pixels: as many chunks as asked for at least, one when none is asked.
  EXPECT_EQ(CRenderJob::ChunksFor(10240, 128, 16), 16);
  EXPECT_EQ(CRenderJob::ChunksFor(10240, 128, 1), 1);
  // A limit of a million: a chunk stays within some 16 million steps.
  EXPECT_EQ(CRenderJob::ChunksFor(10240, 1000000, 1), 611);
  // Never more chunks than pixels, never none.
  EXPECT_EQ(CRenderJob::ChunksFor(5, 1000000, 16), 5);
  EXPECT_EQ(CRenderJob::ChunksFor(0, 128, 4), 1);
}

using RenderJobs = CViewTest;

TEST_F(RenderJobs, ACancelledJobIsLeftToTheWorkersAndThenGoes) {
  CRenderPool pool(1);
  CHeldWorker held(pool);
  CRenderRequest request;
  request.plan = CUnitPlan::For(64, 48);
  auto job = std::make_shared<CRenderJob>(std::move(request), pool, nullptr);
  job->StartSetUp();
  ASSERT_TRUE(job->SetUpDone());  // nothing to make
  CPlovenarView& v = MakeView(64, 48);
  auto recipe = std::make_shared<CPixelRecipe>(CViewSeam::PixelRecipe(v));
  job->Compute(0, 30, recipe, nullptr, nullptr);
  EXPECT_EQ(job->UnitsHandedOver(), 30);
  EXPECT_FALSE(job->UnitDone(0));  // the worker is held: nothing ran
  const std::weak_ptr<CRenderJob> watch = job;
  job->Cancel();
  job.reset();  // returns at once: the workers hold the job now
  EXPECT_FALSE(watch.expired());
  held.Release();
  pool.WaitIdle();
  EXPECT_TRUE(watch.expired());
}

TEST_F(RenderJobs, AUnitInItsSlotIsCommittedIntoThePicture) {
  CRenderPool pool(2);
  CPlovenarView& v = MakeView(64, 48);
  v.OnFormula(5);
  RenderToEnd(v);
  const std::vector<std::uint8_t> rendered = Picture();
  const std::vector<CPlaneEntry> planes(v.Planes().Entries(), v.Planes().Entries() + 64 * 48);

  CRenderRequest request;
  request.plan = CUnitPlan::For(64, 48);
  auto job = std::make_shared<CRenderJob>(std::move(request), pool, nullptr);
  job->StartSetUp();
  job->Compute(0, 30, std::make_shared<CPixelRecipe>(CViewSeam::PixelRecipe(v)), nullptr, nullptr);
  std::vector<std::uint8_t> bits(64 * 48 * 3);
  std::vector<CPlaneEntry> slotPlanes(64 * 48);
  for (int u = 0; u < 30; ++u) {
    job->WaitUnit(u);
    const CUnitSummary s = job->Commit(u, bits.data(), slotPlanes.data());
    EXPECT_TRUE(s.bHasLast);
  }
  EXPECT_EQ(bits, rendered);
  EXPECT_EQ(slotPlanes, planes);
  EXPECT_EQ(job->PixelsInFlight(), 0);
  EXPECT_EQ(job->Failure(), "");
}

// Orbit arrays beyond 32 MiB are the job's, one pair used by one thread at a time, and go
// with the job: no thread keeps a pair that large.
TEST_F(RenderJobs, TheLongestOrbitsShareOnePairOfArraysPerJob) {
  CRenderPool pool(0);  // this thread computes every chunk
  CFakePlatform platform;
  CPlovenarDoc doc(platform);
  doc.SetImageSize({16, 12});
  CPlovenarView v(doc, platform, m_app, pool);
  v.OnFormula(1);
  CViewSeam::Params(v).m_nFilter = 28;
  CViewSeam::Params(v).m_dCenterX = 100;  // every orbit escapes at once
  CViewSeam::Params(v).m_nMaxIter = 1000;
  RenderToEnd(v);
  EXPECT_GE(ThreadOrbitArrays().a.size(), 1001u);
  CViewSeam::Params(v).m_nMaxIter = 5000000;
  v.OnDraw();
  RenderToEnd(v);
  EXPECT_TRUE(v.RenderFinished());
  EXPECT_LE(ThreadOrbitArrays().a.size(), static_cast<std::size_t>(kMaxThreadOrbitSamples));
  EXPECT_TRUE(platform.m_messages.empty());
}

// A worker that cannot have the memory a statistics filter's orbit arrays need reports it
// as the window does, and the render stops; the program goes on. Run in a process of its
// own (started afresh, with its own workers) whose address space is limited; the
// sanitizers' allocators end the process instead of failing an allocation. nArraysThatFit
// of the two arrays can be had; the steps wait for the workers, as on the command line, or
// are in flight, as in the window.
void RenderWithoutTheMemory(CAppValues& app, int nArraysThatFit = 0, bool bInFlight = false) {
  CRenderPool pool(2);
  constexpr int kLimit = 60000000;  // two arrays of 480 MB for each worker
  constexpr std::size_t kArrayBytes = (kLimit + 1) * sizeof(double);
  // 256 MB more than the process has (and the arrays that fit): far less than the arrays,
  // more than the rest needs.
  std::size_t nPages = 0;
  if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%zu", &nPages) != 1) nPages = 0;
    std::fclose(f);
  }
  rlimit limit{};
  getrlimit(RLIMIT_AS, &limit);
  limit.rlim_cur = nPages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE)) + (256u << 20) +
                   static_cast<std::size_t>(nArraysThatFit) * kArrayBytes;
  if (nPages == 0 || setrlimit(RLIMIT_AS, &limit) != 0) std::exit(3);
  app.g_bStepsInFlight = bInFlight;
  CFakePlatform platform;
  CPlovenarDoc doc(platform);
  doc.SetImageSize({32, 24});
  CPlovenarView v(doc, platform, app, pool);
  v.OnFormula(1);
  CViewSeam::Params(v).m_nFilter = 28;
  CViewSeam::Params(v).m_nMaxIter = kLimit;
  v.OnDraw();
  // In flight a step finds the failure once the workers have given up the first unit.
  const int nTicks = bInFlight ? 100000000 : 100;
  for (int i = 0; i < nTicks && v.IsRendering(); ++i) v.OnUpdate(kTickHint);
  const bool bReported =
      platform.m_messages ==
      std::vector<std::string>{"Not enough memory for an iteration limit of 60000000"};
  std::exit(bReported && !v.IsRendering() ? 0 : 1);
}

TEST_F(RenderJobs, AFailedAllocationInAWorkerIsReportedNotFatal) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizers' allocators do not return failure";
#endif
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(RenderWithoutTheMemory(m_app), ::testing::ExitedWithCode(0), "");
}

// One array had and the other not: the one had is let go with it, and no later chunk
// takes the pair for made. The same in the window, whose workers go on ahead of its steps.
TEST_F(RenderJobs, AnOrbitArrayHadWithoutTheOtherIsReportedNotFatal) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizers' allocators do not return failure";
#endif
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct CCase {
    int nArraysThatFit;
    bool bInFlight;
  } const cases[] = {{1, false}, {1, true}, {0, true}};
  for (const CCase& c : cases) {
    EXPECT_EXIT(RenderWithoutTheMemory(m_app, c.nArraysThatFit, c.bInFlight),
                ::testing::ExitedWithCode(0), "")
        << c.nArraysThatFit << " array(s) had, in flight " << c.bInFlight;
  }
}

}  // namespace
