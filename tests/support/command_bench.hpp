// SPDX-License-Identifier: GPL-3.0-or-later
// A state of its own for running prompt commands through dispatchCommand, and a game in
// progress whose every snapshot field stands away from its new-game value.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

#include "commands/prompt_commands.hpp"
#include "commands/record_file.hpp"
#include "commands/snapshot.hpp"
#include "console/console.hpp"
#include "rules/board.hpp"
#include "rules/game_state.hpp"
#include "terminal/scripted_terminal.hpp"

namespace zarn::testing {

struct CommandBench {
  explicit CommandBench(std::string input = "")
      : terminal(std::move(input)), console(terminal), record(console) {}
  // Runs the command of an answer in its command form; returns what it printed, and keeps
  // what the command left for its question in `outcome`.
  std::string dispatch(const std::string& commandForm) {
    terminal.clearOutput();
    outcome = dispatchCommand(commandForm, g, console, record, kept);
    return terminal.output();
  }
  ScriptedTerminal terminal;
  Console console;
  RecordFile record;  // never created: the commands run here write no record line
  GameState g;
  std::optional<Snapshot> kept;  // what SAVE keeps for the run; nothing before the first
  CommandOutcome outcome;        // of the last dispatch
};

// The starting position after BOB (X) has played 1->3 and 1->2.
inline constexpr Board kAfterBobOpens = {0,  0, 1, 1, 0, 0, -5, 0, -3, 0, 0, 0,  5,
                                         -5, 0, 0, 0, 3, 0, 5,  0, 0,  0, 0, -2, 0};

inline void fillMidGame(GameState& g) {
  g.position.board = kAfterBobOpens;
  g.position.board[0] = 1;
  g.position.board[25] = -2;
  g.position.oOff = 2;
  g.position.xOff = 3;
  g.turn.sideToMove = Side::O;
  g.cube.owner = CubeOwner::O;
  g.cube.value = 4;
  g.turn.number = 7.5;
  g.modes.level = Level::One;
  g.modes.autoPlay = AutoPlay::On;
  g.modes.dice = DiceMode::Typed;
  g.players.opponent = Opponent::Computer;
  g.turn.menOutsideHome = true;
  g.players.nameO = "ANN";
  g.players.nameX = "COMPUTER";
  g.turn.bookSmallNext = false;
}

// A state unlike fillMidGame's in every part the snapshot keeps and in the parts it leaves,
// but for the cube and the turn number, which are given.
inline void fillOtherState(GameState& g, CubeOwner owner, double cube, double turn) {
  g.position.board = kStartingPosition;
  g.position.oOff = 0;
  g.position.xOff = 0;
  g.turn.sideToMove = Side::X;
  g.cube.owner = owner;
  g.cube.value = cube;
  g.turn.number = turn;
  g.modes.level = Level::Two;
  g.modes.autoPlay = AutoPlay::Off;
  g.modes.dice = DiceMode::Tossed;
  g.players.opponent = Opponent::Person;
  g.turn.menOutsideHome = false;
  g.players.nameO = "CY";
  g.players.nameX = "DI";
  g.turn.moverName = "DI";
  g.turn.bookSmallNext = true;
}

// Checks that every snapshot field holds what fillMidGame put there.
inline void expectMidGameSnapshotFields(const GameState& g) {
  Board expectedBoard = kAfterBobOpens;
  expectedBoard[0] = 1;
  expectedBoard[25] = -2;
  EXPECT_EQ(g.position.board, expectedBoard);
  EXPECT_EQ(g.position.oOff, 2);
  EXPECT_EQ(g.position.xOff, 3);
  EXPECT_EQ(g.turn.sideToMove, Side::O);
  EXPECT_EQ(g.cube.owner, CubeOwner::O);
  EXPECT_EQ(g.cube.value, 4);
  EXPECT_EQ(g.turn.number, 7.5);
  EXPECT_EQ(g.modes.level, Level::One);
  EXPECT_EQ(g.modes.autoPlay, AutoPlay::On);
  EXPECT_EQ(g.modes.dice, DiceMode::Typed);
  EXPECT_EQ(g.players.opponent, Opponent::Computer);
}

}  // namespace zarn::testing
