// SPDX-License-Identifier: GPL-3.0-or-later
#include "computer/opening_book.hpp"

namespace zarn {

// Larger die, smaller die, from-point of the larger die's step, from-point of the smaller's.
const std::array<BookRow, 21> kOpeningBook = {{
    {2, 1, 12, 1},  {3, 1, 19, 17}, {3, 2, 12, 12}, {4, 1, 12, 1},  {4, 2, 17, 19}, {4, 3, 1, 12},
    {5, 1, 12, 19}, {5, 2, 12, 12}, {5, 3, 12, 12}, {5, 4, 12, 12}, {6, 1, 12, 17}, {6, 2, 1, 12},
    {6, 3, 1, 12},  {6, 4, 1, 7},   {6, 5, 1, 7},   {1, 1, 17, 19}, {2, 2, 1, 3},   {3, 3, 1, 17},
    {4, 4, 1, 12},  {5, 5, 12, 17}, {6, 6, 1, 12},
}};

Move bookMove(Turn& t) noexcept {
  for (const BookRow& row : kOpeningBook) {
    if (row.bigDie != t.die1 || row.smallDie != t.die2) continue;
    const bool small = t.bookSmallNext;
    t.bookSmallNext = !small;
    if (small) return Move{row.smallFrom, row.smallFrom + t.die2, 0};
    return Move{row.bigFrom, row.bigFrom + t.die1, 0};
  }
  return Move{};  // every roll of two dice has its row
}

}  // namespace zarn
