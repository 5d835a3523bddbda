// The parameter file: a parameter set as 41 text lines, one value each, identified by
// position alone. It serves "Save Parameters" and "Load Parameters", the companion file of
// every saved picture, the transfer file to a new window and the seed file.
#pragma once

#include <string>
#include <vector>

#include "persist/parameter_set.h"

constexpr int kParameterLines = 41;

// The 41 lines, each ended by CR LF. Line 38 holds the application-wide "New view on
// zoom" setting, which is not part of a parameter set. A deep place that holds follows as
// three name=value lines (deep-center-real, deep-center-imag, deep-magnification); a
// reader that stops at line 41 finds the nearest doubles in the window lines.
std::string WriteParameterFile(const CParameterSet& set, bool bNewViewOnZoom);

// Reads the lines over set, and line 38 over bNewViewOnZoom. A flag is on for any number
// but 0. A line without a leading integer keeps its integer field or flag; a line without
// a leading number sets its real field to 0 (line 31: 1e-11). The magnification is left as
// it is: the reader of the set derives it. The deep lines after line 41, when all three
// are there and are numbers, give the set's deep place and its centre; else it has none. Returns the number of lines taken; 0 for an empty file, which changes
// nothing. A file that ends early leaves the fields of its missing lines unchanged.
int ReadParameterFile(const std::vector<std::string>& lines, CParameterSet& set,
                      bool& bNewViewOnZoom);

// Whether the set holds the deep place its deep lines gave, as ReadParameterFile leaves it:
// DeepPlaceHolds but for the magnification, which the reader of the set derives from them.
bool DeepLinesHold(const CParameterSet& set);

// A decimal number as the deep lines hold one (and MPFR and strtod both read): sign,
// digits with at most one point, and an exponent of at most nine digits.
bool IsDecimalNumber(const std::string& text);

// Why the text cannot be a parameter file (or colour file) ("it is a BMP picture", "it is a PNG
// picture", "it holds binary data"), or "" when it may be one. Parameter files are short lines of
// text; a picture or other binary file picked by mistake must be refused, not read as
// garbage parameters.
std::string NonParameterReason(const std::string& text);

// The message refusing the file at path as a kind ("parameter" or "color") file, or "" when
// its text may be one: "Not a parameter file: x.bmp (it is a BMP picture)".
std::string SettingsFileRefusal(const std::string& path, const char* kind, const std::string& text);

// Why the set cannot give a meaningful picture, naming the file's line ("line 2: formula 75
// is outside 1..60"; a window that is not finite or has no width or height; a
// magnification as MagnificationProblem finds it), or "".
std::string ParameterSetProblem(const CParameterSet& set);

// Why the magnification a set read from a file takes lies beyond what a picture can have
// (magnification_range.h): its deep-magnification ("deep-magnification: 1e999999999 is
// beyond what a picture can have, from 1e-300 to below 1e1000000"), or else the one its
// window gives at any aspect. "" when it lies within, for a fresh Julia set (drawn whole)
// and for a window that is not finite or has no width or height (ParameterSetProblem
// tells those).
std::string MagnificationProblem(const CParameterSet& set);

// Text offered as a whole parameter file that no file name vouches for (pasted from the
// clipboard): at least the 41 lines, blank lines around them aside, each of lines 2..41 a
// number, and a set (read over base) that gives a picture. "" with the lines to read, or
// the message refusing it as SettingsFileRefusal words it for name: "Not a parameter file:
// the clipboard (it has 3 lines, not 41)".
std::string WholeParameterTextRefusal(const std::string& name, const std::string& text,
                                      const CParameterSet& base, std::vector<std::string>& lines);
