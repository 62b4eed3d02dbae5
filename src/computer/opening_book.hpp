// SPDX-License-Identifier: GPL-3.0-or-later
// The computer's first turn: one fixed opening move for every roll.
#pragma once

#include <array>

#include "rules/game_state.hpp"

namespace zarn {

// One row of the opening book: the roll and the from-points of its two kinds of step.
struct BookRow {
  int bigDie;
  int smallDie;
  int bigFrom;
  int smallFrom;
};

extern const std::array<BookRow, 21> kOpeningBook;

// This book step's move for the turn's roll, in the mover's frame; the next step plays the
// other die.
Move bookMove(Turn& t) noexcept;

}  // namespace zarn
