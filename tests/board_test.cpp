// SPDX-License-Identifier: GPL-3.0-or-later
// The board and the game state: the starting position, turning the board into the other
// side's frame, and the in-memory snapshot behind SAVE and LOAD.
#include "rules/board.hpp"

#include <gtest/gtest.h>

#include "rules/game_state.hpp"

namespace zarn {
namespace {

TEST(StartingPosition, MenOnTheirPoints) {
  Board expected{};  // both bars and every other point empty
  expected[1] = 2;   // X
  expected[12] = 5;
  expected[17] = 3;
  expected[19] = 5;
  expected[6] = -5;  // O
  expected[8] = -3;
  expected[13] = -5;
  expected[24] = -2;
  EXPECT_EQ(kStartingPosition, expected);
  int x = 0;
  int o = 0;
  for (int v : kStartingPosition) (v > 0 ? x : o) += v;
  EXPECT_EQ(x, 15);
  EXPECT_EQ(o, -15);
}

TEST(TurnBoard, StartingPositionTurnsIntoItself) {
  GameState g;
  g.board = kStartingPosition;
  g.oOff = 0;
  g.xOff = 0;
  turnBoard(g);
  EXPECT_EQ(g.board, kStartingPosition);
  EXPECT_EQ(g.oOff, 0);
  EXPECT_EQ(g.xOff, 0);
}

TEST(TurnBoard, ExchangesTheBorneOffCounts) {
  GameState g;
  g.board = kStartingPosition;
  g.oOff = 3;
  g.xOff = 7;
  turnBoard(g);
  EXPECT_EQ(g.oOff, 7);
  EXPECT_EQ(g.xOff, 3);
}

TEST(TurnBoard, BarMenChangeBars) {
  GameState g;
  g.board[0] = 2;    // two X men on X's bar
  g.board[25] = -3;  // three O men on O's bar
  turnBoard(g);
  Board expected{};
  expected[25] = -2;
  expected[0] = 3;
  EXPECT_EQ(g.board, expected);
}

TEST(TurnBoard, MiddlePairIsExchangedLikeTheOthers) {
  GameState g;
  g.board[12] = 5;
  g.board[13] = -3;
  turnBoard(g);
  EXPECT_EQ(g.board[13], -5);
  EXPECT_EQ(g.board[12], 3);
}

TEST(TurnBoard, EveryManChangesSideAndPoint) {
  GameState g;
  g.board[1] = 2;   // X on 1 becomes O on 24
  g.board[7] = -4;  // O on 7 becomes X on 18
  g.board[20] = 1;  // X on 20 becomes O on 5
  g.board[23] = -1;
  turnBoard(g);
  Board expected{};
  expected[24] = -2;
  expected[18] = 4;
  expected[5] = -1;
  expected[2] = 1;
  EXPECT_EQ(g.board, expected);
}

TEST(TurnBoard, TwiceRestoresEverything) {
  GameState g;
  g.board = {1, -2, 0, 3, 0, -1, -4, 0, 2, 0, 0, -1, 4, -3, 0, 1, 0, 0, 2, 0, -2, 0, 1, 0, -1, -2};
  g.oOff = 2;
  g.xOff = 5;
  const Board before = g.board;
  turnBoard(g);
  EXPECT_NE(g.board, before);
  turnBoard(g);
  EXPECT_EQ(g.board, before);
  EXPECT_EQ(g.oOff, 2);
  EXPECT_EQ(g.xOff, 5);
}

TEST(TurnBoard, LeavesTheRestOfTheStateAlone) {
  GameState g;
  g.board = kStartingPosition;
  g.sideToMove = kO;
  g.moverSign = kO;
  g.nameO = "SMITH";
  g.nameX = "COMPUTER";
  g.cubeValue = 4;
  g.cubeOwner = 1;
  turnBoard(g);
  EXPECT_EQ(g.sideToMove, kO);
  EXPECT_EQ(g.moverSign, kO);
  EXPECT_EQ(g.nameO, "SMITH");
  EXPECT_EQ(g.nameX, "COMPUTER");
  EXPECT_EQ(g.cubeValue, 4);
  EXPECT_EQ(g.cubeOwner, 1);
}

// A state whose snapshot fields all hold different values, so that a slot mix-up shows.
GameState distinctState() {
  GameState g;
  for (int p = 0; p < 26; ++p) g.board[p] = p - 13;
  g.vsComputer = 1;
  g.notAllHome = 0;
  g.sideToMove = kO;
  g.cubeOwner = 2;
  g.level = 3;
  g.autoPlay = -4;
  g.diceMode = 5;
  g.cubeValue = 16;
  g.oOff = 7;
  g.xOff = 9;
  g.turnNumber = 12.5;
  return g;
}

TEST(Snapshot, SaveFillsTheSlotsInOrder) {
  GameState g = distinctState();
  saveSnapshot(g);
  for (int p = 0; p < 26; ++p) EXPECT_EQ(g.savedState[p], p - 13) << "slot " << p;
  EXPECT_EQ(g.savedState[26], 1);     // vsComputer
  EXPECT_EQ(g.savedState[27], 0);     // notAllHome
  EXPECT_EQ(g.savedState[28], -1);    // sideToMove
  EXPECT_EQ(g.savedState[29], 2);     // cubeOwner
  EXPECT_EQ(g.savedState[30], 3);     // level
  EXPECT_EQ(g.savedState[31], -4);    // autoPlay
  EXPECT_EQ(g.savedState[32], 5);     // diceMode
  EXPECT_EQ(g.savedState[33], 16);    // cubeValue
  EXPECT_EQ(g.savedState[34], 7);     // oOff
  EXPECT_EQ(g.savedState[35], 9);     // xOff
  EXPECT_EQ(g.savedState[36], 12.5);  // turnNumber, half included
}

TEST(Snapshot, SaveOverwritesTheEarlierSnapshot) {
  GameState g = distinctState();
  saveSnapshot(g);
  g.board = kStartingPosition;
  g.turnNumber = 3;
  saveSnapshot(g);
  g.board = Board{};
  g.turnNumber = 9;
  loadSnapshot(g);
  EXPECT_EQ(g.board, kStartingPosition);
  EXPECT_EQ(g.turnNumber, 3);
}

TEST(Snapshot, LoadRestoresTheSavedFieldsAndLeavesTheOthers) {
  GameState g = distinctState();
  g.nameO = "SMITH";
  g.nameX = "COMPUTER";
  g.resigned = 0;
  g.bookToggle = 0;
  saveSnapshot(g);

  // Everything changes after the save.
  const GameState saved = g;
  g.board = kStartingPosition;
  g.vsComputer = 0;
  g.notAllHome = 1;
  g.sideToMove = kX;
  g.cubeOwner = -1;
  g.level = 1;
  g.autoPlay = 1;
  g.diceMode = -1;
  g.cubeValue = 2;
  g.oOff = 0;
  g.xOff = 1;
  g.turnNumber = 20;
  g.nameO = "JONES";
  g.nameX = "BROWN";
  g.moverName = "BROWN";
  g.winnerName = "JONES";
  g.resigned = 1;
  g.bookToggle = 1;
  g.displayMode = 2;
  g.die1 = 6;
  g.die2 = 3;
  g.diceCount = 4;
  g.dieSlots = {0, 6, 0, 6, 6};
  g.step = 2;
  g.moverSign = kX;
  loadSnapshot(g);

  EXPECT_EQ(g.board, saved.board);
  EXPECT_EQ(g.vsComputer, saved.vsComputer);
  EXPECT_EQ(g.notAllHome, saved.notAllHome);
  EXPECT_EQ(g.sideToMove, saved.sideToMove);
  EXPECT_EQ(g.cubeOwner, saved.cubeOwner);
  EXPECT_EQ(g.level, saved.level);
  EXPECT_EQ(g.autoPlay, saved.autoPlay);
  EXPECT_EQ(g.diceMode, saved.diceMode);
  EXPECT_EQ(g.cubeValue, saved.cubeValue);
  EXPECT_EQ(g.oOff, saved.oOff);
  EXPECT_EQ(g.xOff, saved.xOff);
  EXPECT_EQ(g.turnNumber, 12.5);

  // Not in the snapshot: kept as they are now.
  EXPECT_EQ(g.nameO, "JONES");
  EXPECT_EQ(g.nameX, "BROWN");
  EXPECT_EQ(g.moverName, "BROWN");
  EXPECT_EQ(g.winnerName, "JONES");
  EXPECT_EQ(g.resigned, 1);
  EXPECT_EQ(g.bookToggle, 1);
  EXPECT_EQ(g.displayMode, 2);
  EXPECT_EQ(g.die1, 6);
  EXPECT_EQ(g.die2, 3);
  EXPECT_EQ(g.diceCount, 4);
  EXPECT_EQ(g.dieSlots, (std::array<int, 5>{0, 6, 0, 6, 6}));
  EXPECT_EQ(g.step, 2);
  EXPECT_EQ(g.moverSign, kX);
  EXPECT_EQ(g.savedState, saved.savedState);
}

TEST(Snapshot, LoadOfTheUntouchedSnapshotEmptiesTheBoard) {
  GameState g;
  g.board = kStartingPosition;
  g.sideToMove = kX;
  g.autoPlay = 1;
  g.diceMode = 1;
  g.cubeValue = 1;
  g.turnNumber = 4;
  loadSnapshot(g);
  EXPECT_EQ(g.board, Board{});
  EXPECT_EQ(g.sideToMove, 0);
  EXPECT_EQ(g.autoPlay, 0);
  EXPECT_EQ(g.diceMode, 0);
  EXPECT_EQ(g.cubeValue, 0);
  EXPECT_EQ(g.turnNumber, 0);
}

}  // namespace
}  // namespace zarn
