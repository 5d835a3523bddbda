// PNG files and the program's packed 24-bit block, through libpng: whole pictures.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "image/dib_block.h"
#include "image/png_rows.h"


// True when the bytes begin with the PNG signature.
bool IsPngSignature(const std::uint8_t* bytes, std::size_t size);

// Reads any PNG libpng reads (palette, grey, 16-bit, alpha, interlaced) as 24-bit colour:
// 16-bit channels are reduced to 8, grey and palette pictures expanded, and transparent
// parts shown on white. A damaged file, or one larger than 32000 pixels either way, gives
// an empty block; the size is checked before anything is allocated for the pixels.
// *pWhy says why a file was refused.
CDibBlock ReadPngFile(const std::string& path, std::string* pWhy = nullptr);
// The same from an open file, read from where it stands.
CDibBlock ReadPngStream(std::FILE* f, std::string* pWhy = nullptr);
// The same from a PNG file's bytes.
CDibBlock ReadPngBytes(const std::uint8_t* data, std::size_t size, std::string* pWhy = nullptr);


// The block as a PNG file, through CPngRowWriter; false with a reason when the block is
// empty or the sink refuses the bytes.
bool WritePng(const CDibBlock& block, const PngSink& sink, std::string* pWhy = nullptr);
// The block as a PNG file's bytes; false when it cannot be encoded.
bool EncodePng(const CDibBlock& block, std::vector<std::uint8_t>& out);
