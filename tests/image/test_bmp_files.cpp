// BMP files: the exact layout the program writes, round trips, foreign and malformed
// files (converted or refused, never read past), and failed writes.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "image/image_buffer.h"
#include "support/fake_platform.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

void Put16(Bytes& b, std::size_t at, std::uint32_t v) {
  b[at] = v & 0xFF;
  b[at + 1] = (v >> 8) & 0xFF;
}
void Put32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = (v >> (8 * i)) & 0xFF;
}
std::uint32_t Get32(const Bytes& b, std::size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (std::uint32_t{b[at + 3]} << 24);
}

// A BMP file as other programs write them: rows padded to 4 bytes.
struct CBmpShape {
  std::int32_t width = 5;
  std::int32_t height = 3;  // negative: top-down
  int bitCount = 24;
  std::uint32_t compression = 0;
  std::uint32_t infoSize = 40;
  std::uint16_t planes = 1;
  std::uint32_t clrUsed = 0;
  int paletteEntries = 0;
  std::int64_t offBitsOverride = -1;
};

// Pixel (x, y) of the test picture, y counted from the bottom row.
std::uint8_t Red(int x, int y) { return static_cast<std::uint8_t>(10 * x + y); }
std::uint8_t Green(int x, int /*y*/) { return static_cast<std::uint8_t>(100 + x); }
std::uint8_t Blue(int /*x*/, int y) { return static_cast<std::uint8_t>(200 + y); }

Bytes MakeBmp(const CBmpShape& s) {
  const int rows = s.height < 0 ? -s.height : s.height;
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
    const int y = s.height < 0 ? rows - 1 - i : i;
    std::uint8_t* row = b.data() + offBits + stride * i;
    for (int x = 0; x < s.width; ++x) {
      if (s.bitCount == 24 || s.bitCount == 32) {
        std::uint8_t* p = row + x * (s.bitCount / 8);
        p[0] = Blue(x, y);
        p[1] = Green(x, y);
        p[2] = Red(x, y);
        if (s.bitCount == 32) p[3] = 0xEE;
      } else if (s.bitCount == 8) {
        row[x] = static_cast<std::uint8_t>(x + y);
      }
    }
  }
  return b;
}

class BmpFiles : public ::testing::Test {
 protected:
  void SetUp() override {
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
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
    return path;
  }

  static Bytes ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }

  std::size_t FilesInDir() const {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(m_dir), {}));
  }

  fs::path m_dir;
  CFakePlatform m_platform;
  CImageBuffer m_dib{m_platform};
};

TEST_F(BmpFiles, WrittenPictureHasTheExactLayout) {
  ASSERT_EQ(m_dib.Create(320, 240), 1);
  m_dib.PutPixel(1, 0, 0x00112233);
  const std::string path = PathOf("picture.bmp");
  ASSERT_EQ(m_dib.WriteBmp(path), 1);

  const Bytes file = ReadFile(path);
  ASSERT_EQ(file.size(), 230454u);
  EXPECT_EQ(file[0], 'B');
  EXPECT_EQ(file[1], 'M');
  EXPECT_EQ(Get32(file, 2), 230454u);   // bfSize
  EXPECT_EQ(Get32(file, 6), 0u);        // both reserved fields
  EXPECT_EQ(Get32(file, 10), 54u);      // bfOffBits
  EXPECT_EQ(Get32(file, 14), 40u);      // biSize
  EXPECT_EQ(Get32(file, 18), 320u);     // biWidth
  EXPECT_EQ(Get32(file, 22), 240u);     // biHeight, bottom-up
  EXPECT_EQ(Get32(file, 26), 1u | (24u << 16));  // biPlanes, biBitCount
  EXPECT_EQ(Get32(file, 30), 0u);       // biCompression
  EXPECT_EQ(Get32(file, 34), 230400u);  // biSizeImage
  for (std::size_t at = 38; at < 54; at += 4) EXPECT_EQ(Get32(file, at), 0u);
  // Pixel (1, 0): bottom row first, blue, green, red.
  EXPECT_EQ(file[54 + 3], 0x11);
  EXPECT_EQ(file[54 + 4], 0x22);
  EXPECT_EQ(file[54 + 5], 0x33);
  EXPECT_TRUE(std::equal(file.begin() + 54, file.end(), m_dib.GetBits()));
  EXPECT_EQ(FilesInDir(), 1u);  // no temporary file left beside it
}

TEST_F(BmpFiles, RoundTripKeepsEveryByte) {
  for (const auto& size : {std::pair{64, 48}, std::pair{5, 3}, std::pair{6, 2}}) {
    SCOPED_TRACE(size.first);
    ASSERT_EQ(m_dib.Create(size.first, size.second), 1);
    m_dib.PutPixel(size.first - 1, size.second - 1, 0x00ABCDEF);
    const std::string path = PathOf("round.bmp");
    ASSERT_EQ(m_dib.WriteBmp(path), 1);

    CImageBuffer copy(m_platform);
    ASSERT_EQ(copy.ReadBmp(path), 1);
    ASSERT_EQ(copy.GetSize().cx, size.first);
    ASSERT_EQ(copy.GetSize().cy, size.second);
    const std::size_t n = 3u * size.first * size.second;
    EXPECT_TRUE(std::equal(m_dib.GetBits(), m_dib.GetBits() + n, copy.GetBits()));
  }
}

TEST_F(BmpFiles, WidthNotAMultipleOfFourIsPaddedInTheFile) {
  ASSERT_EQ(m_dib.Create(5, 3), 1);
  const std::string path = PathOf("odd.bmp");
  ASSERT_EQ(m_dib.WriteBmp(path), 1);
  const Bytes file = ReadFile(path);
  // Rows of 15 pixel bytes are stored as 16.
  ASSERT_EQ(file.size(), 54u + 16u * 3u);
  EXPECT_EQ(Get32(file, 2), file.size());
  EXPECT_EQ(Get32(file, 34), 48u);
  // Row 1 starts at 54 + 16 and holds pixel (0, 1): blue = fold(1) = 1, red = 0.
  EXPECT_EQ(file[54 + 16], 1);
  EXPECT_EQ(file[54 + 16 + 2], 0);
  EXPECT_EQ(file[54 + 15], 0);  // padding
}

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
    ASSERT_EQ(m_dib.GetSize().cy, 3);
    const std::uint8_t* bits = m_dib.GetBits();
    for (int y = 0; y < 3; ++y) {
      for (int x = 0; x < 5; ++x) {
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
  EXPECT_EQ(outside[0] | outside[1] | outside[2], 0);
}

TEST_F(BmpFiles, MalformedAndUnsupportedFilesAreRefusedAndKeepThePicture) {
  auto truncated = MakeBmp({});
  truncated.resize(truncated.size() - 1);
  auto huge = MakeBmp({});
  Put32(huge, 2, 0xFFFFFFF0u);  // bfSize claims 4 GB
  Put32(huge, 18, 40000);
  Put32(huge, 22, 40000);
  huge.resize(60);
  auto headerOnly = MakeBmp({});
  headerOnly.resize(20);

  struct {
    const char* what;
    Bytes bytes;
  } const cases[] = {
      {"not BM", [] { auto b = MakeBmp({}); b[0] = 'P'; return b; }()},
      {"empty file", {}},
      {"file header only", headerOnly},
      {"60 bytes claiming 4 GB", huge},
      {"one byte of pixels missing", truncated},
      {"zero width", MakeBmp({.width = 0})},
      {"negative width", [] { auto b = MakeBmp({}); Put32(b, 18, 0xFFFFFFFBu); return b; }()},
      {"zero height", [] { auto b = MakeBmp({}); Put32(b, 22, 0); return b; }()},
      {"height INT_MIN", [] { auto b = MakeBmp({}); Put32(b, 22, 0x80000000u); return b; }()},
      {"16 bits per pixel", MakeBmp({.bitCount = 16})},
      {"1 bit per pixel", MakeBmp({.bitCount = 1, .paletteEntries = 2})},
      {"RLE8 compression", MakeBmp({.bitCount = 8, .compression = 1, .paletteEntries = 256})},
      {"bit fields", MakeBmp({.bitCount = 32, .compression = 3})},
      {"core header", MakeBmp({.infoSize = 12})},
      {"two planes", MakeBmp({.planes = 2})},
      {"palette of 300 entries", MakeBmp({.bitCount = 8, .clrUsed = 300, .paletteEntries = 1})},
      {"bfOffBits past the end", MakeBmp({.offBitsOverride = 100000})},
  };
  ASSERT_EQ(m_dib.Create(4, 4), 1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(m_dib.ReadBmp(WriteFile("bad.bmp", c.bytes)), 0);
    EXPECT_EQ(m_dib.GetSize().cx, 4);  // the picture held before is kept
  }
  EXPECT_EQ(m_dib.ReadBmp(PathOf("missing.bmp")), 0);
  EXPECT_TRUE(m_platform.m_messages.empty());  // the document reports, not the reader
}

TEST_F(BmpFiles, UncreatableFileIsReported) {
  ASSERT_EQ(m_dib.Create(8, 8), 1);
  WriteFile("plain", {1, 2, 3});
  for (const std::string& path : {PathOf("no-such-dir/x.bmp"), PathOf("plain") + "/x.bmp"}) {
    m_platform.m_messages.clear();
    EXPECT_EQ(m_dib.WriteBmp(path), 0);
    ASSERT_EQ(m_platform.m_messages.size(), 1u);
    EXPECT_EQ(m_platform.m_messages[0], "Error creating file");
  }
}

TEST_F(BmpFiles, FailedWriteKeepsTheEarlierFileAndLeavesNoPart) {
  ASSERT_EQ(m_dib.Create(8, 8), 1);
  const std::string path = PathOf("kept.bmp");
  ASSERT_EQ(m_dib.WriteBmp(path), 1);
  const Bytes before = ReadFile(path);

  // A file-size limit makes the disk "full" after 1000 bytes.
  ASSERT_EQ(m_dib.Create(320, 240), 1);
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  small.rlim_cur = 1000;
  setrlimit(RLIMIT_FSIZE, &small);
  const int result = m_dib.WriteBmp(path);
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);

  EXPECT_EQ(result, 0);
  ASSERT_EQ(m_platform.m_messages.size(), 1u);
  EXPECT_EQ(m_platform.m_messages[0], "Error writing file");
  EXPECT_EQ(ReadFile(path), before);
  EXPECT_EQ(FilesInDir(), 1u);
}

TEST_F(BmpFiles, WritingWithoutAPictureFails) {
  EXPECT_EQ(m_dib.WriteBmp(PathOf("none.bmp")), 0);
  EXPECT_FALSE(fs::exists(PathOf("none.bmp")));
}

}  // namespace
