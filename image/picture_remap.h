// A picture made from another by taking, for each of its pixels, a pixel of the source:
// the preview of a zoomed or moved picture, shown until its render replaces it.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "image/dib_block.h"

// What a preview shows where the old picture does not reach (the window's own white).
constexpr std::uint8_t kRemapBackground = 0xFF;

// For each of the n pixels along one axis over [dLow, dHigh), the one of the nOld pixels
// over [dOldLow, dOldHigh) whose point lies nearest (points are lower-left corners); -1
// outside.
std::vector<int> SourcePixels(double dLow, double dHigh, int n, double dOldLow, double dOldHigh,
                              int nOld);

// Every pixel (x, y) of dst (rows bottom-up) becomes pixel (columns[x], rows[y]) of src;
// where either is outside src, the background value in every channel. columns has dst's width, rows its
// height. With pStop, a row at a time looks at it, and false comes back once it turned true
// (dst then half made).
bool RemapBlock(const CDibBlock& src, CDibBlock& dst, const std::vector<int>& columns,
                const std::vector<int>& rows, std::uint8_t background,
                const std::atomic<bool>* pStop = nullptr);
