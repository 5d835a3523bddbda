/*
 * Both answers come from the file system as it stands, through calls that report errors by code;
 * nothing is created or opened.
 */
#include "batch/file_checks.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

bool SameFile(const std::string& a, const std::string& b) {
  std::error_code error;
  if (fs::exists(a, error) && fs::exists(b, error)) return fs::equivalent(a, b, error);
  // A missing file has no identity to compare, so the existing part of each name is resolved and
  // the rest normalised.
  const fs::path ca = fs::weakly_canonical(a, error);
  const fs::path cb = fs::weakly_canonical(b, error);
  return ca == cb;
}

std::string WriteProblem(const std::string& path) {
  std::error_code error;
  if (fs::is_directory(path, error)) return std::strerror(EISDIR);
  fs::path folder = fs::path(path).parent_path();
  // A bare name such as a.png has an empty parent.
  if (folder.empty()) folder = ".";
  if (!fs::exists(folder, error)) return std::strerror(ENOENT);
  if (!fs::is_directory(folder, error)) return std::strerror(ENOTDIR);
  // Creating an entry needs write and search permission on the folder.
  if (::access(folder.c_str(), W_OK | X_OK) != 0) return std::strerror(errno);
  return {};
}
