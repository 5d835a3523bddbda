// PNG pictures written or read a row at a time, through libpng, for pictures too large to
// hold whole: a poster's bands and their join.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/atomic_file_writer.h"

// The libraries a PNG file's bytes depend on, "libpng 1.6.39, zlib 1.2.13": machines that
// share the work of one picture must agree on them.
std::string PngLibraryVersions();

// The widest and tallest picture written or read a row at a time: libpng's own default
// limit on either side, so that every file written here is one libpng reads back.
constexpr std::uint32_t kMaxPngRowSide = 1000000;

// Where an encoder's bytes go, in order; false when they could not be kept (a full disk),
// which ends the picture.
using PngSink = std::function<bool(const std::uint8_t* bytes, std::size_t size)>;
PngSink SinkInto(std::vector<std::uint8_t>& bytes);  // appends
PngSink SinkInto(CAtomicFileWriter& file);

// Encodes a picture given a row at a time, top row first, so that only a row is ever held.
// Every file is 8-bit RGB, not interlaced, with an sRGB chunk (perceptual intent) and no
// other ancillary chunk, deflated at level 6 with memory level 8, a 32 KB window (libpng
// narrows it for small pictures), the filtered strategy, every filter tried on every row,
// and 8 KB IDAT chunks: fixed settings, so that the bytes depend on the pixels alone. These
// are libpng's defaults and those of its simplified writer, which the program used before,
// so the files it has always written keep their bytes.
class CPngRowWriter {
 public:
  CPngRowWriter();
  ~CPngRowWriter();
  CPngRowWriter(const CPngRowWriter&) = delete;
  CPngRowWriter& operator=(const CPngRowWriter&) = delete;

  // Writes the header of a width × height picture into the sink; false when either side
  // is 0 or larger than kMaxPngRowSide, or the sink refuses the bytes.
  bool Start(std::uint32_t width, std::uint32_t height, PngSink sink);
  // The next row: width × 3 bytes, each pixel blue, green, red, as in a block.
  bool WriteRow(const std::uint8_t* bgr);
  // After the last row, the end of the file; false when rows are missing.
  bool Finish();

  std::uint32_t Width() const;
  std::uint32_t Height() const;
  // After a false: what went wrong, e.g. "only 3 of 5 rows were written".
  const std::string& Why() const { return m_strWhy; }

 private:
  struct CState;
  bool Fail(const std::string& why);

  std::unique_ptr<CState> m_pState;
  std::string m_strWhy;
};

// Reads a PNG file a row at a time, top row first, as 24-bit colour: palette, grey, 1- to
// 16-bit and transparent pictures are turned into 8-bit blue, green, red rows (16-bit
// channels rounded to 8, transparent parts shown on white, the stored values taken as they
// are, without gamma correction). An interlaced file is refused, since its first row is
// only known at the end of its data. Width and height may each be up to kMaxPngRowSide.
class CPngRowReader {
 public:
  CPngRowReader();
  ~CPngRowReader();
  CPngRowReader(const CPngRowReader&) = delete;
  CPngRowReader& operator=(const CPngRowReader&) = delete;

  // Opens the file and reads its header; false with a reason when it is missing, not a
  // PNG, damaged, interlaced or too large.
  bool Open(const std::string& path);
  // The next row into Width() × 3 bytes; false when the data is damaged or cut short.
  bool ReadRow(std::uint8_t* bgr);
  // After the last row: reads the rest of the file, so that a damaged end is caught too.
  bool Finish();

  std::uint32_t Width() const;
  std::uint32_t Height() const;
  // After a false: why, e.g. "its PNG data is damaged: IDAT: CRC error".
  const std::string& Why() const { return m_strWhy; }

 private:
  struct CState;
  bool Fail(const std::string& why);

  std::unique_ptr<CState> m_pState;
  std::string m_strWhy;
};
