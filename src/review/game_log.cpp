// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/game_log.hpp"

#include "rules/moves.hpp"

namespace zarn {

// Builds the account of each game by appending events to the last entry of games_, starting an
// empty entry if an event comes before any game began. A turn is filled in stages: turnBegins
// appends it and sets turnOpen_, movePlayed and turnBlocked change it in place through openTurn,
// and turnEnds stores its final position and marks it finished. Cube, quit and result calls close
// the turn too, but leave its finished flag as it was.
GameAccount& GameLog::current() {
  if (games_.empty()) games_.emplace_back();
  return games_.back();
}

TurnPlayed* GameLog::openTurn() {
  if (!turnOpen_) return nullptr;
  // Null when the last event is not a turn. The pointer holds only until the next event is
  // appended, which may move the vector's storage.
  return std::get_if<TurnPlayed>(&current().events.back());
}

void GameLog::gameBegins(const GameState& g) {
  GameAccount& game = games_.emplace_back();
  game.nameO = g.players.nameO;
  game.nameX = g.players.nameX;
  game.opponent = g.players.opponent;
  game.start = g.position;
  turnOpen_ = false;
}

void GameLog::positionEdited(EditKind kind, const GameState& g) {
  current().events.emplace_back(PositionEdited{kind, g.position, g.turn.sideToMove, g.cube});
}

void GameLog::turnBegins(const GameState& g, DiceOrigin origin) {
  const Turn& t = g.turn;
  TurnPlayed turn;
  turn.side = t.sideToMove;
  turn.die1 = t.die1;
  turn.die2 = t.die2;
  turn.origin = origin;
  // The position before the moves, until turnEnds replaces it.
  turn.after = g.position;
  current().events.emplace_back(std::move(turn));
  turnOpen_ = true;
}

void GameLog::movePlayed(const Position& before, const Turn& t, const Move& move, bool turned) {
  TurnPlayed* turn = openTurn();
  if (turn == nullptr) return;
  const bool hit = hits(before, t.mover, move);
  // The computer plays O's turn as X on the turned board: its numbers are O's turned.
  if (turned) {
    // A move from 1 to 7 on the turned board is stored as O's 24 to 18, and the bar 0 as 25.
    turn->moves.push_back({25 - move.from, 25 - move.to, hit});
  } else {
    turn->moves.push_back({move.from, move.to, hit});
  }
}

void GameLog::turnBlocked(int step) {
  if (TurnPlayed* turn = openTurn())
    turn->blocked = step == 0 ? Blocked::FromStart : Blocked::PartWay;
}

void GameLog::turnEnds(const Position& after) {
  if (TurnPlayed* turn = openTurn()) {
    turn->after = after;
    turn->finished = true;
  }
  turnOpen_ = false;
}

void GameLog::cubeActed(Side side, CubeAction action, double value) {
  turnOpen_ = false;
  current().events.emplace_back(CubeActed{side, action, value});
}

void GameLog::quitted(Side side) {
  turnOpen_ = false;
  current().events.emplace_back(Quitted{side});
}

void GameLog::commandPerformed(const CommandOutcome& done, const GameState& g, double cubeBefore) {
  if (done.edited) positionEdited(*done.edited, g);
  if (done.doubleTaken) {
    cubeActed(Side::O, CubeAction::Doubles, g.cube.value);
    cubeActed(Side::X, CubeAction::Takes, g.cube.value);
  }
  if (done.resigned) {
    // A refused double is recorded from the value before it: with the cube at 2, both events carry
    // 4.
    cubeActed(Side::O, CubeAction::Doubles, 2 * cubeBefore);
    cubeActed(Side::X, CubeAction::GivesUp, 2 * cubeBefore);
  }
}

void GameLog::gameEnds(const GameResult& result) {
  turnOpen_ = false;
  current().result = result;
}

}  // namespace zarn
