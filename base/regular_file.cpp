#include "base/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// Why a file of this kind is not read, or "".
std::string KindProblem(mode_t mode) {
  if (S_ISREG(mode)) return {};
  if (S_ISDIR(mode)) return std::strerror(EISDIR);
  if (S_ISFIFO(mode)) return "Is a named pipe, not a file";
  if (S_ISSOCK(mode)) return "Is a socket, not a file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "Is a device, not a file";
  return "Is not a regular file";
}

CFilePtr Refuse(std::string* pWhy, const std::string& why) {
  if (pWhy) *pWhy = why;
  return nullptr;
}

}  // namespace

CFilePtr OpenRegularFile(const std::string& path, std::string* pWhy) {
  struct stat named;
  if (::stat(path.c_str(), &named) != 0) return Refuse(pWhy, std::strerror(errno));
  if (const std::string why = KindProblem(named.st_mode); !why.empty()) return Refuse(pWhy, why);
  // O_NONBLOCK: were the name a pipe by now, the open would otherwise wait for a writer.
  // It stays on: a regular file never waits anyway.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return Refuse(pWhy, std::strerror(errno));
  struct stat opened;
  std::string why = ::fstat(fd, &opened) != 0 ? std::strerror(errno) : KindProblem(opened.st_mode);
  std::FILE* file = why.empty() ? ::fdopen(fd, "rb") : nullptr;
  if (!file) {
    if (why.empty()) why = std::strerror(errno);
    ::close(fd);
    return Refuse(pWhy, why);
  }
  return CFilePtr(file);
}

std::string RegularFileProblem(const std::string& path) {
  std::string why;
  return OpenRegularFile(path, &why) ? std::string() : why;
}
