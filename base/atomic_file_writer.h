// Writes a file so that it either appears whole or not at all: the bytes go to a
// temporary file beside the target, which replaces the target only after every write and
// the close have succeeded. A failed save never leaves a half-written file under the
// target's name, and the previous contents of the target survive it.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

class CAtomicFileWriter {
 public:
  CAtomicFileWriter() = default;
  ~CAtomicFileWriter();  // an uncommitted file is discarded
  CAtomicFileWriter(const CAtomicFileWriter&) = delete;
  CAtomicFileWriter& operator=(const CAtomicFileWriter&) = delete;

  // Creates the temporary file beside path; false when the folder cannot be written.
  bool Open(const std::string& path);

  // Appends bytes; false once any write has failed.
  bool Write(const void* data, std::size_t size);

  // Flushes, closes and renames over the target; on failure nothing is replaced.
  enum class ECommit { Ok, WriteFailed, ReplaceFailed };
  ECommit Commit();

  // Commit in two halves, so that several files can be replaced together once all are
  // written: Finish flushes and closes the temporary file and checks that the target can
  // be replaced; Replace renames it over the target.
  ECommit Finish();
  ECommit Replace();

  // Drops the temporary file; the target is untouched.
  void Discard();

  // Why the last step failed, as the system put it ("No such file or directory").
  const std::string& ErrorText() const { return m_strError; }
  const std::string& Target() const { return m_strTarget; }

 private:
  void Fail(int nError);

  std::FILE* m_file = nullptr;
  std::string m_strTarget;
  std::string m_strTemp;
  std::string m_strError;
  bool m_bFailed = false;
  bool m_bFinished = false;
};

// The target and reason of this thread's last failed save, for callers that say more than
// the program's own messages: the command line names the file and the reason.
struct CWriteFailure {
  std::string strPath;
  std::string strReason;
};
const CWriteFailure& LastWriteFailure();

// On SIGINT, SIGTERM or SIGHUP the temporary files of saves under way are removed before
// the signal takes its usual effect; a file-size limit (SIGXFSZ) fails the write instead
// of ending the program. For programs that save files; call once at start-up.
void RemoveTemporaryFilesOnSignals();

// For a program with a window: the first SIGINT, SIGTERM or SIGHUP writes the signal's
// number as one byte to nWakeFd (a pipe the program watches, to close as its user would);
// a second one acts as RemoveTemporaryFilesOnSignals says.
void AskToCloseOnSignals(int nWakeFd);
