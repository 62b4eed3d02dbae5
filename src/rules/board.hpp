// SPDX-License-Identifier: GPL-3.0-or-later
// The starting position, the board seen from the other side, and a turn's die slots.
#pragma once

#include "rules/game_state.hpp"

namespace zarn {

extern const Board kStartingPosition;

// The board seen from the other side: every man of side s on index p becomes a man of the
// other side on 25 - p.
Board mirrored(const Board& b) noexcept;

// The board mirrored, and the men borne off swapped.
void turnBoard(Position& p) noexcept;

// diceCount and the die slots for die1 >= die2: four equal slots for a double.
void fillDieSlots(Turn& t) noexcept;

}  // namespace zarn
