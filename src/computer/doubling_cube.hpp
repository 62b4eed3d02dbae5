// SPDX-License-Identifier: GPL-3.0-or-later
// The computer's doubling decisions, made from the two sides' pip counts alone.
#pragma once

#include "rules/types.hpp"

namespace zarn {

struct PipCounts {
  long long xPips = 0;
  long long oPips = 0;
};

// Over the board in the real frame; men on a bar count 25 each, men borne off nothing.
PipCounts countPips(const Board& board);

// Whether the computer, as X, offers a double to the person.
bool computerOffers(const PipCounts& p);
// Whether the computer takes the person's double.
bool computerTakes(const PipCounts& p);

}  // namespace zarn
