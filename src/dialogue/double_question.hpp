// SPDX-License-Identifier: GPL-3.0-or-later
// The doubling dialogue against the computer: its offer to the person, and its answer to the
// person's DOUB; and the record text of an accepted double.
#pragma once

#include <string>

#include "console/console.hpp"
#include "rules/game_state.hpp"

namespace zarn {

enum class OfferResult { NoOffer, Accepted, Declined };

// After O's turn against the computer: perhaps offers a double and asks the person. On an
// accepted double the cube is doubled and passes to the person; the caller writes the record
// line. A declined double wins the game for the computer.
OfferResult offerDouble(GameState& g, Console& console);

enum class DoubleAnswer { Ignored, NotAllowed, Accepted, GivesUp };

// The computer's answer to the person's DOUB, with its message. When it gives up the person
// has won.
DoubleAnswer considerDouble(GameState& g, Console& console);

// The record text of an accepted double: the side that did not play the turn last begun.
std::string doublingRecordText(const GameState& g);

}  // namespace zarn
