// The formula catalogue. Each formula is a start-up (what it does to z, c and its extra
// orbit values) and a step run inside one of the loop forms of orbit_loops.h.
#pragma once

#include "engine/engine_state.h"

namespace frm {

// Runs formula nFormula; a number outside 1..60 runs nothing and leaves nIter at 0.
void RunFormula(EngineState& s);

// Polynomial, Nova, Phoenix and bailout formulas (formulas_classic.cpp).
void Formula01(EngineState& s);
void Formula02(EngineState& s);
void Formula03(EngineState& s);
void Formula04(EngineState& s);
void Formula05(EngineState& s);
void Formula06(EngineState& s);
void Formula07(EngineState& s);
void Formula08(EngineState& s);
void Formula09(EngineState& s);
void Formula10(EngineState& s);
void Formula11(EngineState& s);
void Formula12(EngineState& s);
void Formula13(EngineState& s);
void Formula14(EngineState& s);
void Formula15(EngineState& s);
void Formula16(EngineState& s);
void Formula17(EngineState& s);

// Newton steps of low order and their variants (formulas_newton.cpp).
void Formula18(EngineState& s);
void Formula19(EngineState& s);
void Formula20(EngineState& s);
void Formula21(EngineState& s);
void Formula22(EngineState& s);
void Formula23(EngineState& s);
void Formula24(EngineState& s);
void Formula25(EngineState& s);
void Formula36(EngineState& s);
void Formula37(EngineState& s);
void Formula38(EngineState& s);
void Formula39(EngineState& s);
void Formula40(EngineState& s);
void Formula41(EngineState& s);
void Formula42(EngineState& s);
void Formula43(EngineState& s);
void Formula44(EngineState& s);
void Formula45(EngineState& s);

// Newton steps for polynomials of high order (formulas_newton_poly.cpp).
void Formula26(EngineState& s);
void Formula27(EngineState& s);
void Formula28(EngineState& s);
void Formula29(EngineState& s);
void Formula30(EngineState& s);
void Formula31(EngineState& s);
void Formula32(EngineState& s);
void Formula33(EngineState& s);
void Formula34(EngineState& s);
void Formula35(EngineState& s);
void Formula52(EngineState& s);
void Formula53(EngineState& s);
void Formula54(EngineState& s);
void Formula55(EngineState& s);
void Formula56(EngineState& s);
void Formula57(EngineState& s);
void Formula58(EngineState& s);
void Formula59(EngineState& s);
void Formula60(EngineState& s);

// Formulas with complex sine, cosine and logarithm (formulas_trig.cpp).
void Formula46(EngineState& s);
void Formula47(EngineState& s);
void Formula48(EngineState& s);
void Formula49(EngineState& s);
void Formula50(EngineState& s);
void Formula51(EngineState& s);

}  // namespace frm
