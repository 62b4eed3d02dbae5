// SPDX-License-Identifier: GPL-3.0-or-later
// The end of a game: the gammon test, the win line, the result record, the recap offer
// and the AGAIN question.
#include "game/game_end.hpp"

#include "commands/recap.hpp"
#include "text/fields.hpp"
#include "text/number_format.hpp"

namespace zarn {
namespace {

// Run in the frame of the last move: the loser with no man off loses double, or triple with
// a man still on his bar or in the winner's home board.
ResultKind bearOffFinish(Session& s) {
  Position& p = s.g.position;
  Console& c = s.console;
  const bool xMoved = s.g.turn.mover == Side::X;
  const int loserOff = xMoved ? p.oOff : p.xOff;
  if (loserOff == 0) {
    const int first = xMoved ? 19 : 0;
    int sum = 0;
    for (int i = first; i < first + 7; ++i) sum += p.board[i];
    c.endLine();
    if (sum != 0) {
      c.printText("IT'S A BACKGAMMON!");
      s.g.cube.value *= 3;
      c.endLine();
      return ResultKind::Backgammon;
    }
    c.printText("IT'S A GAMMON!");
    s.g.cube.value *= 2;
    c.endLine();
    return ResultKind::Gammon;
  }
  if (!(p.oOff > 7 && p.xOff > 7)) {
    c.endLine();
    c.printText(p.oOff < 3 || p.xOff < 3 ? "ALMOST SHUTOUT! " : "NOT EVEN CLOSE!");
    c.endLine();
  }
  return ResultKind::Single;
}

void declareWinner(Session& s, const std::string& winner) {
  Console& c = s.console;
  const double points = s.g.cube.value;
  c.endLine();
  c.printText(winner + " WINS");
  c.printNumber(points);
  c.printText("GAME POINT(S)!");
  c.endLine();
  c.endLine();
  s.record.writeRecord(leftOf(winner, 2) + "-WINS " + numberToText(points) + " PTS");
  s.record.closeRecord();
  if (beginsWith(judged(c.askText("WANT A RECAP (YES OR NO)? ")), 'Y')) showRecap(c, s.record);
}

// How the game's points came, for its account.
ResultKind resultOf(Session& s, Ending how) {
  switch (how) {
    case Ending::FifteenOff:
      return bearOffFinish(s);
    case Ending::Declined:
    case Ending::GaveUp:
      return ResultKind::Declined;
    case Ending::Quit:
      return ResultKind::Quit;
  }
  return ResultKind::Single;
}

}  // namespace

bool finishGame(Session& s, const GameEnd& end) {
  const ResultKind how = resultOf(s, end.how);
  if (s.log) s.log->gameEnds({end.winnerSide, end.winner, s.g.cube.value, how});
  declareWinner(s, end.winner);
  const std::string again = judged(s.console.askText("AGAIN (YES OR NO)? "));
  s.console.endLine();
  return !beginsWith(again, 'N');
}

}  // namespace zarn
