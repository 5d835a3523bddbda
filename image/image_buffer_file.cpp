// CImageBuffer's BMP file operations.
#include "base/atomic_file_writer.h"
#include "image/bmp_format.h"
#include "image/image_buffer.h"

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
