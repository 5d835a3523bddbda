// The batch with continuous values, and the noted lanes of every instruction set this
// processor has, give point for point the result and the continuous value (its value,
// distance, kind and flags, bit for bit) that _formulae gives with _continuous on: over
// views of the formulas with lanes, Mandelbrot and Julia, with and without the distance,
// and over orbits that cross 10^10 at awkward moments.
#include <gtest/gtest.h>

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

struct CNotedEntry {
  std::string name;
  PFN_FORMULAE_BATCH_CONTINUOUS run;
};

void PrintTo(const CNotedEntry& entry, std::ostream* os) { *os << entry.name; }

bool g_bJulia = false;  // the mode the lanes are handed, as _initialize was last given it

#if defined(__x86_64__)
template <decltype(&frm::RunLanesNotedAvx2) kLanes>
void Lanes(EngineResult* r, EngineContinuous* v, int nFlags, int n, int f, int, int, int b, int m,
           const double* cx, const double* cy, const double* zx, const double* zy) {
  kLanes(r, n, f, b, m, cx, cy, zx, zy, frm::LaneNoting{v, nFlags, f, g_bJulia ? 1 : 0});
}
#endif

std::vector<CNotedEntry> Entries() {
  std::vector<CNotedEntry> entries{
      {"formulae_batch_continuous", _formulae_batch_continuous}};
#if defined(__x86_64__)
  if (__builtin_cpu_supports("avx2")) {
    entries.push_back({"avx2", Lanes<frm::RunLanesNotedAvx2>});
  }
  if (__builtin_cpu_supports("avx512f")) {
    entries.push_back({"avx512", Lanes<frm::RunLanesNotedAvx512>});
  }
#endif
  return entries;
}

void Initialize(bool bJulia) {
  g_bJulia = bJulia;
  _initialize(bJulia ? 1 : 0, 1, 0.02, 1.0, 1.0, 20.0, 150.0, nullptr, nullptr, 2, 2, 2, 143, 58,
              27);
}

bool SameBits(double a, double b) {
  if (std::isnan(a) && std::isnan(b)) return true;  // every NaN is treated alike
  return std::memcmp(&a, &b, sizeof a) == 0;
}

bool SameResult(const EngineResult& a, const EngineResult& b) {
  return SameBits(a.dIndex, b.dIndex) && SameBits(a.dRed, b.dRed) &&
         SameBits(a.dGreen, b.dGreen) && SameBits(a.dBlue, b.dBlue);
}

bool SameValue(const EngineContinuous& a, const EngineContinuous& b) {
  return SameBits(a.dValue, b.dValue) && SameBits(a.dDistance, b.dDistance) &&
         a.nKind == b.nKind && a.nFlags == b.nFlags;
}

struct CPoints {
  std::vector<double> cx, cy, zx, zy;
  void Add(double x, double y, double z0x, double z0y) {
    cx.push_back(x);
    cy.push_back(y);
    zx.push_back(z0x);
    zy.push_back(z0y);
  }
  int Count() const { return static_cast<int>(cx.size()); }
};

// A grid of w × h over [x0, x0 + dx] × [y0, y0 + dy]; z0 is c, or 0 on every third row.
void AddGrid(CPoints& p, double x0, double y0, double dx, double dy, int w, int h) {
  for (int j = 0; j < h; ++j) {
    for (int i = 0; i < w; ++i) {
      const double x = x0 + dx * i / w, y = y0 + dy * j / h;
      const bool bZero = j % 3 == 1;
      p.Add(x, y, bZero ? 0.0 : x, bZero ? 0.0 : y);
    }
  }
}

// Orbits that cross 10^10 at awkward moments: at their start (c or z0 beyond it), on the
// very step that escapes (with a bailout near INT_MAX), never though escaped (a fixed point
// beyond the bailout: 2 = 2ⁿ + c), on reaching the limit; and hostile values.
void AddAwkward(CPoints& p) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // (c about 10^19 and z0 about 10^10: where a long step stops showing the crossing.)
  for (double h : {1e15, -3e10, 9e18, -2e19, 9.99e9, -1.00001e10, 1e160, 1e308, inf, -inf, nan,
                   4.9e-324, 0.0, -0.0}) {
    p.Add(h, 0.25, h, 0.25);
    p.Add(0.3, h, 0.0, 0.0);
    p.Add(0.1, 0.2, h, -h);
  }
  for (double c : {-2.0, -6.0, -14.0, -30.0, -62.0}) p.Add(c, 0.0, 2.0, 0.0);
  p.Add(1e10 - 8.1e19, 0.0, 9e9, 0.0);  // a huge c: past 10^10 with a short step, 9e9 → 1e10
  p.Add(-2.0, 1e-30, -2.0, 1e-30);
  p.Add(0.26, 0.0, 0.26, 0.0);  // slow to escape
  p.Add(-0.75, 0.001, -0.75, 0.001);
  // Beside a repelling fixed point: short steps that still grow.
  p.Add(-0.77568376800905379, 0.13646736829469012, -0.77568376800905379, 0.13646736829469012);
}

class NotedBatch : public testing::TestWithParam<CNotedEntry> {
 protected:
  void TearDown() override { Initialize(false); }

  // Runs p through the entry and point by point; fails for the first three points that
  // differ in their result or continuous value.
  void ExpectAsAlone(const CPoints& p, int nFormula, int nBailout, int nMaxIter, int nFlags) {
    const int n = p.Count();
    std::vector<EngineResult> many(static_cast<std::size_t>(n));
    std::vector<EngineContinuous> values(static_cast<std::size_t>(n),
                                         EngineContinuous{-1, -1, -1, -1});
    GetParam().run(many.data(), values.data(), nFlags, n, nFormula, 0, 0, nBailout,
                   nMaxIter, p.cx.data(), p.cy.data(), p.zx.data(), p.zy.data());
    int nDiffering = 0, nEscaped = 0;
    for (int i = 0; i < n; ++i) {
      const std::size_t u = static_cast<std::size_t>(i);
      EngineResult one{-1, -1, -1, -1};
      EngineContinuous v{-1, -1, -1, nFlags};
      _continuous(&v);
      _formulae(&one, nFormula, 0, 0, nBailout, nMaxIter, p.cx[u], p.cy[u], p.zx[u],
                p.zy[u]);
      _continuous(nullptr);
      nEscaped += v.nKind == FRM_CONTINUOUS_ESCAPE;
      if (SameResult(one, many[u]) && SameValue(v, values[u])) continue;
      if (++nDiffering <= 3) {
        ADD_FAILURE() << "point " << i << " c (" << p.cx[u] << ", " << p.cy[u] << ") z0 ("
                      << p.zx[u] << ", " << p.zy[u] << "): alone count " << one.dIndex
                      << " value " << v.dValue << " distance " << v.dDistance << " kind "
                      << v.nKind << "; batch count " << many[u].dIndex << " value "
                      << values[u].dValue << " distance " << values[u].dDistance << " kind "
                      << values[u].nKind << " flags " << values[u].nFlags;
      }
    }
    EXPECT_EQ(nDiffering, 0);
    if (nMaxIter > 100) {
      EXPECT_GT(nEscaped, 0) << "the view shows no smooth count at all";
    }
  }
};

TEST_P(NotedBatch, EveryPointAndValueAsTheSingleCallGivesThem) {
  struct CView {
    const char* name;
    double x0, y0, dx, dy;
  };
  const CView views[] = {
      {"whole set", -2.2, -1.3, 3.0, 2.6},
      {"seahorse valley", -0.7495, 0.1269, 0.012, 0.009},
      {"spiral at 1e-9", -0.7436438870, 0.1318259042, 2e-9, 1.5e-9},
  };
  for (bool bJulia : {false, true}) {
    Initialize(bJulia);
    for (const CView& view : views) {
      CPoints p;
      AddGrid(p, view.x0, view.y0, view.dx, view.dy, 37, 23);  // 851: a remainder for AVX
      AddAwkward(p);
      for (int nFormula : {1, 10, 11, 12, 13}) {
        for (int nFlags : {0, FRM_CONTINUOUS_DISTANCE}) {
          for (int nBailout : {4, 100}) {
            SCOPED_TRACE(testing::Message()
                         << view.name << (bJulia ? " Julia" : "") << " formula " << nFormula
                         << " flags " << nFlags << " bailout " << nBailout);
            ExpectAsAlone(p, nFormula, nBailout, 3000, nFlags);
          }
        }
      }
    }
  }
}

// Limits about the 64 steps an escaped orbit is followed beyond the bailout, and about
// where the lanes look for cycles; bailouts from below 1 to near INT_MAX (where |z| can
// pass 10^10 on the step that escapes).
TEST_P(NotedBatch, LimitsAndBailoutsAsAlone) {
  Initialize(false);
  CPoints p;
  AddGrid(p, -2.1, -1.2, 2.8, 2.4, 19, 13);
  AddAwkward(p);
  for (int nFormula : {1, 10, 13}) {
    for (int nMaxIter : {-5, 0, 1, 2, 30, 63, 64, 65, 97}) {
      for (int nBailout : {0, 2, 4, 2000000000}) {
        SCOPED_TRACE(testing::Message() << "formula " << nFormula << " limit " << nMaxIter
                                        << " bailout " << nBailout);
        ExpectAsAlone(p, nFormula, nBailout, nMaxIter, FRM_CONTINUOUS_DISTANCE);
      }
    }
  }
}

// Limits far beyond the others, where formula 1's lanes count from far below
// their bound: orbits that settle or escape (the single call runs any other to the limit),
// each as alone.
TEST_P(NotedBatch, HugeLimitsAsAlone) {
  Initialize(false);
  CPoints p;
  for (double x : {0.0, 0.2, -0.5, 0.26, 0.5, 2.0, -2.5}) p.Add(x, 0.0, x, 0.0);
  p.Add(0.3, 0.5, 0.3, 0.5);
  p.Add(-0.1, 0.1, -0.1, 0.1);
  for (int nMaxIter : {5000, 1 << 20}) {
    SCOPED_TRACE(testing::Message() << "limit " << nMaxIter);
    ExpectAsAlone(p, 1, 4, nMaxIter, FRM_CONTINUOUS_DISTANCE);
  }
}

// Off the lanes (a filter, a formula without lanes) the batch goes point by point, and
// leaves the thread's own target where it was.
TEST(NotedBatchOffLanes, PointByPointAndTheTargetKept) {
  Initialize(false);
  CPoints p;
  AddGrid(p, -2.1, -1.2, 2.8, 2.4, 9, 7);
  const int n = p.Count();
  const struct {
    int nFormula, nFilter, nColorMethod;
  } cases[] = {{1, 2, 0}, {10, 0, 5}, {29, 0, 0}, {3, 0, 0}, {2, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "formula " << c.nFormula << " filter " << c.nFilter
                                    << " method " << c.nColorMethod);
    EngineContinuous mine{-7, -7, -7, 0};
    _continuous(&mine);
    std::vector<EngineResult> many(static_cast<std::size_t>(n));
    std::vector<EngineContinuous> values(static_cast<std::size_t>(n));
    _formulae_batch_continuous(many.data(), values.data(), FRM_CONTINUOUS_DISTANCE, n,
                               c.nFormula, c.nFilter, c.nColorMethod, 4, 200, p.cx.data(),
                               p.cy.data(), p.zx.data(), p.zy.data());
    EXPECT_EQ(mine.dValue, -7) << "the batch wrote into the thread's own target";
    EngineResult last;
    _formulae(&last, 1, 0, 0, 4, 200, 0.5, 0.5, 0.5, 0.5);
    EXPECT_EQ(mine.nKind, FRM_CONTINUOUS_ESCAPE) << "the thread's target was not given back";
    for (int i = 0; i < n; ++i) {
      const std::size_t u = static_cast<std::size_t>(i);
      EngineResult one;
      EngineContinuous v{0, 0, 0, FRM_CONTINUOUS_DISTANCE};
      _continuous(&v);
      _formulae(&one, c.nFormula, c.nFilter, c.nColorMethod, 4, 200, p.cx[u], p.cy[u], p.zx[u],
                p.zy[u]);
      ASSERT_TRUE(SameResult(one, many[u]) && SameValue(v, values[u])) << "point " << i;
    }
    _continuous(nullptr);
  }
}

INSTANTIATE_TEST_SUITE_P(Entries, NotedBatch, testing::ValuesIn(Entries()),
                         [](const testing::TestParamInfo<CNotedEntry>& entry) {
                           return entry.param.name;
                         });

}  // namespace
