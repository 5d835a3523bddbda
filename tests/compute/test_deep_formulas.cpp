// The table of what goes deep (engine/deep_formulas.h) against the library the program
// loads: the formulas it lists, and no others, are taken by the deep entries; the program
// asks deep arithmetic of exactly those; and the reference orbit the program iterates with
// an entry's power, followed with no difference, counts as the formula's own double steps,
// one pixel at a time and in the batches (on the lanes where the entry has them). A table
// the library was not built from, or an entry whose power or loop is not the formula's,
// fails here.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/deep_formulas.h"
#include "plane/deep_place.h"
#include "compute/deep_render.h"
#include "plane/reference_orbit.h"
#include "support/loaded_engine.h"

namespace {

constexpr int kFormulaCount = 61;  // formulas 0..60
constexpr int kLimit = 500;

// A reference orbit at c from 0, as a deep render computes it for formula nFormula.
struct CCentreOrbit {
  CCentreOrbit(int nFormula, const char* re, const char* im) {
    CParameterSet p;
    p.m_nFormula = nFormula;
    const CDeepSettings s = DeepSettingsOf(p, {16, 12}, kLimit);
    bSettles = s.bConvergenceLoop;
    EXPECT_TRUE(orbit.Compute({re, im}, s.nPower, kLimit, 4.04, 128));
    deep = DeepOrbit{reinterpret_cast<const double*>(orbit.Orbit().data()),
                     static_cast<int>(orbit.Orbit().size()), orbit.StillFrom(), 0, {0, 0, 0}};
  }
  CReferenceOrbit orbit;
  DeepOrbit deep{};
  bool bSettles = false;
};

DeepPixel AtCentre(double cx, double cy) {
  return DeepPixel{cx, cy, 0, 0, 0, {0, 0, 0}, {0, 0, 0}, 0, {0, 0, 0}, 0};
}

class DeepFormulaTable : public CEngineTest {};

TEST_F(DeepFormulaTable, TheEngineTakesDeepExactlyTheFormulasOfTheTable) {
  const PFN_FORMULAE_PERTURBED perturbed = CLoadedEngine::Library().FormulaePerturbed();
  const PFN_FORMULAE_PERTURBED_BATCH batch = CLoadedEngine::Library().FormulaePerturbedBatch();
  ASSERT_NE(perturbed, nullptr);
  ASSERT_NE(batch, nullptr);
  const CCentreOrbit centre(1, "0", "0");
  const DeepPixel pixels[2] = {AtCentre(0, 0), AtCentre(0, 0)};
  alignas(64) unsigned char scratch[2 * FRM_DEEP_SCRATCH_BYTES];
  int nDeep = 0;
  for (int f = -1; f <= kFormulaCount; ++f) {
    const bool bListed = frm::FindDeepFormula(f) != nullptr;
    nDeep += bListed;
    EngineResult r{};
    const int status = perturbed(&r, f, 0, 0, 4, kLimit, &pixels[0], &centre.deep,
                                 &centre.deep, 0);
    EXPECT_EQ(status != -1, bListed) << "formula " << f;
    EngineResult rs[2]{};
    int statuses[2] = {7, 7};
    batch(rs, statuses, 2, f, 0, 0, 4, kLimit, pixels, &centre.deep, &centre.deep, 0, scratch);
    EXPECT_EQ(statuses[0] != -1, bListed) << "formula " << f << ", the batch";
    // The view asks deep arithmetic (or says the formula computes in doubles) by the table.
    CParameterSet p;
    p.m_nFormula = f;
    EXPECT_EQ(DeepCovers(p), bListed) << "formula " << f;
  }
  EXPECT_EQ(nDeep, static_cast<int>(std::size(frm::kDeepFormulas)));
}

// Escaping points count their steps; at 0 formula 1 settles at once, the bailout loop runs
// to the limit: an entry with the wrong power or loop gives other counts.
TEST_F(DeepFormulaTable, EachEntrysOrbitCountsAsTheFormulaDoes) {
  const PFN_FORMULAE_PERTURBED perturbed = CLoadedEngine::Library().FormulaePerturbed();
  const PFN_FORMULAE_PERTURBED_BATCH batch = CLoadedEngine::Library().FormulaePerturbedBatch();
  ASSERT_NE(perturbed, nullptr);
  ASSERT_NE(batch, nullptr);
  struct CPoint {
    const char* re;
    const char* im;
    double cx, cy;
  };
  const CPoint points[] = {{"0", "0", 0, 0},
                           {"0.3125", "0.5", 0.3125, 0.5},
                           {"-0.75", "0.125", -0.75, 0.125},
                           {"0.5", "-0.5625", 0.5, -0.5625},
                           {"-0.5", "0.5", -0.5, 0.5}};
  for (const frm::DeepFormula& f : frm::kDeepFormulas) {
    for (const CPoint& at : points) {
      const CCentreOrbit centre(f.nFormula, at.re, at.im);
      EXPECT_EQ(centre.bSettles, f.bSettles);
      const EngineResult own = CLoadedEngine::Evaluate(
          {.nFormula = f.nFormula, .nMaxIter = kLimit, .cx = at.cx, .cy = at.cy});
      const DeepPixel pixel = AtCentre(at.cx, at.cy);
      EngineResult deep{};
      ASSERT_EQ(perturbed(&deep, f.nFormula, 0, 0, 4, kLimit, &pixel, &centre.deep,
                          &centre.deep, 0),
                0);
      const std::string what =
          "formula " + std::to_string(f.nFormula) + " at " + at.re + " + " + at.im + "i";
      EXPECT_EQ(deep.dIndex, own.dIndex) << what;
      // The batch, on the lanes where the entry says it has them, gives the same.
      const std::vector<DeepPixel> pixels(9, pixel);
      std::vector<EngineResult> results(pixels.size());
      std::vector<int> statuses(pixels.size(), 7);
      alignas(64) unsigned char scratch[9 * FRM_DEEP_SCRATCH_BYTES];
      batch(results.data(), statuses.data(), static_cast<int>(pixels.size()), f.nFormula, 0, 0,
            4, kLimit, pixels.data(), &centre.deep, &centre.deep, 0, scratch);
      for (std::size_t i = 0; i < pixels.size(); ++i) {
        EXPECT_EQ(statuses[i], 0) << what;
        EXPECT_EQ(results[i].dIndex, own.dIndex) << what << ", the batch";
      }
      // And so does the double batch, whose lanes the entry turns on too.
      const std::vector<double> cx(pixels.size(), at.cx), cy(pixels.size(), at.cy),
          zero(pixels.size(), 0.0);
      CLoadedEngine::Library().FormulaeBatch()(results.data(), static_cast<int>(cx.size()),
                                               f.nFormula, 0, 0, 4, kLimit, cx.data(),
                                               cy.data(), zero.data(), zero.data());
      for (const EngineResult& r : results) EXPECT_EQ(r.dIndex, own.dIndex) << what;
    }
  }
}

}  // namespace
