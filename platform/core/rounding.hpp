// Rounding a float to a whole number as the processor rounds by default, without the shared
// maths library, which the program would map at every start for these roundings alone.
#pragma once

#include <cmath>

namespace tabulon {

// The nearest whole number, a half going to the even one: what std::nearbyint gives in the
// default rounding mode. Infinities and NaN come back as they are.
inline float NearestWhole(float value) {
  // From 2^23 on a float has no fraction left. Below it, adding 2^23 leaves no room for one, so
  // the sum is rounded (half to even) and taking 2^23 away again is exact.
  constexpr float kNoFraction = 8388608.0F;
  const float magnitude = std::fabs(value);
  if (!(magnitude < kNoFraction)) return value;
  return std::copysign((magnitude + kNoFraction) - kNoFraction, value);
}

}  // namespace tabulon
