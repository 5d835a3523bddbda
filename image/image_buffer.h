// CImageBuffer: a document's picture, a 24-bit bitmap block in memory, plus a temporary
// block of the same form for the spatial operators and the half-size reduction. It shows
// nothing itself: operations return whether they worked, and those that can fail in more
// than one way say how, in the words the program shows.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "base/atomic_file_writer.h"
#include "base/geometry.h"
#include "image/dib_block.h"
#include "image/kernel.h"
#include "image/pixel_planes.h"

// True when the path names a PNG picture (it ends in ".png", any letter case).
bool IsPngPath(const std::string& path);
// True when the path names a picture the program writes: ".bmp" or ".png", any case.
bool IsPicturePath(const std::string& path);

// What an operation gave: success, or the message that tells what went wrong.
struct CImageStatus {
  std::string strError;  // empty on success

  bool Ok() const { return strError.empty(); }
  explicit operator bool() const { return Ok(); }
  static CImageStatus Failed(std::string text) { return {std::move(text)}; }
};

// A picture file read whole, on whichever thread reads it: the block (empty on failure) and
// why it failed. Only a regular file is read; one that begins with the PNG signature is
// read as PNG, any other as BMP.
struct CPictureRead {
  CDibBlock block;
  std::string strProblem;
};
CPictureRead ReadPictureFile(const std::string& path);

// "Error, X Pixel = x, out of range" when x lies outside 0..W − 1 (compared as unsigned, so
// a negative one counts), else the Y message.
std::string OutOfRangeMessage(int x, int y, CSize size);

// A W × H block filled with the test pattern: red follows the column, blue the row from the
// bottom, green is 128. Empty when the size cannot be had, or when *pStop turns true while
// it is filled (a big block takes a while).
CDibBlock TestPatternBlock(int nWidth, int nHeight, const std::atomic<bool>* pStop = nullptr);

// The picture as a job reads it off the window's thread. While a lease lives, the buffer
// never writes the leased block: a write first gives the picture a copy of its own.
class CPictureLease {
 public:
  CPictureLease() = default;
  ~CPictureLease();
  CPictureLease(const CPictureLease&) = delete;
  CPictureLease& operator=(const CPictureLease&) = delete;

  const CDibBlock& Block() const;

 private:
  friend class CImageBuffer;
  struct CShared;
  std::shared_ptr<CShared> m_pShared;
};

class CImageBuffer {
 public:
  CImageBuffer();
  ~CImageBuffer();
  CImageBuffer(const CImageBuffer&) = delete;
  CImageBuffer& operator=(const CImageBuffer&) = delete;

  // Replaces the main (temporary) block by a W × H picture filled with the test pattern.
  // The old block is freed first; on failure (size not positive, too large, or no
  // memory) the block is absent and the result is 0.
  int Create(int nWidth, int nHeight);
  int CreateTemp(int nWidth, int nHeight);
  // A block made elsewhere (a render job makes its picture off the window's thread)
  // becomes the picture, or the temporary block.
  void Adopt(CDibBlock block);
  // Adopts block and hands back the block it replaces when nothing else holds it (empty
  // when a lease still does), for the caller to use again.
  CDibBlock Replace(CDibBlock block);
  // A leased block becomes the picture again, shared until it is written.
  void Adopt(std::unique_ptr<CPictureLease> lease);
  void AdoptTemp(CDibBlock block);

  // Writes one pixel; colour is 0x00BBGGRR. Coordinates compare as unsigned, so a
  // negative one is out of range: nothing is written and the range message comes back.
  CImageStatus PutPixel(int x, int y, std::uint32_t colour);
  CImageStatus PutTempPixel(int x, int y, std::uint32_t colour);

  CSize GetSize() const;
  // The pixels to write; a picture that a lease holds is copied first (null when there
  // is no memory for the copy).
  std::uint8_t* GetBits();
  const std::uint8_t* GetBits() const;
  std::uint8_t* GetTempBits() { return m_temp.Bits(); }
  CSize GetTempSize() const { return {m_temp.Width(), m_temp.Height()}; }

  // The picture for a job that reads it while this thread goes on.
  std::unique_ptr<CPictureLease> Lease() const;
  // Counts every change of the picture (a write, a new block, a swap): whoever noted it
  // can tell that nobody has changed the picture since.
  std::uint64_t Changes() const { return m_nChanges; }

  // Reads a BMP file into the main block (converted to packed 24-bit rows). On failure
  // the picture held before is kept and the result is 0.
  int ReadBmp(const std::string& path);

  // Writes the main block as a BMP file. "Error creating file" or "Error writing file" on
  // failure; a failed write leaves any earlier file of that name as it was.
  CImageStatus WriteBmp(const std::string& path) const;

  // Either kind of picture: a file that begins with the PNG signature is read as PNG,
  // any other as BMP; a path ending in ".png" (any letter case) is written as PNG, any
  // other as BMP. Failures as ReadBmp and WriteBmp. Only a regular file is read: a pipe,
  // a device or a folder is refused unopened ("Is a named pipe, not a file").
  int ReadPicture(const std::string& path);
  // A picture read by ReadPictureFile becomes the picture as ReadPicture would make it.
  int KeepPicture(CPictureRead read);
  // Why the last ReadBmp or ReadPicture failed ("it is a BMP holding JPEG data, which is
  // not supported").
  const std::string& ReadProblem() const { return m_strReadProblem; }
  CImageStatus WritePicture(const std::string& path) const;

  // WritePicture in two halves, for a picture saved together with other files: the
  // picture is written beside its target (same failures), and replaces it only at
  // ReplaceFile.
  CImageStatus PreparePicture(const std::string& path, CAtomicFileWriter& file) const;
  static CImageStatus ReplaceFile(CAtomicFileWriter& file);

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
  // Rewrites every pixel from the planes' continuous values through the gradient. 0 when
  // the planes do not have the picture's size or keep no continuous values.
  int MapGradient(const CPixelPlanes& planes, const class CGradientTable& table);

  // One pixel of a kernel pass: the kernel over the pixel and its eight neighbours of the
  // main block, written to the same pixel of the temporary block. With bTraceContour a
  // channel is filtered only where it differs from a neighbour. The range message for a
  // pixel outside the picture; a failure too when the temporary block does not match.
  CImageStatus ConvolvePixel(int x, int y, const CKernel& kernel, bool bTraceContour);

 private:
  // The block to write: unshared first; null when the copy that takes cannot be had.
  CDibBlock* Writable();
  const CDibBlock& Main() const;
  CImageStatus PrepareFile(const std::string& path, CAtomicFileWriter& file, bool bPng) const;
  int KeepRead(CDibBlock block);  // a block read from a file becomes the picture

  std::uint64_t m_nChanges = 0;
  std::shared_ptr<CPictureLease::CShared> m_pMain;
  CDibBlock m_temp;
  std::string m_strReadProblem;
};
