// SPDX-License-Identifier: GPL-3.0-or-later
// The computer's first turn: one fixed opening move for every roll.
#pragma once

#include "rules/game_state.hpp"

namespace zarn {

extern const OpeningBook kOpeningBook;

// Sets moveFrom and moveTo for this book step, in the mover's frame, and flips bookToggle.
void bookMove(GameState& g) noexcept;

}  // namespace zarn
