// SPDX-License-Identifier: GPL-3.0-or-later
// What one run of the program holds: the console, the one game state, the record file and
// the dice. Passed by reference to the game flow.
#pragma once

#include "chance/dice.hpp"
#include "commands/record_file.hpp"
#include "console/console.hpp"
#include "rules/game_state.hpp"

namespace zarn {

struct Session {
  explicit Session(Terminal& terminal) : console(terminal), record(console) {}
  Console console;
  GameState g;
  RecordFile record;
  Dice dice;
};

// How a game ended.
enum class Ending { FifteenOff, Declined, GaveUp, Quit };

// The whole program on the given terminal; returns the exit status.
int runProgram(Terminal& terminal);

// The parts of the game flow.
void showTitle(Session& s);
void offerInstructions(Session& s);
void resetForNewGame(Session& s);
void askSetupQuestions(Session& s);
void rollOff(Session& s);
void readyToStart(Session& s);
Ending playTurns(Session& s);
// The result announcement, the recap offer and AGAIN; true when another game is wanted.
bool finishGame(Session& s, Ending ending);

}  // namespace zarn
