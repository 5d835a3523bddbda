// PNG pictures: written and read back pixel for pixel, whole or a row at a time, the odd
// kinds a PNG can be read as 24-bit colour, and damaged or oversized files refused without a
// crash.
#include <png.h>
#include <zlib.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

#include "image/image_buffer.h"
#include "image/png_format.h"
#include "support/file_size_limit.h"
#include "support/fake_platform.h"
#include "support/view_fixture.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

// A 4 × 3 picture through libpng's own writer, in the given format; pixel (x, y) of the
// top row first is (10·x, 20·y, 30), alpha 255 except (0, 0), which is transparent.
std::vector<std::uint8_t> MakePng(png_uint_32 format) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = 4;
  image.height = 3;
  image.format = format;
  const int channels = PNG_IMAGE_SAMPLE_CHANNELS(format);
  const int bytes = PNG_IMAGE_SAMPLE_COMPONENT_SIZE(format);
  std::vector<std::uint8_t> pixels(4 * 3 * channels * bytes);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 4; ++x) {
      const int values[4] = {10 * x, 20 * y, 30, (x == 0 && y == 0) ? 0 : 255};
      for (int c = 0; c < channels; ++c) {
        const int v = channels <= 2 && c == 0 ? 40 : values[channels == 2 && c == 1 ? 3 : c];
        const std::size_t i = ((y * 4 + x) * channels + c) * bytes;
        if (bytes == 2) {
          const std::uint16_t w = static_cast<std::uint16_t>(v * 257);
          std::memcpy(&pixels[i], &w, 2);
        } else {
          pixels[i] = static_cast<std::uint8_t>(v);
        }
      }
    }
  }
  png_alloc_size_t size = 0;
  png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr);
  std::vector<std::uint8_t> out(size);
  EXPECT_TRUE(png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr));
  out.resize(size);
  return out;
}

// A 4 × 3 palette picture: index x + y, palette entry i is (50·i, 0, 200).
std::vector<std::uint8_t> MakePalettePng() {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = 4;
  image.height = 3;
  image.format = PNG_FORMAT_RGB_COLORMAP;
  image.colormap_entries = 6;
  std::uint8_t colormap[6 * 3];
  for (int i = 0; i < 6; ++i) {
    colormap[3 * i] = static_cast<std::uint8_t>(50 * i);
    colormap[3 * i + 1] = 0;
    colormap[3 * i + 2] = 200;
  }
  std::uint8_t indices[12];
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 4; ++x) indices[y * 4 + x] = static_cast<std::uint8_t>(x + y);
  }
  png_alloc_size_t size = 0;
  png_image_write_to_memory(&image, nullptr, &size, 0, indices, 0, colormap);
  std::vector<std::uint8_t> out(size);
  EXPECT_TRUE(png_image_write_to_memory(&image, out.data(), &size, 0, indices, 0, colormap));
  out.resize(size);
  return out;
}

// A picture through libpng's full writer, which writes what the simplified one cannot:
// rows of the given depth, colour type and interlacing.
std::vector<std::uint8_t> WriteWithLibpng(png_uint_32 width, png_uint_32 height, int depth,
                                          int colorType, int interlace,
                                          std::vector<png_bytep> rows) {
  std::vector<std::uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(
      png, &out,
      [](png_structp p, png_bytep data, size_t n) {
        auto* v = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(p));
        v->insert(v->end(), data, data + n);
      },
      nullptr);
  png_set_IHDR(png, info, width, height, depth, colorType, interlace,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_rows(png, info, rows.data());
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

// An interlaced 8 × 8 RGB picture: pixel (x, y) is (x, y, 7).
std::vector<std::uint8_t> MakeInterlacedPng() {
  std::vector<std::uint8_t> rows(8 * 8 * 3);
  std::vector<png_bytep> pointers(8);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      rows[(y * 8 + x) * 3] = static_cast<std::uint8_t>(x);
      rows[(y * 8 + x) * 3 + 1] = static_cast<std::uint8_t>(y);
      rows[(y * 8 + x) * 3 + 2] = 7;
    }
    pointers[y] = &rows[y * 8 * 3];
  }
  return WriteWithLibpng(8, 8, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_ADAM7, pointers);
}

// An 8 × 2 picture of 1-bit grey: the top row alternates white and black, the bottom row
// is white.
std::vector<std::uint8_t> MakeOneBitGreyPng() {
  std::uint8_t rows[2] = {0xAA, 0xFF};
  return WriteWithLibpng(8, 2, 1, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
                         {&rows[0], &rows[1]});
}

// A w × h block, smooth on the left and noisy on the right, so that the encoder picks
// different filters on different rows and a large one fills several IDAT chunks.
CDibBlock Pattern(int w, int h, unsigned seed = 1) {
  CDibBlock block = CDibBlock::Allocate(w, h);
  std::uint32_t noise = seed;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = block.Bits() + 3 * (static_cast<std::size_t>(y) * w + x);
      for (int c = 0; c < 3; ++c) {
        noise = noise * 1664525u + 1013904223u;
        p[c] = static_cast<std::uint8_t>(x < w / 2 ? x * (c + 1) + y : noise >> 24);
      }
    }
  }
  return block;
}

// Row y of the block, counted from the top of the picture.
const std::uint8_t* RowFromTop(const CDibBlock& block, int y) {
  return block.Bits() + std::size_t{3} * block.Width() * (block.Height() - 1 - y);
}

// The block through libpng's simplified writer, which made the program's PNG files before.
std::vector<std::uint8_t> SimplifiedWriterBytes(const CDibBlock& block) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(block.Width());
  image.height = static_cast<png_uint_32>(block.Height());
  image.format = PNG_FORMAT_BGR;
  const png_int_32 stride = -3 * block.Width();
  png_alloc_size_t size = 0;
  png_image_write_to_memory(&image, nullptr, &size, 0, block.Bits(), stride, nullptr);
  std::vector<std::uint8_t> out(size);
  EXPECT_TRUE(png_image_write_to_memory(&image, out.data(), &size, 0, block.Bits(), stride,
                                        nullptr));
  out.resize(size);
  return out;
}

// A file through CPngRowReader: every row, top first, or the reason it stopped.
struct CRowsRead {
  bool ok = false;
  std::string why;
  std::uint32_t width = 0, height = 0;
  std::vector<std::uint8_t> rows;  // blue, green, red, top row first
};
CRowsRead ReadRows(const std::string& path) {
  CRowsRead result;
  CPngRowReader reader;
  result.ok = reader.Open(path);
  if (result.ok) {
    result.width = reader.Width();
    result.height = reader.Height();
    std::vector<std::uint8_t> row(3 * std::size_t{reader.Width()});
    for (std::uint32_t y = 0; result.ok && y < reader.Height(); ++y) {
      result.ok = reader.ReadRow(row.data());
      result.rows.insert(result.rows.end(), row.begin(), row.end());
    }
    result.ok = result.ok && reader.Finish();
  }
  result.why = reader.Why();
  return result;
}

// Red, green and blue of picture pixel (x, y), y counted from the top of the picture.
std::array<int, 3> TopDownPixel(CImageBuffer& dib, int x, int y) {
  const CSize size = dib.GetSize();
  const std::uint8_t* p = dib.GetBits() + 3 * ((size.cy - 1 - y) * size.cx + x);
  return {p[2], p[1], p[0]};
}

class PngFiles : public CViewTest {};

TEST_F(PngFiles, APictureRoundTripsPixelForPixel) {
  CImageBuffer dib;
  ASSERT_EQ(dib.Create(6, 5), 1);  // the test pattern; 6 is not a multiple of 4
  const std::string path = PathOf("picture.PNG");
  ASSERT_TRUE(dib.WritePicture(path));
  EXPECT_TRUE(IsPngSignature(ReadAll(path).data(), ReadAll(path).size()));
  CImageBuffer back;
  ASSERT_EQ(back.ReadPicture(path), 1);
  ASSERT_EQ(back.GetSize(), (CSize{6, 5}));
  EXPECT_EQ(std::memcmp(back.GetBits(), dib.GetBits(), 6 * 5 * 3), 0);
  // A BMP still goes to BMP, and is told apart by its content, not its name.
  ASSERT_TRUE(dib.WritePicture(PathOf("picture.bmp")));
  fs::copy_file(PathOf("picture.bmp"), PathOf("really-a-bmp.png"));
  ASSERT_EQ(back.ReadPicture(PathOf("really-a-bmp.png")), 1);
}

TEST_F(PngFiles, OddKindsAreReadAsColour) {
  const struct {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::array<int, 3> topLeft, topRight, bottomRight;
    int tolerance;
  } cases[] = {
      {"rgb", MakePng(PNG_FORMAT_RGB), {0, 0, 30}, {30, 0, 30}, {30, 40, 30}, 0},
      {"rgba on white", MakePng(PNG_FORMAT_RGBA), {255, 255, 255}, {30, 0, 30}, {30, 40, 30}, 0},
      {"grey", MakePng(PNG_FORMAT_GRAY), {40, 40, 40}, {40, 40, 40}, {40, 40, 40}, 0},
      // 16-bit linear light comes back on the sRGB curve: 30/255 shows as 96, 40/255 as 110.
      {"16-bit", MakePng(PNG_FORMAT_RGB | PNG_FORMAT_FLAG_LINEAR), {0, 0, 96}, {96, 0, 96},
       {96, 110, 96}, 2},
      {"palette", MakePalettePng(), {0, 0, 200}, {150, 0, 200}, {250, 0, 200}, 0},
      {"interlaced", MakeInterlacedPng(), {0, 0, 7}, {7, 0, 7}, {7, 7, 7}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteAll(PathOf("odd.png"), c.bytes);
    CImageBuffer dib;
    ASSERT_EQ(dib.ReadPicture(PathOf("odd.png")), 1);
    const CSize size = dib.GetSize();
    const std::pair<std::array<int, 3>, std::array<int, 3>> checks[] = {
        {TopDownPixel(dib, 0, 0), c.topLeft},
        {TopDownPixel(dib, size.cx - 1, 0), c.topRight},
        {TopDownPixel(dib, size.cx - 1, size.cy - 1), c.bottomRight}};
    for (const auto& [got, want] : checks) {
      for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], want[i], c.tolerance) << "channel " << i;
    }
  }
}

TEST_F(PngFiles, DamagedAndOversizedFilesAreRefused) {
  const std::vector<std::uint8_t> good = MakePng(PNG_FORMAT_RGB);
  auto with = [&](auto change) {
    std::vector<std::uint8_t> bytes = good;
    change(bytes);
    return bytes;
  };
  auto setBe32 = [](std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
  };
  const struct {
    const char* name;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {"signature only", std::vector<std::uint8_t>(good.begin(), good.begin() + 8)},
      {"cut in the header", std::vector<std::uint8_t>(good.begin(), good.begin() + 20)},
      {"cut in the data", std::vector<std::uint8_t>(good.begin(), good.end() - 20)},
      {"header checksum", with([](auto& b) { b[29] ^= 0xFF; })},
      {"data scrambled", with([&](auto& b) { for (std::size_t i = 45; i < b.size() - 12; ++i) b[i] ^= 0x5A; })},
      // 100000 × 100000 pixels claimed (checksum made to match): refused before allocating.
      {"huge", with([&](auto& b) {
         setBe32(b, 16, 100000);
         setBe32(b, 20, 100000);
         setBe32(b, 29, static_cast<std::uint32_t>(crc32(0, b.data() + 12, 17)));
       })},
      {"zero width", with([&](auto& b) { setBe32(b, 16, 0); })},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteAll(PathOf("bad.png"), c.bytes);
    CImageBuffer dib;
    ASSERT_EQ(dib.Create(8, 8), 1);
    EXPECT_EQ(dib.ReadPicture(PathOf("bad.png")), 0);
    EXPECT_EQ(dib.GetSize(), (CSize{8, 8}));  // the picture held before stays
    EXPECT_FALSE(dib.ReadProblem().empty());
  }
  EXPECT_EQ(ReadPngBytes(cases[5].bytes.data(), cases[5].bytes.size()).IsEmpty(), true);
  std::string why;
  ReadPngBytes(cases[5].bytes.data(), cases[5].bytes.size(), &why);
  EXPECT_EQ(why, "its size 100000 x 100000 is not one a picture can have here");
  // Through the document, the open error names the file.
  m_doc.Picture().Create(8, 8);
  EXPECT_FALSE(m_doc.OpenDocument(PathOf("bad.png")));
  ASSERT_FALSE(m_platform.m_messages.empty());
  EXPECT_EQ(m_platform.m_messages.back(), "error opening file: " + PathOf("bad.png") +
                                              " (its PNG data is damaged: IHDR: CRC error)");
}

TEST_F(PngFiles, RowsFedOneAtATimeGiveTheWholePicturesBytes) {
  // 160 × 121 is large enough for several IDAT chunks and zlib's full window.
  for (const auto& [w, h] : {std::pair{1, 1}, {6, 5}, {160, 121}}) {
    SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
    const CDibBlock block = Pattern(w, h);
    std::vector<std::uint8_t> whole;
    ASSERT_TRUE(EncodePng(block, whole));
    // Each row is handed from one reused buffer, spoilt after the call, as a caller
    // rendering a row at a time would.
    std::vector<std::uint8_t> rows, row(3 * std::size_t(w));
    CPngRowWriter writer;
    ASSERT_TRUE(writer.Start(w, h, SinkInto(rows)));
    for (int y = 0; y < h; ++y) {
      std::memcpy(row.data(), RowFromTop(block, y), row.size());
      ASSERT_TRUE(writer.WriteRow(row.data())) << writer.Why();
      std::fill(row.begin(), row.end(), 0xEE);
    }
    ASSERT_TRUE(writer.Finish()) << writer.Why();
    EXPECT_EQ(rows, whole);
    // The files the program wrote before keep their bytes.
    EXPECT_EQ(whole, SimplifiedWriterBytes(block));
  }
}

TEST_F(PngFiles, RowWriterRefusesToMakeAWrongFile) {
  const struct {
    const char* name;
    std::uint32_t width, height;
    int rows;                    // handed before Finish
    std::size_t sinkKeeps;       // bytes the sink takes before it refuses
    bool sinkThrows;             // instead of refusing
    const char* why;
  } cases[] = {
      {"no width", 0, 5, 0, SIZE_MAX, false, "a picture of 0 x 5 pixels cannot be written here"},
      {"too tall", 4, 1000001, 0, SIZE_MAX, false,
       "a picture of 4 x 1000001 pixels cannot be written here"},
      {"a row too many", 4, 2, 3, SIZE_MAX, false, "all 2 rows are written already"},
      {"a row missing", 4, 3, 2, SIZE_MAX, false, "only 2 of 3 rows were written"},
      {"no row", 4, 3, 0, SIZE_MAX, false, "only 0 of 3 rows were written"},
      {"disk full in the header", 64, 64, 64, 20, false, "its bytes could not be written"},
      {"disk full in the rows", 64, 64, 64, 2000, false, "its bytes could not be written"},
      {"sink throws", 64, 64, 64, 2000, true, "its bytes could not be written"},
  };
  const CDibBlock block = Pattern(64, 64);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::size_t kept = 0;
    CPngRowWriter writer;
    bool ok = writer.Start(c.width, c.height, [&](const std::uint8_t*, std::size_t size) {
      if (kept + size > c.sinkKeeps && c.sinkThrows) throw std::runtime_error("no room");
      kept += size;
      return kept <= c.sinkKeeps;
    });
    for (int y = 0; ok && y < c.rows; ++y) ok = writer.WriteRow(RowFromTop(block, y % 64));
    EXPECT_FALSE(ok && writer.Finish());
    EXPECT_EQ(writer.Why(), c.why);
    EXPECT_FALSE(writer.Finish());  // a failed picture stays failed
  }
  // The limit itself is allowed: a row 1000000 pixels wide.
  std::vector<std::uint8_t> bytes, row(3 * std::size_t{kMaxPngRowSide}, 0x80);
  CPngRowWriter wide;
  ASSERT_TRUE(wide.Start(kMaxPngRowSide, 1, SinkInto(bytes)));
  EXPECT_TRUE(wide.WriteRow(row.data()) && wide.Finish()) << wide.Why();
}

TEST_F(PngFiles, RowReaderGivesBackTheRowsWritten) {
  const CDibBlock block = Pattern(160, 121);
  std::vector<std::uint8_t> bytes;
  ASSERT_TRUE(EncodePng(block, bytes));
  WriteAll(PathOf("rows.png"), bytes);
  const CRowsRead read = ReadRows(PathOf("rows.png"));
  ASSERT_TRUE(read.ok) << read.why;
  ASSERT_EQ(read.width, 160u);
  ASSERT_EQ(read.height, 121u);
  for (int y = 0; y < 121; ++y) {
    ASSERT_EQ(std::memcmp(&read.rows[y * 160 * 3], RowFromTop(block, y), 160 * 3), 0) << y;
  }
}

TEST_F(PngFiles, RowReaderTurnsOddKindsIntoColour) {
  using Rgb = std::array<int, 3>;
  const Rgb white{255, 255, 255};
  const struct {
    const char* name;
    std::vector<std::uint8_t> bytes;
    Rgb topLeft, topRight, bottomRight;
  } cases[] = {
      {"rgb", MakePng(PNG_FORMAT_RGB), {0, 0, 30}, {30, 0, 30}, {30, 40, 30}},
      {"rgba on white", MakePng(PNG_FORMAT_RGBA), white, {30, 0, 30}, {30, 40, 30}},
      {"grey", MakePng(PNG_FORMAT_GRAY), {40, 40, 40}, {40, 40, 40}, {40, 40, 40}},
      {"grey and alpha", MakePng(PNG_FORMAT_GA), white, {40, 40, 40}, {40, 40, 40}},
      // Stored values are taken as they are: 30·257 in 16 bits is 30 in 8.
      {"16-bit", MakePng(PNG_FORMAT_RGB | PNG_FORMAT_FLAG_LINEAR), {0, 0, 30}, {30, 0, 30},
       {30, 40, 30}},
      {"palette", MakePalettePng(), {0, 0, 200}, {150, 0, 200}, {250, 0, 200}},
      {"1-bit grey", MakeOneBitGreyPng(), white, {0, 0, 0}, white},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteAll(PathOf("odd.png"), c.bytes);
    const CRowsRead read = ReadRows(PathOf("odd.png"));
    ASSERT_TRUE(read.ok) << read.why;
    auto pixel = [&](std::uint32_t x, std::uint32_t y) {
      const std::uint8_t* p = &read.rows[3 * (y * read.width + x)];
      return Rgb{p[2], p[1], p[0]};
    };
    EXPECT_EQ(pixel(0, 0), c.topLeft);
    EXPECT_EQ(pixel(read.width - 1, 0), c.topRight);
    EXPECT_EQ(pixel(read.width - 1, read.height - 1), c.bottomRight);
  }
}

TEST_F(PngFiles, RowReaderRefusesBadFilesWithAReason) {
  std::vector<std::uint8_t> good;
  ASSERT_TRUE(EncodePng(Pattern(64, 64), good));  // several IDAT chunks
  auto cut = [&](std::size_t size) {
    return std::vector<std::uint8_t>(good.begin(), good.begin() + size);
  };
  auto setBe32 = [](std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
  };
  std::vector<std::uint8_t> huge = good;  // its header claims 2000000 × 5, checksum matching
  setBe32(huge, 16, 2000000);
  setBe32(huge, 20, 5);
  setBe32(huge, 29, static_cast<std::uint32_t>(crc32(0, huge.data() + 12, 17)));
  std::vector<std::uint8_t> scrambled = good;
  scrambled[good.size() / 2] ^= 0x5A;
  std::vector<std::uint8_t> checksum = good;
  checksum[good.size() - 13] ^= 0x01;  // the last IDAT's CRC, just before IEND
  const struct {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* why;
  } cases[] = {
      {"empty", {}, "it is not a PNG file"},
      {"not a PNG", {'B', 'M', 1, 2, 3, 4, 5, 6, 7, 8}, "it is not a PNG file"},
      {"signature only", cut(8), "its PNG data is damaged: the file ends too soon"},
      {"cut in the header", cut(20), "its PNG data is damaged: the file ends too soon"},
      {"cut in the data", cut(good.size() / 2), "its PNG data is damaged: the file ends too soon"},
      // Every row is there; only the end of the file is missing.
      {"cut before its end", cut(good.size() - 12),
       "its PNG data is damaged: the file ends too soon"},
      {"data scrambled", scrambled, "its PNG data is damaged: IDAT: incorrect data check"},
      {"IDAT checksum", checksum, "its PNG data is damaged: IDAT: CRC error"},
      {"interlaced", MakeInterlacedPng(),
       "it is interlaced, so its rows cannot be read one at a time"},
      {"huge", huge, "its size 2000000 x 5 is more than 1000000 pixels on a side"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteAll(PathOf("bad.png"), c.bytes);
    const CRowsRead read = ReadRows(PathOf("bad.png"));
    EXPECT_FALSE(read.ok);
    EXPECT_EQ(read.why, c.why);
  }
  const CRowsRead missing = ReadRows(PathOf("missing.png"));
  EXPECT_FALSE(missing.ok);
  EXPECT_EQ(missing.why, "it cannot be opened (No such file or directory)");
}

TEST_F(PngFiles, FailedSaveKeepsTheEarlierFileAndLeavesNoPart) {
  CImageBuffer dib;
  ASSERT_EQ(dib.Create(8, 8), 1);
  const std::string path = PathOf("kept.png");
  ASSERT_TRUE(dib.WritePicture(path));
  const std::vector<std::uint8_t> before = ReadAll(path);

  // A file-size limit makes the disk "full" after 100 bytes, in the rows.
  ASSERT_EQ(dib.Create(320, 240), 1);
  const CImageStatus result = [&] {
    CFileSizeLimit limit(100);
    return dib.WritePicture(path);
  }();

  EXPECT_EQ(result.strError, "Error writing file");
  EXPECT_EQ(ReadAll(path), before);
  EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), {}), 1);  // no temporary file
  EXPECT_EQ(dib.WritePicture(PathOf("no-such-dir/x.png")).strError, "Error creating file");
}

}  // namespace
