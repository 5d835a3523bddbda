// The per-pixel frame around every orbit, shared by _formulae and the deep pixels of
// _formulae_perturbed: the start of a pixel, and what follows its orbit.
#pragma once

#include "engine/engine_state.h"

namespace frm {

// This thread's engine record.
EngineState& ThreadState();

// A clean per-pixel state (inputs, counters, traps, accumulators and the limits derived
// from c), so pixels never influence each other.
void StartPixel(EngineState& s, int nFormula, int nFilter, int nColorMethod, int nBailout,
                int nMaxIter, Complex c, Complex z0);

// After the orbit: the filter's evaluation, or the plain iteration count.
void SettleChannels(EngineState& s);

// The colour method, if any, on the conditioned orbit values.
void ApplyColorMethod(EngineState& s);

}  // namespace frm
