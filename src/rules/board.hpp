// SPDX-License-Identifier: GPL-3.0-or-later
// The starting position, the mirror of the board and the in-memory snapshot.
#pragma once

#include "rules/game_state.hpp"

namespace zarn {

extern const Board kStartingPosition;

// The board seen from the other side: every man of side s on index p becomes a man of side
// -s on 25 - p.
Board mirrored(const Board& b) noexcept;

// The board mirrored, and oOff and xOff swapped.
void turnBoard(GameState& g) noexcept;

// diceCount and the die slots for die1 >= die2: four equal slots for a double.
void fillDieSlots(GameState& g) noexcept;

void saveSnapshot(GameState& g);
void loadSnapshot(GameState& g);

// The snapshot values in slot order 0..36, and their copy back into the state.
std::array<double, kSnapshotSize> snapshotOf(const GameState& g);
void restoreSnapshot(GameState& g, const std::array<double, kSnapshotSize>& s);

}  // namespace zarn
