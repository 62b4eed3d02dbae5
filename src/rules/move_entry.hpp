// SPDX-License-Identifier: GPL-3.0-or-later
// One single-die move: asked of a person or announced for the computer, looked up in the
// step's list of legal moves, and applied to the board.
#pragma once

#include "console/console.hpp"
#include "rules/game_state.hpp"

namespace zarn {

// The first listed entry with from = moveFrom and to = moveTo, or 0 when there is none.
int findMove(const GameState& g) noexcept;

// Asks for the move until a listed one is typed; returns its entry number.
int askMove(GameState& g, Console& console);

// Announces the computer's choice (moveFrom, moveTo) and looks it up; an unlisted choice is
// refused and the move is then asked for. Returns the entry number.
int announceMove(GameState& g, Console& console);

// Plays the entry: its die slot is used, the man moves, a lone opposing man is hit to his
// bar, a man reaching 0 or 25 is borne off.
void applyMove(GameState& g, const Move& move) noexcept;

// The record text of the move just applied, e.g. "SM-24>18".
std::string moveRecordText(const GameState& g);

}  // namespace zarn
