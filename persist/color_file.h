// The color file: the six colour values of a parameter set (start red, green, blue, then
// step red, green, blue), one "%d" line each.
#pragma once

#include <string>
#include <vector>

#include "persist/parameter_set.h"

std::string WriteColorFile(const CParameterSet& set);

// Each line's leading integer goes to its field; a line without one, or a missing line,
// leaves the field unchanged. Values are taken without a range test.
void ReadColorFile(const std::vector<std::string>& lines, CParameterSet& set);
