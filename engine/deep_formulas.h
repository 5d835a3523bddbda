// What goes deep: one entry for every formula whose pixels may iterate their difference
// from a reference orbit (_formulae_perturbed). Whatever asks whether a formula goes deep,
// and how, reads its entry here: in the engine the deep pixel's step, its loop and its
// lanes (deep_difference.h, perturbed.cpp), the derivative of the distance estimate
// (continuous.cpp) and the lanes of _formulae_batch (frame_batch.cpp); in the program the
// deep place's test (render/deep_place.cpp) and the reference orbits' step
// (render/deep_render.cpp). It is data only, compiled into both sides alike, so the
// program includes it beside frm_core.h; tests/render/test_deep_formulas.cpp checks it
// against the library the program loads.
//
// To add the next deep formula (an absolute-value family, say):
// - give it an entry below; a step other than zⁿ + c gets its own EDeepStep;
// - for a new EDeepStep: its double step and its difference's multiplier in
//   deep_difference.h (PlainStep, Multiplier), the derivative's step in continuous.cpp
//   (TrackStep), its step in MPFR in render/reference_orbit.cpp, and, if bLanes, its lane
//   step in lane_loop.h and deep_lane_loop.h with the cases that choose them in
//   lanes_avx2.cpp and lanes_avx512.cpp;
// - its tests: a brute-force view in tests/render/test_perturbation.cpp; the table test
//   then covers the rest.
#pragma once

namespace frm {

enum class EDeepStep {
  kPowerPlusC,  // z ← zⁿ + c; the derivative's step n·z^(n−1)·dz + 1
};

struct DeepFormula {
  int nFormula;
  EDeepStep eStep;
  int nPower;      // n of the step, its derivative's and the reference orbit's
  bool bSettles;   // the convergence loop (stops once its steps settle), else the bailout loop
  bool bLanes;     // _formulae_batch and _formulae_perturbed_batch have SIMD lanes for it
};

inline constexpr DeepFormula kDeepFormulas[] = {
    {1, EDeepStep::kPowerPlusC, 2, true, true},
    {10, EDeepStep::kPowerPlusC, 3, false, true},
    {11, EDeepStep::kPowerPlusC, 4, false, true},
    {12, EDeepStep::kPowerPlusC, 5, false, true},
    {13, EDeepStep::kPowerPlusC, 6, false, true},
};

// The formula's entry, or null for one that does not go deep.
constexpr const DeepFormula* FindDeepFormula(int nFormula) {
  for (const DeepFormula& f : kDeepFormulas) {
    if (f.nFormula == nFormula) return &f;
  }
  return nullptr;
}

}  // namespace frm
