// Whether a picture written by an earlier run can stand, so that a run that was stopped or
// partly failed is simply run again.
#pragma once

#include <string>

#include "base/geometry.h"
#include "render/deep_place.h"

// True when the picture reads whole at size and its parameter file is beside it, and,
// given a place, that file puts the picture there (a frame of another sequence does not
// count).
bool OutputComplete(const std::string& picture, CSize size, const CDeepFrame* place);
