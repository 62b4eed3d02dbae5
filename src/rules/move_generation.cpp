// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/move_generation.hpp"

#include "rules/board.hpp"

namespace zarn {
namespace {

constexpr int kOff = 25;
constexpr int kLastOuterPoint = 18;
constexpr int kFirstHomePoint = 19;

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
void generateInOwnFrame(GameState& g, const Board& b, bool storeAsO) {
  const std::array<int, 5> slots = g.dieSlots;
  const int diceCount = g.diceCount;
  const bool allHome = g.notAllHome != 1;
  int count = 0;
  for (int f = 0; f <= 24; ++f) {
    if (b[f] < 1) continue;
    for (int s = 1; s <= diceCount; ++s) {
      if (slots[s] == 0) continue;
      const int t = f + slots[s];
      if (isLegal(b, allHome, f, t)) {
        const int to = t < kOff ? t : kOff;
        g.moveList[++count] = storeAsO ? Move{25 - f, 25 - to, s} : Move{f, to, s};
      }
      if (diceCount == 4) break;
    }
    if (b[0] > 0) break;
  }
  g.moveCount = count;
}

}  // namespace

void generateMoves(GameState& g) noexcept {
  const Board b = g.moverSign == kO ? mirrored(g.board) : g.board;  // the mover's own frame
  g.notAllHome = hasManOutsideHome(b) ? 1 : 0;
  generateInOwnFrame(g, b, g.moverSign == kO);
}

}  // namespace zarn
