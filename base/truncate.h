// T(v): truncation of a double toward zero to a 32-bit integer, defined for every input.
// A plain cast is undefined for NaN, infinities and values outside the int range; those
// all give INT32_MIN here, as the engine's rules require.
#pragma once

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace frm {

inline std::int32_t T(double v) {
#if defined(__SSE2__)
  // CVTTSD2SI truncates toward zero and yields exactly INT32_MIN for NaN, infinities and
  // results outside the int range: T() in one instruction, with defined behaviour.
  return _mm_cvttsd_si32(_mm_set_sd(v));
#else
  // The open interval (-2^31 - 1, 2^31) is exactly the set whose truncation fits.
  if (!(v > -2147483649.0 && v < 2147483648.0)) return INT32_MIN;
  return static_cast<std::int32_t>(v);
#endif
}

}  // namespace frm
