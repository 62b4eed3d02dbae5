// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/dice_stats.hpp"

#include <cmath>
#include <numbers>

namespace zarn {

// The rolls with a lower high die come first, (higher - 1) * higher / 2 of them: 6 and 4 give 15 +
// 3 = 18, 6 and 6 the last index, 20. The higher die must come first.
int rollIndex(int higher, int lower) noexcept {
  return (higher - 1) * higher / 2 + (lower - 1);
}

double chiSquarePValue5(double x) noexcept {
  // The survival function of the chi-square distribution with an odd number of degrees of
  // freedom in closed form: for 5, erfc(sqrt(x/2)) + sqrt(2x/pi) e^(-x/2) (1 + x/3).
  if (x <= 0) return 1;
  return std::erfc(std::sqrt(x / 2)) +
         std::sqrt(2 * x / std::numbers::pi) * std::exp(-x / 2) * (1 + x / 3);
}

std::optional<double> DiceStats::chiSquare() const {
  const double expected = expectedFace();
  // Each roll adds two faces over six, so the least is 15 rolls: 2 * 15 / 6 = 5. This also keeps a
  // division by zero out when nothing was rolled.
  if (expected < kLeastExpectedCount) return std::nullopt;
  double sum = 0;
  for (const int count : faces) sum += (count - expected) * (count - expected) / expected;
  return sum;
}

std::optional<double> DiceStats::pValue() const {
  const std::optional<double> x = chiSquare();
  if (!x) return std::nullopt;
  return chiSquarePValue5(*x);
}

namespace {

void countRoll(DiceStats& stats, const TurnPlayed& turn) {
  switch (turn.origin) {
    case DiceOrigin::RollOff:
      ++stats.rollOffTurns;
      return;
    case DiceOrigin::Typed:
      ++stats.typedRolls;
      return;
    case DiceOrigin::Tossed:
      break;
  }
  const int high = turn.die1, low = turn.die2;
  // The faces index the arrays below, so both must lie in 1..6 with the higher first, as rollIndex
  // needs.
  if (high < 1 || high > 6 || low < 1 || low > high) return;  // not a roll of two dice
  ++stats.rolls;
  ++stats.faces[static_cast<std::size_t>(high - 1)];
  ++stats.faces[static_cast<std::size_t>(low - 1)];
  ++stats.byRoll[static_cast<std::size_t>(rollIndex(high, low))];
  // A double counts its face twice but is one roll: 33 adds 2 to faces[2], 1 to byRoll[5] and 12
  // pips.
  if (high == low) {
    ++stats.doubles;
    stats.pips += 4 * high;
  } else {
    stats.pips += high + low;
  }
}

}  // namespace

// Without a matching turn all counts stay zero, and chiSquare and pValue then give nothing.
DiceStats diceStatsOf(std::span<const GameAccount> games, Side side) {
  DiceStats stats;
  for (const GameAccount& game : games)
    for (const GameEvent& event : game.events)
      if (const TurnPlayed* turn = std::get_if<TurnPlayed>(&event); turn && turn->side == side)
        countRoll(stats, *turn);
  return stats;
}

}  // namespace zarn
