// SPDX-License-Identifier: GPL-3.0-or-later
// Whether the dice were fair: for a player, the rolls the computer tossed (the roll-off's
// dice and typed dice counted apart), the doubles, each face and each of the 21 rolls against
// what fair dice would give, the pips a roll, and a chi-square test of the faces.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>

#include "review/game_log.hpp"

namespace zarn {

// The 21 rolls, higher die first: 11, 21, 22, 31, 32, 33, 41, ..., 66.
inline constexpr int kDistinctRolls = 21;
int rollIndex(int higher, int lower) noexcept;

inline constexpr double kExpectedPipsPerRoll = 294.0 / 36.0;  // 8.17
// Below this many expected counts of a face the chi-square test says nothing.
inline constexpr double kLeastExpectedCount = 5;

struct DiceStats {
  int rolls = 0;         // tossed rolls
  int doubles = 0;       // of them
  int rollOffTurns = 0;  // a first turn played with the roll-off's dice
  int typedRolls = 0;
  std::array<int, 6> faces{};  // each die of a tossed roll, 1..6
  std::array<int, kDistinctRolls> byRoll{};
  long long pips = 0;  // a double's four times its face

  double expectedDoubles() const { return rolls / 6.0; }
  double expectedFace() const { return 2.0 * rolls / 6.0; }
  double expectedRoll(int higher, int lower) const {
    return rolls * (higher == lower ? 1.0 : 2.0) / 36.0;
  }
  double pipsPerRoll() const { return rolls == 0 ? 0 : static_cast<double>(pips) / rolls; }
  // The chi-square of the faces against fair dice, and its p-value with 5 degrees of
  // freedom; nothing when a face's expected count is under kLeastExpectedCount.
  std::optional<double> chiSquare() const;
  std::optional<double> pValue() const;
};

// The p-value of a chi-square statistic with 5 degrees of freedom.
double chiSquarePValue5(double chiSquare) noexcept;

// The dice of one side over the games given.
DiceStats diceStatsOf(std::span<const GameAccount> games, Side side);

}  // namespace zarn
