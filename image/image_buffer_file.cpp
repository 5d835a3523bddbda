// CImageBuffer's picture files: BMP, and PNG beside it.
#include <algorithm>
#include <cctype>
#include <cstdio>

#include "base/atomic_file_writer.h"
#include "base/regular_file.h"
#include "image/bmp_format.h"
#include "image/image_buffer.h"
#include "image/png_format.h"

namespace {

// Reads the signature and goes back to the start for the reader.
bool StartsAsPng(std::FILE* f) {
  // The whole file is not judged here, only its first eight bytes, so the choice of reader rests
  // on content and not on the name.
  std::uint8_t head[8] = {};
  const std::size_t n = std::fread(head, 1, sizeof head, f);
  // The count read is passed on, so a file shorter than eight bytes is never taken for a PNG.
  const bool bPng = IsPngSignature(head, n);
  // ReadPngStream reads from where the file stands, so without this it would miss the signature.
  std::rewind(f);
  return bPng;
}

// Gives the last four characters in lower case, dot included: "a/B.PNG" gives ".png", "x.jpeg"
// gives "jpeg", and a path under four characters gives an empty string.
std::string LowerExtension(const std::string& path) {
  std::string ext = path.size() < 4 ? std::string() : path.substr(path.size() - 4);
  // The lambda takes unsigned char because tolower is undefined for negative values other than
  // EOF, which a plain char above 127 may become.
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext;
}

}  // namespace

bool IsPngPath(const std::string& path) { return LowerExtension(path) == ".png"; }

bool IsPicturePath(const std::string& path) {
  const std::string ext = LowerExtension(path);
  // A bare ".bmp" is a hidden file's whole name, not a picture's extension.
  const std::size_t slash = path.find_last_of('/');
  // For "dir/.bmp" this is 8 - 3 - 1 = 4, which is refused; for "dir/a.bmp" it is 5.
  const std::size_t nameLength = slash == std::string::npos ? path.size() : path.size() - slash - 1;
  return (ext == ".bmp" || ext == ".png") && nameLength > 4;
}

// Touches no CImageBuffer, so a failed read leaves only an empty block and its reason for
// KeepPicture to take.
CPictureRead ReadPictureFile(const std::string& path) {
  CPictureRead read;
  const CFilePtr file = OpenRegularFile(path, &read.strProblem);
  if (!file) return read;
  read.block = StartsAsPng(file.get()) ? ReadPngStream(file.get(), &read.strProblem)
                                       : ReadBmpStream(file.get(), &read.strProblem);
  return read;
}

int CImageBuffer::ReadPicture(const std::string& path) { return KeepPicture(ReadPictureFile(path)); }

// The reason is replaced whether or not the read succeeded, so one from an earlier read does not
// linger. Returns 1 when the block was adopted, 0 when it was empty.
int CImageBuffer::KeepPicture(CPictureRead read) {
  m_strReadProblem = std::move(read.strProblem);
  return KeepRead(std::move(read.block));
}

CImageStatus CImageBuffer::WritePicture(const std::string& path) const {
  CAtomicFileWriter file;
  CImageStatus status = PreparePicture(path, file);
  return status ? ReplaceFile(file) : status;
}

// Writes the file but does not put it in place: after success the caller must pass the same writer
// to ReplaceFile, as WritePicture does.
CImageStatus CImageBuffer::PreparePicture(const std::string& path, CAtomicFileWriter& file) const {
  return PrepareFile(path, file, IsPngPath(path));
}

int CImageBuffer::ReadBmp(const std::string& path) {
  m_strReadProblem.clear();
  return KeepRead(ReadBmpFile(path, &m_strReadProblem));
}

int CImageBuffer::KeepRead(CDibBlock block) {
  if (block.IsEmpty()) return 0;  // the picture held before stays
  Adopt(std::move(block));
  return 1;
}

// Writes BMP whatever the extension, unlike WritePicture.
CImageStatus CImageBuffer::WriteBmp(const std::string& path) const {
  CAtomicFileWriter file;
  CImageStatus status = PrepareFile(path, file, false);
  return status ? ReplaceFile(file) : status;
}

CImageStatus CImageBuffer::PrepareFile(const std::string& path, CAtomicFileWriter& file,
                                       bool bPng) const {
  const CDibBlock& main = Main();
  if (!file.Open(path)) return CImageStatus::Failed("Error creating file");
  // A PNG goes to the file a row at a time: the encoded picture is never held whole.
  const bool bWritten = !main.IsEmpty() &&
                        (bPng ? WritePng(main, SinkInto(file)) : WriteBmpBytes(main, file));
  // An empty picture also ends here, after the file was opened, and is reported as a write error.
  if (!bWritten) {
    file.Discard();
    return CImageStatus::Failed("Error writing file");
  }
  switch (file.Finish()) {
    case CAtomicFileWriter::ECommit::Ok: return {};
    case CAtomicFileWriter::ECommit::ReplaceFailed:
      return CImageStatus::Failed("Error creating file");
    default: return CImageStatus::Failed("Error writing file");
  }
}

CImageStatus CImageBuffer::ReplaceFile(CAtomicFileWriter& file) {
  if (file.Replace() == CAtomicFileWriter::ECommit::Ok) return {};
  return CImageStatus::Failed("Error creating file");
}
