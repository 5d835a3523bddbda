// The continuous value through the deep path is the one the double path gives, where
// doubles still resolve the place: the smooth count and the distance estimate alike.
#include <gtest/gtest.h>

#include <cmath>

#include "plane/deep_place.h"
#include "compute/deep_render.h"
#include "support/loaded_engine.h"

namespace {

TEST(DeepContinuous, TheDeepPathGivesWhatTheDoublePathGives) {
  CLoadedEngine::Initialize();
  CFormulaLibrary& library = CLoadedEngine::Library();
  const PFN_CONTINUOUS continuous = library.Continuous();
  ASSERT_NE(continuous, nullptr);
  struct CPlace {
    int nFormula;
    const char *re, *im, *magnification;
  };
  // The seahorse valley, the dendrite at c = i, and z³ + c.
  for (const CPlace& place : {CPlace{1, "-0.7435", "0.1314", "3e4"}, CPlace{1, "0", "1", "1e5"},
                              CPlace{10, "0.6", "0.4", "10"}}) {
    SCOPED_TRACE(place.re);
    CParameterSet p;
    p.m_nFormula = place.nFormula;
    p.m_nMaxIter = 3000;
    p.m_gradient.bOn = true;
    p.m_gradient.dDistanceShading = 1;
    SetDeepPlace(p, place.re, place.im, place.magnification);
    const CSize size{48, 36};
    CDeepRender deep(DeepSettingsOf(p, size, p.m_nMaxIter));
    ASSERT_TRUE(deep.ComputeReferences(nullptr, nullptr));
    int nCompared = 0, nClose = 0;
    double worstDistance = 0;
    for (int y = 0; y < size.cy; ++y) {
      for (int x = 0; x < size.cx; ++x) {
        EngineContinuous viaDeep{0, 0, 0, FRM_CONTINUOUS_DISTANCE}, viaDoubles = viaDeep;
        EngineResult r{};
        CComplex c, z0;
        continuous(&viaDeep);
        ASSERT_TRUE(deep.Compute(library.FormulaePerturbed(), r, p.m_nFormula, 0, 0, 4, x, y, c,
                                 z0));
        continuous(&viaDoubles);
        library.Formulae()(&r, p.m_nFormula, 0, 0, 4, p.m_nMaxIter, c.re, c.im, z0.re, z0.im);
        continuous(nullptr);
        ASSERT_EQ(viaDeep.nKind, viaDoubles.nKind) << x << "," << y;
        if (viaDeep.nKind != FRM_CONTINUOUS_ESCAPE) continue;
        ++nCompared;
        // The two orbits part by rounding only; a pixel beside a filament may still part.
        if (std::fabs(viaDeep.dValue - viaDoubles.dValue) < 1e-6) ++nClose;
        if (std::fabs(viaDeep.dValue - viaDoubles.dValue) < 1e-6) {
          ASSERT_GT(viaDeep.dDistance, 0);
          // (The deep path's comes in the render's unit.)
          worstDistance = std::fmax(
              worstDistance,
              std::fabs(viaDeep.dDistance * deep.DistanceUnit() / viaDoubles.dDistance - 1));
        }
      }
    }
    EXPECT_GT(nCompared, 500);
    EXPECT_GE(nClose, nCompared * 98 / 100);
    EXPECT_LT(worstDistance, 1e-6);
  }
}

}  // namespace
