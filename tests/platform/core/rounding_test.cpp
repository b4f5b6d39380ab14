// Rounding without the maths library: the same float, bit for bit, as std::nearbyint gives in
// the default rounding mode.
#include "platform/core/rounding.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace tabulon {
namespace {

std::uint32_t Bits(float value) { return std::bit_cast<std::uint32_t>(value); }

TEST(NearestWhole, HalvesGoToTheEvenNeighbourAndTheSignStays) {
  constexpr float kInfinity = std::numeric_limits<float>::infinity();
  const float cases[] = {0.5F,  1.5F,        2.5F,     -0.5F,      -1.5F,     -2.5F,
                         -0.3F, 0.49999997F, 0.0F,     -0.0F,      1e-40F,    8388607.5F,
                         1e10F, -32768.5F,   32767.5F, 8388608.0F, kInfinity, -kInfinity};
  for (const float value : cases) {
    EXPECT_EQ(Bits(NearestWhole(value)), Bits(std::nearbyint(value))) << value;
  }
  EXPECT_TRUE(std::isnan(NearestWhole(std::numeric_limits<float>::quiet_NaN())));
}

// Every sixteenth from -70,000 to 70,000 (the figures' range, halves and quarters included),
// and every float with a fraction just below 2^23, where the sum is closest to going wrong.
TEST(NearestWhole, AgreesWithTheLibraryAcrossTheFiguresRange) {
  for (float value = -70000.0F; value <= 70000.0F; value += 0.0625F) {
    ASSERT_EQ(Bits(NearestWhole(value)), Bits(std::nearbyint(value))) << value;
  }
  for (float value = 8380000.0F; value < 8388608.0F; value = std::nextafter(value, 1e30F)) {
    ASSERT_EQ(Bits(NearestWhole(value)), Bits(std::nearbyint(value))) << value;
    ASSERT_EQ(Bits(NearestWhole(-value)), Bits(std::nearbyint(-value))) << -value;
  }
}

}  // namespace
}  // namespace tabulon
