// SPDX-License-Identifier: GPL-3.0-or-later
// Program start and the set-up of every game, up to READY TO START.
#include "commands/board_setup.hpp"
#include "commands/prompt_commands.hpp"
#include "computer/opening_book.hpp"
#include "console/fields.hpp"
#include "console/instructions.hpp"
#include "game/session.hpp"
#include "rules/board.hpp"

namespace zarn {
namespace {

constexpr std::string_view kTitle = "**********     ZARN BACKGAMMON 2.1     **********";
constexpr std::string_view kNotice1 = "A GAME OF BACKGAMMON FOR ONE OR TWO PLAYERS AT THE CONSOLE.";
constexpr std::string_view kNotice2 = "TYPE YOUR ANSWERS AND PRESS RETURN.";
constexpr int kNotice2Column = 15;

void emptyLines(Console& console, int n) {
  for (int i = 0; i < n; ++i) console.endLine();
}

std::string askYesNo(Console& console, std::string_view prompt) {
  return judged(console.askText(prompt));
}

}  // namespace

void showTitle(Session& s) {
  Console& c = s.console;
  emptyLines(c, 6);
  c.printText(kTitle);
  emptyLines(c, 3);
  c.printText(kNotice1);
  c.endLine();
  c.tabTo(kNotice2Column);
  c.printText(kNotice2);
  emptyLines(c, 3);
}

void offerInstructions(Session& s) {
  s.g.answer = askYesNo(s.console, "DO YOU WANT INSTRUCTIONS (YES OR NO)? ");
  while (beginsWith(s.g.answer, 'Y')) s.g.answer = showInstructions(s.console);
}

void resetForNewGame(Session& s) {
  GameState& g = s.g;
  g.cubeOwner = 0;
  g.autoPlay = 1;
  g.cubeValue = 1;
  g.oOff = 0;
  g.xOff = 0;
  g.turnNumber = 0;
  g.resigned = 0;
  g.bookToggle = 0;
  g.board = kStartingPosition;
  g.openingBook = kOpeningBook;
  s.record.createRecord();
}

void askSetupQuestions(Session& s) {
  GameState& g = s.g;
  Console& c = s.console;
  c.askNumber("ENTER ANY RANDOM NUMBER? ");
  s.dice.seedRandom(c.keyWaitCount);
  s.dice.nextRandom();
  g.nameO = toUpper(c.askText("WHAT'S YOUR NAME? "));
  g.vsComputer = 0;
  g.answer = askYesNo(c, "WANT TO PLAY AGAINST THE COMPUTER (YES OR NO)? ");
  if (beginsWith(g.answer, 'Y')) {
    g.nameX = "COMPUTER";
    g.vsComputer = 1;
    askLevel(g, c);
  } else {
    g.nameX = toUpper(c.askText("WHAT'S YOUR OPPONENT'S NAME? "));
  }
  g.answer = askYesNo(c, "WANT COMPUTER TO SET UP BOARD (YES OR NO)? ");
  if (!beginsWith(g.answer, 'Y')) setupBoard(g, c);
  g.answer = askYesNo(c, "WANT COMPUTER TO TOSS DICE (YES OR NO)? ");
  g.diceMode = beginsWith(g.answer, 'N') ? -1 : 1;
  c.printText(g.nameO + " IS THE O'S AND " + g.nameX + " IS THE X'S.");
  c.endLine();
  if (g.diceMode == 1) {
    rollOff(s);
  } else {
    g.answer = askYesNo(c, "WHO GOES FIRST (O'S OR X'S)? ");
    g.sideToMove = beginsWith(g.answer, 'O') ? kO : kX;
  }
}

void rollOff(Session& s) {
  GameState& g = s.g;
  Console& c = s.console;
  c.printText("LET'S HAVE A ROLL-OFF TO SEE WHO GOES FIRST!");
  c.endLine();
  for (;;) {
    g.die1 = s.dice.rollDie();
    g.die2 = s.dice.rollDie();
    c.printText(g.nameO);
    c.printText("'S ROLL IS ");
    c.printNumber2(g.die1);
    c.printText(".  ");
    c.printText(g.nameX);
    c.printText("'S ROLL IS ");
    c.printNumber2(g.die2);
    c.printText(".");
    c.endLine();
    if (g.die1 != g.die2) break;
    c.printText("IT'S A TIE.  LET'S TRY AGAIN!");
    c.endLine();
  }
  g.sideToMove = g.die1 > g.die2 ? kO : kX;
  c.printText((g.sideToMove == kO ? g.nameO : g.nameX) + " WILL GO FIRST! ");
  c.endLine();
  g.answer.assign(1, 'Y');  // the roll-off dice are the first turn's roll
}

void readyToStart(Session& s) {
  GameState& g = s.g;
  do {
    g.cmdAnswer = commandForm(s.console.askText("READY TO START (YES OR NO)? "));
    dispatchCommand(g, s.console, s.record);
  } while (!beginsWith(g.cmdAnswer, 'Y'));
}

}  // namespace zarn
