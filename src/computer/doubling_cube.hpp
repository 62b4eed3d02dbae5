// SPDX-License-Identifier: GPL-3.0-or-later
// The computer's doubling decisions, made from the two sides' pip counts alone.
#pragma once

#include "console/console.hpp"
#include "rules/game_state.hpp"

namespace zarn {

struct PipCounts {
  long long xPips = 0;
  long long oPips = 0;
};

// Over the board in the real frame; men on a bar count 25 each, men borne off nothing.
PipCounts countPips(const Board& board);

enum class OfferResult { NoOffer, Accepted, Declined };

// After O's turn against the computer: perhaps offers a double and asks the person. On an
// accepted double the cube is doubled and passes to the person; the caller writes the record
// line. On a decline winnerName is the computer's.
OfferResult offerDouble(GameState& g, Console& console);

enum class DoubleAnswer { Ignored, NotAllowed, Accepted, GivesUp };

// The record text of an accepted double: the side that did not play the turn just ended.
std::string doublingRecordText(const GameState& g);

// The computer's answer to the person's DOUB, with its message.
DoubleAnswer considerDouble(GameState& g, Console& console);

}  // namespace zarn
