// Float-to-integer conversions that stay defined for every value.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

// Truncated toward zero and limited to the int32 range; NaN gives 0.
inline std::int32_t saturate_to_int32(double value) {
  if (std::isnan(value)) return 0;
  if (value <= std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  if (value >= std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(value);
}
