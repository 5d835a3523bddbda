// PNG pictures: written and read back pixel for pixel, the odd kinds a PNG can be read as
// 24-bit colour, and damaged or oversized files refused without a crash.
#include <png.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "image/image_buffer.h"
#include "image/png_format.h"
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

// An interlaced 8 × 8 RGB picture through libpng's full writer: pixel (x, y) is (x, y, 7).
std::vector<std::uint8_t> MakeInterlacedPng() {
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
  png_set_IHDR(png, info, 8, 8, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_ADAM7,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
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
  png_set_rows(png, info, pointers.data());
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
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

}  // namespace
