// SPDX-License-Identifier: GPL-3.0-or-later
// What one run of the program holds: the console, the game's state, where its files are, the
// record file, the dice and what the dialogue keeps from question to question. Passed by reference
// to the game flow.
#pragma once

#include <optional>

#include "chance/dice.hpp"
#include "commands/game_files.hpp"
#include "commands/record_file.hpp"
#include "commands/snapshot.hpp"
#include "console/console.hpp"
#include "dialogue/board_picture.hpp"
#include "review/game_log.hpp"
#include "rules/game_state.hpp"

namespace zarn {

// Whether the roll-off's dice are the first turn's roll. The roll-off sets both; every
// yes-or-no answer after it before the first turn (a recap's CONTINUE, a set-up's last
// answer) lets the dice stand with a yes and drops them with anything else.
struct RollOffDice {
  bool rolled = false;  // this game's roll-off made the turn's dice
  bool stand = false;
  bool playFirstTurn() const { return rolled && stand; }
};

struct Session {
  Session(Terminal& terminal, RecordObserver* recordObserver, const GameFiles& files,
          GameLog* account, BoardObserver* boardObserver)
      : console(terminal),
        files(files),
        record(console, recordObserver, &files.record),
        log(account),
        boards(boardObserver) {}
  Console console;
  const GameFiles& files;  // read at every use: the front end may move the files in the run
  GameState g;
  RecordFile record;
  Dice dice;
  std::optional<Snapshot> saved;  // SAVE's snapshot, for LOAD at any later prompt of the run
  RollOffDice rollOffDice;
  GameLog* log;           // the account of the run's games, when one is asked for
  BoardObserver* boards;  // told of every board picture, when a front end draws the board
};

}  // namespace zarn
