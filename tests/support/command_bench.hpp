// SPDX-License-Identifier: GPL-3.0-or-later
// A state of its own for running prompt commands through dispatchCommand, and a game in
// progress whose every snapshot field stands away from its new-game value.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "commands/prompt_commands.hpp"
#include "commands/record_file.hpp"
#include "console/console.hpp"
#include "rules/game_state.hpp"
#include "terminal/scripted_terminal.hpp"

namespace zarn::testing {

struct CommandBench {
  explicit CommandBench(std::string input = "")
      : terminal(std::move(input)), console(terminal), record(console) {}
  // Runs the command of an answer in its command form; returns what it printed.
  std::string dispatch(const std::string& commandForm) {
    terminal.clearOutput();
    g.cmdAnswer = commandForm;
    dispatchCommand(g, console, record);
    return terminal.output();
  }
  ScriptedTerminal terminal;
  Console console;
  RecordFile record;  // never created: the commands run here write no record line
  GameState g;
};

// The starting position after BOB (X) has played 1->3 and 1->2.
inline constexpr Board kAfterBobOpens = {0,  0, 1, 1, 0, 0, -5, 0, -3, 0, 0, 0,  5,
                                         -5, 0, 0, 0, 3, 0, 5,  0, 0,  0, 0, -2, 0};

inline void fillMidGame(GameState& g) {
  g.board = kAfterBobOpens;
  g.board[0] = 1;
  g.board[25] = -2;
  g.oOff = 2;
  g.xOff = 3;
  g.sideToMove = kO;
  g.cubeOwner = 1;
  g.cubeValue = 4;
  g.turnNumber = 7.5;
  g.level = 1;
  g.autoPlay = -1;
  g.diceMode = -1;
  g.vsComputer = 1;
  g.notAllHome = 1;
  g.nameO = "ANN";
  g.nameX = "COMPUTER";
  g.resigned = 0;
  g.bookToggle = 0;
}

// Checks that every snapshot field holds what fillMidGame put there.
inline void expectMidGameSnapshotFields(const GameState& g) {
  Board expectedBoard = kAfterBobOpens;
  expectedBoard[0] = 1;
  expectedBoard[25] = -2;
  EXPECT_EQ(g.board, expectedBoard);
  EXPECT_EQ(g.oOff, 2);
  EXPECT_EQ(g.xOff, 3);
  EXPECT_EQ(g.sideToMove, kO);
  EXPECT_EQ(g.cubeOwner, 1);
  EXPECT_EQ(g.cubeValue, 4);
  EXPECT_EQ(g.turnNumber, 7.5);
  EXPECT_EQ(g.level, 1);
  EXPECT_EQ(g.autoPlay, -1);
  EXPECT_EQ(g.diceMode, -1);
  EXPECT_EQ(g.vsComputer, 1);
}

}  // namespace zarn::testing
