#include "base/atomic_file_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

namespace {

std::atomic<unsigned> g_nTempCounter{0};

}  // namespace

CAtomicFileWriter::~CAtomicFileWriter() { Discard(); }

bool CAtomicFileWriter::Open(const std::string& path) {
  Discard();
  m_strTarget = path;
  m_bFailed = false;
  // O_EXCL with a name of our own: never follows or reuses someone else's file. The mode
  // is that of a plain new file (the umask applies), as the target would have had.
  for (int attempt = 0; attempt < 100; ++attempt) {
    m_strTemp = path + ".part" + std::to_string(getpid()) + "-" +
                std::to_string(g_nTempCounter.fetch_add(1));
    const int fd = ::open(m_strTemp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      m_file = ::fdopen(fd, "wb");
      if (m_file) return true;
      ::close(fd);
      ::unlink(m_strTemp.c_str());
      break;
    }
    if (errno != EEXIST) break;
  }
  m_strTemp.clear();
  return false;
}

bool CAtomicFileWriter::Write(const void* data, std::size_t size) {
  if (!m_file || m_bFailed) return false;
  if (size != 0 && std::fwrite(data, 1, size, m_file) != size) m_bFailed = true;
  return !m_bFailed;
}

CAtomicFileWriter::ECommit CAtomicFileWriter::Commit() {
  if (!m_file) return ECommit::WriteFailed;
  bool ok = !m_bFailed && std::fflush(m_file) == 0 && ::fsync(::fileno(m_file)) == 0;
  ok = (std::fclose(m_file) == 0) && ok;
  m_file = nullptr;
  ECommit result = ok ? ECommit::Ok : ECommit::WriteFailed;
  // The target may be something that cannot be replaced, such as a folder.
  if (ok && std::rename(m_strTemp.c_str(), m_strTarget.c_str()) != 0) {
    result = ECommit::ReplaceFailed;
  }
  if (result != ECommit::Ok) ::unlink(m_strTemp.c_str());
  m_strTemp.clear();
  return result;
}

void CAtomicFileWriter::Discard() {
  if (m_file) {
    std::fclose(m_file);
    m_file = nullptr;
  }
  if (!m_strTemp.empty()) {
    ::unlink(m_strTemp.c_str());
    m_strTemp.clear();
  }
}
