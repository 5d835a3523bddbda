#include "engine/filters.h"

namespace frm {

// No filter has a rule yet; a number without a rule keeps what the frame set.
void FilterStep(EngineState&) {}

void FilterEvaluate(EngineState& s) {
  s.dRed = s.dGreen = s.dBlue = s.nIter;
  s.nIndex = s.nIter;
}

}  // namespace frm
