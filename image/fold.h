// The fold of a channel value: when bit 8 (value 256) is set the value is XORed with 255,
// and the low 8 bits are kept. This makes a triangle wave of period 512 that climbs
// 0..255 and falls back 255..0, so colours wrap around without a jump.
#pragma once

#include <cstdint>

inline std::uint8_t Fold(std::int32_t v) {
  auto u = static_cast<std::uint32_t>(v);
  if (u & 256u) u ^= 255u;
  return static_cast<std::uint8_t>(u & 255u);
}
