// Names that are not regular files, made in a test's folder: what every reader must refuse
// without opening them for reading, and without waiting on them.
#pragma once

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

struct CSpecialFile {
  std::string path;
  std::string why;  // as the readers say it
};

// A named pipe, a folder and a socket in dir, each named kind + ext ("pipe.bmp"), and
// /dev/null.
inline std::vector<CSpecialFile> MakeSpecialFiles(const std::filesystem::path& dir,
                                                  const std::string& ext) {
  const std::string pipe = (dir / ("pipe" + ext)).string();
  const std::string folder = (dir / ("folder" + ext)).string();
  const std::string socket = (dir / ("socket" + ext)).string();
  ::mkfifo(pipe.c_str(), 0666);
  std::filesystem::create_directory(folder);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, socket.c_str(), sizeof address.sun_path - 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  ::close(fd);  // the name stays
  return {{pipe, "Is a named pipe, not a file"},
          {folder, "Is a directory"},
          {socket, "Is a socket, not a file"},
          {"/dev/null", "Is a device, not a file"}};
}
