// CImageBuffer: a document's picture, a 24-bit bitmap block in memory, plus a temporary
// block of the same form for the spatial operators and the half-size reduction.
// Success flags are 1 or 0, as every caller of the image operations expects.
#pragma once

#include <cstdint>
#include <string>

#include "base/atomic_file_writer.h"
#include "base/geometry.h"
#include "base/platform.h"
#include "image/dib_block.h"
#include "image/kernel.h"
#include "image/pixel_planes.h"

// True when the path names a PNG picture (it ends in ".png", any letter case).
bool IsPngPath(const std::string& path);
// True when the path names a picture the program writes: ".bmp" or ".png", any case.
bool IsPicturePath(const std::string& path);

class CImageBuffer {
 public:
  explicit CImageBuffer(CPlatform& platform) : m_platform(platform) {}

  // Replaces the main (temporary) block by a W × H picture filled with the test pattern.
  // The old block is freed first; on failure (size not positive, too large, or no
  // memory) the block is absent and the result is 0.
  int Create(int nWidth, int nHeight);
  int CreateTemp(int nWidth, int nHeight);

  // Writes one pixel; colour is 0x00BBGGRR. Coordinates compare as unsigned, so a
  // negative one is out of range: the range message is shown and nothing is written.
  int PutPixel(int x, int y, std::uint32_t colour) { return PutBlockPixel(m_main, x, y, colour); }
  int PutTempPixel(int x, int y, std::uint32_t colour) {
    return PutBlockPixel(m_temp, x, y, colour);
  }

  CSize GetSize() const { return {m_main.Width(), m_main.Height()}; }
  std::uint8_t* GetBits() { return m_main.Bits(); }
  const std::uint8_t* GetBits() const { return m_main.Bits(); }
  std::uint8_t* GetTempBits() { return m_temp.Bits(); }
  CSize GetTempSize() const { return {m_temp.Width(), m_temp.Height()}; }

  // Reads a BMP file into the main block (converted to packed 24-bit rows). Shows no
  // message; on failure the picture held before is kept and the result is 0.
  int ReadBmp(const std::string& path);

  // Writes the main block as a BMP file. Messages "Error creating file" and "Error
  // writing file"; a failed write leaves any earlier file of that name as it was.
  int WriteBmp(const std::string& path);

  // Either kind of picture: a file that begins with the PNG signature is read as PNG,
  // any other as BMP; a path ending in ".png" (any letter case) is written as PNG, any
  // other as BMP. Failures as ReadBmp and WriteBmp.
  int ReadPicture(const std::string& path);
  // Why the last ReadBmp or ReadPicture failed ("it is a BMP holding JPEG data, which is
  // not supported").
  const std::string& ReadProblem() const { return m_strReadProblem; }
  int WritePicture(const std::string& path);

  // WritePicture in two halves, for a picture saved together with other files: the
  // picture is written beside its target (same messages), and replaces it only at
  // ReplaceFile.
  int PreparePicture(const std::string& path, CAtomicFileWriter& file);
  int ReplaceFile(CAtomicFileWriter& file);

  // Exchanges the pixels of the two blocks; doing it twice restores both.
  int SwapWithTemp();

  // Point-samples the lower-left pixel of every 2×2 square into the first (W/2)·(H/2)
  // pixels of the temporary block, rows of W/2 pixels (W/2, H/2 truncated).
  int HalfSizeToTemp();

  // Rewrites every pixel from the planes: black for index 0, otherwise start + step ×
  // the source channel of each output channel (separation order 0..5), folded. 0 when the
  // planes do not have the picture's size.
  int MapColors(int nStepRed, int nStepGreen, int nStepBlue, int nStartRed, int nStartGreen,
                int nStartBlue, const CPixelPlanes& planes, int nOrder);

  // One pixel of a kernel pass: the kernel over the pixel and its eight neighbours of the
  // main block, written to the same pixel of the temporary block. With bTraceContour a
  // channel is filtered only where it differs from a neighbour. 0 (with the range message)
  // for a pixel outside the picture.
  int ConvolvePixel(int x, int y, bool bTraceContour);

  CKernel m_kernel = kInitialKernel;  // the document's kernel
 private:
  int CreateBlock(CDibBlock& block, int nWidth, int nHeight);
  // Inline: a render writes every pixel through here.
  int PutBlockPixel(CDibBlock& block, int x, int y, std::uint32_t colour) {
    const auto w = static_cast<unsigned>(block.Width());
    if (static_cast<unsigned>(x) >= w || static_cast<unsigned>(y) >= static_cast<unsigned>(block.Height())) {
      return ReportOutOfRange(block, x, y);
    }
    std::uint8_t* p = block.Bits() + 3 * (static_cast<std::size_t>(y) * w + static_cast<unsigned>(x));
    p[0] = static_cast<std::uint8_t>(colour >> 16);  // blue
    p[1] = static_cast<std::uint8_t>(colour >> 8);   // green
    p[2] = static_cast<std::uint8_t>(colour);        // red
    return 1;
  }
  int ReportOutOfRange(const CDibBlock& block, int x, int y);
  int PrepareFile(const std::string& path, CAtomicFileWriter& file, bool bPng);
  int KeepRead(CDibBlock block);  // a block read from a file becomes the picture

  CPlatform& m_platform;
  CDibBlock m_main;
  CDibBlock m_temp;
  std::string m_strReadProblem;
};
