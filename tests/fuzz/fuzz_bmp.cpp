// The BMP reader on any bytes: it reads a picture or refuses with a reason, never more;
// and what it reads, written and read back, is the same picture.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "image/bmp_format.h"

namespace {

CDibBlock Read(const std::uint8_t* data, std::size_t size, std::string* pWhy) {
  // fmemopen cannot open an empty buffer; an empty file is refused anyway.
  std::vector<std::uint8_t> copy(data, data + size);
  copy.push_back(0);
  std::FILE* f = fmemopen(copy.data(), size == 0 ? 1 : size, "rb");
  if (!f) std::abort();
  CDibBlock block = size == 0 ? CDibBlock{} : ReadBmpStream(f, pWhy);
  std::fclose(f);
  return block;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string why;
  const CDibBlock block = Read(data, size, &why);
  if (block.IsEmpty()) {
    if (size > 0 && why.empty()) std::abort();  // every refusal gives its reason
    return 0;
  }
  std::vector<std::uint8_t> written;
  const bool ok = WriteBmpTo(block, [&](const void* p, std::size_t n) {
    written.insert(written.end(), static_cast<const std::uint8_t*>(p),
                   static_cast<const std::uint8_t*>(p) + n);
    return true;
  });
  if (!ok) std::abort();
  const CDibBlock back = Read(written.data(), written.size(), &why);
  if (back.IsEmpty() || back.Width() != block.Width() || back.Height() != block.Height() ||
      std::memcmp(back.Bits(), block.Bits(), 3 * block.PixelCount()) != 0) {
    std::abort();
  }
  return 0;
}
