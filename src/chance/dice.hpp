// SPDX-License-Identifier: GPL-3.0-or-later
// The decimal random generator and the dice drawn from it, in exact integer arithmetic.
#pragma once

#include <cstdint>

namespace zarn {

class Dice {
 public:
  // The generator starts again from the key-wait count.
  void seedRandom(std::uint16_t keyWaitCount) { state_ = keyWaitCount; }
  // Seven generator steps; the value R as the whole number R x 10^14.
  std::int64_t nextRandom();
  // One die from the next random value: 1 + floor(6 R).
  int rollDie();
  std::uint32_t state() const { return state_; }

 private:
  std::uint32_t state_ = 0;
};

}  // namespace zarn
