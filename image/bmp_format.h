// BMP files on disk and the program's packed 24-bit block (dib_block.h).
#pragma once

#include <string>

#include "base/atomic_file_writer.h"
#include "image/dib_block.h"

// Reads a BMP file into a packed 24-bit block. Accepted: uncompressed 24-bit, 32-bit and
// 8-bit palettized pictures, bottom-up or top-down, any width (the file's rows carry the
// format's 4-byte padding). Everything else, and every file whose header does not match
// its length, gives an empty block. Nothing is allocated from a header field before the
// file has been found long enough to hold what the header claims.
CDibBlock ReadBmpFile(const std::string& path);

// File header, information header and rows padded to 4 bytes, as every BMP reader expects.
// Returns false when any byte could not be written.
bool WriteBmpBytes(const CDibBlock& block, CAtomicFileWriter& out);
