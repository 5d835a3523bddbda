// What goes deep: one entry for every formula whose pixels may iterate their difference
// from a reference orbit (_formulae_perturbed). Whatever asks whether a formula goes deep,
// and how, reads its entry here: in the engine the deep pixel's step and loop
// (deep_difference.h, perturbed.cpp), the derivative of the distance estimate
// (continuous.cpp), and which lanes run it (frame_batch.cpp, perturbed.cpp, lane_loop.h,
// deep_lane_loop.h, read at compile time); in the program the deep place's test
// (plane/deep_place.cpp) and the reference orbits' power and loop (compute/deep_render.cpp).
// It is data only, compiled into both sides alike, so the program includes it beside
// frm_core.h (the layer check allows both); tests/compute/test_deep_formulas.cpp checks it
// against the library the program loads and against each formula's own double steps.
//
// To add the next deep formula:
// - one of zⁿ + c the engine already has: its entry below, and nothing else;
// - another step (an absolute-value family, say): its entry with an EDeepStep of its own, and that
//   step wherever a static_assert on AllStepsAre or on the entry stops the build: the double step
//   and the difference's multiplier (deep_difference.h: PlainStep, Multiplier), the step in MPFR
//   (plane/reference_orbit.cpp), the lane steps if bLanes (lane_loop.h, deep_lane_loop.h); its
//   derivative in continuous.cpp (DerivativePower, TrackStep), without which it has no distance
//   estimate. The nucleus search and the inside test (plane/nucleus.cpp, nucleus_interior.h) and
//   the skipped steps (plane/series_skip.cpp) are those of zⁿ + c and z² + c: keep it off them in
//   DeepSettingsOf (bNucleus, bSkip);
// - its tests: a brute-force view in tests/compute/test_perturbation.cpp; the table test covers the
//   rest.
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

// Whether every entry's step is eStep: a file that knows one step asserts so, and a new
// step stops the build where it needs its code.
constexpr bool AllStepsAre(EDeepStep eStep) {
  for (const DeepFormula& f : kDeepFormulas) {
    if (f.eStep != eStep) return false;
  }
  return true;
}

// The formula's entry, or null for one that does not go deep.
constexpr const DeepFormula* FindDeepFormula(int nFormula) {
  for (const DeepFormula& f : kDeepFormulas) {
    if (f.nFormula == nFormula) return &f;
  }
  return nullptr;
}

}  // namespace frm
