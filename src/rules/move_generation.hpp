// SPDX-License-Identifier: GPL-3.0-or-later
// The legal single-die moves of the turn's mover for the dice still unplayed.
#pragma once

#include "rules/game_state.hpp"

namespace zarn {

// Fills the turn's moves and works out whether the mover has men outside his home board.
// Works in the mover's frame: for O the board is mirrored for the generation and the entries
// are stored in O's real numbers. The position is not changed.
void generateMoves(const Position& p, Turn& t) noexcept;

}  // namespace zarn
