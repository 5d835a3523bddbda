// Bands of a picture, each its own PNG file, joined into one PNG a row at a time, so that a
// poster far larger than memory can be put together from the bands it was rendered in.
#pragma once

#include <string>
#include <vector>

// Writes output as the rows of the first band, then those of the second, and so on: the same
// bytes EncodePng gives for the whole picture. Holds about a row at a time, whatever the
// picture's size. The bands must all have one width and together be at most kMaxPngRowSide
// rows high, and the output may not be one of them. On failure (a missing, damaged or
// mismatched band, a write that fails) nothing appears at output, any file already there
// stays as it was, and why names the file at fault: "b.png: its width 640 differs from the
// first band's 320".
bool JoinPngBands(const std::vector<std::string>& bands, const std::string& output,
                  std::string& why);
