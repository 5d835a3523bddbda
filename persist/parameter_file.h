// The parameter file: a view's parameter set as 41 text lines, one value each, identified
// by position alone. It serves "Save Parameters" and "Load Parameters", the companion file
// of every saved picture, the transfer file to a new window and the seed file.
#pragma once

#include <string>
#include <vector>

class CPlatform;
class CPlovenarView;

constexpr int kParameterLines = 41;

// The 41 lines, each ended by CR LF. Records the view's image size as the size of the
// next new view, as writing the file always has.
std::string WriteParameterFile(CPlovenarView& view);

// Reads the lines into the view with the derived steps of the format (Julia centre,
// reserved real, recorded image size, magnification, "New view on zoom"). An empty file
// changes nothing and shows "Error Reading from Parameter File:" with strFileName. A file
// that ends early leaves the fields of its missing lines unchanged.
void ReadParameterFile(CPlovenarView& view, const std::vector<std::string>& lines,
                       const std::string& strFileName, CPlatform& platform);
