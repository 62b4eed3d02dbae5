// SPDX-License-Identifier: GPL-3.0-or-later
// The computer's choice of a single-die move: every listed candidate is scored by a fixed
// heuristic and the best one is played. Deterministic; the board is in the mover's frame
// (the mover plays upward, as X does).
#pragma once

#include "rules/game_state.hpp"

namespace zarn {

// The score of an entry (0 to count - 1) of the step's list.
int scoreCandidate(const GameState& g, int entry) noexcept;

// Scores every candidate and returns the best (the earliest of equals).
Move scoredMove(const GameState& g) noexcept;

}  // namespace zarn
