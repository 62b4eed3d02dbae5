// SPDX-License-Identifier: GPL-3.0-or-later
// The end of a game: how it ended and who won, the result announcement, the recap offer and
// AGAIN.
#pragma once

#include <string>

#include "game/session.hpp"

namespace zarn {

// How a game ended, and who won.
enum class Ending { FifteenOff, Declined, GaveUp, Quit };
struct GameEnd {
  Ending how;
  std::string winner;  // as the win line names the winner
  Side winnerSide;
};

// The result announcement, the recap offer and AGAIN; true when another game is wanted.
bool finishGame(Session& s, const GameEnd& end);

}  // namespace zarn
