// SPDX-License-Identifier: GPL-3.0-or-later
// The account of each game of a run, as the game flow tells it where each fact is known: the
// players and their sides, the starting position, every turn (its dice and how they came,
// each single-die move in the board's true frame with its hits, a turn blocked), the cube's
// actions, every edit of the position, and the result.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "commands/prompt_commands.hpp"
#include "rules/game_state.hpp"

namespace zarn {

// How a turn's dice came: the roll-off's (a first turn plays them), tossed by the computer,
// or typed by the players.
enum class DiceOrigin { RollOff, Tossed, Typed };

// A single-die move in the board's true frame: X's men move up from its bar (0) to off (25),
// O's down from its bar (25) to off (0).
struct PlayedMove {
  int from = 0;
  int to = 0;
  bool hit = false;
  friend bool operator==(const PlayedMove&, const PlayedMove&) = default;
};

enum class Blocked { No, FromStart, PartWay };

struct TurnPlayed {
  Side side = Side::X;
  int die1 = 0;  // the larger
  int die2 = 0;
  DiceOrigin origin = DiceOrigin::Tossed;
  std::vector<PlayedMove> moves;
  Blocked blocked = Blocked::No;
  Position after;         // in the true frame, at the turn's end
  bool finished = false;  // false for the turn being played when the run stopped
};

enum class CubeAction { Doubles, Takes, Declines, GivesUp };

struct CubeActed {
  Side side = Side::X;  // who doubles, takes, declines or gives up
  CubeAction action = CubeAction::Doubles;
  double value = 1;  // the cube's value after a double offered or taken
};

struct PositionEdited {
  EditKind kind = EditKind::Setu;
  Position after;
  Side sideToMove = Side::X;
  Cube cube;
};

// A player quits at WANT TO CONTINUE.
struct Quitted {
  Side side = Side::O;
};

using GameEvent = std::variant<TurnPlayed, CubeActed, PositionEdited, Quitted>;

enum class ResultKind { Single, Gammon, Backgammon, Declined, Quit };

struct GameResult {
  Side winner = Side::X;
  std::string winnerName;  // as the game announced it
  double points = 1;
  ResultKind how = ResultKind::Single;
};

struct GameAccount {
  std::string nameO;
  std::string nameX;
  Opponent opponent = Opponent::Person;
  Position start;
  std::vector<GameEvent> events;
  std::optional<GameResult> result;  // nothing for a game still being played
};

// Told by the game flow as the run goes; holds the account of every game begun.
class GameLog {
 public:
  void gameBegins(const GameState& g);
  void positionEdited(EditKind kind, const GameState& g);
  // At a turn's start, its dice known and the board not yet turned for AUTO.
  void turnBegins(const GameState& g, DiceOrigin origin);
  // A move about to be played in the board's frame as it stands; `turned`: the board is
  // turned for the computer to play O's turn.
  void movePlayed(const Position& before, const Turn& t, const Move& move, bool turned);
  // No legal move at the turn's step `step` (0 for the first).
  void turnBlocked(int step);
  // At the turn's end, the board in its true frame again.
  void turnEnds(const Position& after);
  void cubeActed(Side side, CubeAction action, double value);
  void quitted(Side side);
  // A command word at a prompt: an edit of the position, or the person's double (DOUB) taken
  // or refused by the computer giving up. cubeBefore: the cube's value before it.
  void commandPerformed(const CommandOutcome& done, const GameState& g, double cubeBefore);
  void gameEnds(const GameResult& result);

  const std::vector<GameAccount>& games() const { return games_; }

 private:
  GameAccount& current();
  TurnPlayed* openTurn();

  std::vector<GameAccount> games_;
  bool turnOpen_ = false;
};

}  // namespace zarn
