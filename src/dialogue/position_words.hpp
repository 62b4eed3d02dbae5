// SPDX-License-Identifier: GPL-3.0-or-later
// The position as a screen reader speaks it after the board picture: one sentence per side,
// O first, in the point numbers the picture shows.
#pragma once

#include <string>

#include "rules/game_state.hpp"

namespace zarn {

// "O'S: 2 ON 24, 5 ON 13, 3 ON 8, 5 ON 6. X'S: 2 ON 1, 5 ON 12, 3 ON 17, 5 ON 19."
// Each side starts with its men on the bar ("1 ON THE BAR"), goes on with its points in the
// order the side moves (O from 24 down, X from 1 up) and ends with its men borne off
// ("3 BORNE OFF"); a side with none of these is "NO MEN". The board as it stands is what
// the picture shows, so a turned board is told turned.
std::string positionSummary(const Position& p);

}  // namespace zarn
