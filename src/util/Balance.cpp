/*
 * Adds in 64 bits, then clamps to the 32-bit range.
 */
#include "util/Balance.h"

#include <algorithm>
#include <limits>

std::int32_t AddBalance(std::int32_t balance, std::int32_t amount) noexcept {
  using Limits = std::numeric_limits<std::int32_t>;
  const std::int64_t sum = std::int64_t{balance} + amount;  // cannot overflow in 64 bits
  // 2147483647 + 5 is held at 2147483647.
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, Limits::min(), Limits::max()));
}
