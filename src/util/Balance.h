// Coin and gem balances are 32-bit store integers. Every change to one goes through AddBalance, so a
// balance near either end of the range stays at that end instead of wrapping round to the other sign.
#pragma once

#include <cstdint>

// `balance` + `amount`, held to [INT32_MIN, INT32_MAX].
std::int32_t AddBalance(std::int32_t balance, std::int32_t amount) noexcept;
