// SPDX-License-Identifier: GPL-3.0-or-later
#include "chance/dice.hpp"

namespace zarn {
namespace {

// Steps a linear congruential generator modulo 32768 and joins seven two-digit draws into a whole
// number below 10^14, which a die roll scales to 1 to 6.
constexpr std::uint32_t kMultiplier = 12949;
constexpr std::uint32_t kIncrement = 6925;
constexpr std::uint32_t kModulus = 32768;
constexpr std::uint32_t kPairDivisor = 328;
constexpr std::int64_t kOne = 100000000000000;  // 10^14, the value 1

}  // namespace

std::int64_t Dice::nextRandom() {
  std::int64_t n = 0;
  std::int64_t weight = 1;
  for (int i = 0; i < 7; ++i) {
    state_ = (state_ * kMultiplier + kIncrement) % kModulus;
    // The state is at most 32767 and 32767 / 328 is 99, so each step fills two decimal digits,
    // lowest pair first.
    n += static_cast<std::int64_t>(state_ / kPairDivisor) * weight;
    weight *= 100;
  }
  return n;
}

int Dice::rollDie() {
  return 1 + static_cast<int>(6 * nextRandom() / kOne);
}

}  // namespace zarn
