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

bool isLegal(const GameState& g, int from, int to) {
  if (to < kOff) return g.board[to] >= -1;
  if (g.notAllHome == 1) return false;
  return to == kOff || noManBehind(g.board, from);
}

void generateInOwnFrame(GameState& g, bool storeAsO) {
  for (int f = 0; f <= 24; ++f) {
    if (g.board[f] < 1) continue;
    for (int s = 1; s <= g.diceCount; ++s) {
      if (g.dieSlots[s] == 0) continue;
      const int t = f + g.dieSlots[s];
      if (isLegal(g, f, t)) {
        const int to = t < kOff ? t : kOff;
        g.moveList[++g.moveCount] = storeAsO ? Move{25 - f, 25 - to, s} : Move{f, to, s};
      }
      if (g.diceCount == 4) break;
    }
    if (g.board[0] > 0) break;
  }
}

}  // namespace

void generateMoves(GameState& g) noexcept {
  g.moveCount = 0;
  const bool turned = g.moverSign == kO;
  if (turned) turnBoard(g);
  g.notAllHome = hasManOutsideHome(g.board) ? 1 : 0;
  generateInOwnFrame(g, turned);
  if (turned) turnBoard(g);
}

}  // namespace zarn
