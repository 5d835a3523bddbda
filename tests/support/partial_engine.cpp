// Stand-ins for a damaged frm_core: built once exporting only _formulae, and once
// exporting neither entry point, to see how a view reports the binding.
#include "engine/frm_core.h"

#ifdef WITH_FORMULAE
extern "C" __attribute__((visibility("default"))) EngineResult* _formulae(
    EngineResult* pResult, int, int, int, int, int, double, double, double, double) {
  return pResult;
}
#endif

extern "C" __attribute__((visibility("default"))) int frm_partial_marker() { return 1; }
