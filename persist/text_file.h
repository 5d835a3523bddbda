// Reading and writing the program's small text files.
#pragma once

#include <string>

class CPlatform;

// Reads a whole text file (at most 1 MiB: the program's text files are a few kilobytes,
// and a large file picked by mistake must not be read whole); false when it cannot be
// opened.
bool ReadTextFile(const std::string& path, std::string& text);

// Writes a text file so that it appears whole or not at all; an earlier file of that name
// keeps its contents when the write fails. Shows strOpenError + path when the file cannot
// be created, "Error, Writing File:" + path when writing it fails; false in both cases.
bool WriteTextFile(const std::string& path, const std::string& text, CPlatform& platform,
                   const std::string& strOpenError = "Error, Opening File:");

// The path with its last three characters replaced, as companion names are made
// ("bmp" for a picture, "plv" for a parameter file).
std::string ReplaceLastThree(const std::string& path, const char* ext);

// The name as an absolute path, for the fixed-name files of the start-up directory.
std::string FullPath(const std::string& name);
