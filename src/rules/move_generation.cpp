// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/move_generation.hpp"

#include "rules/board.hpp"
#include "rules/vocabulary.hpp"

namespace zarn {
namespace {

bool hasManOutsideHome(const Board& b) {
  for (int p = 0; p <= kLastOuterPoint; ++p)
    if (b[p] > 0) return true;
  return false;
}

// A bear-off with a die larger than needed: only from the rearmost occupied point.
bool noManBehind(const Board& b, int from) {
  for (int p = kFirstHomePoint; p < from; ++p)
    if (b[p] > 0) return false;
  return true;
}

bool isLegal(const Board& b, bool allHome, int from, int to) {
  if (to < kOff) return b[to] >= -1;
  if (!allHome) return false;
  return to == kOff || noManBehind(b, from);
}

// The moves are found on the mover's board, a copy of its own, so that storing them does not
// make the board and the dice be read again; O's are stored in the board's own numbers.
void generateInOwnFrame(Turn& t, const Board& b, bool storeAsO) {
  const DieSlots slots = t.dieSlots;
  const int diceCount = t.diceCount;
  const bool allHome = !t.menOutsideHome;
  int count = 0;
  for (int f = 0; f <= 24; ++f) {
    if (b[f] < 1) continue;
    for (int s = 0; s < diceCount; ++s) {
      if (slots[static_cast<std::size_t>(s)] == 0) continue;
      const int to = f + slots[static_cast<std::size_t>(s)];
      if (isLegal(b, allHome, f, to)) {
        const int end = to < kOff ? to : kOff;
        t.moves.entries[static_cast<std::size_t>(count++)] =
            storeAsO ? Move{25 - f, 25 - end, s} : Move{f, end, s};
      }
      if (diceCount == 4) break;
    }
    if (b[kXBar] > 0) break;
  }
  t.moves.count = count;
}

}  // namespace

void generateMoves(const Position& p, Turn& t) noexcept {
  const bool asO = t.mover == Side::O;
  const Board b = asO ? mirrored(p.board) : p.board;  // the mover's own frame
  t.menOutsideHome = hasManOutsideHome(b);
  generateInOwnFrame(t, b, asO);
}

}  // namespace zarn
