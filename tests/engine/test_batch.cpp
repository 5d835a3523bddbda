// The batch entry point gives, point for point, what _formulae gives: on the lanes
// (formulas 1 and 10..13 without filter or colour method) and off them, over ordinary and
// hostile points and limits.
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "support/loaded_engine.h"

namespace {

using Batch = CEngineTest;

bool SameBits(double a, double b) {
  if (std::isnan(a) && std::isnan(b)) return true;  // every NaN is treated alike
  return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST_F(Batch, EveryPointAsTheSingleCallGivesIt) {
  const PFN_FORMULAE_BATCH batch = CLoadedEngine::Library().FormulaeBatch();
  ASSERT_NE(batch, nullptr);
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // A grid over the interesting region, then hostile values; 7 + 4k points, so every
  // batch also ends with a remainder that goes point by point.
  std::vector<double> cx, cy, zx, zy;
  for (int i = 0; i < 23; ++i) {
    for (int j = 0; j < 17; ++j) {
      const double x = -2.2 + i * 0.13, y = -1.3 + j * 0.16;
      cx.push_back(x);
      cy.push_back(y);
      zx.push_back(j % 3 == 0 ? 0.0 : x);
      zy.push_back(j % 3 == 0 ? 0.0 : y);
    }
  }
  const double hostile[] = {inf, -inf, nan, 1e308, -1e308, 4.9e-324, -4.9e-324, 0.0, -0.0, 1e-50};
  for (double h : hostile) {
    for (double other : {0.25, h}) {
      cx.push_back(h);
      cy.push_back(other);
      zx.push_back(other);
      zy.push_back(h);
    }
  }
  const int n = static_cast<int>(cx.size());
  const struct {
    int nFormula, nFilter, nColorMethod, nMaxIter;
  } cases[] = {
      {1, 0, 0, 1000}, {1, 0, 0, 0},   {1, 0, 0, -5},   {1, 0, 0, 1},     {10, 0, 0, 200},
      {11, 0, 0, 200}, {12, 0, 0, 50}, {13, 0, 0, 50},  {1, 2, 0, 200},   {1, 0, 5, 200},
      {12, 13, 36, 100}, {29, 0, 0, 100}, {48, 0, 0, 50}, {3, 21, 0, 80},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "formula " << c.nFormula << " filter " << c.nFilter
                                    << " method " << c.nColorMethod << " limit " << c.nMaxIter);
    for (int bailout : {4, 2}) {
      std::vector<EngineResult> many(static_cast<std::size_t>(n));
      batch(many.data(), n, c.nFormula, c.nFilter, c.nColorMethod, bailout, c.nMaxIter,
            cx.data(), cy.data(), zx.data(), zy.data());
      int nDiffering = 0;
      for (int i = 0; i < n; ++i) {
        const EngineResult one = CLoadedEngine::Evaluate({c.nFormula, c.nFilter, c.nColorMethod,
                                                          bailout, c.nMaxIter, cx[i], cy[i],
                                                          zx[i], zy[i]});
        const EngineResult& m = many[static_cast<std::size_t>(i)];
        if (!SameBits(one.dIndex, m.dIndex) || !SameBits(one.dRed, m.dRed) ||
            !SameBits(one.dGreen, m.dGreen) || !SameBits(one.dBlue, m.dBlue)) {
          if (++nDiffering <= 3) {
            ADD_FAILURE() << "point " << i << " (" << cx[i] << ", " << cy[i] << "): " << one.dIndex
                          << " alone, " << m.dIndex << " in the batch";
          }
        }
      }
      EXPECT_EQ(nDiffering, 0);
    }
  }
}

// Orbits inside the set close cycles, which the lanes notice; their counts must still be
// the single call's for every limit around the points where the lanes look, whatever
// lanes the points fall in and whenever their neighbours escape.
TEST_F(Batch, OrbitsThatCloseACycleCountAsAlone) {
  const PFN_FORMULAE_BATCH batch = CLoadedEngine::Library().FormulaeBatch();
  ASSERT_NE(batch, nullptr);
  // Inside the cardioid and bulbs of periods 2, 3, 4 and 5, near their edges (slow to
  // settle), and outside (escaping early or late), in an order that mixes them.
  const double inside[][2] = {{-1.0, 0.0},    {-1.1, 0.1},       {-0.1226, 0.7449},
                              {-1.3107, 0.0}, {0.2822, 0.5301},  {-0.7499, 0.0},
                              {-1.2499, 0.0}, {-0.5043, 0.5628}, {-1.7549, 0.0},
                              {-0.1, 0.651},  {0.25, 0.0},       {-0.75, 0.003}};
  const double outside[][2] = {{0.5, 0.5}, {-0.7436, 0.1318}, {0.26, 0.0}, {-2.1, 0.0}};
  std::vector<double> cx, cy;
  for (int i = 0; i < 3 * 12; ++i) {
    const auto& p = i % 3 == 2 ? outside[(i / 3) % 4] : inside[(i / 3 + i) % 12];
    cx.push_back(p[0]);
    cy.push_back(p[1]);
  }
  const int n = static_cast<int>(cx.size());
  for (int formula : {1, 10, 11, 12, 13}) {
    for (int limit : {1, 31, 32, 33, 64, 97, 1000, 4099, 100000}) {
      SCOPED_TRACE(testing::Message() << "formula " << formula << " limit " << limit);
      std::vector<EngineResult> many(static_cast<std::size_t>(n));
      batch(many.data(), n, formula, 0, 0, 4, limit, cx.data(), cy.data(), cx.data(), cy.data());
      for (int i = 0; i < n; ++i) {
        const EngineResult one =
            CLoadedEngine::Evaluate({formula, 0, 0, 4, limit, cx[i], cy[i], cx[i], cy[i]});
        ASSERT_TRUE(SameBits(one.dIndex, many[static_cast<std::size_t>(i)].dIndex))
            << "point " << i << " (" << cx[i] << ", " << cy[i] << "): " << one.dIndex << " alone, "
            << many[static_cast<std::size_t>(i)].dIndex << " in the batch";
      }
    }
  }
}

}  // namespace
