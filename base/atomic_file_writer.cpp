#include "base/atomic_file_writer.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

std::atomic<unsigned> g_nTempCounter{0};
thread_local CWriteFailure t_lastFailure;

// The temporary files being written, for the signal handler: fixed slots, since a handler
// may neither allocate nor lock. A slot is claimed by setting its flag after its name is
// written, and freed by clearing the flag before the name changes.
constexpr int kTempSlots = 16;
constexpr std::size_t kTempNameSize = 4096;
struct CTempSlot {
  std::atomic<bool> bUsed{false};
  char name[kTempNameSize];
};
CTempSlot g_tempSlots[kTempSlots];
std::atomic<bool> g_slotClaim[kTempSlots];

int ClaimSlot(const std::string& name) {
  if (name.size() >= kTempNameSize) return -1;
  for (int i = 0; i < kTempSlots; ++i) {
    bool expected = false;
    if (!g_slotClaim[i].compare_exchange_strong(expected, true)) continue;
    std::memcpy(g_tempSlots[i].name, name.c_str(), name.size() + 1);
    g_tempSlots[i].bUsed.store(true);
    return i;
  }
  return -1;  // more saves at once than slots: that file is only removed by its writer
}

void ReleaseSlot(const std::string& name) {
  for (int i = 0; i < kTempSlots; ++i) {
    if (g_tempSlots[i].bUsed.load() && name == g_tempSlots[i].name) {
      g_tempSlots[i].bUsed.store(false);
      g_slotClaim[i].store(false);
      return;
    }
  }
}

extern "C" void RemoveTemporariesAndExit(int sig) {
  for (CTempSlot& slot : g_tempSlots) {
    if (slot.bUsed.load()) ::unlink(slot.name);
  }
  // The usual effect of the signal, so the exit status says what ended the program.
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

std::atomic<int> g_nWakeFd{-1};
std::atomic<bool> g_bAskedToClose{false};

extern "C" void AskToClose(int sig) {
  if (g_bAskedToClose.exchange(true)) RemoveTemporariesAndExit(sig);
  const int nSaved = errno;
  const unsigned char byte = static_cast<unsigned char>(sig);
  if (::write(g_nWakeFd.load(), &byte, 1) != 1) RemoveTemporariesAndExit(sig);
  errno = nSaved;
}

void HandleClosingSignals(void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction old {};
    // A signal the caller's parent set to be ignored (nohup) stays ignored.
    if (::sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    ::sigaction(sig, &action, nullptr);
  }
}

}  // namespace

void AskToCloseOnSignals(int nWakeFd) {
  g_nWakeFd.store(nWakeFd);
  HandleClosingSignals(AskToClose);
}

void RemoveTemporaryFilesOnSignals() {
  HandleClosingSignals(RemoveTemporariesAndExit);
  ::signal(SIGXFSZ, SIG_IGN);  // the write then fails with EFBIG
}

CAtomicFileWriter::~CAtomicFileWriter() { Discard(); }

const CWriteFailure& LastWriteFailure() { return t_lastFailure; }

void CAtomicFileWriter::Fail(int nError) {
  if (!m_bFailed) {
    m_strError = std::strerror(nError);
    t_lastFailure = {m_strTarget, m_strError};
  }
  m_bFailed = true;
}

bool CAtomicFileWriter::Open(const std::string& path) {
  Discard();
  m_strTarget = path;
  m_strError.clear();
  m_bFailed = false;
  m_bFinished = false;
  // O_EXCL with a name of our own: never follows or reuses someone else's file. The mode
  // is that of a plain new file (the umask applies), as the target would have had.
  for (int attempt = 0; attempt < 100; ++attempt) {
    m_strTemp = path + ".part" + std::to_string(getpid()) + "-" +
                std::to_string(g_nTempCounter.fetch_add(1));
    // Claimed before the file exists, so a signal never finds a file it does not know.
    ClaimSlot(m_strTemp);
    const int fd = ::open(m_strTemp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      m_file = ::fdopen(fd, "wb");
      if (m_file) return true;
      Fail(errno);
      ::close(fd);
      ::unlink(m_strTemp.c_str());
      break;
    }
    const bool bTaken = errno == EEXIST;
    ReleaseSlot(m_strTemp);
    if (!bTaken) {
      Fail(errno);
      break;
    }
  }
  ReleaseSlot(m_strTemp);
  m_strTemp.clear();
  return false;
}

bool CAtomicFileWriter::Write(const void* data, std::size_t size) {
  if (!m_file || m_bFailed) return false;
  if (size != 0 && std::fwrite(data, 1, size, m_file) != size) Fail(errno);
  return !m_bFailed;
}

CAtomicFileWriter::ECommit CAtomicFileWriter::Finish() {
  if (!m_file) return ECommit::WriteFailed;
  bool ok = !m_bFailed;
  if (ok && (std::fflush(m_file) != 0 || ::fsync(::fileno(m_file)) != 0)) {
    Fail(errno);
    ok = false;
  }
  if (std::fclose(m_file) != 0 && ok) {
    Fail(errno);
    ok = false;
  }
  m_file = nullptr;
  if (!ok) {
    Discard();
    return ECommit::WriteFailed;
  }
  // A folder of the target's name cannot be replaced by a file: known now, before any
  // other file of the same save has replaced its own target.
  struct stat st {};
  if (::stat(m_strTarget.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    Fail(EISDIR);
    Discard();
    return ECommit::ReplaceFailed;
  }
  m_bFinished = true;
  return ECommit::Ok;
}

CAtomicFileWriter::ECommit CAtomicFileWriter::Replace() {
  if (!m_bFinished) return ECommit::WriteFailed;
  m_bFinished = false;
  if (std::rename(m_strTemp.c_str(), m_strTarget.c_str()) != 0) {
    Fail(errno);
    Discard();
    return ECommit::ReplaceFailed;
  }
  ReleaseSlot(m_strTemp);
  m_strTemp.clear();
  return ECommit::Ok;
}

CAtomicFileWriter::ECommit CAtomicFileWriter::Commit() {
  const ECommit finished = Finish();
  return finished == ECommit::Ok ? Replace() : finished;
}

void CAtomicFileWriter::Discard() {
  if (m_file) {
    std::fclose(m_file);
    m_file = nullptr;
  }
  m_bFinished = false;
  if (!m_strTemp.empty()) {
    ::unlink(m_strTemp.c_str());
    ReleaseSlot(m_strTemp);
    m_strTemp.clear();
  }
}
