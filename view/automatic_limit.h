// The automatic iteration limit: the limit a navigation step gives the new place, from the
// last picture's counts (CLimitCounts) and the depth. The rule, in order:
//
// - Crowded: at least 1 % of the escaped pixels came into the top quarter of the limit.
//   Their orbits were still escaping when the limit cut the others off: the boundary is
//   not resolved, and the limit doubles. (A resolved picture has few pixels there: near a
//   boundary the counts grow as the distance shrinks, so doubling the limit roughly halves
//   the share above three quarters of it; the rule stops raising by itself.)
// - Flat: (almost) nothing escaped, but pixels reached the limit. The counts tell nothing
//   but that the limit was too low, or that the picture lies inside the set, where no
//   limit helps. The limit goes up four times, but not past a ceiling that grows with the
//   depth (256 + 64 per decade of magnification): deep places, whose counts grow with
//   the depth, are raised quickly, and a zoom into a bulb costs at most that ceiling.
// - Roomy, on a step that does not zoom in: 99.5 % of the escaped pixels stayed below a
//   quarter of the limit. A limit that high only slows the pixels that reach it (inside
//   the set every one of them runs to the limit), and it comes down to twice what those
//   99.5 % needed. The top quarter of the new limit then holds at most 0.5 % of them, so
//   the next step does not raise it again. Zooming in never lowers it: the counts there
//   only grow.
// - Otherwise the limit stays.
//
// The limit never goes below the user's own (the one the view had when the rule last
// took over: from the dialog, a file, the seed), nor above kMaxAutomaticLimit. Counts
// gathered with another limit than the present one (the step came before the render of
// the last raise gave a pixel) decide from their own limit, and never lower: a quick run
// of notches raises once per picture seen, not once per notch.
#pragma once

#include "compute/limit_counts.h"

// 10 million steps: a deep reference orbit of that length holds some 160 MB.
constexpr int kMaxAutomaticLimit = 10'000'000;

struct CLimitStep {
  CLimitCounts last;   // the last picture's counts (what of it was computed)
  int nLimit = 0;      // the limit now
  int nFloor = 0;      // the user's own limit
  double dLog2From = 0, dLog2To = 0;  // log2 of the magnification before and after the step
};

int AutomaticLimit(const CLimitStep& step);

// The ceiling of the flat rule at a magnification of 2^dLog2Magnification.
int FlatCeiling(double dLog2Magnification);
