// MapColors: the picture recomputed from the planes.
#include <gtest/gtest.h>

#include <utility>

#include "image/image_buffer.h"

namespace {

struct CMapping : ::testing::Test {
  CMapping() {
    m_dib.Create(4, 2);
    m_planes.Allocate(4, 2);
  }
  // Red, green, blue of pixel i.
  std::array<int, 3> Rgb(int i) const {
    const std::uint8_t* p = m_dib.GetBits() + 3 * i;
    return {p[2], p[1], p[0]};
  }
  CImageBuffer m_dib;
  CPixelPlanes m_planes;
};

TEST_F(CMapping, StartPlusStepTimesTheSourceFolded) {
  // Channel value v with start 0 and step 1 shows the fold of v itself.
  const std::pair<int, int> folds[] = {{100, 100}, {256, 255}, {511, 0}, {512, 0},
                                       {-1, 0},    {-2, 1},    {255, 255}, {300, 211}};
  int i = 0;
  for (const auto& [v, folded] : folds) {
    m_planes.Entries()[i] = {1, v, 0, 0};
    ASSERT_EQ(m_dib.MapColors(1, 1, 1, 0, 0, 0, m_planes, 0), 1);
    EXPECT_EQ(Rgb(i)[0], folded) << v;
    i = (i + 1) % 8;
  }
  // Start 143, step 2, value 100: 343 folds to 168.
  m_planes.Entries()[0] = {1, 100, 100, 100};
  m_dib.MapColors(2, 2, 2, 143, 58, 27, m_planes, 4);
  EXPECT_EQ(Rgb(0), (std::array<int, 3>{168, 253, 227}));
}

TEST_F(CMapping, SeparationOrdersAndBlackForIndexZero) {
  m_planes.Entries()[0] = {7, 10, 20, 30};
  m_planes.Entries()[1] = {0, 10, 20, 30};
  const std::array<int, 3> expected[6] = {{10, 20, 30}, {10, 30, 20}, {20, 10, 30},
                                          {20, 30, 10}, {30, 10, 20}, {30, 20, 10}};
  for (int order = 0; order < 6; ++order) {
    ASSERT_EQ(m_dib.MapColors(1, 1, 1, 0, 0, 0, m_planes, order), 1);
    EXPECT_EQ(Rgb(0), expected[order]) << order;
    EXPECT_EQ(Rgb(1), (std::array<int, 3>{0, 0, 0}));
  }
  // The step and start belong to the output channel: red = 5 + 3 × plane 3 under BRG.
  m_dib.MapColors(3, 1, 1, 5, 0, 0, m_planes, 4);
  EXPECT_EQ(Rgb(0)[0], 95);
}

TEST_F(CMapping, ExtremeValuesWrapInsteadOfOverflowing) {
  m_planes.Entries()[0] = {1, INT32_MAX, INT32_MIN, -7};
  EXPECT_EQ(m_dib.MapColors(INT32_MAX, INT32_MIN, -3, INT32_MAX, 5, 0, m_planes, 0), 1);
}

TEST_F(CMapping, PlanesOfAnotherSizeAreRefused) {
  CPixelPlanes other;
  other.Allocate(2, 4);  // as many entries, other rows
  EXPECT_EQ(m_dib.MapColors(1, 1, 1, 0, 0, 0, other, 0), 0);
  EXPECT_EQ(m_dib.MapColors(1, 1, 1, 0, 0, 0, CPixelPlanes{}, 0), 0);
}

// A new render allocates its planes again: zeroed, whether the size is the same (the
// memory is reused) or another one with as many entries.
TEST(PixelPlanes, EveryAllocationStartsZeroed) {
  CPixelPlanes planes;
  for (const auto& [w, h] : {std::pair{4, 2}, {4, 2}, {2, 4}, {2, 4}}) {
    ASSERT_TRUE(planes.Allocate(w, h));
    EXPECT_EQ(planes.Width(), w);
    EXPECT_EQ(planes.Height(), h);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        EXPECT_EQ(planes.At(x, y), CPlaneEntry{});
        planes.At(x, y) = {7, 1, 2, 3};
      }
    }
  }
  EXPECT_FALSE(planes.Allocate(0, 2));
  EXPECT_TRUE(planes.IsEmpty());
}

TEST(PixelPlanes, HalvingKeepsTheLowerLeftEntryOfEachSquare) {
  CPixelPlanes planes;
  ASSERT_TRUE(planes.Allocate(6, 4));
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 6; ++x) planes.At(x, y).nIndex = 10 * y + x;
  }
  ASSERT_TRUE(planes.HalveBySampling());
  EXPECT_EQ(planes.Width(), 3);
  EXPECT_EQ(planes.Height(), 2);
  EXPECT_EQ(planes.At(1, 1).nIndex, 22);
  EXPECT_EQ(planes.At(2, 0).nIndex, 4);
}

}  // namespace
