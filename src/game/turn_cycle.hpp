// SPDX-License-Identifier: GPL-3.0-or-later
// The turns of a game, from the first to the one that ends it.
#pragma once

#include "game/game_end.hpp"
#include "game/session.hpp"

namespace zarn {

// Plays the game's turns; gaveUpAtReady: the computer gave up at READY TO START.
GameEnd playTurns(Session& s, bool gaveUpAtReady);

}  // namespace zarn
