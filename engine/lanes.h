// The SIMD lanes of _formulae_batch, one entry per instruction set. Each runs formula 1
// or 10..13 without filter or colour method over nCount points, and is only called where
// the processor has its instructions (frame_batch.cpp chooses).
#pragma once

#include "engine/frm_core.h"

namespace frm {

using LanesEntry = void (*)(EngineResult* pResults, int nCount, int nFormula, int nBailout,
                            int nMaxIter, const double* pCx, const double* pCy, const double* pZ0x,
                            const double* pZ0y);

void RunLanesAvx2(EngineResult* pResults, int nCount, int nFormula, int nBailout, int nMaxIter,
                  const double* pCx, const double* pCy, const double* pZ0x, const double* pZ0y);
void RunLanesAvx512(EngineResult* pResults, int nCount, int nFormula, int nBailout, int nMaxIter,
                    const double* pCx, const double* pCy, const double* pZ0x, const double* pZ0y);

// The widest lanes this processor has, or null where it has none.
LanesEntry BestLanes();

}  // namespace frm
