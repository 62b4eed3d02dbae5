// SPDX-License-Identifier: GPL-3.0-or-later
// What one run of the program holds: the console, the game's state, the record file, the
// dice and what the dialogue keeps from question to question. Passed by reference to the
// game flow.
#pragma once

#include <optional>
#include <string>

#include "chance/dice.hpp"
#include "commands/record_file.hpp"
#include "commands/snapshot.hpp"
#include "console/console.hpp"
#include "rules/game_state.hpp"

namespace zarn {

// Whether the roll-off's dice are the first turn's roll. The roll-off sets both; every
// yes-or-no answer after it before the first turn (a recap's CONTINUE, a set-up's last
// answer) lets the dice stand with a yes and drops them with anything else.
struct RollOffDice {
  bool rolled = false;  // this game's roll-off made the turn's dice
  bool stand = false;
  bool kept() const { return rolled && stand; }
};

struct Session {
  explicit Session(Terminal& terminal) : console(terminal), record(console) {}
  Console console;
  GameState g;
  RecordFile record;
  Dice dice;
  std::optional<Snapshot> kept;  // SAVE's snapshot, for LOAD at any later prompt of the run
  RollOffDice rollOffDice;
};

// How a game ended, and who won.
enum class Ending { FifteenOff, Declined, GaveUp, Quit };
struct GameEnd {
  Ending how;
  std::string winner;
};

// The whole program on the given terminal; returns the exit status.
int runProgram(Terminal& terminal);

// The parts of the game flow.
void showTitle(Session& s);
void offerInstructions(Session& s);
void resetForNewGame(Session& s);
void askSetupQuestions(Session& s);
void rollOff(Session& s);
// True when the computer gave up at a DOUB there: the game then ends at the first CONTINUE.
bool readyToStart(Session& s);
GameEnd playTurns(Session& s, bool gaveUpAtReady);
// The result announcement, the recap offer and AGAIN; true when another game is wanted.
bool finishGame(Session& s, const GameEnd& end);

}  // namespace zarn
