#include "image/bmp_format.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "base/regular_file.h"

namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::int32_t kMaxDimension = 65535;  // beyond any picture the views can show
constexpr const char* kDamaged = "its BMP headers are damaged";
// A run-length file can describe a large blank picture in a few bytes: beyond this many
// pixels, a compressed file must have at least one byte for every 256 of them.
constexpr std::uint64_t kFreeRlePixels = 1u << 20;

enum ECompression : std::uint32_t {
  kRgb = 0,
  kRle8 = 1,
  kRle4 = 2,
  kBitFields = 3,
  kJpeg = 4,
  kPng = 5
};

// One colour channel of a 16- or 32-bit pixel: where its bits are, scaled to 0..255.
struct CChannel {
  std::uint32_t mask = 0;
  int shift = 0;
  std::uint32_t max = 0;  // mask >> shift

  std::uint8_t Of(std::uint32_t pixel) const {
    if (max == 0) return 0;
    const std::uint64_t v = (pixel & mask) >> shift;
    return static_cast<std::uint8_t>((v * 255 + max / 2) / max);
  }
};

// False for a mask whose bits are not one contiguous run.
bool MakeChannel(std::uint32_t mask, CChannel& c) {
  c = {};
  if (mask == 0) return true;  // the channel is absent: 0
  c.mask = mask;
  c.shift = __builtin_ctz(mask);
  c.max = mask >> c.shift;
  return (c.max & (c.max + 1)) == 0;
}

// What the headers of an accepted file say, already checked against the file's length.
struct CBmpLayout {
  std::int32_t nWidth = 0;
  std::int32_t nHeight = 0;     // always positive here
  bool bTopDown = false;
  int nBitCount = 0;  // 1, 4, 8, 16, 24 or 32
  std::uint32_t nCompression = kRgb;
  std::uint64_t nStride = 0;  // bytes per row in the file (uncompressed)
  std::uint64_t nPixelOffset = 0;
  std::uint64_t nFileLength = 0;
  std::vector<std::uint8_t> palette;  // 3 bytes per entry: blue, green, red
  CChannel red, green, blue;          // 16- and 32-bit pixels
};

bool ReadExact(std::FILE* f, void* buffer, std::size_t size) {
  return std::fread(buffer, 1, size, f) == size;
}

bool ReadAt(std::FILE* f, std::uint64_t offset, void* buffer, std::size_t size) {
  return offset <= static_cast<std::uint64_t>(LONG_MAX) &&
         std::fseek(f, static_cast<long>(offset), SEEK_SET) == 0 && ReadExact(f, buffer, size);
}

bool IsKnownInfoHeaderSize(std::uint32_t size) {
  // The old 12-byte core header, BITMAPINFOHEADER and its later extensions.
  return size == 12 || size == 40 || size == 52 || size == 56 || size == 108 || size == 124;
}

// Sets why and returns false, so a refusal reads as one statement.
bool Refuse(std::string* pWhy, const std::string& why) {
  if (pWhy) *pWhy = why;
  return false;
}

// The channel masks of 16- and 32-bit pixels: the defaults, or the bit fields, which are in
// the header from version 3 on and else follow it (tableEnd then moves past them).
bool ReadChannels(std::FILE* f, const std::uint8_t* info, std::uint32_t infoSize,
                  std::uint32_t compression, std::uint64_t& tableEnd, CBmpLayout& layout,
                  std::string* pWhy) {
  std::uint32_t masks[3] = {0x7C00, 0x03E0, 0x001F};  // 16-bit: 5-5-5
  if (layout.nBitCount == 32) {
    masks[0] = 0xFF0000;
    masks[1] = 0xFF00;
    masks[2] = 0xFF;
  }
  if (compression == kBitFields) {
    std::uint8_t fields[12];
    if (infoSize >= 52) {
      std::memcpy(fields, info + 40, sizeof fields);
    } else if (ReadAt(f, tableEnd, fields, sizeof fields)) {
      tableEnd += sizeof fields;
    } else {
      return Refuse(pWhy, kDamaged);
    }
    for (int i = 0; i < 3; ++i) masks[i] = GetLe32(fields + 4 * i);
  }
  if (!MakeChannel(masks[0], layout.red) || !MakeChannel(masks[1], layout.green) ||
      !MakeChannel(masks[2], layout.blue)) {
    return Refuse(pWhy, "its colour bit fields are damaged");
  }
  return true;
}

// The colour table at tableEnd, of entrySize-byte entries (3 in the core header, else 4),
// kept as blue, green, red; tableEnd moves past it.
bool ReadPalette(std::FILE* f, std::size_t entrySize, std::uint32_t clrUsed,
                 std::uint64_t& tableEnd, CBmpLayout& layout, std::string* pWhy) {
  const std::uint32_t entries = clrUsed == 0 ? 1u << layout.nBitCount : clrUsed;
  if (entries > 256) return Refuse(pWhy, kDamaged);
  std::vector<std::uint8_t> table(entrySize * entries);
  if (tableEnd + table.size() > layout.nFileLength ||
      !ReadAt(f, tableEnd, table.data(), table.size())) {
    return Refuse(pWhy, "the file ends before its colour table does");
  }
  layout.palette.resize(3ull * entries);
  for (std::uint32_t i = 0; i < entries; ++i) {
    std::memcpy(&layout.palette[3 * i], &table[entrySize * i], 3);
  }
  tableEnd += table.size();
  return true;
}

bool ParseLayout(std::FILE* f, std::uint64_t fileLength, CBmpLayout& layout, std::string* pWhy) {
  std::uint8_t fileHeader[kFileHeaderSize];
  if (!ReadExact(f, fileHeader, sizeof fileHeader) || fileHeader[0] != 'B' ||
      fileHeader[1] != 'M') {
    return Refuse(pWhy, "it is not a BMP or PNG picture");
  }
  const std::uint32_t offBits = GetLe32(fileHeader + 10);

  std::uint8_t info[124] = {};
  if (!ReadExact(f, info, 4)) return Refuse(pWhy, kDamaged);
  const std::uint32_t infoSize = GetLe32(info);
  if (!IsKnownInfoHeaderSize(infoSize)) {
    // 16 and 64 bytes: the headers of OS/2 2.x, a kind of its own.
    if (infoSize != 16 && infoSize != 64) return Refuse(pWhy, kDamaged);
    return Refuse(pWhy, "it is an OS/2 2.x BMP, which is not supported");
  }
  if (!ReadExact(f, info + 4, infoSize - 4)) return Refuse(pWhy, kDamaged);
  const bool bCore = infoSize == 12;
  std::int32_t width, height;
  std::uint16_t planes, bitCount;
  std::uint32_t compression = kRgb, clrUsed = 0;
  if (bCore) {
    width = GetLe16(info + 4);
    height = GetLe16(info + 6);
    planes = GetLe16(info + 8);
    bitCount = GetLe16(info + 10);
  } else {
    width = static_cast<std::int32_t>(GetLe32(info + 4));
    height = static_cast<std::int32_t>(GetLe32(info + 8));
    planes = GetLe16(info + 12);
    bitCount = GetLe16(info + 14);
    compression = GetLe32(info + 16);
    clrUsed = GetLe32(info + 32);
  }

  if (compression == kJpeg || compression == kPng) {
    return Refuse(pWhy, std::string("it is a BMP holding ") +
                            (compression == kJpeg ? "JPEG" : "PNG") +
                            " data, which is not supported");
  }
  if (planes != 1) return Refuse(pWhy, kDamaged);
  const bool bKnownDepth = bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 16 ||
                           bitCount == 24 || bitCount == 32;
  if (!bKnownDepth) {
    return Refuse(pWhy, "it is a BMP of " + std::to_string(bitCount) +
                            " bits per pixel, which is not supported");
  }
  const bool bCompressionFits = compression == kRgb || (compression == kRle8 && bitCount == 8) ||
                                (compression == kRle4 && bitCount == 4) ||
                                (compression == kBitFields && (bitCount == 16 || bitCount == 32));
  if (!bCompressionFits) {
    return Refuse(pWhy, "it is a BMP of " + std::to_string(bitCount) +
                            " bits per pixel with compression " + std::to_string(compression) +
                            ", which is not supported");
  }
  if (width <= 0 || width > kMaxDimension || height == 0 || height < -kMaxDimension ||
      height > kMaxDimension) {
    return Refuse(pWhy, "its size " + std::to_string(width) + " x " + std::to_string(height) +
                            " is not one a picture can have here");
  }
  const bool bRle = compression == kRle8 || compression == kRle4;
  if (bRle && height < 0) return Refuse(pWhy, kDamaged);  // compressed files are bottom-up

  layout.nWidth = width;
  layout.nHeight = height < 0 ? -height : height;
  layout.bTopDown = height < 0;
  layout.nBitCount = bitCount;
  layout.nCompression = compression;
  layout.nFileLength = fileLength;
  layout.nStride = (static_cast<std::uint64_t>(width) * bitCount + 31) / 32 * 4;

  const std::uint64_t tableStart = kFileHeaderSize + std::uint64_t{infoSize};
  std::uint64_t tableEnd = tableStart;
  if (!ReadChannels(f, info, infoSize, compression, tableEnd, layout, pWhy)) return false;
  if (bitCount <= 8 && !ReadPalette(f, bCore ? 3 : 4, clrUsed, tableEnd, layout, pWhy)) {
    return false;
  }
  // Writers place the pixels at bfOffBits; a value pointing into the headers is ignored
  // and the pixels are taken to follow the colour table.
  layout.nPixelOffset = offBits >= tableEnd ? offBits : tableEnd;
  if (bRle) {
    const std::uint64_t pixels = static_cast<std::uint64_t>(width) * layout.nHeight;
    const std::uint64_t bytes =
        fileLength > layout.nPixelOffset ? fileLength - layout.nPixelOffset : 0;
    if (pixels > kFreeRlePixels && pixels / 256 > bytes) {
      return Refuse(pWhy, "its compressed pixels are damaged");
    }
    return true;
  }
  const std::uint64_t need = layout.nPixelOffset + layout.nStride * layout.nHeight;
  if (need > fileLength) return Refuse(pWhy, "the file ends before its pixels do");
  return true;
}

// Palette entry index as blue, green, red; an index past a short palette shows black.
void PutIndex(const CBmpLayout& layout, std::size_t index, std::uint8_t* dst) {
  if (3 * index + 2 < layout.palette.size()) {
    std::memcpy(dst, &layout.palette[3 * index], 3);
  } else {
    dst[0] = dst[1] = dst[2] = 0;
  }
}

// One file row into one packed 24-bit row.
void ConvertRow(const CBmpLayout& layout, const std::uint8_t* src, std::uint8_t* dst) {
  const std::int32_t w = layout.nWidth;
  switch (layout.nBitCount) {
    case 1:
    case 4:
    case 8: {
      const int bits = layout.nBitCount;
      const int perByte = 8 / bits;
      const unsigned lowMask = (1u << bits) - 1;
      for (std::int32_t x = 0; x < w; ++x, dst += 3) {
        // The leftmost pixel is in the highest bits of its byte.
        const int shift = 8 - bits * (x % perByte + 1);
        PutIndex(layout, (src[x / perByte] >> shift) & lowMask, dst);
      }
      break;
    }
    case 24:
      std::memcpy(dst, src, 3 * static_cast<std::size_t>(w));
      break;
    case 16:
    case 32: {
      const int bytes = layout.nBitCount / 8;
      for (std::int32_t x = 0; x < w; ++x, src += bytes, dst += 3) {
        const std::uint32_t pixel = bytes == 2 ? GetLe16(src) : GetLe32(src);
        dst[0] = layout.blue.Of(pixel);
        dst[1] = layout.green.Of(pixel);
        dst[2] = layout.red.Of(pixel);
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

bool ReadUncompressed(std::FILE* f, const CBmpLayout& layout, CDibBlock& block) {
  if (layout.nPixelOffset > static_cast<std::uint64_t>(LONG_MAX) ||
      std::fseek(f, static_cast<long>(layout.nPixelOffset), SEEK_SET) != 0) {
    return false;
  }
  std::vector<std::uint8_t> row(layout.nStride);
  const std::size_t packedRow = 3 * static_cast<std::size_t>(layout.nWidth);
  for (std::int32_t i = 0; i < layout.nHeight; ++i) {
    if (!ReadExact(f, row.data(), row.size())) return false;
    const std::int32_t y = layout.bTopDown ? layout.nHeight - 1 - i : i;
    ConvertRow(layout, row.data(), block.Bits() + packedRow * static_cast<std::size_t>(y));
  }
  return true;
}

// RLE8 and RLE4, bottom-up: runs of one index (two alternating ones in RLE4), literal
// runs padded to 16 bits, and the escapes for end of line, end of picture and a jump
// (delta). Pixels the file never reaches, and pixels beyond the right edge of a run, keep
// palette entry 0 and are dropped respectively. A file that ends without its end mark
// keeps what it described.
bool ReadRunLength(std::FILE* f, const CBmpLayout& layout, CDibBlock& block) {
  std::vector<std::uint8_t> data(layout.nFileLength -
                                 std::min(layout.nFileLength, layout.nPixelOffset));
  if (!data.empty() && !ReadAt(f, layout.nPixelOffset, data.data(), data.size())) return false;
  const std::int64_t w = layout.nWidth;
  const std::int64_t h = layout.nHeight;
  std::uint8_t background[3];
  PutIndex(layout, 0, background);
  std::uint8_t* bits = block.Bits();
  for (std::uint64_t i = 0; i < block.PixelCount(); ++i) std::memcpy(bits + 3 * i, background, 3);

  const bool bRle4 = layout.nCompression == kRle4;
  std::int64_t x = 0, y = 0;
  auto put = [&](std::size_t index) {
    if (x < w && y < h) PutIndex(layout, index, bits + 3 * (y * w + x));
    ++x;
  };
  std::size_t at = 0;
  while (at + 1 < data.size() && y < h) {
    const std::uint8_t count = data[at];
    const std::uint8_t value = data[at + 1];
    at += 2;
    if (count > 0) {
      for (int k = 0; k < count; ++k) put(bRle4 ? (k % 2 == 0 ? value >> 4 : value & 0xF) : value);
      continue;
    }
    if (value == 0) {  // end of line
      x = 0;
      ++y;
    } else if (value == 1) {  // end of picture
      break;
    } else if (value == 2) {  // jump right and up
      if (at + 1 >= data.size()) break;
      x += data[at];
      y += data[at + 1];
      at += 2;
    } else {  // literal run of value indices
      const std::size_t bytes = bRle4 ? (value + 1u) / 2 : value;
      if (at + bytes > data.size()) return false;
      for (int k = 0; k < value; ++k) {
        put(bRle4 ? (k % 2 == 0 ? data[at + k / 2] >> 4 : data[at + k / 2] & 0xF) : data[at + k]);
      }
      at += (bytes + 1) & ~std::size_t{1};
    }
  }
  return true;
}

}  // namespace

CDibBlock ReadBmpStream(std::FILE* f, std::string* pWhy) {
  CBmpLayout layout;
  if (!ParseLayout(f, FileLength(f), layout, pWhy)) return {};
  CDibBlock block = CDibBlock::Allocate(layout.nWidth, layout.nHeight);
  if (block.IsEmpty()) {
    Refuse(pWhy, "there is not enough memory for a picture of its size");
    return {};
  }
  const bool bRle = layout.nCompression == kRle8 || layout.nCompression == kRle4;
  if (!(bRle ? ReadRunLength(f, layout, block) : ReadUncompressed(f, layout, block))) {
    Refuse(pWhy, bRle ? "its compressed pixels are damaged" : "the file ends before its pixels do");
    return {};
  }
  return block;
}

CDibBlock ReadBmpFile(const std::string& path, std::string* pWhy) {
  std::string why;
  const CFilePtr file = OpenRegularFile(path, &why);
  if (!file) {
    Refuse(pWhy, why);
    return {};
  }
  return ReadBmpStream(file.get(), pWhy);
}

bool WriteBmpTo(const CDibBlock& block,
                const std::function<bool(const void*, std::size_t)>& write) {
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
  if (!write(headers, sizeof headers)) return false;

  if (stride == packedRow) return write(block.Bits(), imageSize);
  const std::uint8_t padding[3] = {0, 0, 0};
  for (int y = 0; y < h; ++y) {
    if (!write(block.Bits() + packedRow * static_cast<std::size_t>(y), packedRow) ||
        !write(padding, stride - packedRow)) {
      return false;
    }
  }
  return true;
}

bool WriteBmpBytes(const CDibBlock& block, CAtomicFileWriter& out) {
  return WriteBmpTo(block,
                    [&out](const void* data, std::size_t size) { return out.Write(data, size); });
}
