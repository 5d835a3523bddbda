// The colour file: the six colour values of a view (start red, green, blue, then step red,
// green, blue), one "%d" line each.
#pragma once

#include <string>
#include <vector>

class CPlovenarView;

std::string WriteColorFile(const CPlovenarView& view);

// Each line's leading integer goes to its field; a line without one, or a missing line,
// leaves the field unchanged. Values are taken without a range test.
void ReadColorFile(CPlovenarView& view, const std::vector<std::string>& lines);
