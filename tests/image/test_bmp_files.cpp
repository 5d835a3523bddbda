// BMP files: the exact layout the program writes, round trips, foreign and malformed
// files (converted or refused, never read past), and failed writes.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

#include "image/image_buffer.h"
#include "support/file_size_limit.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Stores the low 16 bits of v in little-endian order and drops the rest. The vector is not grown,
// so at + 1 must already be inside it.
void Put16(Bytes& b, std::size_t at, std::uint32_t v) {
  b[at] = v & 0xFF;
  b[at + 1] = (v >> 8) & 0xFF;
}
// Little-endian like Put16. Signed sizes are cast to unsigned by the callers, so a height of -3 is
// stored as its two's complement bits.
void Put32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = (v >> (8 * i)) & 0xFF;
}
// The top byte is widened before the shift, because a byte of 0x80 or more shifted by 24 as an int
// would run into the sign bit.
std::uint32_t Get32(const Bytes& b, std::size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (std::uint32_t{b[at + 3]} << 24);
}

// A BMP file as other programs write them: rows padded to 4 bytes.
struct CBmpShape {
  // MakeBmp multiplies this as an unsigned size, so it must not be negative here; a test that
  // wants a negative width patches the finished bytes.
  std::int32_t width = 5;
  std::int32_t height = 3;  // negative: top-down
  int bitCount = 24;
  // Goes into the header field alone: MakeBmp lays the pixels out uncompressed whatever the value.
  std::uint32_t compression = 0;
  std::uint32_t infoSize = 40;
  std::uint16_t planes = 1;
  // The count the header claims. It is independent of paletteEntries, so a file can claim 300
  // colours and store one.
  std::uint32_t clrUsed = 0;
  int paletteEntries = 0;
  // A negative value writes the true pixel offset. Zero or more is written to the header instead,
  // while the pixels stay where they are.
  std::int64_t offBitsOverride = -1;
};

// Pixel (x, y) of the test picture, y counted from the bottom row.
std::uint8_t Red(int x, int y) { return static_cast<std::uint8_t>(10 * x + y); }
// Green varies with x alone and blue with y alone, so swapped axes or flipped rows show up. In the
// 5 x 3 picture red spans 0 to 42, green 100 to 104 and blue 200 to 202, so swapped channels show
// up too.
std::uint8_t Green(int x, int /*y*/) { return static_cast<std::uint8_t>(100 + x); }
std::uint8_t Blue(int /*x*/, int y) { return static_cast<std::uint8_t>(200 + y); }

// Lays out the 14-byte file header, the info header, the palette and the rows, in that order. The
// fields sit where a header of 40 bytes or more has them; the 12-byte core header needs BuildBmp.
Bytes MakeBmp(const CBmpShape& s) {
  // A height of INT_MIN has no positive counterpart in 32 bits, so that case is also patched in
  // afterwards.
  const int rows = s.height < 0 ? -s.height : s.height;
  // Rounds the row up to whole 32-bit words: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4
  // words, 16 bytes.
  const std::size_t stride = (static_cast<std::size_t>(s.width) * s.bitCount + 31) / 32 * 4;
  const std::size_t offBits = 14 + s.infoSize + 4 * s.paletteEntries;
  Bytes b(offBits + stride * rows, 0);
  b[0] = 'B';
  b[1] = 'M';
  Put32(b, 2, static_cast<std::uint32_t>(b.size()));
  Put32(b, 10, s.offBitsOverride >= 0 ? static_cast<std::uint32_t>(s.offBitsOverride)
                                      : static_cast<std::uint32_t>(offBits));
  Put32(b, 14, s.infoSize);
  Put32(b, 18, static_cast<std::uint32_t>(s.width));
  Put32(b, 22, static_cast<std::uint32_t>(s.height));
  Put16(b, 26, s.planes);
  Put16(b, 28, s.bitCount);
  Put32(b, 30, s.compression);
  Put32(b, 46, s.clrUsed);
  // Palette entry i is (blue, green, red) = (i, 2i, 3i).
  for (int i = 0; i < s.paletteEntries; ++i) {
    b[14 + s.infoSize + 4 * i] = static_cast<std::uint8_t>(i);
    b[14 + s.infoSize + 4 * i + 1] = static_cast<std::uint8_t>(2 * i);
    b[14 + s.infoSize + 4 * i + 2] = static_cast<std::uint8_t>(3 * i);
  }
  for (int i = 0; i < rows; ++i) {
    // In a top-down file the first stored row is the top one: with height -3, stored row 0 holds y
    // = 2. The picture is therefore the same for both signs of the height.
    const int y = s.height < 0 ? rows - 1 - i : i;
    std::uint8_t* row = b.data() + offBits + stride * i;
    for (int x = 0; x < s.width; ++x) {
      if (s.bitCount == 24 || s.bitCount == 32) {
        std::uint8_t* p = row + x * (s.bitCount / 8);
        p[0] = Blue(x, y);
        p[1] = Green(x, y);
        p[2] = Red(x, y);
        // The fourth byte gets a value that no channel of the 5 x 3 picture has, so a reader that
        // takes it for a colour fails the comparison.
        if (s.bitCount == 32) p[3] = 0xEE;
      } else if (s.bitCount == 8) {
        // Other depths, such as the unsupported 2 bits, keep zero pixels, since their files are
        // meant to be refused.
        row[x] = static_cast<std::uint8_t>(x + y);
      }
    }
  }
  return b;
}

// Gives each test a directory of its own and an image buffer that holds no picture yet. The write
// tests count the files in that directory, so nothing else may be put there.
class BmpFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name together keep tests that run at the same time apart; anything left
    // under the same name by an earlier run is removed first.
    m_dir = fs::temp_directory_path() /
            ("plovenar-bmp-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(m_dir);
    fs::create_directories(m_dir);
  }
  void TearDown() override { fs::remove_all(m_dir); }

  std::string PathOf(const char* name) const { return (m_dir / name).string(); }

  std::string WriteFile(const char* name, const Bytes& bytes) const {
    const std::string path = PathOf(name);
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // a caller can open the path. An existing file of that name is replaced.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
    return path;
  }

  static Bytes ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives an empty vector rather than an error, so callers check
    // the size or compare the contents.
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }

  // Counts the direct entries of the directory, which reveals a temporary file that a write left
  // behind.
  std::size_t FilesInDir() const {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(m_dir), {}));
  }

  fs::path m_dir;
  CImageBuffer m_dib;
};

TEST_F(BmpFiles, WrittenPictureHasTheExactLayout) {
  ASSERT_EQ(m_dib.Create(320, 240), 1);
  // The colour value carries red in its low byte and blue in its third: 0x00112233 is blue 0x11,
  // green 0x22, red 0x33.
  m_dib.PutPixel(1, 0, 0x00112233);
  const std::string path = PathOf("picture.bmp");
  ASSERT_TRUE(m_dib.WriteBmp(path));

  const Bytes file = ReadFile(path);
  // 54 header bytes plus 3 * 320 * 240 = 230400 pixel bytes. A row is 960 bytes, already a
  // multiple of four, so no padding is added.
  ASSERT_EQ(file.size(), 230454u);
  EXPECT_EQ(file[0], 'B');
  EXPECT_EQ(file[1], 'M');
  EXPECT_EQ(Get32(file, 2), 230454u);   // bfSize
  EXPECT_EQ(Get32(file, 6), 0u);        // both reserved fields
  EXPECT_EQ(Get32(file, 10), 54u);      // bfOffBits
  EXPECT_EQ(Get32(file, 14), 40u);      // biSize
  EXPECT_EQ(Get32(file, 18), 320u);     // biWidth
  EXPECT_EQ(Get32(file, 22), 240u);     // biHeight, bottom-up
  // Two 16-bit fields are read as one value: the planes are the low half, the bit count the high
  // half.
  EXPECT_EQ(Get32(file, 26), 1u | (24u << 16));  // biPlanes, biBitCount
  EXPECT_EQ(Get32(file, 30), 0u);       // biCompression
  EXPECT_EQ(Get32(file, 34), 230400u);  // biSizeImage
  for (std::size_t at = 38; at < 54; at += 4) EXPECT_EQ(Get32(file, at), 0u);
  // Pixel (1, 0): bottom row first, blue, green, red.
  EXPECT_EQ(file[54 + 3], 0x11);
  EXPECT_EQ(file[54 + 4], 0x22);
  EXPECT_EQ(file[54 + 5], 0x33);
  // A direct comparison with the memory works only because this width needs no padding; the buffer
  // itself holds packed rows.
  EXPECT_TRUE(std::equal(file.begin() + 54, file.end(), m_dib.GetBits()));
  EXPECT_EQ(FilesInDir(), 1u);  // no temporary file left beside it
}

// The three widths need 0, 1 and 2 padding bytes per row: 192 bytes stay 192, 15 become 16 and 18
// become 20.
TEST_F(BmpFiles, RoundTripKeepsEveryByte) {
  for (const auto& size : {std::pair{64, 48}, std::pair{5, 3}, std::pair{6, 2}}) {
    SCOPED_TRACE(size.first);
    ASSERT_EQ(m_dib.Create(size.first, size.second), 1);
    // Marks the far corner, whose bytes are the last in memory, so that a row shifted by wrongly
    // handled padding does not go unnoticed.
    m_dib.PutPixel(size.first - 1, size.second - 1, 0x00ABCDEF);
    const std::string path = PathOf("round.bmp");
    ASSERT_TRUE(m_dib.WriteBmp(path));

    // Reading into a second buffer ensures that the bytes compared come from the file and not from
    // the picture that was written.
    CImageBuffer copy;
    ASSERT_EQ(copy.ReadBmp(path), 1);
    ASSERT_EQ(copy.GetSize().cx, size.first);
    ASSERT_EQ(copy.GetSize().cy, size.second);
    const std::size_t n = 3u * size.first * size.second;
    EXPECT_TRUE(std::equal(m_dib.GetBits(), m_dib.GetBits() + n, copy.GetBits()));
  }
}

TEST_F(BmpFiles, WidthNotAMultipleOfFourIsPaddedInTheFile) {
  // Nothing is drawn afterwards, so the pixel bytes checked below are those that Create itself
  // filled in.
  ASSERT_EQ(m_dib.Create(5, 3), 1);
  const std::string path = PathOf("odd.bmp");
  ASSERT_TRUE(m_dib.WriteBmp(path));
  const Bytes file = ReadFile(path);
  // Rows of 15 pixel bytes are stored as 16.
  ASSERT_EQ(file.size(), 54u + 16u * 3u);
  EXPECT_EQ(Get32(file, 2), file.size());
  // The image size field counts the padding: 3 rows of 16 bytes, not 45 pixel bytes.
  EXPECT_EQ(Get32(file, 34), 48u);
  // Row 1 starts at 54 + 16 and holds pixel (0, 1): blue = fold(1) = 1, red = 0.
  EXPECT_EQ(file[54 + 16], 1);
  EXPECT_EQ(file[54 + 16 + 2], 0);
  EXPECT_EQ(file[54 + 15], 0);  // padding
}

// Each shape stores the same picture in a different way, so a single set of expected pixels serves
// them all. With a pixel offset of 0 the reader has to find the pixels behind the headers by
// itself.
TEST_F(BmpFiles, ForeignPicturesAreConvertedToPacked24Bit) {
  struct {
    const char* what;
    CBmpShape shape;
  } const cases[] = {
      {"24-bit, padded rows", {}},
      {"24-bit, top-down", {.height = -3}},
      {"32-bit BI_RGB", {.bitCount = 32}},
      {"version 5 header", {.infoSize = 124}},
      {"bfOffBits pointing into the header", {.offBitsOverride = 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(m_dib.ReadBmp(WriteFile("in.bmp", MakeBmp(c.shape))), 1);
    ASSERT_EQ(m_dib.GetSize().cx, 5);
    // The size is reported as positive for the top-down file as well, whose header says -3.
    ASSERT_EQ(m_dib.GetSize().cy, 3);
    const std::uint8_t* bits = m_dib.GetBits();
    for (int y = 0; y < 3; ++y) {
      for (int x = 0; x < 5; ++x) {
        // Packed rows of 15 bytes, bottom row first: pixel (2, 1) starts at byte 3 * (5 * 1 + 2) =
        // 21.
        const std::uint8_t* p = bits + 3 * (5 * y + x);
        EXPECT_EQ(p[0], Blue(x, y));
        EXPECT_EQ(p[1], Green(x, y));
        EXPECT_EQ(p[2], Red(x, y));
      }
    }
  }
}

TEST_F(BmpFiles, PalettizedPicturesTakeTheirColorsFromThePalette) {
  // 6 entries; pixel (x, y) holds index x + y, so (4, 2) points past the palette.
  const CBmpShape shape{.bitCount = 8, .clrUsed = 6, .paletteEntries = 6};
  ASSERT_EQ(m_dib.ReadBmp(WriteFile("pal.bmp", MakeBmp(shape))), 1);
  const std::uint8_t* bits = m_dib.GetBits();
  const std::uint8_t* p = bits + 3 * (5 * 1 + 2);  // (2, 1): index 3
  EXPECT_EQ(p[0], 3);
  EXPECT_EQ(p[1], 6);
  EXPECT_EQ(p[2], 9);
  const std::uint8_t* outside = bits + 3 * (5 * 2 + 4);  // (4, 2): index 6
  // The OR is zero only if all three channels are, so an index beyond the palette must read as
  // black and not as whatever bytes follow the palette.
  EXPECT_EQ(outside[0] | outside[1] | outside[2], 0);
}

// A BMP file from its parts, for the kinds MakeBmp does not shape: the headers (the
// 12-byte core header has 16-bit sizes and no compression), what follows them (bit-field
// masks, a colour table) and the pixel data as given.
Bytes BuildBmp(std::uint32_t infoSize, std::int32_t w, std::int32_t h, std::uint16_t bits,
               std::uint32_t compression, const Bytes& afterHeader, const Bytes& pixels,
               const Bytes& headerMasks = {}) {
  // Starts with the headers alone; the remaining parts are appended, so the offset and size fields
  // can be taken from the length reached so far.
  Bytes b(14 + infoSize, 0);
  b[0] = 'B';
  b[1] = 'M';
  Put32(b, 14, infoSize);
  if (infoSize == 12) {
    Put16(b, 18, static_cast<std::uint32_t>(w));
    Put16(b, 20, static_cast<std::uint32_t>(h));
    Put16(b, 22, 1);
    Put16(b, 24, bits);
  } else {
    Put32(b, 18, static_cast<std::uint32_t>(w));
    Put32(b, 22, static_cast<std::uint32_t>(h));
    Put16(b, 26, 1);
    Put16(b, 28, bits);
    Put32(b, 30, compression);
    // Byte 54 is where the masks lie in a header longer than 40 bytes. Three masks need an
    // infoSize of at least 52; with a 40-byte header they are passed in afterHeader and land at
    // the same position.
    std::copy(headerMasks.begin(), headerMasks.end(), b.begin() + 54);
  }
  b.insert(b.end(), afterHeader.begin(), afterHeader.end());
  // Must come after the palette or masks are appended and before the pixels are, because at this
  // moment the length equals the pixel offset.
  Put32(b, 10, static_cast<std::uint32_t>(b.size()));
  b.insert(b.end(), pixels.begin(), pixels.end());
  Put32(b, 2, static_cast<std::uint32_t>(b.size()));
  return b;
}

// Entries i = (blue, green, red) = (i, 2i, 3i) + 1, of 4 bytes (3 for the core header).
Bytes Palette(int entries, int entrySize = 4) {
  Bytes p;
  for (int i = 0; i < entries; ++i) {
    // Values wrap at 256: entry 100 has red 301, stored as 45. The added 1 makes entry 0 (1, 1,
    // 1), so a pixel of index 0 differs from the black of an index outside the palette.
    for (int k = 1; k <= 3; ++k) p.push_back(static_cast<std::uint8_t>(k * i + 1));
    if (entrySize == 4) p.push_back(0);
  }
  return p;
}

// Rows bottom-up, padded to 4 bytes: values of `bits` bits, the leftmost pixel in the high
// bits of a byte below 8 bits, little-endian above.
Bytes PackRows(int w, int h, int bits, const std::function<std::uint32_t(int, int)>& value) {
  const std::size_t stride = (static_cast<std::size_t>(w) * bits + 31) / 32 * 4;
  Bytes b(stride * h, 0);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const std::uint32_t v = value(x, y);
      std::uint8_t* row = b.data() + stride * y;
      if (bits < 8) {
        // With 4 bits, x = 0 is shifted by 4 and x = 1 by 0, both into byte 0. The values are ORed
        // into zeroed bytes, so v must fit in its bits or it spoils the pixel to its left.
        row[x * bits / 8] |= static_cast<std::uint8_t>(v << (8 - bits - (x * bits) % 8));
      } else {
        for (int k = 0; k < bits / 8; ++k)
          row[x * bits / 8 + k] = static_cast<std::uint8_t>(v >> (8 * k));
      }
    }
  }
  return b;
}

// Serialises the bit-field masks, which the callers give in the order red, green, blue.
Bytes Le32s(std::initializer_list<std::uint32_t> values) {
  Bytes b;
  for (std::uint32_t v : values) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  return b;
}

// The n-bit value v on the 8-bit scale, rounded.
std::uint8_t Scaled(std::uint32_t v, int n) {
  // Adding half the maximum rounds to nearest: 20 of 5 bits gives (5100 + 15) / 31 = 165, and 1 of
  // 6 bits gives (255 + 31) / 63 = 4.
  const std::uint32_t max = (1u << n) - 1;
  return static_cast<std::uint8_t>((v * 255 + max / 2) / max);
}

// Each case pairs the bytes of a file with a function that gives the expected pixel at (x, y),
// computed from the same index or field functions that filled the file.
TEST_F(BmpFiles, EveryGoodKindOpensWithTheRightPixels) {
  constexpr int w = 5, h = 3;
  using Pixel = std::array<std::uint8_t, 3>;  // blue, green, red
  // Has to match Palette, including the wrap at 256, or the indexed cases compare against the
  // wrong colours.
  auto entry = [](int i) {
    return Pixel{static_cast<std::uint8_t>(i + 1), static_cast<std::uint8_t>(2 * i + 1),
                 static_cast<std::uint8_t>(3 * i + 1)};
  };
  // Turns an index function into an expected-pixel function. The inner lambda copies what it uses,
  // because it outlives the call that received index.
  auto indexed = [&](auto index) { return [=](int x, int y) { return entry(index(x, y)); }; };
  // 16 bits, x in the blue field, y in green, x + y in red.
  auto r16 = [](int x, int y) { return static_cast<std::uint32_t>(x + y + 20); };
  // All three fields fit in 5 bits without overlapping: red 20 to 26, green 0 to 10, blue 27 to
  // 31.
  auto g16 = [](int x, int y) { return static_cast<std::uint32_t>(3 * y + x); };
  auto b16 = [](int x, int) { return static_cast<std::uint32_t>(31 - x); };
  auto pixel555 = [&](int x, int y) { return r16(x, y) << 10 | g16(x, y) << 5 | b16(x, y); };
  auto pixel565 = [&](int x, int y) {
    // Green becomes an odd 6-bit value, 1 to 21, so a reader that drops its lowest bit gives a
    // different colour.
    return r16(x, y) << 11 | (2 * g16(x, y) + 1) << 5 | b16(x, y);
  };
  auto rgb32 = [](int x, int y) {
    return Pixel{static_cast<std::uint8_t>(40 * x), static_cast<std::uint8_t>(7 + y),
                 static_cast<std::uint8_t>(250 - x - y)};
  };
  // 32 bits with red in the low byte, green in the top one and blue in the third.
  auto swizzled = [&](int x, int y) {
    const Pixel p = rgb32(x, y);
    // Agrees with the masks 0xFF, 0xFF000000 and 0xFF0000 in the cases below. Green in the top
    // byte also tests a mask that uses the highest bit.
    return std::uint32_t{p[2]} | std::uint32_t{p[1]} << 24 | std::uint32_t{p[0]} << 16;
  };
  // Two pixels of 1; three literal pixels 2, 3, 2 with a pad byte; end of line; a move by 2 right
  // and 1 up, to (2, 2); one pixel of 3; end of picture.
  const Bytes rle8 = {2, 1, 0, 3, 2, 3, 2, 0, 0, 0, 0, 2, 2, 1, 1, 3, 0, 1};
  // Pixels that the move or the early end skips are expected to have index 0, which is palette
  // entry (1, 1, 1).
  const int rle8Index[h][w] = {{1, 1, 2, 3, 2}, {0, 0, 0, 0, 0}, {0, 0, 3, 0, 0}};
  // Five pixels alternating 1 and 2; end of line; three literal pixels 3, 4, 5, with the last half
  // byte unused; end of line; a move by 4 right; one pixel of 6; end of picture.
  const Bytes rle4 = {5, 0x12, 0, 0, 0, 3, 0x34, 0x50, 0, 0, 0, 2, 4, 0, 1, 0x60, 0, 1};
  const int rle4Index[h][w] = {{1, 2, 1, 2, 1}, {3, 4, 5, 0, 0}, {0, 0, 0, 0, 6}};

  const struct {
    const char* what;
    Bytes file;
    std::function<Pixel(int, int)> expected;
  } cases[] = {
      {"1-bit palette",
       BuildBmp(40, w, h, 1, 0, Palette(2),
                PackRows(w, h, 1, [](int x, int y) { return (x + y) & 1; })),
       indexed([](int x, int y) { return (x + y) & 1; })},
      {"4-bit palette",
       BuildBmp(40, w, h, 4, 0, Palette(16),
                PackRows(w, h, 4, [](int x, int y) { return x + 5 * y; })),
       indexed([](int x, int y) { return x + 5 * y; })},
      {"8-bit, core header",
       BuildBmp(12, w, h, 8, 0, Palette(256, 3),
                PackRows(w, h, 8, [](int x, int y) { return 50 * y + x; })),
       indexed([](int x, int y) { return 50 * y + x; })},
      {"1-bit, core header",
       BuildBmp(12, w, h, 1, 0, Palette(2, 3), PackRows(w, h, 1, [](int x, int) { return x & 1; })),
       indexed([](int x, int) { return x & 1; })},
      {"RLE8", BuildBmp(40, w, h, 8, 1, Palette(256), rle8),
       indexed([&](int x, int y) { return rle8Index[y][x]; })},
      {"RLE4", BuildBmp(40, w, h, 4, 2, Palette(16), rle4),
       indexed([&](int x, int y) { return rle4Index[y][x]; })},
      {"16-bit 5-5-5", BuildBmp(40, w, h, 16, 0, {}, PackRows(w, h, 16, pixel555)),
       [&](int x, int y) {
         // Without masks a 16-bit pixel has five bits per channel. Pixel (0, 0) holds blue 31,
         // green 0 and red 20, expected as 255, 0 and 165.
         return Pixel{Scaled(b16(x, y), 5), Scaled(g16(x, y), 5), Scaled(r16(x, y), 5)};
       }},
      {"16-bit 5-5-5 bit fields",
       BuildBmp(40, w, h, 16, 3, Le32s({0x7C00, 0x3E0, 0x1F}), PackRows(w, h, 16, pixel555)),
       [&](int x, int y) {
         return Pixel{Scaled(b16(x, y), 5), Scaled(g16(x, y), 5), Scaled(r16(x, y), 5)};
       }},
      {"16-bit 5-6-5 bit fields",
       BuildBmp(40, w, h, 16, 3, Le32s({0xF800, 0x7E0, 0x1F}), PackRows(w, h, 16, pixel565)),
       [&](int x, int y) {
         // Green is scaled from six bits here: the value 1 at (0, 0) becomes 4, while red and blue
         // still use five.
         return Pixel{Scaled(b16(x, y), 5), Scaled(2 * g16(x, y) + 1, 6), Scaled(r16(x, y), 5)};
       }},
      {"16-bit 5-6-5 in a version 4 header",
       BuildBmp(108, w, h, 16, 3, {}, PackRows(w, h, 16, pixel565), Le32s({0xF800, 0x7E0, 0x1F})),
       [&](int x, int y) {
         return Pixel{Scaled(b16(x, y), 5), Scaled(2 * g16(x, y) + 1, 6), Scaled(r16(x, y), 5)};
       }},
      {"32-bit bit fields in another order",
       BuildBmp(40, w, h, 32, 3, Le32s({0xFF, 0xFF000000, 0xFF0000}), PackRows(w, h, 32, swizzled)),
       rgb32},
      {"32-bit bit fields in a version 5 header",
       BuildBmp(124, w, h, 32, 3, {}, PackRows(w, h, 32, swizzled),
                Le32s({0xFF, 0xFF000000, 0xFF0000})),
       rgb32},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // On failure the reader's own reason is printed, which tells which check turned the file down.
    ASSERT_EQ(m_dib.ReadBmp(WriteFile("in.bmp", c.file)), 1) << m_dib.ReadProblem();
    ASSERT_EQ(m_dib.GetSize(), (CSize{w, h}));
    const std::uint8_t* bits = m_dib.GetBits();
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const Pixel want = c.expected(x, y);
        EXPECT_EQ(
            (Pixel{bits[3 * (w * y + x)], bits[3 * (w * y + x) + 1], bits[3 * (w * y + x) + 2]}),
            want)
            << "at " << x << "," << y;
      }
    }
  }
}

TEST_F(BmpFiles, MalformedAndUnsupportedFilesAreRefusedAndKeepThePicture) {
  auto truncated = MakeBmp({});
  truncated.resize(truncated.size() - 1);
  // The claimed 40000 x 40000 pixels would take 4.8 billion bytes, yet after the cut only six
  // bytes follow the headers.
  auto huge = MakeBmp({});
  Put32(huge, 2, 0xFFFFFFF0u);  // bfSize claims 4 GB
  Put32(huge, 18, 40000);
  Put32(huge, 22, 40000);
  huge.resize(60);
  auto headerOnly = MakeBmp({});
  // Leaves the 14-byte file header and the first six bytes of the info header, so the cut falls
  // inside the width field.
  headerOnly.resize(20);

  struct {
    const char* what;
    Bytes bytes;
  } const cases[] = {
      {"not BM",
       [] {
         auto b = MakeBmp({});
         b[0] = 'P';
         return b;
       }()},
      {"empty file", {}},
      {"file header only", headerOnly},
      {"60 bytes claiming 4 GB", huge},
      {"one byte of pixels missing", truncated},
      {"zero width", MakeBmp({.width = 0})},
      {"negative width",
       [] {
         auto b = MakeBmp({});
         // The bits of -5 as a signed 32-bit number.
         Put32(b, 18, 0xFFFFFFFBu);
         return b;
       }()},
      {"zero height",
       [] {
         auto b = MakeBmp({});
         // The pixel rows stay in the file, so it is the height that is wrong and not a lack of
         // data.
         Put32(b, 22, 0);
         return b;
       }()},
      {"height INT_MIN",
       [] {
         auto b = MakeBmp({});
         // The usual way to handle a top-down file, negating the height, would overflow for this
         // value.
         Put32(b, 22, 0x80000000u);
         return b;
       }()},
      {"2 bits per pixel", MakeBmp({.bitCount = 2})},
      {"RLE8 on 24 bits", MakeBmp({.compression = 1})},
      {"bit fields on 8 bits", MakeBmp({.bitCount = 8, .compression = 3, .paletteEntries = 256})},
      {"RLE8 top-down",
       MakeBmp({.height = -3, .bitCount = 8, .compression = 1, .paletteEntries = 256})},
      {"mask with a gap",
       [] {
         auto b = MakeBmp({.bitCount = 32, .compression = 3, .infoSize = 56});
         // Byte 54 holds the first mask. 0xF0F sets bits 0 to 3 and 8 to 11, which do not form one
         // contiguous field.
         Put32(b, 54, 0xF0F);
         return b;
       }()},
      {"embedded JPEG", MakeBmp({.compression = 4})},
      {"embedded PNG", MakeBmp({.compression = 5})},
      {"OS/2 2.x header", MakeBmp({.infoSize = 64})},
      {"two planes", MakeBmp({.planes = 2})},
      {"palette of 300 entries", MakeBmp({.bitCount = 8, .clrUsed = 300, .paletteEntries = 1})},
      {"bfOffBits past the end", MakeBmp({.offBitsOverride = 100000})},
  };
  // Gives the failing reads a picture to preserve. None of the files above claims a width of 4, so
  // finding 4 afterwards means the size was not replaced.
  ASSERT_EQ(m_dib.Create(4, 4), 1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(m_dib.ReadBmp(WriteFile("bad.bmp", c.bytes)), 0);
    EXPECT_EQ(m_dib.GetSize().cx, 4);  // the picture held before is kept
    EXPECT_FALSE(m_dib.ReadProblem().empty());
  }
  // The reason names the kind of file and that it is not supported.
  const struct {
    Bytes bytes;
    const char* why;
  } reasons[] = {
      {MakeBmp({.compression = 4}), "it is a BMP holding JPEG data, which is not supported"},
      {MakeBmp({.compression = 5}), "it is a BMP holding PNG data, which is not supported"},
      {MakeBmp({.bitCount = 2}), "it is a BMP of 2 bits per pixel, which is not supported"},
      {MakeBmp({.compression = 1}),
       "it is a BMP of 24 bits per pixel with compression 1, which is not supported"},
      {truncated, "the file ends before its pixels do"},
      {[] {
         auto b = MakeBmp({});
         b[0] = 'P';
         return b;
       }(),
       "it is not a BMP or PNG picture"},
  };
  for (const auto& r : reasons) {
    EXPECT_EQ(m_dib.ReadBmp(WriteFile("bad.bmp", r.bytes)), 0);
    // The whole text is compared, so a change to the reader's wording has to be made here as well.
    EXPECT_EQ(m_dib.ReadProblem(), r.why);
  }
  // A path that does not exist is reported through the return value like any other refusal.
  EXPECT_EQ(m_dib.ReadBmp(PathOf("missing.bmp")), 0);
}

TEST_F(BmpFiles, UncreatableFileIsReported) {
  ASSERT_EQ(m_dib.Create(8, 8), 1);
  WriteFile("plain", {1, 2, 3});
  // Two ways for creation to fail: the parent directory does not exist, and the parent is an
  // ordinary file.
  for (const std::string& path : {PathOf("no-such-dir/x.bmp"), PathOf("plain") + "/x.bmp"}) {
    EXPECT_EQ(m_dib.WriteBmp(path).strError, "Error creating file");
  }
}

TEST_F(BmpFiles, FailedWriteKeepsTheEarlierFileAndLeavesNoPart) {
  ASSERT_EQ(m_dib.Create(8, 8), 1);
  const std::string path = PathOf("kept.bmp");
  // This first file is 54 + 8 * 24 = 246 bytes and is written before any limit applies; its
  // contents are what must survive.
  ASSERT_TRUE(m_dib.WriteBmp(path));
  const Bytes before = ReadFile(path);

  // A file-size limit makes the disk "full" after 1000 bytes.
  ASSERT_EQ(m_dib.Create(320, 240), 1);
  // The lambda confines the limit object to the one write, so it is destroyed before the checks
  // below run.
  const CImageStatus result = [&] {
    CFileSizeLimit limit(1000);
    // The new picture needs 230454 bytes, so the write gets past the headers and fails partway
    // through the pixels.
    return m_dib.WriteBmp(path);
  }();

  EXPECT_EQ(result.strError, "Error writing file");
  EXPECT_EQ(ReadFile(path), before);
  // The single remaining entry is the earlier file, so the unfinished one has been removed.
  EXPECT_EQ(FilesInDir(), 1u);
}

// Create is not called here, so the buffer has no picture: the write has to report failure without
// leaving even an empty file at the path.
TEST_F(BmpFiles, WritingWithoutAPictureFails) {
  EXPECT_FALSE(m_dib.WriteBmp(PathOf("none.bmp")));
  EXPECT_FALSE(fs::exists(PathOf("none.bmp")));
}

}  // namespace
