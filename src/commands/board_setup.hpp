// SPDX-License-Identifier: GPL-3.0-or-later
// Placing men by hand: on an emptied board or on the board as it stands.
#pragma once

#include "console/console.hpp"
#include "rules/game_state.hpp"

namespace zarn {

// The whole dialogue; returns once the set-up is answered complete (its last answer a yes).
void setupBoard(Position& p, Console& console);

// One placement: number of men, side and point. False when an answer was in error.
bool placeMen(Position& p, Console& console);

}  // namespace zarn
