// The batch entry point, and the lanes of every instruction set this processor has, give
// point for point what _formulae gives: on the lanes (formulas 1 and 10..13 without filter
// or colour method) and off them, over ordinary and hostile points and limits.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "engine/frm_core.h"
#if defined(__x86_64__)
#include "engine/lanes.h"
#endif

namespace {

// One way of running a batch: the exported entry, or one instruction set's lanes, which
// only take what they cover.
struct CBatchEntry {
  std::string name;
  PFN_FORMULAE_BATCH run;
  bool bLanesOnly;
};

void PrintTo(const CBatchEntry& entry, std::ostream* os) { *os << entry.name; }

#if defined(__x86_64__)
// The lanes take no filter or colour method: these drop them.
void Avx2Batch(EngineResult* r, int n, int f, int, int, int b, int m, const double* cx,
               const double* cy, const double* zx, const double* zy) {
  frm::RunLanesAvx2(r, n, f, b, m, cx, cy, zx, zy);
}
void Avx512Batch(EngineResult* r, int n, int f, int, int, int b, int m, const double* cx,
                 const double* cy, const double* zx, const double* zy) {
  frm::RunLanesAvx512(r, n, f, b, m, cx, cy, zx, zy);
}
#endif

std::vector<CBatchEntry> Entries() {
  std::vector<CBatchEntry> entries{{"formulae_batch", _formulae_batch, false}};
#if defined(__x86_64__)
  if (__builtin_cpu_supports("avx2")) entries.push_back({"avx2", Avx2Batch, true});
  if (__builtin_cpu_supports("avx512f")) entries.push_back({"avx512", Avx512Batch, true});
#endif
  return entries;
}

class Batch : public testing::TestWithParam<CBatchEntry> {
 protected:
  void SetUp() override {
    _initialize(0, 1, 0.02, 1.0, 1.0, 20.0, 150.0, nullptr, nullptr, 2, 2, 2, 143, 58, 27);
  }
};

bool OnLanes(int nFormula, int nFilter, int nColorMethod) {
  return (nFormula == 1 || (nFormula >= 10 && nFormula <= 13)) && nFilter == 0 && nColorMethod == 0;
}

EngineResult Single(int nFormula, int nFilter, int nColorMethod, int nBailout, int nMaxIter,
                    double cx, double cy, double zx, double zy) {
  EngineResult r{-1, -1, -1, -1};
  _formulae(&r, nFormula, nFilter, nColorMethod, nBailout, nMaxIter, cx, cy, zx, zy);
  return r;
}

bool SameBits(double a, double b) {
  if (std::isnan(a) && std::isnan(b)) return true;  // every NaN is treated alike
  return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST_P(Batch, EveryPointAsTheSingleCallGivesIt) {
  const PFN_FORMULAE_BATCH batch = GetParam().run;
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
      {1, 0, 0, 1000},   {1, 0, 0, 0},    {1, 0, 0, -5},  {1, 0, 0, 1},   {10, 0, 0, 200},
      {11, 0, 0, 200},   {12, 0, 0, 50},  {13, 0, 0, 50}, {1, 2, 0, 200}, {1, 0, 5, 200},
      {12, 13, 36, 100}, {29, 0, 0, 100}, {48, 0, 0, 50}, {3, 21, 0, 80},
  };
  for (const auto& c : cases) {
    if (GetParam().bLanesOnly && !OnLanes(c.nFormula, c.nFilter, c.nColorMethod)) continue;
    SCOPED_TRACE(testing::Message() << "formula " << c.nFormula << " filter " << c.nFilter
                                    << " method " << c.nColorMethod << " limit " << c.nMaxIter);
    for (int bailout : {4, 2}) {
      std::vector<EngineResult> many(static_cast<std::size_t>(n));
      batch(many.data(), n, c.nFormula, c.nFilter, c.nColorMethod, bailout, c.nMaxIter, cx.data(),
            cy.data(), zx.data(), zy.data());
      int nDiffering = 0;
      for (int i = 0; i < n; ++i) {
        const EngineResult one = Single(c.nFormula, c.nFilter, c.nColorMethod, bailout, c.nMaxIter,
                                        cx[i], cy[i], zx[i], zy[i]);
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
TEST_P(Batch, OrbitsThatCloseACycleCountAsAlone) {
  const PFN_FORMULAE_BATCH batch = GetParam().run;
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
        const EngineResult one = Single(formula, 0, 0, 4, limit, cx[i], cy[i], cx[i], cy[i]);
        ASSERT_TRUE(SameBits(one.dIndex, many[static_cast<std::size_t>(i)].dIndex))
            << "point " << i << " (" << cx[i] << ", " << cy[i] << "): " << one.dIndex << " alone, "
            << many[static_cast<std::size_t>(i)].dIndex << " in the batch";
      }
    }
  }
}

// Beside a repelling fixed point the steps of z² + c are short but growing: the lanes go
// on with such orbits exactly where the single call does, and settle the converging ones
// where it does. Points about a spiral centre (its orbit lands on the fixed point), about
// c = −2 (which stands still on 2), and inside the cardioid near its edge.
TEST_P(Batch, ShortGrowingStepsGoOnAsAlone) {
  const PFN_FORMULAE_BATCH batch = GetParam().run;
  const double spiral[2] = {-0.77568376800905379, 0.13646736829469012};
  std::vector<double> cx, cy;
  for (int i = -6; i <= 6; ++i) {
    for (int j = -4; j <= 4; ++j) {
      cx.push_back(spiral[0] + i * 3e-14);
      cy.push_back(spiral[1] + j * 3e-14);
    }
  }
  for (const auto& p : {std::array<double, 2>{-2, 0}, {-2, 1e-50}, {-2, 1e-30}, {-1.9999999, 0},
                        {-0.7499, 0.0001}, {0.2499, 0.0}, {-0.1, 0.1}, {0.3, 0.5}}) {
    cx.push_back(p[0]);
    cy.push_back(p[1]);
  }
  const int n = static_cast<int>(cx.size());
  for (int limit : {1, 30, 3000}) {
    for (bool bZeroStart : {false, true}) {
      SCOPED_TRACE(testing::Message() << "limit " << limit << " from 0 " << bZeroStart);
      const std::vector<double> zx(cx.size(), 0.0), zy(cy.size(), 0.0);
      const double* px = bZeroStart ? zx.data() : cx.data();
      const double* py = bZeroStart ? zy.data() : cy.data();
      std::vector<EngineResult> many(static_cast<std::size_t>(n));
      batch(many.data(), n, 1, 0, 0, 4, limit, cx.data(), cy.data(), px, py);
      for (int i = 0; i < n; ++i) {
        const EngineResult one = Single(1, 0, 0, 4, limit, cx[i], cy[i], px[i], py[i]);
        ASSERT_TRUE(SameBits(one.dIndex, many[static_cast<std::size_t>(i)].dIndex))
            << "point " << i << " (" << cx[i] << ", " << cy[i] << "): " << one.dIndex << " alone, "
            << many[static_cast<std::size_t>(i)].dIndex << " in the batch";
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Entries, Batch, testing::ValuesIn(Entries()),
                         [](const testing::TestParamInfo<CBatchEntry>& entry) {
                           return entry.param.name;
                         });

}  // namespace
