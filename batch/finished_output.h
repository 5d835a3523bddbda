// Whether a picture written by an earlier run can stand, so that a run that was stopped or
// partly failed is simply run again.
#pragma once

#include <string>

#include "base/geometry.h"

// True when the picture reads whole, to its last byte, at size, and its parameter file is
// beside it with the parameters the render would write (parameters, text): a frame of
// another sequence, or a band of another poster, does not count. The lines a render
// changes as it goes (the Julia state its last pixel leaves) are not compared.
bool OutputComplete(const std::string& picture, CSize size, const std::string& parameters);
