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

}  // namespace

bool IsPngPath(const std::string& path) {
  if (path.size() < 4) return false;
  std::string ext = path.substr(path.size() - 4);
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext == ".png";
}

int CImageBuffer::ReadPicture(const std::string& path) {
  if (!StartsAsPng(path)) return ReadBmp(path);
  CDibBlock block = ReadPngFile(path);
  if (block.IsEmpty()) return 0;
  m_main = std::move(block);
  return 1;
}

int CImageBuffer::WritePicture(const std::string& path) {
  if (!IsPngPath(path)) return WriteBmp(path);
  std::vector<std::uint8_t> bytes;
  if (!EncodePng(m_main, bytes)) {
    m_platform.MessageBox("Error writing file");
    return 0;
  }
  return WriteFileBytes(path, bytes.data(), bytes.size());
}

int CImageBuffer::ReadBmp(const std::string& path) {
  CDibBlock block = ReadBmpFile(path);
  if (block.IsEmpty()) return 0;
  m_main = std::move(block);
  return 1;
}

int CImageBuffer::WriteBmp(const std::string& path) {
  CAtomicFileWriter file;
  if (!file.Open(path)) {
    m_platform.MessageBox("Error creating file");
    return 0;
  }
  if (m_main.IsEmpty() || !WriteBmpBytes(m_main, file)) {
    m_platform.MessageBox("Error writing file");
    return 0;
  }
  return CommitFile(file);
}

int CImageBuffer::WriteFileBytes(const std::string& path, const void* data, std::size_t size) {
  CAtomicFileWriter file;
  if (!file.Open(path)) {
    m_platform.MessageBox("Error creating file");
    return 0;
  }
  if (!file.Write(data, size)) {
    m_platform.MessageBox("Error writing file");
    return 0;
  }
  return CommitFile(file);
}

int CImageBuffer::CommitFile(CAtomicFileWriter& file) {
  switch (file.Commit()) {
    case CAtomicFileWriter::ECommit::Ok: return 1;
    case CAtomicFileWriter::ECommit::ReplaceFailed:
      m_platform.MessageBox("Error creating file");
      return 0;
    default:
      m_platform.MessageBox("Error writing file");
      return 0;
  }
}
