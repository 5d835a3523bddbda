// The render driver apart from any view: both paces give every unit to the sink once, in
// the plan's order, and the same picture; ahead of the steps it never waits; and what
// stops a render comes back as a value, before anything is committed.
#include <gtest/gtest.h>

#include <thread>

#include "compute/render_driver.h"
#include "support/held_worker.h"
#include "support/view_fixture.h"
#include "support/view_seam.h"

namespace {

// A sink with a picture of its own; it records the units it is given.
class CRecordingSink : public CRenderSink {
 public:
  // The buffer holds three bytes a pixel and starts zeroed: 64 × 48 pixels make 9216 bytes. It is
  // not resized afterwards, so the pointer Target hands out stays valid as long as the sink lives.
  CRecordingSink(std::shared_ptr<const CPixelRecipe> recipe, int nUnits, CSize size)
      : m_recipe(std::move(recipe)), m_nUnits(nUnits), m_bits(3 * size.cx * size.cy) {}

  // Derived from the commit count alone, so the tests' loops end with the commit that brings it to
  // m_nUnits.
  bool RenderRunning() const override { return m_nCommitted < m_nUnits; }
  CRenderFault Install(CRenderJob&) override { return m_install; }
  // The request is counted before the answer is given, so a refused one counts too. Only the pixel
  // recipe is filled in; the kernel recipe stays as the caller passed it.
  bool Recipes(std::shared_ptr<const CPixelRecipe>& recipe,
               std::shared_ptr<const CKernelRecipe>&) override {
    ++m_nRecipes;
    recipe = m_recipe;
    return m_bRecipes;
  }
  bool Target(CUnitTarget& target) override {
    target.pBits = m_bits.data();
    return true;
  }
  void Committed(const CUnitSummary& summary, bool bFits) override {
    EXPECT_TRUE(bFits);
    EXPECT_TRUE(summary.bHasLast);
    ++m_nCommitted;
  }

  std::shared_ptr<const CPixelRecipe> m_recipe;
  int m_nUnits;
  std::vector<std::uint8_t> m_bits;
  CRenderFault m_install;
  bool m_bRecipes = true;
  int m_nCommitted = 0, m_nRecipes = 0;
};

using RenderDriver = CViewTest;

// The plan comes from the same CUnitPlan::For call that gives the sinks their unit count. If the
// two differed, RenderRunning would turn false too early or stay true for good.
CRenderRequest RequestFor(CSize size) {
  CRenderRequest request;
  request.plan = CUnitPlan::For(size.cx, size.cy);
  return request;
}

// The view's own finished render is the reference, and the recipe is taken from that view
// afterwards, so both pictures come from the same settings. Each pace gets a new pool, driver and
// sink, so no count or pixel carries over.
TEST_F(RenderDriver, BothPacesCommitEveryUnitOnceIntoThePictureAViewRenders) {
  const CSize size{64, 48};
  CPlovenarView& v = MakeView(size.cx, size.cy);
  v.OnFormula(5);
  RenderToEnd(v);
  const std::vector<std::uint8_t> rendered = Picture();
  const auto recipe = std::make_shared<CPixelRecipe>(CViewSeam::PixelRecipe(v));
  const int nUnits = CUnitPlan::For(size.cx, size.cy).Units();
  struct CPace {
    CRenderDriver::EPace pace;
    int nUnitsPerStep;
  };
  for (const CPace c : {CPace{CRenderDriver::EPace::Ahead, 1}, {CRenderDriver::EPace::Waiting, 1},
                        {CRenderDriver::EPace::Waiting, 8}}) {
    SCOPED_TRACE(c.nUnitsPerStep);
    CRenderPool pool(1);
    CRenderDriver driver(pool, nullptr);
    CRecordingSink sink(recipe, nUnits, size);
    driver.Start(RequestFor(size), c.pace, c.nUnitsPerStep);
    CRenderFault fault;
    // Counts the steps so that a waiting pace can be checked after each one. The expected total is
    // capped at nUnits because the last step may be a partial one: at 8 a step, 20 units would
    // give 8, 16, then 20.
    int nSteps = 0;
    while (sink.RenderRunning()) {
      ASSERT_TRUE(driver.Step(sink, fault));
      ++nSteps;
      if (c.pace == CRenderDriver::EPace::Waiting) {
        // A waiting step commits its units before it returns.
        EXPECT_EQ(sink.m_nCommitted, std::min(nSteps * c.nUnitsPerStep, nUnits));
      } else {
        // A step of this pace may return with nothing new committed, so no count is checked here;
        // yielding gives the worker a chance to run.
        std::this_thread::yield();
      }
    }
    EXPECT_EQ(driver.Committed(), nUnits);
    EXPECT_EQ(sink.m_nCommitted, nUnits);
    EXPECT_TRUE(sink.m_bits == rendered);
    EXPECT_FALSE(fault);
  }
}

// The pool's only worker is held, so no unit can finish. A step that waited for one would hang
// here, since the release comes after the three steps.
TEST_F(RenderDriver, AheadOfTheStepsNothingWaitsForAWorker) {
  const CSize size{64, 48};
  CPlovenarView& v = MakeView(size.cx, size.cy);
  CRenderPool pool(1);
  CHeldWorker held(pool);
  CRenderDriver driver(pool, nullptr);
  CRecordingSink sink(std::make_shared<CPixelRecipe>(CViewSeam::PixelRecipe(v)),
                      CUnitPlan::For(size.cx, size.cy).Units(), size);
  driver.Start(RequestFor(size), CRenderDriver::EPace::Ahead);
  CRenderFault fault;
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(driver.Step(sink, fault));  // returns at once
  EXPECT_EQ(sink.m_nCommitted, 0);
  EXPECT_TRUE(driver.Pending());
  // Must come before the loop below, which ends only once all units are committed.
  held.Release();
  while (sink.RenderRunning()) ASSERT_TRUE(driver.Step(sink, fault));
  EXPECT_FALSE(driver.Pending());
}

TEST_F(RenderDriver, WhatStopsARenderComesBackAsAValue) {
  const CSize size{64, 48};
  CPlovenarView& v = MakeView(size.cx, size.cy);
  const auto recipe = std::make_shared<CPixelRecipe>(CViewSeam::PixelRecipe(v));
  struct CCase {
    ERenderFault install;  // what the sink's installing says
    bool bRecipes;         // the sink has recipes for the units
    ERenderFault expected;
    int nRecipes;          // asked for before the stop
  };
  // The first two cases stop at Install, before any recipe is asked for. The third passes Install
  // and is refused its recipes, which the driver reports as SourceChanged after one request.
  for (const CCase c : {CCase{ERenderFault::NoPicture, true, ERenderFault::NoPicture, 0},
                        {ERenderFault::NoTempBlock, true, ERenderFault::NoTempBlock, 0},
                        {ERenderFault::None, false, ERenderFault::SourceChanged, 1}}) {
    for (const auto pace : {CRenderDriver::EPace::Ahead, CRenderDriver::EPace::Waiting}) {
      CRenderPool pool(1);
      CRenderDriver driver(pool, nullptr);
      CRecordingSink sink(recipe, CUnitPlan::For(size.cx, size.cy).Units(), size);
      sink.m_install = {c.install, {}};
      sink.m_bRecipes = c.bRecipes;
      driver.Start(RequestFor(size), pace);
      CRenderFault fault;
      bool bStopped = false;
      // A step may return true before the stop shows, so it is repeated. The bound turns a driver
      // that never stops into a failed expectation instead of an endless loop.
      for (int i = 0; i < 1000 && !bStopped; ++i) {
        bStopped = !driver.Step(sink, fault);
        std::this_thread::yield();
      }
      EXPECT_TRUE(bStopped);
      EXPECT_EQ(fault.kind, c.expected);
      EXPECT_EQ(sink.m_nRecipes, c.nRecipes);
      EXPECT_EQ(sink.m_nCommitted, 0);
      EXPECT_EQ(driver.Committed(), 0);
    }
  }
  // The window's words for each.
  EXPECT_EQ(WindowMessageOf({ERenderFault::NoPicture, {}}), "Error Creating DIB");
  EXPECT_EQ(WindowMessageOf({ERenderFault::NoTempBlock, {}}), "Error Creating DIB_Temp");
  EXPECT_EQ(WindowMessageOf({ERenderFault::SourceChanged, {}}), "Error with Spatial Operator");
  // Here the message is the text carried in the fault itself; the three kinds above have fixed
  // words and are given an empty text.
  EXPECT_EQ(WindowMessageOf({ERenderFault::WorkerFailed, "Not enough memory"}),
            "Not enough memory");
}

}  // namespace
