// One pixel of a kernel pass, as a plain function of a picture block: what both the
// picture's own ConvolvePixel and a render job's kernel pass compute.
#pragma once

#include <cstdint>

#include "image/dib_block.h"
#include "image/kernel.h"

// The kernel over pixel (x, y) of src and its eight neighbours, into out (blue, green, red
// as stored). A neighbour outside the picture takes the centre's values; with
// bTraceContour a channel is filtered only where it differs from a neighbour. (x, y) must
// lie in the picture.
void ConvolveBlockPixel(const CDibBlock& src, int x, int y, const CKernel& kernel,
                        bool bTraceContour, std::uint8_t out[3]);
