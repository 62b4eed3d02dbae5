// SPDX-License-Identifier: GPL-3.0-or-later
// The end of a game: the gammon test, the win line, the result record, the recap offer
// and the AGAIN question.
#include "commands/recap.hpp"
#include "console/fields.hpp"
#include "console/number_format.hpp"
#include "game/session.hpp"

namespace zarn {
namespace {

// Run in the frame of the last move: the loser with no man off loses double, or triple with
// a man still on his bar or in the winner's home board.
void bearOffFinish(Session& s) {
  GameState& g = s.g;
  Console& c = s.console;
  const int loserOff = g.moverSign == kX ? g.oOff : g.xOff;
  if (loserOff == 0) {
    const int first = g.moverSign == kX ? 19 : 0;
    int sum = 0;
    for (int p = first; p < first + 7; ++p) sum += g.board[p];
    c.endLine();
    if (sum != 0) {
      c.printText("IT'S A BACKGAMMON!");
      g.cubeValue *= 3;
    } else {
      c.printText("IT'S A GAMMON!");
      g.cubeValue *= 2;
    }
    c.endLine();
  } else if (!(g.oOff > 7 && g.xOff > 7)) {
    c.endLine();
    c.printText(g.oOff < 3 || g.xOff < 3 ? "ALMOST SHUTOUT! " : "NOT EVEN CLOSE!");
    c.endLine();
  }
}

void declareWinner(Session& s) {
  GameState& g = s.g;
  Console& c = s.console;
  c.endLine();
  c.printText(g.winnerName + " WINS");
  c.printNumber(g.cubeValue);
  c.printText("GAME POINT(S)!");
  c.endLine();
  c.endLine();
  s.record.writeRecord(leftOf(g.winnerName, 2) + "-WINS " + numberToText(g.cubeValue) + " PTS");
  s.record.closeRecord();
  g.answer = judged(c.askText("WANT A RECAP (YES OR NO)? "));
  if (beginsWith(g.answer, 'Y')) showRecap(g, c, s.record);
}

}  // namespace

bool finishGame(Session& s, Ending ending) {
  if (ending == Ending::FifteenOff) bearOffFinish(s);
  declareWinner(s);
  s.g.answer = judged(s.console.askText("AGAIN (YES OR NO)? "));
  s.console.endLine();
  return !beginsWith(s.g.answer, 'N');
}

}  // namespace zarn
