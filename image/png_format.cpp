#include "image/png_format.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base/regular_file.h"

namespace {

constexpr png_uint_32 kMaxSide = 32000;  // the largest picture the program makes

// The stride of a bottom-up block, in the components libpng counts (bytes here).
png_int_32 BottomUpStride(int width) { return -3 * width; }

}  // namespace

bool IsPngSignature(const std::uint8_t* bytes, std::size_t size) {
  return size >= 8 && png_sig_cmp(bytes, 0, 8) == 0;
}

namespace {

// The rest of a read that libpng has begun: the size checked, then the pixels.
CDibBlock FinishRead(png_image& image, std::string* pWhy) {
  if (image.width == 0 || image.height == 0 || image.width > kMaxSide ||
      image.height > kMaxSide) {
    if (pWhy) {
      *pWhy = "its size " + std::to_string(image.width) + " x " + std::to_string(image.height) +
              " is not one a picture can have here";
    }
    png_image_free(&image);
    return {};
  }
  image.format = PNG_FORMAT_BGR;
  CDibBlock block = CDibBlock::Allocate(static_cast<int>(image.width),
                                        static_cast<int>(image.height));
  if (block.IsEmpty()) {
    if (pWhy) *pWhy = "there is not enough memory for a picture of its size";
    png_image_free(&image);
    return {};
  }
  const png_color white{255, 255, 255};
  if (!png_image_finish_read(&image, &white, block.Bits(), BottomUpStride(block.Width()),
                             nullptr)) {
    if (pWhy) *pWhy = std::string("its PNG data is damaged: ") + image.message;
    return {};  // libpng has freed what it held
  }
  return block;
}

png_image FreshImage() {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  return image;
}

}  // namespace

CDibBlock ReadPngFile(const std::string& path, std::string* pWhy) {
  std::string why;
  const CFilePtr file = OpenRegularFile(path, &why);
  if (!file) {
    if (pWhy) *pWhy = why;
    return {};
  }
  return ReadPngStream(file.get(), pWhy);
}

CDibBlock ReadPngStream(std::FILE* f, std::string* pWhy) {
  png_image image = FreshImage();
  if (!png_image_begin_read_from_stdio(&image, f)) {
    if (pWhy) *pWhy = std::string("its PNG data is damaged: ") + image.message;
    return {};
  }
  return FinishRead(image, pWhy);
}

CDibBlock ReadPngBytes(const std::uint8_t* data, std::size_t size, std::string* pWhy) {
  png_image image = FreshImage();
  if (!png_image_begin_read_from_memory(&image, data, size)) {
    if (pWhy) *pWhy = std::string("its PNG data is damaged: ") + image.message;
    return {};
  }
  return FinishRead(image, pWhy);
}

// Whole pictures through the row writer, so that both give the same bytes.

bool WritePng(const CDibBlock& block, const PngSink& sink, std::string* pWhy) {
  if (block.IsEmpty()) {
    if (pWhy) *pWhy = "there is no picture";
    return false;
  }
  const std::uint32_t width = static_cast<std::uint32_t>(block.Width());
  const std::uint32_t height = static_cast<std::uint32_t>(block.Height());
  const std::size_t stride = std::size_t{3} * width;
  CPngRowWriter writer;
  bool ok = writer.Start(width, height, sink);
  // The block is bottom-up; the file begins with the top row.
  for (std::uint32_t row = height; ok && row > 0; --row) {
    ok = writer.WriteRow(block.Bits() + stride * (row - 1));
  }
  ok = ok && writer.Finish();
  if (!ok && pWhy) *pWhy = writer.Why();
  return ok;
}

bool EncodePng(const CDibBlock& block, std::vector<std::uint8_t>& out) {
  out.clear();
  return WritePng(block, SinkInto(out));
}
