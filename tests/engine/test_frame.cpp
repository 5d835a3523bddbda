// The per-pixel frame and its two loop forms, through the exported functions.
#include <cmath>
#include <thread>

#include "support/loaded_engine.h"

namespace {

using EngineFrame = CEngineTest;

struct CFrameCase {
  const char* what;
  CEngineCall call;
  double expected;  // every field of the result, no filter and no colour method
};

TEST_F(EngineFrame, CountsStepsAsTheLoopFormsDefine) {
  const CFrameCase cases[] = {
      {"limit 0: counter advanced once", {.nMaxIter = 0, .cx = 0.3}, 1},
      {"negative limit behaves as 0", {.nMaxIter = -7, .cx = 0.3}, 1},
      {"c = 0 settles after one step", {.nMaxIter = 128}, 2},
      {"c = -2: -2, 2, 2 settles after three steps", {.nMaxIter = 128, .cx = -2}, 4},
      {"c = 0.25 creeps to 0.5 without settling", {.nMaxIter = 1000, .cx = 0.25}, 1001},
      {"escaping orbit ends by overflow, not at the limit", {.nMaxIter = 100000, .cx = 2}, -1},
      {"formula 0 runs nothing", {.nFormula = 0, .cx = 0.1}, 0},
      {"formula 61 runs nothing", {.nFormula = 61, .cx = 0.1}, 0},
      {"formula -3 runs nothing", {.nFormula = -3, .cx = 0.1}, 0},
      {"bailout form: 9 is not below 4", {.nFormula = 10, .z0x = 3}, 1},
      {"bailout form: 3.61 < 4, one step", {.nFormula = 10, .z0x = 1.9}, 2},
      {"bailout form: 4 is not below 4", {.nFormula = 10, .z0x = 2}, 1},
      {"bailout form: a NaN start fails the test", {.nFormula = 10, .z0x = NAN}, 1},
      {"limit INT_MAX with a settling orbit", {.nMaxIter = 2147483647}, 2},
  };
  for (const CFrameCase& c : cases) {
    SCOPED_TRACE(c.what);
    const EngineResult r = CLoadedEngine::Evaluate(c.call);
    if (c.expected < 0) {
      EXPECT_GT(r.dIndex, 2);
      EXPECT_LT(r.dIndex, 2000);  // an overflowing orbit turns NaN within a few steps
      ExpectAllFields(r, r.dIndex);
    } else {
      ExpectAllFields(r, c.expected);
    }
  }
}

TEST_F(EngineFrame, FilterWithoutRuleStillHandsOnTheCount) {
  // An unknown filter runs no step and no rule: the channels and index keep nIter.
  for (int filter : {-1, 39, 1000}) {
    SCOPED_TRACE(filter);
    ExpectAllFields(CLoadedEngine::Evaluate({.nFilter = filter, .cx = -2}), 4);
  }
}

TEST_F(EngineFrame, ColorMethodWithoutRuleChangesNothing) {
  for (int method : {-1, 16, 17, 18, 40, 999}) {
    SCOPED_TRACE(method);
    ExpectAllFields(CLoadedEngine::Evaluate({.nColorMethod = method, .cx = -2}), 4);
  }
}

TEST_F(EngineFrame, PixelsDoNotInfluenceEachOther) {
  const CEngineCall escaping{.nMaxIter = 500, .cx = 0.3, .cy = 0.6};
  const CEngineCall settling{.nMaxIter = 500, .cx = -2};
  const EngineResult first = CLoadedEngine::Evaluate(escaping);
  CLoadedEngine::Evaluate(settling);
  const EngineResult again = CLoadedEngine::Evaluate(escaping);
  EXPECT_EQ(first.dIndex, again.dIndex);
  ExpectAllFields(CLoadedEngine::Evaluate(settling), 4);
}

TEST_F(EngineFrame, EachThreadHasItsOwnConfiguration) {
  // Formula 2 starts at 1 in Mandelbrot mode and at the given value in Julia mode.
  const CEngineCall nova{.nFormula = 2, .nMaxIter = 200, .cx = 0.3, .cy = 0.1, .z0x = 4,
                         .z0y = -3};
  CLoadedEngine::Initialize({.bJulia = 0});
  const EngineResult mandel = CLoadedEngine::Evaluate(nova);
  CLoadedEngine::Initialize({.bJulia = 1});
  const EngineResult julia = CLoadedEngine::Evaluate(nova);
  ASSERT_NE(mandel.dIndex, julia.dIndex);

  // A thread that never called _initialize sees an all-zero configuration (bJulia 0),
  // whatever this thread set.
  EngineResult other{};
  std::thread([&] { other = CLoadedEngine::Evaluate(nova); }).join();
  EXPECT_EQ(other.dIndex, mandel.dIndex);
  EXPECT_EQ(CLoadedEngine::Evaluate(nova).dIndex, julia.dIndex);
}

}  // namespace
