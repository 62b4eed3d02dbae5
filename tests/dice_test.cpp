// SPDX-License-Identifier: GPL-3.0-or-later
// The decimal random generator and the dice: the values drawn from known states, the roll-off
// after the usual seed, the 16-bit seed folded onto the 15-bit state, the faces over every
// state and the generator's full period.
#include "chance/dice.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace zarn {
namespace {

constexpr std::int64_t kOne = 100000000000000;  // R = N / 10^14

TEST(Generator, FirstValueFromStateZero) {
  Dice dice;
  dice.seedRandom(0);
  // The pairs 21, 77, 88, 9, 79, 21, 59, the first one least significant.
  EXPECT_EQ(dice.nextRandom(), 59217909887721);
  EXPECT_EQ(dice.state(), 19423u);
}

TEST(Generator, SecondValueFromStateZeroBeginsWithAZero) {
  Dice dice;
  dice.seedRandom(0);
  dice.nextRandom();
  const std::int64_t n = dice.nextRandom();
  EXPECT_EQ(n, 6114681948563);  // 0.06114681948563
  EXPECT_LT(n, kOne / 10);
  EXPECT_EQ(dice.state(), 2210u);
}

TEST(Dice, DiceFromStateZero) {
  Dice dice;
  dice.seedRandom(0);
  EXPECT_EQ(dice.rollDie(), 4);     // 1 + floor(6 x 0.59217909887721)
  EXPECT_EQ(dice.state(), 19423u);  // one die is seven steps
  EXPECT_EQ(dice.rollDie(), 1);     // 1 + floor(6 x 0.06114681948563)
  EXPECT_EQ(dice.state(), 2210u);
}

TEST(Dice, RollOffAfterSeedTwo) {
  // The seed when both set-up questions were answered ahead of time: one discarded value,
  // then O's die and X's die.
  Dice dice;
  dice.seedRandom(2);
  EXPECT_EQ(dice.nextRandom(), 27633800389400);
  Dice values = dice;
  EXPECT_EQ(values.nextRandom(), 54670826884583);
  EXPECT_EQ(values.nextRandom(), 94749395018608);
  EXPECT_EQ(dice.rollDie(), 4);
  EXPECT_EQ(dice.rollDie(), 6);
  EXPECT_EQ(dice.state(), values.state());
}

TEST(Seeding, SeedsFrom32768BehaveAsTheSeedLess32768) {
  for (const std::uint32_t seed : {32768u, 32770u, 40000u, 65535u}) {
    Dice high;
    Dice low;
    high.seedRandom(static_cast<std::uint16_t>(seed));
    low.seedRandom(static_cast<std::uint16_t>(seed - 32768));
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(high.nextRandom(), low.nextRandom()) << "seed " << seed << " value " << i;
      EXPECT_EQ(high.state(), low.state());
      EXPECT_LT(high.state(), 32768u);
    }
  }
  Dice d;
  d.seedRandom(32768);
  EXPECT_EQ(d.nextRandom(), 59217909887721);
}

TEST(Seeding, ReseedingStartsTheSequenceAgain) {
  Dice dice;
  dice.seedRandom(2);
  for (int i = 0; i < 10; ++i) dice.rollDie();
  dice.seedRandom(2);
  EXPECT_EQ(dice.nextRandom(), 27633800389400);
}

TEST(Dice, FacesOverEveryStateBeforeARoll) {
  std::array<int, 7> faces{};
  for (std::uint32_t s = 0; s < 32768; ++s) {
    Dice dice;
    dice.seedRandom(static_cast<std::uint16_t>(s));
    const int die = dice.rollDie();
    ASSERT_GE(die, 1);
    ASSERT_LE(die, 6);
    ++faces[die];
  }
  EXPECT_EQ(faces[1], 5465);
  EXPECT_EQ(faces[2], 5469);
  EXPECT_EQ(faces[3], 5466);
  EXPECT_EQ(faces[4], 5469);
  EXPECT_EQ(faces[5], 5463);
  EXPECT_EQ(faces[6], 5436);
}

TEST(Generator, SmallestAndLargestValues) {
  std::int64_t lowest = kOne;
  std::int64_t highest = -1;
  for (std::uint32_t s = 0; s < 32768; ++s) {
    Dice dice;
    dice.seedRandom(static_cast<std::uint16_t>(s));
    const std::int64_t n = dice.nextRandom();
    lowest = std::min(lowest, n);
    highest = std::max(highest, n);
  }
  EXPECT_EQ(lowest, 3182854171);       // 0.00003182854171
  EXPECT_EQ(highest, 99998555017936);  // 0.99998555017936
}

TEST(Generator, StateSequenceHasPeriod32768) {
  // Seven steps per value and an odd multiple of steps: the value states run through every
  // state once before the sequence repeats.
  Dice dice;
  dice.seedRandom(0);
  std::vector<bool> seen(32768, false);
  int calls = 0;
  do {
    dice.nextRandom();
    ++calls;
    ASSERT_LT(dice.state(), 32768u);
    ASSERT_FALSE(seen[dice.state()]) << "state " << dice.state() << " again after " << calls;
    seen[dice.state()] = true;
  } while (dice.state() != 0 && calls <= 32768);
  EXPECT_EQ(calls, 32768);
}

}  // namespace
}  // namespace zarn
