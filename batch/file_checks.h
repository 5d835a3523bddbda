// What the command line checks of its files before it renders anything.
#pragma once

#include <string>

// True when both names lead to one file, existing or not (links and "." included).
bool SameFile(const std::string& a, const std::string& b);

// Why a file cannot be written at path, or "".
std::string WriteProblem(const std::string& path);
