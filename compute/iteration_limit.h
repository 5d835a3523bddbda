// What an iteration limit sizes: the statistics filters' orbit arrays (a sample a step and
// the 0 before the first) and the deep reference orbits (a step more than the limit). Every
// such size is counted here, in long long: the limit + 1 wraps in int at INT_MAX.
#pragma once

#include <string>

// Samples in each orbit array, at most: beyond half a gigabyte an array the limit is
// refused rather than attempted (the allocation might succeed and then exhaust memory
// while it is cleared).
constexpr long long kMaxOrbitSamples = 1LL << 26;

// The samples each orbit array holds for nMaxIter (nMaxIter + 1, at least 1), or 0 when
// the limit is refused.
int OrbitArraySizeFor(int nMaxIter);

// The message refusing nMaxIter to the statistics filters; empty when it is allowed.
std::string OrbitLimitRefusal(int nMaxIter);

// The steps of a deep reference orbit for pixels of limit nLimit: one more (a Mandelbrot
// pixel starts at step 1), but at most INT_MAX; a pixel that outlives its reference takes
// one of its own.
int ReferenceSteps(int nLimit);
