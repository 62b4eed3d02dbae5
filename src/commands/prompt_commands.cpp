// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/prompt_commands.hpp"

#include <array>
#include <string>

#include "commands/board_setup.hpp"
#include "commands/disk_save.hpp"
#include "commands/recap.hpp"
#include "dialogue/board_picture.hpp"
#include "dialogue/double_question.hpp"
#include "rules/board.hpp"
#include "rules/vocabulary.hpp"
#include "text/fields.hpp"

namespace zarn {
namespace {

// Recognises a command word typed at a prompt, carries it out on the game state and reports what
// it leaves behind. dispatchCommand looks up the first four characters in the word table, perform
// does the work through the board, disk, recap and doubling code, and small helpers build the
// outcome. Two results travel separately: the ok flag in Done decides whether the dispatcher
// prints the confirmation, and the outcome goes back to the question. The in-memory snapshot
// belongs to the caller, so it lasts between calls.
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

AutoPlay toggled(AutoPlay a) {
  return a == AutoPlay::On ? AutoPlay::Off : AutoPlay::On;
}

DiceMode toggled(DiceMode d) {
  return d == DiceMode::Typed ? DiceMode::Tossed : DiceMode::Typed;
}

// What a command leaves for the question that took it, and for the game's account.
CommandOutcome edited(EditKind kind) {
  CommandOutcome done;
  done.edited = kind;
  return done;
}

CommandOutcome setUp() {
  CommandOutcome done = edited(EditKind::Setu);
  done.lastAnswerYes = true;  // the set-up dialogue ends on a yes
  return done;
}

CommandOutcome answered(bool yes) {
  CommandOutcome done;
  done.lastAnswerYes = yes;
  return done;
}

CommandOutcome doubleTaken() {
  CommandOutcome done;
  done.doubleTaken = true;
  return done;
}

CommandOutcome resigned() {
  CommandOutcome done;
  done.resigned = true;
  return done;
}

// What the command did: whether "OK!  " follows it, and what it leaves for the question.
struct Done {
  bool ok = false;
  CommandOutcome outcome;
};

// The outcome's edited field is set by the commands that alter the board or the turn, not by those
// that only change a mode.
Done perform(Command command, GameState& g, Console& console, RecordFile& record,
             std::optional<Snapshot>& saved, const std::string& diskSavePath,
             BoardObserver* boards) {
  switch (command) {
    case Command::Redraw:
      showBoard(g, console, DiceRow::Empty, boards);
      console.endLine();
      return {};
    case Command::Auto:
      g.modes.autoPlay = toggled(g.modes.autoPlay);
      return {true, {}};
    case Command::Swit:
      turnBoard(g.position);
      return {true, edited(EditKind::Swit)};
    case Command::Save:
      saved = snapshotOf(g);
      return {true, {}};
    case Command::Load:
      // Without an earlier SAVE the state stays as it is and nothing is confirmed.
      if (!saved) return {};
      restoreSnapshot(g, *saved);
      return {true, edited(EditKind::Load)};
    case Command::Svdk:
      return {saveToDisk(g, diskSavePath), {}};
    case Command::Lddk: {
      const bool loaded = loadFromDisk(g, diskSavePath);
      // A refused file gives neither a confirmation nor an edit, since loadFromDisk then leaves
      // the state as it was.
      return {loaded, loaded ? edited(EditKind::Lddk) : CommandOutcome{}};
    }
    case Command::List: {
      const bool yes = beginsWith(showRecap(console, record), 'Y');
      // showRecap has already printed the confirmation, so true here would print it twice.
      return {false, answered(yes)};
    }
    case Command::Setu:
      setupBoard(g.position, console);
      return {true, setUp()};
    case Command::Dice:
      g.modes.dice = toggled(g.modes.dice);
      return {true, {}};
    case Command::Turn:
      g.turn.sideToMove = otherSide(g.turn.sideToMove);
      return {true, edited(EditKind::Turn)};
    case Command::Leve:
      g.modes.level = askLevel(console);
      return {true, {}};
    case Command::Doub:
      switch (considerDouble(g, console)) {
        case DoubleAnswer::Accepted:
          // The text is made after considerDouble has run, so it is built from the state that call
          // leaves. writeRecord does nothing when the record is not open.
          record.writeRecord(doublingRecordText(g));
          return {false, doubleTaken()};
        case DoubleAnswer::GivesUp:
          return {false, resigned()};
        default:
          return {};
      }
  }
  return {};
}

}  // namespace

Level askLevel(Console& console) {
  double level = 0;
  // The answer is compared as a double, so 1.5 matches neither level and the question is asked
  // again.
  do {
    level = console.askNumber("DIFFICULTY LEVEL (1 OR 2)? ");
  } while (level != 1 && level != 2);
  return level == 1 ? Level::One : Level::Two;
}

CommandOutcome dispatchCommand(std::string_view answer, GameState& g, Console& console,
                               RecordFile& record, std::optional<Snapshot>& saved,
                               const std::string& diskSavePath, BoardObserver* boards) {
  // A shorter answer cannot match, so 99 must come padded with two spaces, while AUTOMATIC is cut
  // to AUTO and matches.
  const std::string_view first4 = answer.substr(0, 4);
  for (const CommandWord& cw : kCommandWords) {
    if (cw.word != first4) continue;
    const Done done = perform(cw.command, g, console, record, saved, diskSavePath, boards);
    if (done.ok) console.printText(kOk);
    return done.outcome;
  }
  // An answer that is no command gives the same empty outcome as a command that leaves nothing,
  // such as 99; the result alone does not tell them apart.
  return {};
}

}  // namespace zarn
