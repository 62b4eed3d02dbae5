// SPDX-License-Identifier: GPL-3.0-or-later
// One single-die move of the dialogue: asked of a person, or announced for the computer, and
// looked up in the step's list of legal moves; and its text in the game record.
#pragma once

#include <string>
#include <string_view>

#include "console/console.hpp"
#include "rules/game_state.hpp"

namespace zarn {

// Asks for the move until a listed one is typed; returns that entry.
Move askMove(GameState& g, Console& console);

// Announces the computer's choice and looks it up; an unlisted choice is refused and the
// move is then asked for. Returns the listed entry.
Move announceMove(GameState& g, Console& console, const Move& choice);

// The record text of a move played, e.g. "SM-24>18".
std::string moveRecordText(std::string_view moverName, const Move& move);

}  // namespace zarn
