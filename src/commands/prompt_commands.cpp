// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/prompt_commands.hpp"

#include <array>
#include <string_view>

#include "commands/board_setup.hpp"
#include "commands/disk_save.hpp"
#include "commands/recap.hpp"
#include "computer/doubling_cube.hpp"
#include "console/board_display.hpp"
#include "console/fields.hpp"
#include "rules/board.hpp"

namespace zarn {
namespace {

constexpr std::string_view kOk = "OK!  ";

enum class Command {
  Redraw,
  Auto,
  Swit,
  Save,
  Load,
  Svdk,
  Lddk,
  List,
  Setu,
  Dice,
  Turn,
  Leve,
  Doub
};

struct CommandWord {
  std::string_view word;
  Command command;
};

// Compared in this order with the first four characters of the answer.
constexpr std::array<CommandWord, 13> kCommandWords = {{
    {"99  ", Command::Redraw},
    {"AUTO", Command::Auto},
    {"SWIT", Command::Swit},
    {"SAVE", Command::Save},
    {"LOAD", Command::Load},
    {"SVDK", Command::Svdk},
    {"LDDK", Command::Lddk},
    {"LIST", Command::List},
    {"SETU", Command::Setu},
    {"DICE", Command::Dice},
    {"TURN", Command::Turn},
    {"LEVE", Command::Leve},
    {"DOUB", Command::Doub},
}};

// Performs the command; true when "OK!  " follows it.
bool perform(Command command, GameState& g, Console& console, RecordFile& record) {
  switch (command) {
    case Command::Redraw:
      g.displayMode = 1;
      showBoard(g, console);
      console.endLine();
      g.displayMode = 0;
      return false;
    case Command::Auto:
      g.autoPlay = -g.autoPlay;
      return true;
    case Command::Swit:
      turnBoard(g);
      return true;
    case Command::Save:
      saveSnapshot(g);
      return true;
    case Command::Load:
      if (!g.snapshotTaken) return false;
      loadSnapshot(g);
      return true;
    case Command::Svdk:
      return saveToDisk(g);
    case Command::Lddk:
      return loadFromDisk(g);
    case Command::List:
      showRecap(g, console, record);
      return false;
    case Command::Setu:
      setupBoard(g, console);
      return true;
    case Command::Dice:
      g.diceMode = -g.diceMode;
      return true;
    case Command::Turn:
      g.sideToMove = -g.sideToMove;
      return true;
    case Command::Leve:
      askLevel(g, console);
      return true;
    case Command::Doub:
      if (considerDouble(g, console) == DoubleAnswer::Accepted)
        record.writeRecord(doublingRecordText(g));
      return false;
  }
  return false;
}

}  // namespace

void askLevel(GameState& g, Console& console) {
  double level = 0;
  do {
    level = console.askNumber("DIFFICULTY LEVEL (1 OR 2)? ");
  } while (level != 1 && level != 2);
  g.level = static_cast<int>(level);
}

void dispatchCommand(GameState& g, Console& console, RecordFile& record) {
  const std::string_view first4 = std::string_view(g.cmdAnswer).substr(0, 4);
  for (const CommandWord& cw : kCommandWords) {
    if (cw.word != first4) continue;
    if (perform(cw.command, g, console, record)) console.printText(kOk);
    return;
  }
}

}  // namespace zarn
