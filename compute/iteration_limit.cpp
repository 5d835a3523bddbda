/*
 * Sizes orbit arrays and reference orbits by widening the limit before adding 1, then refusing or
 * clamping what is too large.
 */
#include "compute/iteration_limit.h"

#include <algorithm>
#include <climits>

namespace {

long long LimitPlusOne(int n) { return static_cast<long long>(n) + 1; }

}  // namespace

int OrbitArraySizeFor(int nMaxIter) {
  const long long samples = LimitPlusOne(nMaxIter);
  if (samples > kMaxOrbitSamples) return 0;
  // Negative limits still get 1, because 0 means refused.
  return static_cast<int>(std::max(samples, 1LL));
}

std::string OrbitLimitRefusal(int nMaxIter) {
  if (OrbitArraySizeFor(nMaxIter) > 0) return {};
  return "The statistics filters allow an iteration limit of at most " +
         std::to_string(kMaxOrbitSamples - 1) + ", not " + std::to_string(nMaxIter);
}

int ReferenceSteps(int nLimit) {
  // Only a limit of INT_MAX is clamped: 2147483648 becomes 2147483647.
  return static_cast<int>(std::min(LimitPlusOne(nLimit), static_cast<long long>(INT_MAX)));
}
