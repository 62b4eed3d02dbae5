// SPDX-License-Identifier: GPL-3.0-or-later
// The board picture: points 13..24 on the left, 12..1 on the right, the bar line, the notes,
// and the dice row, where typed dice are asked for.
#pragma once

#include "console/console.hpp"
#include "rules/game_state.hpp"

namespace zarn {

// Leaves the console on the last row's line at column 33, the line not ended.
void showBoard(GameState& g, Console& console);

}  // namespace zarn
