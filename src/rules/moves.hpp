// SPDX-License-Identifier: GPL-3.0-or-later
// A single-die move looked up in the step's list of legal moves, and played on the board.
#pragma once

#include <optional>

#include "rules/game_state.hpp"

namespace zarn {

// Whether the move, about to be played by the mover in the board's frame as it stands, hits a
// man of the other side.
bool hits(const Position& p, Side mover, const Move& move) noexcept;

// The first listed entry from `from` to `to`, or nothing when there is none.
std::optional<Move> findMove(const MoveList& moves, int from, int to) noexcept;

// Plays the entry for the turn's mover: its die slot is used, the man moves, a lone opposing
// man is hit to his bar, a man reaching 0 or 25 is borne off.
void applyMove(Position& p, Turn& t, const Move& move) noexcept;

}  // namespace zarn
