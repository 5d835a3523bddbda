#include "image/png_rows.h"

#include <png.h>
#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base/regular_file.h"

std::string PngLibraryVersions() {
  return std::string("libpng ") + png_get_libpng_ver(nullptr) + ", zlib " + zlibVersion();
}

namespace {

constexpr std::size_t kFaultSize = 200;

// libpng's errors: the message is kept in the buffer given as the error pointer, then the
// jump goes back to the setjmp of the call under way. Warnings change nothing here.
[[noreturn]] void OnPngError(png_structp png, png_const_charp message) {
  std::snprintf(static_cast<char*>(png_get_error_ptr(png)), kFaultSize, "%s", message);
  png_longjmp(png, 1);
}
void OnPngWarning(png_structp, png_const_charp) {}

void OnPngFlush(png_structp) {}  // the sink decides when its bytes reach the disk

// The encoder's settings, all set rather than left to libpng's defaults; see
// CPngRowWriter. The file then begins with its signature, IHDR and sRGB.
bool BeginEncoding(png_structp png, png_infop info, png_uint_32 width, png_uint_32 height,
                   void* io, png_rw_ptr write) {
  // An error jumps back here; nothing in this frame has a destructor to skip.
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, io, write, OnPngFlush);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
  png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_ALL_FILTERS);
  png_set_compression_level(png, 6);
  png_set_compression_mem_level(png, 8);
  png_set_compression_window_bits(png, 15);
  png_set_compression_strategy(png, Z_FILTERED);  // what libpng picks for filtered rows
  png_set_compression_buffer_size(png, 8192);
  png_write_info(png, info);
  png_set_bgr(png);  // a transform, so it follows the header
  return true;
}

bool EncodeRow(png_structp png, const std::uint8_t* bgr) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_write_row(png, bgr);
  return true;
}

bool EndEncoding(png_structp png) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_write_end(png, nullptr);
  return true;
}

}  // namespace

PngSink SinkInto(std::vector<std::uint8_t>& bytes) {
  return [&bytes](const std::uint8_t* data, std::size_t size) {
    bytes.insert(bytes.end(), data, data + size);
    return true;
  };
}

PngSink SinkInto(CAtomicFileWriter& file) {
  return [&file](const std::uint8_t* data, std::size_t size) { return file.Write(data, size); };
}

struct CPngRowWriter::CState {
  png_structp png = nullptr;
  png_infop info = nullptr;
  PngSink sink;
  bool bSinkFailed = false;
  bool bBroken = false;    // after an error libpng's state may not be used again
  bool bFinished = false;  // the file is whole: nothing may follow
  std::uint32_t nWidth = 0;
  std::uint32_t nHeight = 0;
  std::uint32_t nRows = 0;
  char fault[kFaultSize] = {};

  ~CState() {
    if (png) png_destroy_write_struct(&png, &info);
  }

  // libpng's output: handed on until the sink first refuses. No exception may pass
  // through libpng's frames, so a sink that throws counts as one that refused.
  static void Write(png_structp png, png_bytep data, std::size_t size) {
    CState& state = *static_cast<CState*>(png_get_io_ptr(png));
    if (state.bSinkFailed) return;
    try {
      state.bSinkFailed = !state.sink(data, size);
    } catch (...) {
      state.bSinkFailed = true;
    }
  }
};

CPngRowWriter::CPngRowWriter() = default;
CPngRowWriter::~CPngRowWriter() = default;

std::uint32_t CPngRowWriter::Width() const { return m_pState ? m_pState->nWidth : 0; }
std::uint32_t CPngRowWriter::Height() const { return m_pState ? m_pState->nHeight : 0; }

bool CPngRowWriter::Fail(const std::string& why) {
  if (m_pState) m_pState->bBroken = true;
  m_strWhy = why;
  return false;
}

bool CPngRowWriter::Start(std::uint32_t width, std::uint32_t height, PngSink sink) {
  if (m_pState) return Fail("the picture is begun already");
  if (width == 0 || height == 0 || width > kMaxPngRowSide || height > kMaxPngRowSide) {
    m_strWhy = "a picture of " + std::to_string(width) + " x " + std::to_string(height) +
               " pixels cannot be written here";
    return false;
  }
  m_pState = std::make_unique<CState>();
  CState& s = *m_pState;
  s.sink = std::move(sink);
  s.nWidth = width;
  s.nHeight = height;
  s.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, s.fault, OnPngError, OnPngWarning);
  if (s.png) s.info = png_create_info_struct(s.png);
  if (!s.info) return Fail("there is not enough memory to encode a PNG");
  if (!BeginEncoding(s.png, s.info, width, height, &s, &CState::Write)) {
    return Fail(std::string("libpng could not encode it: ") + s.fault);
  }
  if (s.bSinkFailed) return Fail("its bytes could not be written");
  return true;
}

bool CPngRowWriter::WriteRow(const std::uint8_t* bgr) {
  if (!m_pState) return Fail("the picture is not begun");
  CState& s = *m_pState;
  if (s.bBroken) return false;  // the first reason stands
  if (s.bFinished) return Fail("the picture is finished");
  if (s.nRows == s.nHeight) {
    return Fail("all " + std::to_string(s.nHeight) + " rows are written already");
  }
  if (!EncodeRow(s.png, bgr)) return Fail(std::string("libpng could not encode it: ") + s.fault);
  if (s.bSinkFailed) return Fail("its bytes could not be written");
  ++s.nRows;
  return true;
}

bool CPngRowWriter::Finish() {
  if (!m_pState) return Fail("the picture is not begun");
  CState& s = *m_pState;
  if (s.bBroken) return false;
  if (s.bFinished) return Fail("the picture is finished");
  if (s.nRows != s.nHeight) {
    return Fail("only " + std::to_string(s.nRows) + " of " + std::to_string(s.nHeight) +
                " rows were written");
  }
  if (!EndEncoding(s.png)) return Fail(std::string("libpng could not encode it: ") + s.fault);
  if (s.bSinkFailed) return Fail("its bytes could not be written");
  s.bFinished = true;
  return true;
}

namespace {

struct CPngHeader {
  png_uint_32 nWidth = 0;
  png_uint_32 nHeight = 0;
  int nInterlace = PNG_INTERLACE_NONE;
};

bool BeginDecoding(png_structp png, png_infop info, void* io, png_rw_ptr read,
                   CPngHeader* pHeader) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_read_fn(png, io, read);
  png_set_sig_bytes(png, 8);  // the caller has read and checked the signature
  // libpng's own size limit is lifted so that a file too large gets the reader's reason,
  // which the caller gives before any row is allocated.
  png_set_user_limits(png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
  png_read_info(png, info);
  pHeader->nWidth = png_get_image_width(png, info);
  pHeader->nHeight = png_get_image_height(png, info);
  pHeader->nInterlace = png_get_interlace_type(png, info);
  return true;
}

// Every kind of PNG to 8-bit blue, green, red, and alpha where the file has transparency.
bool ChooseTransforms(png_structp png, png_infop info, int* pChannels, std::size_t* pRowBytes) {
  if (setjmp(png_jmpbuf(png))) return false;
  const int colour = png_get_color_type(png, info);
  const int depth = png_get_bit_depth(png, info);
  if (colour == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (colour == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
  if (depth == 16) png_set_scale_16(png);
  if ((colour & PNG_COLOR_MASK_COLOR) == 0) png_set_gray_to_rgb(png);
  png_set_bgr(png);
  png_read_update_info(png, info);
  *pChannels = png_get_bit_depth(png, info) == 8 ? png_get_channels(png, info) : 0;
  *pRowBytes = png_get_rowbytes(png, info);
  return true;
}

bool DecodeRow(png_structp png, std::uint8_t* row) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_row(png, row, nullptr);
  return true;
}

bool EndDecoding(png_structp png) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_end(png, nullptr);
  return true;
}

// Blue, green, red and alpha to blue, green, red on white, as ReadPngFile shows them.
void OnWhite(const std::uint8_t* bgra, std::uint8_t* bgr, std::uint32_t width) {
  for (std::uint32_t x = 0; x < width; ++x, bgra += 4, bgr += 3) {
    const unsigned alpha = bgra[3];
    for (int c = 0; c < 3; ++c) {
      bgr[c] = static_cast<std::uint8_t>((bgra[c] * alpha + 255 * (255 - alpha) + 127) / 255);
    }
  }
}

}  // namespace

struct CPngRowReader::CState {
  std::FILE* file = nullptr;
  png_structp png = nullptr;
  png_infop info = nullptr;
  int nReadError = 0;      // errno of a failed read, 0 when the file was only short
  bool bBroken = false;    // after an error libpng's state may not be used again
  bool bFinished = false;
  std::uint32_t nWidth = 0;
  std::uint32_t nHeight = 0;
  std::uint32_t nRows = 0;
  std::vector<std::uint8_t> alphaRow;  // a row with alpha, before it is put on white
  char fault[kFaultSize] = {};

  ~CState() {
    if (png) png_destroy_read_struct(&png, &info, nullptr);
    if (file) std::fclose(file);
  }

  static void Read(png_structp png, png_bytep data, std::size_t size) {
    CState& state = *static_cast<CState*>(png_get_io_ptr(png));
    if (std::fread(data, 1, size, state.file) == size) return;
    state.nReadError = std::ferror(state.file) ? errno : 0;
    png_error(png, "the file ends too soon");
  }

  // Why libpng stopped, in the reader's words.
  std::string Damage() const {
    if (nReadError != 0) {
      return std::string("it cannot be read (") + std::strerror(nReadError) + ")";
    }
    return std::string("its PNG data is damaged: ") + fault;
  }
};

CPngRowReader::CPngRowReader() = default;
CPngRowReader::~CPngRowReader() = default;

std::uint32_t CPngRowReader::Width() const { return m_pState ? m_pState->nWidth : 0; }
std::uint32_t CPngRowReader::Height() const { return m_pState ? m_pState->nHeight : 0; }

bool CPngRowReader::Fail(const std::string& why) {
  if (m_pState) m_pState->bBroken = true;
  m_strWhy = why;
  return false;
}

bool CPngRowReader::Open(const std::string& path) {
  m_pState = std::make_unique<CState>();
  m_strWhy.clear();
  CState& s = *m_pState;
  std::string why;
  s.file = OpenRegularFile(path, &why).release();
  if (!s.file) return Fail("it cannot be opened (" + why + ")");
  std::uint8_t signature[8] = {};
  if (std::fread(signature, 1, sizeof signature, s.file) != sizeof signature ||
      png_sig_cmp(signature, 0, sizeof signature) != 0) {
    return Fail("it is not a PNG file");
  }
  s.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, s.fault, OnPngError, OnPngWarning);
  if (s.png) s.info = png_create_info_struct(s.png);
  if (!s.info) return Fail("there is not enough memory to decode a PNG");
  CPngHeader header;
  if (!BeginDecoding(s.png, s.info, &s, &CState::Read, &header)) return Fail(s.Damage());
  if (header.nWidth > kMaxPngRowSide || header.nHeight > kMaxPngRowSide) {
    return Fail("its size " + std::to_string(header.nWidth) + " x " +
                std::to_string(header.nHeight) + " is more than " +
                std::to_string(kMaxPngRowSide) + " pixels on a side");
  }
  if (header.nInterlace != PNG_INTERLACE_NONE) {
    return Fail("it is interlaced, so its rows cannot be read one at a time");
  }
  int channels = 0;
  std::size_t rowBytes = 0;
  if (!ChooseTransforms(s.png, s.info, &channels, &rowBytes)) return Fail(s.Damage());
  if ((channels != 3 && channels != 4) || rowBytes != std::size_t{header.nWidth} * channels) {
    return Fail("its kind of PNG cannot be read here");  // libpng made no 8-bit colour of it
  }
  if (channels == 4) s.alphaRow.resize(rowBytes);
  s.nWidth = header.nWidth;
  s.nHeight = header.nHeight;
  return true;
}

bool CPngRowReader::ReadRow(std::uint8_t* bgr) {
  if (!m_pState) return Fail("no file is open");
  CState& s = *m_pState;
  if (s.bBroken) return false;  // the first reason stands
  if (s.nRows == s.nHeight) {
    return Fail("all " + std::to_string(s.nHeight) + " rows are read already");
  }
  const bool bAlpha = !s.alphaRow.empty();
  if (!DecodeRow(s.png, bAlpha ? s.alphaRow.data() : bgr)) return Fail(s.Damage());
  if (bAlpha) OnWhite(s.alphaRow.data(), bgr, s.nWidth);
  ++s.nRows;
  return true;
}

bool CPngRowReader::Finish() {
  if (!m_pState) return Fail("no file is open");
  CState& s = *m_pState;
  if (s.bBroken) return false;
  if (s.bFinished) return true;
  if (s.nRows != s.nHeight) {
    return Fail("only " + std::to_string(s.nRows) + " of " + std::to_string(s.nHeight) +
                " rows were read");
  }
  if (!EndDecoding(s.png)) return Fail(s.Damage());
  s.bFinished = true;
  return true;
}
