// The gradient as name=value lines: after line 41 of a parameter file, and alone as a
// small gradient file of the editor. Numbers are written to 17 significant digits, so
// reading gives back exactly the doubles written.
//   gradient=on                      (parameter file only; absent: off)
//   gradient-stops=0:0,7,100;0.16:32,107,203;...   position:red,green,blue
//   gradient-mapping=linear|log|sqrt
//   gradient-scale=0.05
//   gradient-offset=0
//   gradient-repeat=repeat|mirror
//   gradient-interior=0,0,0
//   gradient-distance-shading=0      (pixels; 0 off)
#pragma once

#include <string>
#include <vector>

#include "image/gradient.h"

// The lines of g, each ending in CR LF; bWithSwitch adds "gradient=on" first.
std::string GradientLines(const CGradient& g, bool bWithSwitch);

// The gradient lines among lines (others are passed over) into g: true when any was there.
// A value that does not read leaves that part of g as it was and is named in problem.
bool ReadGradientLines(const std::vector<std::string>& lines, std::size_t nFirst, CGradient& g,
                       std::string* problem = nullptr);
