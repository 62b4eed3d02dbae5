// SPDX-License-Identifier: GPL-3.0-or-later
// The turns of a game: dice, the board picture, one single-die move per step, the end of
// the turn with the computer's double offer, and the CONTINUE question.
#include <optional>
#include <utility>

#include "commands/prompt_commands.hpp"
#include "computer/doubling_cube.hpp"
#include "computer/move_scoring.hpp"
#include "computer/opening_book.hpp"
#include "console/board_display.hpp"
#include "console/fields.hpp"
#include "game/session.hpp"
#include "rules/board.hpp"
#include "rules/move_entry.hpp"
#include "rules/move_generation.hpp"

namespace zarn {
namespace {

constexpr int kStepColumn = 33;
constexpr int kAllOff = 15;

// Dice, the picture, the AUTO frame and the die slots. True when the board was turned for
// the computer to play O in X's frame.
bool beginTurn(Session& s, bool keepDice) {
  GameState& g = s.g;
  if (!keepDice && g.diceMode == 1) {
    g.die1 = s.dice.rollDie();
    g.die2 = s.dice.rollDie();
  }
  if (g.die1 <= g.die2) std::swap(g.die1, g.die2);
  g.moverName = g.sideToMove == kX ? g.nameX : g.nameO;
  g.moverSign = g.sideToMove;
  g.displayMode = 0;
  showBoard(g, s.console);
  const bool turned = g.autoPlay == -1 && g.moverSign == kO;
  if (turned) {
    turnBoard(g);
    g.moverSign = kX;
  }
  fillDieSlots(g);
  return turned;
}

bool personTypesMove(const GameState& g) {
  return g.autoPlay == 1 && (g.vsComputer == 0 || g.sideToMove == kO);
}

// The entry number of this step's move, typed or chosen.
int chooseMover(Session& s) {
  GameState& g = s.g;
  if (personTypesMove(g)) return askMove(g, s.console);
  if (g.turnNumber == 1) {
    bookMove(g);
  } else {
    scoredMove(g);
  }
  return announceMove(g, s.console);
}

// The die steps of one turn; true when fifteen men of a side are off.
bool playSteps(Session& s) {
  GameState& g = s.g;
  for (g.step = 1; g.step <= g.diceCount; ++g.step) {
    generateMoves(g);
    s.console.tabTo(kStepColumn);
    if (g.moveCount == 0) {
      s.console.printText("ALL LEGAL MOVES NOW BLOCKED");
      s.console.endLine();
      s.record.writeRecord(leftOf(g.moverName, 2) + "-BLKD");
      return false;
    }
    const int entry = chooseMover(s);
    applyMove(g, g.moveList[entry]);
    s.record.writeRecord(moveRecordText(g));
    if (g.oOff == kAllOff || g.xOff == kAllOff) return true;
  }
  return false;
}

// The frame turned back and the computer's double offer; an ending when the person declines.
std::optional<Ending> endTurn(Session& s, bool turned) {
  GameState& g = s.g;
  if (turned) turnBoard(g);
  if (g.vsComputer == 1 && g.sideToMove == kO && g.cubeOwner != 1) {
    const OfferResult offer = offerDouble(g, s.console);
    if (offer == OfferResult::Declined) return Ending::Declined;
    if (offer == OfferResult::Accepted) s.record.writeRecord(doublingRecordText(g));
  }
  return std::nullopt;
}

// The CONTINUE question; an ending, or nothing when the next turn is to be played.
std::optional<Ending> askContinue(Session& s) {
  GameState& g = s.g;
  Console& c = s.console;
  std::string promptName = g.sideToMove == kX ? g.nameO : g.nameX;
  if (g.vsComputer == 1) promptName = g.nameO;
  for (;;) {
    c.printText(promptName);
    g.cmdAnswer = commandForm(c.askText(", WANT TO CONTINUE (YES OR NO)? "));
    dispatchCommand(g, c, s.record);
    if (g.resigned == 1) return Ending::GaveUp;
    if (beginsWith(g.cmdAnswer, 'Y')) {
      g.turnNumber += 0.5;
      g.sideToMove = -g.sideToMove;
      return std::nullopt;
    }
    if (beginsWith(g.cmdAnswer, 'N')) {
      g.winnerName = g.vsComputer == 1 ? g.nameX : g.moverName;
      c.endLine();
      c.printText("QUITTING, " + promptName + "?");
      c.endLine();
      return Ending::Quit;
    }
  }
}

}  // namespace

Ending playTurns(Session& s) {
  GameState& g = s.g;
  g.turnNumber = 1;
  bool keepDice = beginsWith(g.answer, 'Y');
  for (;;) {
    const bool turned = beginTurn(s, keepDice);
    keepDice = false;
    if (playSteps(s)) {
      g.winnerName = g.moverName;
      return Ending::FifteenOff;
    }
    if (std::optional<Ending> end = endTurn(s, turned)) return *end;
    if (std::optional<Ending> end = askContinue(s)) return *end;
  }
}

}  // namespace zarn
