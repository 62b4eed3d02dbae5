// SPDX-License-Identifier: GPL-3.0-or-later
#include "computer/opening_book.hpp"

namespace zarn {

// Larger die, smaller die, from-point of the larger die's step, from-point of the smaller's.
const OpeningBook kOpeningBook = {{
    {2, 1, 12, 1},  {3, 1, 19, 17}, {3, 2, 12, 12}, {4, 1, 12, 1},  {4, 2, 17, 19}, {4, 3, 1, 12},
    {5, 1, 12, 19}, {5, 2, 12, 12}, {5, 3, 12, 12}, {5, 4, 12, 12}, {6, 1, 12, 17}, {6, 2, 1, 12},
    {6, 3, 1, 12},  {6, 4, 1, 7},   {6, 5, 1, 7},   {1, 1, 17, 19}, {2, 2, 1, 3},   {3, 3, 1, 17},
    {4, 4, 1, 12},  {5, 5, 12, 17}, {6, 6, 1, 12},
}};

void bookMove(GameState& g) noexcept {
  for (const BookRow& row : g.openingBook) {
    if (row.bigDie != g.die1 || row.smallDie != g.die2) continue;
    if (g.bookToggle == 0) {
      g.bookToggle = 1;
      g.moveFrom = row.bigFrom;
      g.moveTo = row.bigFrom + g.die1;
    } else {
      g.bookToggle = 0;
      g.moveFrom = row.smallFrom;
      g.moveTo = row.smallFrom + g.die2;
    }
    return;
  }
}

}  // namespace zarn
