#include "image/bmp_format.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::int32_t kMaxDimension = 65535;  // beyond any picture the views can show

struct CFileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using CFilePtr = std::unique_ptr<std::FILE, CFileCloser>;

// What the headers of an accepted file say, already checked against the file's length.
struct CBmpLayout {
  std::int32_t nWidth = 0;
  std::int32_t nHeight = 0;     // always positive here
  bool bTopDown = false;
  int nBitCount = 0;            // 8, 24 or 32
  std::uint64_t nStride = 0;    // bytes per row in the file
  std::uint64_t nPixelOffset = 0;
  std::vector<std::uint8_t> palette;  // 4 bytes per entry (blue, green, red, unused)
};

bool ReadExact(std::FILE* f, void* buffer, std::size_t size) {
  return std::fread(buffer, 1, size, f) == size;
}

bool IsKnownInfoHeaderSize(std::uint32_t size) {
  // BITMAPINFOHEADER and its later extensions; the older 12-byte core header is refused.
  return size == 40 || size == 52 || size == 56 || size == 108 || size == 124;
}

bool ParseLayout(std::FILE* f, std::uint64_t fileLength, CBmpLayout& layout) {
  std::uint8_t fileHeader[kFileHeaderSize];
  if (!ReadExact(f, fileHeader, sizeof fileHeader)) return false;
  if (fileHeader[0] != 'B' || fileHeader[1] != 'M') return false;
  const std::uint32_t offBits = GetLe32(fileHeader + 10);

  std::uint8_t info[kInfoHeaderSize];
  if (!ReadExact(f, info, sizeof info)) return false;
  const std::uint32_t infoSize = GetLe32(info);
  const auto width = static_cast<std::int32_t>(GetLe32(info + 4));
  const auto height = static_cast<std::int32_t>(GetLe32(info + 8));
  const std::uint16_t planes = GetLe16(info + 12);
  const std::uint16_t bitCount = GetLe16(info + 14);
  const std::uint32_t compression = GetLe32(info + 16);
  const std::uint32_t clrUsed = GetLe32(info + 32);

  if (!IsKnownInfoHeaderSize(infoSize) || planes != 1 || compression != 0) return false;
  if (bitCount != 8 && bitCount != 24 && bitCount != 32) return false;
  if (width <= 0 || width > kMaxDimension) return false;
  if (height == 0 || height < -kMaxDimension || height > kMaxDimension) return false;

  layout.nWidth = width;
  layout.nHeight = height < 0 ? -height : height;
  layout.bTopDown = height < 0;
  layout.nBitCount = bitCount;
  layout.nStride = (static_cast<std::uint64_t>(width) * bitCount + 31) / 32 * 4;

  std::uint64_t paletteEnd = kFileHeaderSize + std::uint64_t{infoSize};
  if (bitCount == 8) {
    const std::uint32_t entries = clrUsed == 0 ? 256 : clrUsed;
    if (entries > 256) return false;
    if (paletteEnd + 4ull * entries > fileLength) return false;
    layout.palette.resize(4ull * entries);
    if (std::fseek(f, static_cast<long>(paletteEnd), SEEK_SET) != 0) return false;
    if (!ReadExact(f, layout.palette.data(), layout.palette.size())) return false;
    paletteEnd += 4ull * entries;
  }
  // Writers place the pixels at bfOffBits; a value pointing into the headers is ignored
  // and the pixels are taken to follow the colour table.
  layout.nPixelOffset = offBits >= paletteEnd ? offBits : paletteEnd;
  const std::uint64_t need = layout.nPixelOffset + layout.nStride * layout.nHeight;
  return need <= fileLength;
}

// One file row into one packed 24-bit row.
void ConvertRow(const CBmpLayout& layout, const std::uint8_t* src, std::uint8_t* dst) {
  switch (layout.nBitCount) {
    case 24:
      std::memcpy(dst, src, 3 * static_cast<std::size_t>(layout.nWidth));
      break;
    case 32:
      for (std::int32_t x = 0; x < layout.nWidth; ++x, src += 4, dst += 3) {
        dst[0] = src[0];
        dst[1] = src[1];
        dst[2] = src[2];
      }
      break;
    case 8: {
      const std::size_t entries = layout.palette.size() / 4;
      for (std::int32_t x = 0; x < layout.nWidth; ++x, dst += 3) {
        const std::size_t index = src[x];
        if (index < entries) {
          std::memcpy(dst, &layout.palette[4 * index], 3);
        } else {
          dst[0] = dst[1] = dst[2] = 0;  // an index past a short palette shows black
        }
      }
      break;
    }
    default:
      break;
  }
}

std::uint64_t FileLength(std::FILE* f) {
  if (std::fseek(f, 0, SEEK_END) != 0) return 0;
  const long length = std::ftell(f);
  if (length < 0 || std::fseek(f, 0, SEEK_SET) != 0) return 0;
  return static_cast<std::uint64_t>(length);
}

}  // namespace

CDibBlock ReadBmpFile(const std::string& path) {
  CFilePtr file(std::fopen(path.c_str(), "rb"));
  if (!file) return {};
  CBmpLayout layout;
  if (!ParseLayout(file.get(), FileLength(file.get()), layout)) return {};

  CDibBlock block = CDibBlock::Allocate(layout.nWidth, layout.nHeight);
  if (block.IsEmpty()) return {};
  if (std::fseek(file.get(), static_cast<long>(layout.nPixelOffset), SEEK_SET) != 0) return {};

  std::vector<std::uint8_t> row(layout.nStride);
  const std::size_t packedRow = 3 * static_cast<std::size_t>(layout.nWidth);
  for (std::int32_t i = 0; i < layout.nHeight; ++i) {
    if (!ReadExact(file.get(), row.data(), row.size())) return {};
    const std::int32_t y = layout.bTopDown ? layout.nHeight - 1 - i : i;
    ConvertRow(layout, row.data(), block.Bits() + packedRow * static_cast<std::size_t>(y));
  }
  return block;
}

bool WriteBmpBytes(const CDibBlock& block, CAtomicFileWriter& out) {
  const int w = block.Width();
  const int h = block.Height();
  const std::size_t packedRow = 3 * static_cast<std::size_t>(w);
  const std::size_t stride = (packedRow + 3) & ~std::size_t{3};
  const std::size_t imageSize = stride * static_cast<std::size_t>(h);
  if (block.IsEmpty() || imageSize > UINT32_MAX - 54) return false;  // bfSize is 32 bits

  std::uint8_t headers[kFileHeaderSize + kInfoHeaderSize];
  headers[0] = 'B';
  headers[1] = 'M';
  PutLe32(headers + 2, static_cast<std::uint32_t>(sizeof headers + imageSize));  // bfSize
  PutLe16(headers + 6, 0);
  PutLe16(headers + 8, 0);
  PutLe32(headers + 10, sizeof headers);  // bfOffBits
  std::memcpy(headers + kFileHeaderSize, block.m_pBytes.get(), kInfoHeaderSize);
  // The held header says 3·W·H; the file's rows are padded, so it states their true size.
  PutLe32(headers + kFileHeaderSize + 20, static_cast<std::uint32_t>(imageSize));
  if (!out.Write(headers, sizeof headers)) return false;

  if (stride == packedRow) return out.Write(block.Bits(), imageSize);
  const std::uint8_t padding[3] = {0, 0, 0};
  for (int y = 0; y < h; ++y) {
    if (!out.Write(block.Bits() + packedRow * static_cast<std::size_t>(y), packedRow) ||
        !out.Write(padding, stride - packedRow)) {
      return false;
    }
  }
  return true;
}
