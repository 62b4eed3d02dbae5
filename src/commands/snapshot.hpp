// SPDX-License-Identifier: GPL-3.0-or-later
// The position snapshot that SAVE keeps in memory and SVDK on disk: 37 numbers, in this
// order: the 26 board indexes, the opponent, the men outside home, the side to move, the
// cube's owner, the level, AUTO, the dice mode, the cube's value, O's and X's men off and the
// turn number. A mode is kept as its enumerator's number.
#pragma once

#include <array>
#include <cstddef>

#include "rules/game_state.hpp"

namespace zarn {

inline constexpr std::size_t kSnapshotSize = 37;
using Snapshot = std::array<double, kSnapshotSize>;

Snapshot snapshotOf(const GameState& g);

// Whether every number is one its part of the state can hold: whole board counts with each
// bar holding its own side's men only, a mode's numbers, a finite whole cube of 1 or more,
// 0..15 men off and a turn number that is a whole number of half turns.
bool isSound(const Snapshot& s);

// The numbers back into the state; a snapshot read from outside must be sound.
void restoreSnapshot(GameState& g, const Snapshot& s);

}  // namespace zarn
