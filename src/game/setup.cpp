// SPDX-License-Identifier: GPL-3.0-or-later
// Program start and the set-up of every game, up to READY TO START.
#include "game/setup.hpp"

#include "commands/board_setup.hpp"
#include "commands/prompt_commands.hpp"
#include "console/instructions.hpp"
#include "rules/board.hpp"
#include "text/fields.hpp"

namespace zarn {
namespace {

// Asks the questions that come before a game and leaves the answers in the Session, where the
// turns find them. resetForNewGame has to run before askSetupQuestions, which may edit the
// starting position laid down there. askSetupQuestions settles names, level and dice mode, then
// either calls rollOff or asks who goes first; both ways set the side to move and rollOffDice.
// readyToStart then performs typed commands, which may still change that state, until an answer
// begins with Y.
constexpr std::string_view kTitle = "**********     ZARN BACKGAMMON 2.1     **********";
constexpr std::string_view kNotice1 = "A GAME OF BACKGAMMON FOR ONE OR TWO PLAYERS AT THE CONSOLE.";
constexpr std::string_view kNotice2 = "TYPE YOUR ANSWERS AND PRESS RETURN.";
constexpr int kNotice2Column = 15;

void emptyLines(Console& console, int n) {
  for (int i = 0; i < n; ++i) console.endLine();
}

bool answeredYes(Console& console, std::string_view prompt) {
  return beginsWith(judged(console.askText(prompt)), 'Y');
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
  if (!answeredYes(s.console, "DO YOU WANT INSTRUCTIONS (YES OR NO)? ")) return;
  // showInstructions returns an answer of its own, so the text is shown again as long as that
  // begins with Y; all the work is in the condition.
  while (beginsWith(showInstructions(s.console), 'Y')) {
  }
}

// Names, level and dice mode are left as they were, since askSetupQuestions sets them, the level
// only for a game against the computer.
void resetForNewGame(Session& s) {
  GameState& g = s.g;
  g.cube = Cube{};
  g.modes.autoPlay = AutoPlay::Off;
  g.position = Position{kStartingPosition, 0, 0};
  g.turn.number = 0;
  g.turn.bookSmallNext = false;
  s.rollOffDice = RollOffDice{};
  s.record.createRecord();
}

void askSetupQuestions(Session& s) {
  GameState& g = s.g;
  Console& c = s.console;
  // The number typed is thrown away: the seed is keyWaitCount, read once this answer is in.
  c.askNumber("ENTER ANY RANDOM NUMBER? ");
  s.dice.seedRandom(c.keyWaitCount);
  s.dice.nextRandom();
  g.players.nameO = toUpper(c.askText("WHAT'S YOUR NAME? "));
  g.players.opponent = Opponent::Person;
  if (answeredYes(c, "WANT TO PLAY AGAINST THE COMPUTER (YES OR NO)? ")) {
    g.players.nameX = "COMPUTER";
    g.players.opponent = Opponent::Computer;
    g.modes.level = askLevel(c);
  } else {
    g.players.nameX = toUpper(c.askText("WHAT'S YOUR OPPONENT'S NAME? "));
  }
  // Logged once both names are known and before any board edit, so that an edited opening follows
  // the game's beginning in the log.
  if (s.log) s.log->gameBegins(g);
  if (!answeredYes(c, "WANT COMPUTER TO SET UP BOARD (YES OR NO)? ")) {
    setupBoard(g.position, c);
    if (s.log) s.log->positionEdited(EditKind::OpeningSetup, g);
  }
  const std::string toss = judged(c.askText("WANT COMPUTER TO TOSS DICE (YES OR NO)? "));
  // Only an answer beginning with N chooses typed dice; an empty one means tossed.
  g.modes.dice = beginsWith(toss, 'N') ? DiceMode::Typed : DiceMode::Tossed;
  c.printText(g.players.nameO + " IS THE O'S AND " + g.players.nameX + " IS THE X'S.");
  c.endLine();
  if (g.modes.dice == DiceMode::Tossed) {
    rollOff(s);
  } else {
    const std::string first = judged(c.askText("WHO GOES FIRST (O'S OR X'S)? "));
    g.turn.sideToMove = beginsWith(first, 'O') ? Side::O : Side::X;
    s.rollOffDice.stand = beginsWith(first, 'Y');
  }
}

void rollOff(Session& s) {
  Turn& t = s.g.turn;
  const Players& p = s.g.players;
  Console& c = s.console;
  c.printText("LET'S HAVE A ROLL-OFF TO SEE WHO GOES FIRST!");
  c.endLine();
  for (;;) {
    // The first die is O's and the second X's: 4 and 6 let X begin, 4 and 4 are rolled again. Both
    // stay in the turn, since the first turn may be played with them.
    t.die1 = s.dice.rollDie();
    t.die2 = s.dice.rollDie();
    c.printText(p.nameO);
    c.printText("'S ROLL IS ");
    c.printNumber2(t.die1);
    c.printText(".  ");
    c.printText(p.nameX);
    c.printText("'S ROLL IS ");
    c.printNumber2(t.die2);
    c.printText(".");
    c.endLine();
    if (t.die1 != t.die2) break;
    c.printText("IT'S A TIE.  LET'S TRY AGAIN!");
    c.endLine();
  }
  t.sideToMove = t.die1 > t.die2 ? Side::O : Side::X;
  c.printText(p.nameOf(t.sideToMove) + " WILL GO FIRST! ");
  c.endLine();
  s.rollOffDice = RollOffDice{true, true};
}

bool readyToStart(Session& s) {
  bool gaveUp = false;
  for (;;) {
    const std::string answer = commandForm(s.console.askText("READY TO START (YES OR NO)? "));
    // Taken before the command runs, as the command may change the cube and the log needs the old
    // value.
    const double cubeBefore = s.g.cube.value;
    const CommandOutcome done =
        dispatchCommand(answer, s.g, s.console, s.record, s.saved, s.files.diskSave, s.boards);
    if (s.log) s.log->commandPerformed(done, s.g, cubeBefore);
    // Once set it stays set, whatever commands follow before the Y.
    gaveUp = gaveUp || done.resigned;
    if (done.lastAnswerYes) s.rollOffDice.stand = *done.lastAnswerYes;
    if (beginsWith(answer, 'Y')) return gaveUp;
  }
}

}  // namespace zarn
