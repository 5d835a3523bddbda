// Start-up rules of the formula catalogue that show in the result record.
#include <cmath>

#include "support/loaded_engine.h"

namespace {

// The tests drive the engine through two calls: Initialize sets the mode, and each later Evaluate
// runs under it until the next Initialize. TearDown puts bJulia back to false because the last
// test leaves it true, which would change the start values of whatever runs next.
class FormulaEdges : public CEngineTest {
 protected:
  void TearDown() override { CLoadedEngine::Initialize({.bJulia = false}); }
};

TEST_F(FormulaEdges, MandelbrotModeReplacesTheStartValue) {
  struct {
    int nFormula;
    double dStart;  // the fixed start in Mandelbrot mode
  } const cases[] = {{2, 1.0}, {8, 1.0}, {9, 1.0}, {6, 0.0}, {7, 0.0}, {22, -0.5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.nFormula);
    // The start (3, −2) matches none of the fixed starts, so an engine that kept it would follow
    // another orbit than the one from dStart.
    const CEngineCall given{.nFormula = c.nFormula, .nMaxIter = 300, .cx = 0.31, .cy = -0.17,
                            .z0x = 3, .z0y = -2};
    CEngineCall fixed = given;
    fixed.z0x = c.dStart;
    fixed.z0y = 0;
    CLoadedEngine::Initialize({.bJulia = false});
    const EngineResult mandel = CLoadedEngine::Evaluate(given);
    // Julia mode keeps the start it is given, so it can replay the fixed start.
    CLoadedEngine::Initialize({.bJulia = true});
    const EngineResult juliaFromStart = CLoadedEngine::Evaluate(fixed);
    EXPECT_EQ(mandel.dIndex, juliaFromStart.dIndex);
  }
}

TEST_F(FormulaEdges, StartUpsThatDivideByAZeroStartStopAfterOneStep) {
  // These start-ups divide by the start value in both modes, so neither mode avoids the division.
  for (bool bJulia : {false, true}) {
    CLoadedEngine::Initialize({.bJulia = bJulia});
    for (int formula : {21, 23, 55, 59, 60}) {
      SCOPED_TRACE(testing::Message() << "formula " << formula << " julia " << bJulia);
      ExpectAllFields(
          CLoadedEngine::Evaluate({.nFormula = formula, .nMaxIter = 100, .cx = 0.4, .cy = 0.2}),
          2);
    }
  }
}

TEST_F(FormulaEdges, EveryFormulaYieldsAResultForHostileInputs) {
  // Overflow, NaN and infinite inputs end orbits; they never trap or hang.
  const double hostile[][2] = {{0, 0}, {1e308, -1e308}, {INFINITY, 0}, {NAN, 1}, {5e-324, 0}};
  // In Julia mode the hostile z reaches the formulas that would otherwise replace it.
  CLoadedEngine::Initialize({.bJulia = true});
  for (int formula = 1; formula <= 60; ++formula) {
    for (const auto& c : hostile) {
      for (const auto& z : hostile) {
        SCOPED_TRACE(formula);
        const EngineResult r = CLoadedEngine::Evaluate({.nFormula = formula,
                                                        .nBailout = 4,
                                                        .nMaxIter = 50,
                                                        .cx = c[0],
                                                        .cy = c[1],
                                                        .z0x = z[0],
                                                        .z0y = z[1]});
        EXPECT_GE(r.dIndex, 1);
        // The count runs one ahead of the steps, so 50 steps end at 51.
        EXPECT_LE(r.dIndex, 51);
      }
    }
  }
}

}  // namespace
