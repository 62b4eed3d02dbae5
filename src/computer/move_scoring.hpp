// SPDX-License-Identifier: GPL-3.0-or-later
// The computer's choice of a single-die move: every listed candidate is scored by a fixed
// heuristic and the best one is played. Deterministic; the board is in the mover's frame
// (the mover plays upward, as X does).
#pragma once

#include "rules/game_state.hpp"

namespace zarn {

// The score of entry c (1..moveCount) of the step's list.
int scoreCandidate(const GameState& g, int c) noexcept;

// Scores every candidate and sets moveFrom and moveTo to the best (the earliest of equals).
void scoredMove(GameState& g) noexcept;

}  // namespace zarn
