// BMP files on disk and the program's packed 24-bit block (dib_block.h).
#pragma once

#include <cstdio>
#include <functional>
#include <string>

#include "base/atomic_file_writer.h"
#include "image/dib_block.h"

// Reads a BMP file into a packed 24-bit block. Accepted: 1-, 4- and 8-bit palette pictures
// (8 and 4 also run-length compressed), 16-bit 5-5-5, 24-bit, and 16- and 32-bit with
// channel bit fields in any order; bottom-up or top-down; the old 12-byte core header and
// the 40- to 124-byte ones. Everything else, and every file whose header does not match
// its length, gives an empty block, and *pWhy says why ("it is a BMP holding JPEG data,
// which is not supported"). Nothing is allocated from a header field before the file has
// been found long enough to hold what the header claims.
CDibBlock ReadBmpFile(const std::string& path, std::string* pWhy = nullptr);
// The same from an open file, read from its start.
CDibBlock ReadBmpStream(std::FILE* f, std::string* pWhy = nullptr);

// File header, information header and rows padded to 4 bytes, as every BMP reader expects.
// Returns false when any byte could not be written.
bool WriteBmpBytes(const CDibBlock& block, CAtomicFileWriter& out);
// The same bytes handed to write in pieces; write returns false when it fails.
bool WriteBmpTo(const CDibBlock& block, const std::function<bool(const void*, std::size_t)>& write);
