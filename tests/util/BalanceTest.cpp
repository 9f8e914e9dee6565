// Balances stop at the ends of the 32-bit range, just inside and just past each end.
#include "util/Balance.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

TEST(AddBalance, StopsAtEitherEndOfTheRange) {
  struct Case {
    std::int32_t balance, amount, sum;
  };
  for (const Case c : {Case{100, 1500, 1600}, Case{3000, -3000, 0}, Case{0, -250, -250}, Case{kMax - 21, 20, kMax - 1},
                       Case{kMax - 20, 20, kMax}, Case{2147483642, 20, kMax}, Case{kMax, kMax, kMax},
                       Case{kMax, -1, kMax - 1}, Case{kMin + 6000, -6000, kMin}, Case{kMin + 5, -6000, kMin},
                       Case{kMin, kMin, kMin}, Case{kMin, kMax, -1}}) {
    EXPECT_EQ(AddBalance(c.balance, c.amount), c.sum) << c.balance << " + " << c.amount;
  }
}

}  // namespace
