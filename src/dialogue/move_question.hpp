// SPDX-License-Identifier: GPL-3.0-or-later
// One single-die move of the dialogue: asked of a person, or announced for the computer, and
// looked up in the step's list of legal moves; and its text in the game record.
#pragma once

#include <string>
#include <string_view>

#include "console/console.hpp"
#include "dialogue/board_picture.hpp"
#include "rules/game_state.hpp"

namespace zarn {

// Asks for the move until a listed one is typed; returns that entry. The board picture
// redrawn at 99 is told to the observer, when there is one.
Move askMove(GameState& g, Console& console, BoardObserver* boards = nullptr);

// Announces the computer's choice ("MY MOVE IS FROM  1 TO  7"), in the numbers of the side
// that moves.
void announceMove(const GameState& g, Console& console, const Move& choice);

// The listed entry of a choice announced; an unlisted one is refused, and the move is then
// asked for.
Move listedOrAskedMove(GameState& g, Console& console, const Move& choice,
                       BoardObserver* boards = nullptr);

// The record text of a move played, e.g. "SM-24>18".
std::string moveRecordText(std::string_view moverName, const Move& move);

}  // namespace zarn
