/*
 * Selects a formula by number through a constant table of function pointers and lets it work on
 * the caller's state in place.
 */
#include "engine/formulas.h"

namespace frm {

namespace {

using FormulaFn = void (*)(EngineState&);

// Indexed by formula number; entry 0 stands for every number outside 1..60.
constexpr FormulaFn kFormulas[61] = {
    nullptr,
    Formula01, Formula02, Formula03, Formula04, Formula05, Formula06,
    Formula07, Formula08, Formula09, Formula10, Formula11, Formula12,
    Formula13, Formula14, Formula15, Formula16, Formula17, Formula18,
    Formula19, Formula20, Formula21, Formula22, Formula23, Formula24,
    Formula25, Formula26, Formula27, Formula28, Formula29, Formula30,
    Formula31, Formula32, Formula33, Formula34, Formula35, Formula36,
    Formula37, Formula38, Formula39, Formula40, Formula41, Formula42,
    Formula43, Formula44, Formula45, Formula46, Formula47, Formula48,
    Formula49, Formula50, Formula51, Formula52, Formula53, Formula54,
    Formula55, Formula56, Formula57, Formula58, Formula59, Formula60,
};

}  // namespace

void RunFormula(EngineState& s) {
  // Must precede the lookup: 0 would call the null entry, and 61 or a negative number would index
  // outside the table.
  if (s.nFormula < 1 || s.nFormula > 60) return;
  // The number is the index itself, so 18 calls Formula18; table entries must stay in numeric
  // order.
  kFormulas[s.nFormula](s);
}

}  // namespace frm
