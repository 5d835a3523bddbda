// The order of a unit's pixels, computed from any starting pixel, against the nested loops
// that define it; and the compute order, which holds the same pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "compute/unit_order.h"

namespace {

std::vector<std::pair<int, int>> ByLoops(const CUnitOrder& o) {
  std::vector<std::pair<int, int>> pixels;
  if (o.bRow) {
    for (int x = 0; x < o.nWidth; ++x) pixels.push_back({x, o.nRow});
    return pixels;
  }
  for (int b = 0; b < o.nStep; ++b) {
    for (int x = o.nPass; x < o.nWidth; x += o.nStep) {
      for (int y = b; y < o.nHeight; y += o.nStep) pixels.push_back({x, y});
    }
  }
  return pixels;
}

TEST(UnitOrder, AnyRangeFollowsTheSweepsOfItsPass) {
  const CUnitOrder cases[] = {
      {.nWidth = 64, .nHeight = 48, .nStep = 30, .nPass = 0},
      {.nWidth = 64, .nHeight = 48, .nStep = 30, .nPass = 29},
      {.nWidth = 100, .nHeight = 37, .nStep = 30, .nPass = 7},   // rows not a multiple of s
      {.nWidth = 8, .nHeight = 4, .nStep = 30, .nPass = 3},      // more sweeps than rows
      {.nWidth = 8, .nHeight = 4, .nStep = 30, .nPass = 12},     // a pass beyond the width
      {.nWidth = 1024, .nHeight = 768, .nStep = 78, .nPass = 77},
      {.bRow = true, .nRow = 5, .nWidth = 1040, .nHeight = 1030},
  };
  for (const CUnitOrder& o : cases) {
    const std::vector<std::pair<int, int>> expected = ByLoops(o);
    ASSERT_EQ(o.Count(), static_cast<int>(expected.size()));
    // Whole, in pieces of every size up to 9, and from every start to the end.
    for (int piece = 1; piece <= 9; ++piece) {
      std::vector<std::pair<int, int>> got;
      for (int begin = 0; begin < o.Count(); begin += piece) {
        int next = begin;
        o.ForRange(begin, std::min(begin + piece, o.Count()), [&](int j, int x, int y) {
          EXPECT_EQ(j, next++);
          got.push_back({x, y});
        });
      }
      EXPECT_EQ(got, expected) << "pass " << o.nPass << ", pieces of " << piece;
    }
    // The compute order: the same pixels once each, from any start, and the unit's last
    // pixel where it says.
    std::vector<std::pair<int, int>> computed;
    for (int begin = 0; begin < o.Count(); begin += 7) {
      int next = begin;
      o.ForComputeRange(begin, std::min(begin + 7, o.Count()), [&](int k, int x, int y) {
        EXPECT_EQ(k, next++);
        computed.push_back({x, y});
      });
    }
    if (expected.empty()) continue;
    EXPECT_EQ(computed[static_cast<std::size_t>(o.LastInComputeOrder())], expected.back());
    std::sort(computed.begin(), computed.end());
    std::vector<std::pair<int, int>> sorted = expected;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(computed, sorted) << "pass " << o.nPass;
  }
}

}  // namespace
