// SPDX-License-Identifier: GPL-3.0-or-later
// GNU Backgammon's Position ID of a position: the 14-character key of both sides' men, from
// the view of the side on roll, by which gnubg names a position.
#pragma once

#include <string>

#include "rules/game_state.hpp"

namespace zarn {

// A side's men on a point in the side's own numbering: 1..24 from its home board's ace point
// out, 25 its bar. O's points stand as the board numbers them, X's are 25 - p.
int menOnOwnPoint(const Position& p, Side side, int ownPoint);

// The board's true point of a side's own point (bar 25, off 0).
int truePoint(Side side, int ownPoint);

// The ID: for the side not on roll and then the side on roll, each point from its ace point to
// its bar as that many 1 bits and a 0, packed least significant bit first into ten bytes and
// written in base64 without its padding.
std::string positionId(const Position& p, Side onRoll);

}  // namespace zarn
