// SPDX-License-Identifier: GPL-3.0-or-later
// The one record of a run: the board, the sides, the turn, the dice, the cube and the modes.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace zarn {

// Points 1..24 are the board; index 0 is X's bar, index 25 O's bar (stored negative).
// Positive counts are X men, negative counts O men.
using Board = std::array<int, 26>;

// +1 for X, -1 for O; a side's men are stored with its sign.
using Side = int;
inline constexpr Side kX = 1;
inline constexpr Side kO = -1;

// One legal single-die move, in the numbers of the board frame in use.
struct Move {
  int from = 0;
  int to = 0;
  int dieSlot = 0;
};

// Each from-point yields at most two entries (one per unplayed die value), so 25 from-points
// give at most 50: room for every board the setup dialogue can make.
inline constexpr int kMoveListSize = 50;
inline constexpr int kSnapshotSize = 37;

// One row of the opening book: the roll and the from-points of its two kinds of step.
struct BookRow {
  int bigDie;
  int smallDie;
  int bigFrom;
  int smallFrom;
};
using OpeningBook = std::array<BookRow, 21>;

struct GameState {
  Board board{};
  int oOff = 0;
  int xOff = 0;
  Side sideToMove = 0;
  Side moverSign = 0;
  std::string nameO;
  std::string nameX;
  std::string moverName;
  std::string winnerName;
  int vsComputer = 0;
  int level = 0;
  int autoPlay = 0;  // +1 off, -1 on
  int diceMode = 0;  // +1 the computer tosses, -1 the players type
  double cubeValue = 0;
  int cubeOwner = 0;  // 0 centred, +1 O (the person), -1 X (the computer)
  double turnNumber = 0;
  int resigned = 0;
  int bookToggle = 0;
  int displayMode = 0;
  int die1 = 0;
  int die2 = 0;
  int diceCount = 0;
  std::array<int, 5> dieSlots{};  // slots 1..4; slot 0 unused
  int step = 0;
  std::array<Move, kMoveListSize + 1> moveList{};  // entries 1..moveCount; entry 0 unused
  int moveCount = 0;
  int notAllHome = 0;
  OpeningBook openingBook{};
  std::array<double, kSnapshotSize> savedState{};
  bool snapshotTaken = false;  // LOAD does nothing before the first SAVE of the run
  std::string answer;
  std::string cmdAnswer;
  int moveFrom = 0;
  int moveTo = 0;
};

}  // namespace zarn
