// The picture in memory: test pattern, pixel writes with their range messages, block
// exchange and half-size sampling.
#include <gtest/gtest.h>

#include <climits>
#include <utility>

#include "image/image_buffer.h"

namespace {

struct CRgb {
  int r, g, b;
  bool operator==(const CRgb&) const = default;
};

CRgb PixelAt(const std::uint8_t* bits, int w, int x, int y) {
  const std::uint8_t* p = bits + 3 * (static_cast<std::size_t>(y) * w + x);
  return {p[2], p[1], p[0]};
}

class ImageBuffer : public ::testing::Test {
 protected:
  CImageBuffer m_dib;
};

TEST_F(ImageBuffer, CreateFillsTheTestPattern) {
  ASSERT_EQ(m_dib.Create(512, 4), 1);
  EXPECT_EQ(m_dib.GetSize().cx, 512);
  EXPECT_EQ(m_dib.GetSize().cy, 4);
  const std::uint8_t* bits = m_dib.GetBits();
  EXPECT_EQ(PixelAt(bits, 512, 0, 0), (CRgb{0, 128, 0}));
  EXPECT_EQ(PixelAt(bits, 512, 255, 0).r, 255);
  EXPECT_EQ(PixelAt(bits, 512, 256, 0).r, 255);
  EXPECT_EQ(PixelAt(bits, 512, 511, 0).r, 0);
  EXPECT_EQ(PixelAt(bits, 512, 0, 3).b, 3);
}

TEST_F(ImageBuffer, PutPixelStoresBlueGreenRedAndChecksItsRange) {
  ASSERT_EQ(m_dib.Create(8, 4), 1);
  EXPECT_TRUE(m_dib.PutPixel(7, 3, 0x00332211));
  EXPECT_EQ(PixelAt(m_dib.GetBits(), 8, 7, 3), (CRgb{0x11, 0x22, 0x33}));

  const struct {
    int x, y;
    const char* message;
  } outside[] = {
      {-1, 0, "Error, X Pixel = -1, out of range"},
      {0, 4, "Error, Y Pixel = 4, out of range"},
      {8, 4, "Error, X Pixel = 8, out of range"},  // only the X message
      {0, -5, "Error, Y Pixel = -5, out of range"},
      {INT_MIN, INT_MIN, "Error, X Pixel = -2147483648, out of range"},
  };
  for (const auto& c : outside) {
    EXPECT_EQ(m_dib.PutPixel(c.x, c.y, 0).strError, c.message);
  }
}

TEST_F(ImageBuffer, PutPixelWithoutAPictureWritesNothing) {
  EXPECT_EQ(m_dib.PutPixel(0, 0, 0).strError, "Error, X Pixel = 0, out of range");
  EXPECT_EQ(m_dib.PutTempPixel(0, 0, 0).strError, "Error, X Pixel = 0, out of range");
}

TEST_F(ImageBuffer, AbsurdSizesFailCleanly) {
  ASSERT_EQ(m_dib.Create(8, 8), 1);
  const int sizes[][2] = {{0, 10}, {10, 0}, {-4, 4}, {INT_MAX, INT_MAX}, {65536, 65536}};
  for (const auto& s : sizes) {
    SCOPED_TRACE(testing::Message() << s[0] << "x" << s[1]);
    EXPECT_EQ(m_dib.Create(s[0], s[1]), 0);
    EXPECT_EQ(m_dib.GetBits(), nullptr);  // the replaced block is gone, none half-made
    EXPECT_EQ(m_dib.CreateTemp(s[0], s[1]), 0);
    EXPECT_EQ(m_dib.GetTempBits(), nullptr);
  }
}

TEST_F(ImageBuffer, SwapWithTempTwiceRestoresBothBlocks) {
  EXPECT_EQ(m_dib.SwapWithTemp(), 0);  // no blocks yet
  ASSERT_EQ(m_dib.Create(16, 8), 1);
  EXPECT_EQ(m_dib.SwapWithTemp(), 0);  // no temporary block yet
  ASSERT_EQ(m_dib.CreateTemp(16, 8), 1);
  m_dib.PutTempPixel(3, 2, 0x00ABCDEF);
  m_dib.PutPixel(3, 2, 0x00010203);
  const std::vector<std::uint8_t> main(m_dib.GetBits(), m_dib.GetBits() + 16 * 8 * 3);
  const std::vector<std::uint8_t> temp(m_dib.GetTempBits(), m_dib.GetTempBits() + 16 * 8 * 3);

  ASSERT_EQ(m_dib.SwapWithTemp(), 1);
  EXPECT_EQ(PixelAt(m_dib.GetBits(), 16, 3, 2), (CRgb{0xEF, 0xCD, 0xAB}));
  ASSERT_EQ(m_dib.SwapWithTemp(), 1);
  EXPECT_EQ(std::vector<std::uint8_t>(m_dib.GetBits(), m_dib.GetBits() + main.size()), main);
  EXPECT_EQ(std::vector<std::uint8_t>(m_dib.GetTempBits(), m_dib.GetTempBits() + temp.size()),
            temp);
}

TEST_F(ImageBuffer, BlockOperationsRefuseATemporaryBlockSmallerThanThePicture) {
  ASSERT_EQ(m_dib.Create(16, 16), 1);
  ASSERT_EQ(m_dib.CreateTemp(8, 8), 1);
  EXPECT_EQ(m_dib.SwapWithTemp(), 0);
  EXPECT_EQ(m_dib.HalfSizeToTemp(), 0);
}

TEST_F(ImageBuffer, HalfSizeSamplesTheLowerLeftPixelOfEachSquare) {
  ASSERT_EQ(m_dib.Create(8, 4), 1);
  ASSERT_EQ(m_dib.CreateTemp(8, 4), 1);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 8; ++x) {
      m_dib.PutPixel(x, y, static_cast<std::uint32_t>(16 * y + x));  // red = 16y + x
    }
  }
  ASSERT_EQ(m_dib.HalfSizeToTemp(), 1);
  const std::uint8_t* half = m_dib.GetTempBits();
  // Destination rows are W/2 = 4 pixels long.
  EXPECT_EQ(PixelAt(half, 4, 1, 1).r, 16 * 2 + 2);  // from source (2, 2)
  EXPECT_EQ(PixelAt(half, 4, 3, 0).r, 6);           // from source (6, 0)
  EXPECT_EQ(PixelAt(half, 4, 0, 0).r, 0);
  EXPECT_EQ(PixelAt(half, 4, 3, 1).r, 16 * 2 + 6);
}

TEST_F(ImageBuffer, HalfSizeOfAnOddWidthStaysInsideTheBlock) {
  ASSERT_EQ(m_dib.Create(5, 3), 1);
  ASSERT_EQ(m_dib.CreateTemp(5, 3), 1);
  EXPECT_EQ(m_dib.HalfSizeToTemp(), 1);  // ASan would catch a write past the block
}

}  // namespace

namespace {

// A job reading the picture holds a lease: a write meanwhile goes to a copy, so the job
// reads what it leased to the end; without a lease the picture is written where it is.
TEST(PictureLease, AWriteWhileLeasedGoesToACopy) {
  CImageBuffer dib;
  ASSERT_EQ(dib.Create(8, 4), 1);
  const std::uint8_t* where = dib.GetBits();
  ASSERT_TRUE(dib.PutPixel(1, 1, 0x000000FF));
  EXPECT_EQ(dib.GetBits(), where);  // no lease: in place
  {
    const std::unique_ptr<CPictureLease> lease = dib.Lease();
    ASSERT_TRUE(dib.PutPixel(1, 1, 0x0000FF00));
    EXPECT_NE(dib.GetBits(), where);
    const std::uint8_t* leased = lease->Block().Bits() + 3 * (8 + 1);
    EXPECT_EQ(leased[2], 0xFF);  // red, as leased
    EXPECT_EQ(leased[1], 0x00);
    EXPECT_EQ(dib.GetBits()[3 * (8 + 1) + 1], 0xFF);  // green in the picture
  }
  where = dib.GetBits();
  ASSERT_TRUE(dib.PutPixel(2, 2, 0));
  EXPECT_EQ(dib.GetBits(), where);  // the lease is gone: in place again
}

// A replaced block comes back for use again only when no lease reads it; every change
// of the picture is counted.
TEST(PictureLease, AReplacedBlockComesBackOnlyWhenNobodyReadsIt) {
  CImageBuffer dib;
  ASSERT_EQ(dib.Create(8, 4), 1);
  const std::uint64_t changes = dib.Changes();
  const std::uint8_t* first = std::as_const(dib).GetBits();
  CDibBlock back = dib.Replace(CDibBlock::Allocate(8, 4));
  EXPECT_EQ(back.Bits(), first);
  EXPECT_GT(dib.Changes(), changes);

  const std::unique_ptr<CPictureLease> lease = dib.Lease();
  const std::uint64_t leased = dib.Changes();
  std::as_const(dib).GetBits();  // reading changes nothing
  EXPECT_EQ(dib.Changes(), leased);
  EXPECT_TRUE(dib.Replace(std::move(back)).IsEmpty());  // the lease still reads it
  EXPECT_EQ(lease->Block().Width(), 8);
}

}  // namespace
