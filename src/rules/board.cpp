// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/board.hpp"

#include <utility>

namespace zarn {

const Board kStartingPosition = {0,  2, 0, 0, 0, 0, -5, 0, -3, 0, 0, 0,  5,
                                 -5, 0, 0, 0, 3, 0, 5,  0, 0,  0, 0, -2, 0};

Board mirrored(const Board& b) noexcept {
  Board m;
  for (int p = 0; p <= 25; ++p) m[p] = -b[25 - p];
  return m;
}

void turnBoard(GameState& g) noexcept {
  g.board = mirrored(g.board);
  std::swap(g.oOff, g.xOff);
}

void fillDieSlots(GameState& g) noexcept {
  g.diceCount = g.die1 == g.die2 ? 4 : 2;
  g.dieSlots = {0, 0, 0, 0, 0};
  const int half = g.diceCount / 2;
  for (int k = 1; k <= half; ++k) {
    g.dieSlots[k] = g.die1;
    g.dieSlots[half + k] = g.die2;
  }
}

std::array<double, kSnapshotSize> snapshotOf(const GameState& g) {
  std::array<double, kSnapshotSize> s{};
  for (int p = 0; p < 26; ++p) s[p] = g.board[p];
  s[26] = g.vsComputer;
  s[27] = g.notAllHome;
  s[28] = g.sideToMove;
  s[29] = g.cubeOwner;
  s[30] = g.level;
  s[31] = g.autoPlay;
  s[32] = g.diceMode;
  s[33] = g.cubeValue;
  s[34] = g.oOff;
  s[35] = g.xOff;
  s[36] = g.turnNumber;
  return s;
}

void restoreSnapshot(GameState& g, const std::array<double, kSnapshotSize>& s) {
  for (int p = 0; p < 26; ++p) g.board[p] = static_cast<int>(s[p]);
  g.vsComputer = static_cast<int>(s[26]);
  g.notAllHome = static_cast<int>(s[27]);
  g.sideToMove = static_cast<int>(s[28]);
  g.cubeOwner = static_cast<int>(s[29]);
  g.level = static_cast<int>(s[30]);
  g.autoPlay = static_cast<int>(s[31]);
  g.diceMode = static_cast<int>(s[32]);
  g.cubeValue = s[33];
  g.oOff = static_cast<int>(s[34]);
  g.xOff = static_cast<int>(s[35]);
  g.turnNumber = s[36];
}

void saveSnapshot(GameState& g) {
  g.savedState = snapshotOf(g);
  g.snapshotTaken = true;
}

void loadSnapshot(GameState& g) {
  restoreSnapshot(g, g.savedState);
}

}  // namespace zarn
