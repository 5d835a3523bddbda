// The value forms of the program's text files: how numbers are written and how a line is
// scanned for one.
#pragma once

#include <string>
#include <vector>

// The lines of a text file without their line ends; CR LF and LF both end a line. A last
// line without a line end counts as a line.
std::vector<std::string> SplitLines(const std::string& text);

std::string FormatInt(int v);        // "%d"
std::string FormatFixed(double v);   // "%f": six decimals
std::string FormatReal(double v);    // "%.16g": 16 significant digits, general form

// A decimal integer at the start of the line (blanks skipped, optional sign); false when
// there is none. Values beyond the int range are clamped.
bool ScanInt(const std::string& line, int& value);

// The longest decimal floating-point number at the start of the line (blanks skipped:
// sign, digits, point, exponent; no hexadecimal), or "inf" or "nan" with an optional sign
// as the number forms write them; 0 when there is none.
double ScanReal(const std::string& line);
