// The two halves of an orbit filter: a step after every orbit step, and an evaluation
// once per pixel that turns what the step saw into the index and the channels.
#pragma once

#include "engine/engine_state.h"

namespace frm {

// Runs after every orbit step while nFilter is not 0; may end the orbit by setting
// nIter to nMaxIter.
void FilterStep(EngineState& s);

// Runs once per pixel when nFilter is not 0, with z holding (dzx, dzy).
void FilterEvaluate(EngineState& s);

}  // namespace frm
