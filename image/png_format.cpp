#include "image/png_format.h"

#include <png.h>

#include <cstring>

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
  png_image image = FreshImage();
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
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

bool EncodePng(const CDibBlock& block, std::vector<std::uint8_t>& out) {
  if (block.IsEmpty()) return false;
  png_image image = FreshImage();
  image.width = static_cast<png_uint_32>(block.Width());
  image.height = static_cast<png_uint_32>(block.Height());
  image.format = PNG_FORMAT_BGR;
  png_alloc_size_t size = 0;
  const png_int_32 stride = BottomUpStride(block.Width());
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, block.Bits(), stride, nullptr)) {
    return false;
  }
  out.resize(size);
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, block.Bits(), stride, nullptr)) {
    return false;
  }
  out.resize(size);
  return true;
}
