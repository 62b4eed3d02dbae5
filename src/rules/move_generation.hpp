// SPDX-License-Identifier: GPL-3.0-or-later
// The legal single-die moves of the side to move for the dice still unplayed.
#pragma once

#include "rules/game_state.hpp"

namespace zarn {

// Fills moveList and moveCount and recomputes notAllHome. Works in the mover's frame: for
// moverSign -1 the board is turned for the generation and turned back, and the entries are
// stored in O's real numbers. The board is the same afterwards.
void generateMoves(GameState& g) noexcept;

}  // namespace zarn
