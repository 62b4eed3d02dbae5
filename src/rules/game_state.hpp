// SPDX-License-Identifier: GPL-3.0-or-later
// The state of a game in its parts: the position, the players, the cube, the modes and the
// turn. What a question asks and answers stays in the dialogue.
#pragma once

#include <string>

#include "rules/types.hpp"

namespace zarn {

struct Position {
  Board board{};
  int oOff = 0;  // men borne off
  int xOff = 0;
};

struct Players {
  std::string nameO;  // player 1, always a person
  std::string nameX;
  Opponent opponent = Opponent::Person;

  const std::string& nameOf(Side s) const { return s == Side::X ? nameX : nameO; }
  bool againstComputer() const { return opponent == Opponent::Computer; }
};

struct Cube {
  double value = 1;
  CubeOwner owner = CubeOwner::Centred;
};

struct Modes {
  Level level = Level::NotAsked;
  AutoPlay autoPlay = AutoPlay::Off;
  DiceMode dice = DiceMode::Tossed;
};

struct Turn {
  Side sideToMove = Side::X;
  // The side whose men move in the board's frame as it stands: the side to move, or X while
  // the computer plays O's turn on the turned board.
  Side mover = Side::X;
  std::string moverName;  // the name of the side whose turn began last
  double number = 0;      // 1 for the first turn, half a turn more after each
  int die1 = 0;           // the larger die once the turn has begun
  int die2 = 0;
  int diceCount = 0;  // 2, or 4 for a double
  DieSlots dieSlots{};
  int step = 0;  // the die step being played, 0..diceCount-1
  MoveList moves;
  bool menOutsideHome = false;  // the mover has a man outside his home board
  bool bookSmallNext = false;   // the opening book's next step plays the smaller die
};

struct GameState {
  Position position;
  Players players;
  Cube cube;
  Modes modes;
  Turn turn;
};

}  // namespace zarn
