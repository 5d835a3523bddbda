// Reading and writing the program's small text files.
#pragma once

#include <string>

class CAtomicFileWriter;
class CPlatform;

// Reads a whole text file (at most 1 MiB: the program's text files are a few kilobytes,
// and a large file picked by mistake must not be read whole); false when it cannot be
// opened or read, or is no regular file (a pipe, a device, a folder: never waited on).
bool ReadTextFile(const std::string& path, std::string& text);

// Writes a text file so that it appears whole or not at all; an earlier file of that name
// keeps its contents when the write fails. Shows strOpenError + path when the file cannot
// be created, "Error, Writing File:" + path when writing it fails; false in both cases.
bool WriteTextFile(const std::string& path, const std::string& text, CPlatform& platform,
                   const std::string& strOpenError = "Error, Opening File:");

// WriteTextFile in two halves (same messages), for a file saved together with others: the
// text is written beside its target, and replaces it only at ReplaceTextFile.
bool PrepareTextFile(const std::string& path, const std::string& text, CPlatform& platform,
                     CAtomicFileWriter& file,
                     const std::string& strOpenError = "Error, Opening File:");
bool ReplaceTextFile(CAtomicFileWriter& file, CPlatform& platform,
                     const std::string& strOpenError = "Error, Opening File:");
// The same halves for whoever has no one to show a message to: the message, or "" when
// the half succeeded.
std::string PrepareTextFile(const std::string& path, const std::string& text,
                            CAtomicFileWriter& file,
                            const std::string& strOpenError = "Error, Opening File:");
std::string ReplaceTextFile(CAtomicFileWriter& file,
                            const std::string& strOpenError = "Error, Opening File:");

// The path with the extension of its file name replaced by ext, or ext added when the
// name has none: how a picture and its parameter file name each other ("bmp" or "plv").
std::string CompanionPath(const std::string& path, const char* ext);

// The name as an absolute path, for the fixed-name files of the start-up directory.
std::string FullPath(const std::string& name);
