// SPDX-License-Identifier: GPL-3.0-or-later
// The board: the starting position, and turning the board into the other side's frame.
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
  g.position.board = kStartingPosition;
  g.position.oOff = 0;
  g.position.xOff = 0;
  turnBoard(g.position);
  EXPECT_EQ(g.position.board, kStartingPosition);
  EXPECT_EQ(g.position.oOff, 0);
  EXPECT_EQ(g.position.xOff, 0);
}

TEST(TurnBoard, ExchangesTheBorneOffCounts) {
  GameState g;
  g.position.board = kStartingPosition;
  g.position.oOff = 3;
  g.position.xOff = 7;
  turnBoard(g.position);
  EXPECT_EQ(g.position.oOff, 7);
  EXPECT_EQ(g.position.xOff, 3);
}

TEST(TurnBoard, BarMenChangeBars) {
  GameState g;
  g.position.board[0] = 2;    // two X men on X's bar
  g.position.board[25] = -3;  // three O men on O's bar
  turnBoard(g.position);
  Board expected{};
  expected[25] = -2;
  expected[0] = 3;
  EXPECT_EQ(g.position.board, expected);
}

TEST(TurnBoard, MiddlePairIsExchangedLikeTheOthers) {
  GameState g;
  g.position.board[12] = 5;
  g.position.board[13] = -3;
  turnBoard(g.position);
  EXPECT_EQ(g.position.board[13], -5);
  EXPECT_EQ(g.position.board[12], 3);
}

TEST(TurnBoard, EveryManChangesSideAndPoint) {
  GameState g;
  g.position.board[1] = 2;   // X on 1 becomes O on 24
  g.position.board[7] = -4;  // O on 7 becomes X on 18
  g.position.board[20] = 1;  // X on 20 becomes O on 5
  g.position.board[23] = -1;
  turnBoard(g.position);
  Board expected{};
  expected[24] = -2;
  expected[18] = 4;
  expected[5] = -1;
  expected[2] = 1;
  EXPECT_EQ(g.position.board, expected);
}

TEST(TurnBoard, TwiceRestoresEverything) {
  GameState g;
  g.position.board = {1,  -2, 0, 3, 0, -1, -4, 0,  2, 0, 0, -1, 4,
                      -3, 0,  1, 0, 0, 2,  0,  -2, 0, 1, 0, -1, -2};
  g.position.oOff = 2;
  g.position.xOff = 5;
  const Board before = g.position.board;
  turnBoard(g.position);
  EXPECT_NE(g.position.board, before);
  turnBoard(g.position);
  EXPECT_EQ(g.position.board, before);
  EXPECT_EQ(g.position.oOff, 2);
  EXPECT_EQ(g.position.xOff, 5);
}

}  // namespace
}  // namespace zarn
