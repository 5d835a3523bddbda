// Opening the files the user names for reading. Only a regular file is read: a named
// pipe blocks its reader until something writes to it, a device may never end, and a
// folder has nothing to read. Every reader of the program's files opens them here.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

struct CFileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using CFilePtr = std::unique_ptr<std::FILE, CFileCloser>;

// The regular file at path opened for binary reading, or null with *pWhy set in the
// system's words ("No such file or directory", "Is a directory", "Is a named pipe, not a
// file"). The kind is checked before the file is opened and again on the opened file, so
// a name that changes in between is refused as well. The stream never waits for data:
// a regular file that behaves like a pipe (some files of /proc) fails its read instead.
CFilePtr OpenRegularFile(const std::string& path, std::string* pWhy = nullptr);

// Why OpenRegularFile would refuse path, or "" when it opens.
std::string RegularFileProblem(const std::string& path);
