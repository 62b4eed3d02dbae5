// SPDX-License-Identifier: GPL-3.0-or-later
// The board picture: points 13..24 on the left, 12..1 on the right, the bar line, the notes,
// and the dice row, where typed dice are asked for.
#pragma once

#include "console/console.hpp"
#include "rules/game_state.hpp"

namespace zarn {

// What the picture's dice row holds.
enum class DiceRow : int {
  ByDiceMode = 0,  // the roll when the computer tosses, the typed-dice question otherwise
  Empty = 1,       // nothing: the picture redrawn at a command prompt
  Roll = 2,        // the roll: the picture redrawn at the move question
};

// Leaves the console on the last row's line at the note column, the line not ended. Typed
// dice are the turn's dice, the larger first.
void showBoard(GameState& g, Console& console, DiceRow diceRow);

}  // namespace zarn
