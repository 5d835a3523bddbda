// The PNG reader on any bytes: a picture or a refusal with a reason; what it reads,
// encoded and read back, is the same picture.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "image/png_format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A header may claim up to 32000 x 32000 pixels, which the reader allocates before the
  // data turns out short; that path is the unit tests', not worth gigabytes per run here.
  if (size >= 24 && std::memcmp(data + 12, "IHDR", 4) == 0) {
    const std::uint64_t w =
        (std::uint64_t{data[16]} << 24) | (data[17] << 16) | (data[18] << 8) | data[19];
    const std::uint64_t h =
        (std::uint64_t{data[20]} << 24) | (data[21] << 16) | (data[22] << 8) | data[23];
    if (w * h > (1u << 22)) return 0;
  }
  std::string why;
  const CDibBlock block = ReadPngBytes(data, size, &why);
  if (block.IsEmpty()) {
    if (why.empty()) std::abort();
    return 0;
  }
  std::vector<std::uint8_t> encoded;
  if (!EncodePng(block, encoded)) std::abort();
  const CDibBlock back = ReadPngBytes(encoded.data(), encoded.size(), &why);
  if (back.IsEmpty() || back.Width() != block.Width() || back.Height() != block.Height() ||
      std::memcmp(back.Bits(), block.Bits(), 3 * block.PixelCount()) != 0) {
    std::abort();
  }
  return 0;
}
