// CImageBuffer's picture files: BMP, and PNG beside it.
#include <algorithm>
#include <cctype>
#include <cstdio>

#include "base/atomic_file_writer.h"
#include "image/bmp_format.h"
#include "image/image_buffer.h"
#include "image/png_format.h"

namespace {

bool StartsAsPng(const std::string& path) {
  std::uint8_t head[8] = {};
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  const std::size_t n = std::fread(head, 1, sizeof head, f);
  std::fclose(f);
  return IsPngSignature(head, n);
}

std::string LowerExtension(const std::string& path) {
  std::string ext = path.size() < 4 ? std::string() : path.substr(path.size() - 4);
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
  const std::size_t nameLength = slash == std::string::npos ? path.size() : path.size() - slash - 1;
  return (ext == ".bmp" || ext == ".png") && nameLength > 4;
}

int CImageBuffer::ReadPicture(const std::string& path) {
  if (!StartsAsPng(path)) return ReadBmp(path);
  m_strReadProblem.clear();
  return KeepRead(ReadPngFile(path, &m_strReadProblem));
}

int CImageBuffer::WritePicture(const std::string& path) {
  CAtomicFileWriter file;
  return PreparePicture(path, file) && ReplaceFile(file);
}

int CImageBuffer::PreparePicture(const std::string& path, CAtomicFileWriter& file) {
  return PrepareFile(path, file, IsPngPath(path));
}

int CImageBuffer::ReadBmp(const std::string& path) {
  m_strReadProblem.clear();
  return KeepRead(ReadBmpFile(path, &m_strReadProblem));
}

int CImageBuffer::KeepRead(CDibBlock block) {
  if (block.IsEmpty()) return 0;  // the picture held before stays
  m_main = std::move(block);
  return 1;
}

int CImageBuffer::WriteBmp(const std::string& path) {
  CAtomicFileWriter file;
  return PrepareFile(path, file, false) && ReplaceFile(file);
}

int CImageBuffer::PrepareFile(const std::string& path, CAtomicFileWriter& file, bool bPng) {
  std::vector<std::uint8_t> png;
  if (bPng && !EncodePng(m_main, png)) {
    m_platform.MessageBox("Error writing file");
    return 0;
  }
  if (!file.Open(path)) {
    m_platform.MessageBox("Error creating file");
    return 0;
  }
  const bool bWritten = !m_main.IsEmpty() &&
                        (bPng ? file.Write(png.data(), png.size()) : WriteBmpBytes(m_main, file));
  if (!bWritten) {
    file.Discard();
    m_platform.MessageBox("Error writing file");
    return 0;
  }
  switch (file.Finish()) {
    case CAtomicFileWriter::ECommit::Ok: return 1;
    case CAtomicFileWriter::ECommit::ReplaceFailed:
      m_platform.MessageBox("Error creating file");
      return 0;
    default:
      m_platform.MessageBox("Error writing file");
      return 0;
  }
}

int CImageBuffer::ReplaceFile(CAtomicFileWriter& file) {
  if (file.Replace() == CAtomicFileWriter::ECommit::Ok) return 1;
  m_platform.MessageBox("Error creating file");
  return 0;
}
