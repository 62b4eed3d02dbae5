// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/board.hpp"

#include <utility>

namespace zarn {

const Board kStartingPosition = {0,  2, 0, 0, 0, 0, -5, 0, -3, 0, 0, 0,  5,
                                 -5, 0, 0, 0, 3, 0, 5,  0, 0,  0, 0, -2, 0};

Board mirrored(const Board& b) noexcept {
  Board m;
  // Index and sign both change: X's two men on 1 (+2) become -2 on 24, and bar 0 trades places
  // with bar 25.
  for (int p = 0; p <= 25; ++p) m[p] = -b[25 - p];
  return m;
}

void turnBoard(Position& p) noexcept {
  p.board = mirrored(p.board);
  std::swap(p.oOff, p.xOff);
}

void fillDieSlots(Turn& t) noexcept {
  t.diceCount = t.die1 == t.die2 ? 4 : 2;
  t.dieSlots = {0, 0, 0, 0};
  // A 5 and a 3 fill slots 5, 3, 0, 0; a double 4 fills all four with 4.
  const int half = t.diceCount / 2;
  for (int k = 0; k < half; ++k) {
    t.dieSlots[k] = t.die1;
    t.dieSlots[half + k] = t.die2;
  }
}

}  // namespace zarn
