// SPDX-License-Identifier: GPL-3.0-or-later
// The start of a run and of each game: the title, the instructions offer, the set-up
// questions, the roll-off and READY TO START.
#pragma once

#include "game/session.hpp"

namespace zarn {

void showTitle(Session& s);
void offerInstructions(Session& s);
void resetForNewGame(Session& s);
void askSetupQuestions(Session& s);
void rollOff(Session& s);
// True when the computer gave up at a DOUB there: the game then ends at the first CONTINUE.
bool readyToStart(Session& s);

}  // namespace zarn
