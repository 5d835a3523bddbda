// The colour methods: the last stage of a pixel, reshaping dRed, dGreen and dBlue.
#pragma once

#include "engine/engine_state.h"

namespace frm {

// Runs the method numbered nColorMethod; numbers without a rule change nothing.
void RunColorMethod(EngineState& s);

}  // namespace frm
