// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/export_sgf.hpp"

#include "review/export_common.hpp"
#include "rules/board.hpp"

namespace zarn {
namespace {

// gnubg's colours: player 0 (O) is White.
char colour(Side side) {
  return side == Side::O ? 'W' : 'B';
}

// A property value with ']' and '\' escaped.
std::string value(const std::string& text) {
  std::string escaped = "[";
  for (const char c : text) {
    if (c == ']' || c == '\\') escaped += '\\';
    escaped += c;
  }
  return escaped + ']';
}

// gnubg's letters for a side's points: a..x the board's points 1..24 as they stand for both
// sides, y the side's bar, z off.
char pointLetter(Side side, int point) {
  const int bar = side == Side::X ? 0 : 25;
  if (point == bar) return 'y';
  if (point == 25 - bar) return 'z';
  return static_cast<char>('a' + point - 1);
}

std::string moveNode(const TurnPlayed& turn, const Position& before) {
  std::string move = std::to_string(turn.die1) + std::to_string(turn.die2);
  for (const PlayedMove& m : turn.moves) {
    move += pointLetter(turn.side, m.from);
    move += pointLetter(turn.side, m.to);
  }
  std::string node(1, ';');
  node += colour(turn.side);
  node += value(move);
  if (const auto beyond = beyondUsualRules(before, turn)) {
    node += 'C';
    node += value(*beyond);
  }
  node += '\n';
  return node;
}

std::string cubeNode(const CubeActed& c) {
  static constexpr const char* kWords[] = {"double", "take", "drop", "drop"};
  const Side actor = c.side;
  return std::string(";") + colour(actor) + "[" + kWords[static_cast<int>(c.action)] + "]\n";
}

// One value per man: a man of side `side` on every point it holds, its bar as y.
std::string menValues(const Position& p, Side side) {
  std::string values;
  for (int point = 0; point <= 25; ++point) {
    const int men = p.board[static_cast<std::size_t>(point)] * signOf(side);
    const bool ownBar = point == (side == Side::X ? 0 : 25);
    if (men <= 0 || (!ownBar && (point == 0 || point == 25))) continue;
    for (int n = 0; n < men; ++n) values += std::string("[") + pointLetter(side, point) + "]";
  }
  return values;
}

char ownerLetter(CubeOwner owner) {
  return owner == CubeOwner::O ? 'w' : owner == CubeOwner::X ? 'b' : 'c';
}

// The board cleared and set, the side to roll, then the cube as gnubg writes them: each in a
// node of its own.
std::string setUpNodes(const Position& p, Side onRoll, const Cube& cube) {
  std::string nodes = std::string(";PL[") + colour(onRoll) + "]AE[a:y]";
  const std::string white = menValues(p, Side::O);
  const std::string black = menValues(p, Side::X);
  if (!white.empty()) nodes += "AW" + white;
  if (!black.empty()) nodes += "AB" + black;
  nodes += "\n;CV[" + std::to_string(static_cast<long long>(cube.value)) + "]\n";
  return nodes + ";CP[" + ownerLetter(cube.owner) + "]\n";
}

// The side that rolls next after event `i`: the next turn's, else the other side of the last.
Side nextToRoll(const GameAccount& game, std::size_t i, Side otherwise) {
  for (std::size_t j = i + 1; j < game.events.size(); ++j)
    if (const auto* t = std::get_if<TurnPlayed>(&game.events[j])) return t->side;
  return otherwise;
}

bool samePosition(const Position& a, const Position& b) {
  return a.board == b.board && a.oOff == b.oOff && a.xOff == b.xOff;
}

std::string resultValue(const GameResult& r) {
  std::string text =
      std::string(1, colour(r.winner)) + "+" + std::to_string(static_cast<long long>(r.points));
  if (r.how == ResultKind::Quit) text += 'R';
  return "RE[" + text + "]";
}

std::string rootNode(const GameAccount& game, int index, long long scoreO, long long scoreX) {
  std::string node =
      "(;FF[4]GM[6]CA[UTF-8]AP[ZARN BACKGAMMON]MI[length:0][game:" + std::to_string(index) +
      "][ws:" + std::to_string(scoreO) + "][bs:" + std::to_string(scoreX) + "]PW" +
      value(game.nameO) + "PB" + value(game.nameX);
  if (game.result) node += resultValue(*game.result);
  return node + "\n";
}

std::string gameTree(const GameAccount& game, int index, long long scoreO, long long scoreX) {
  std::string tree = rootNode(game, index, scoreO, scoreX);
  Position now = game.start;
  const bool editedFirst =
      !game.events.empty() && std::holds_alternative<PositionEdited>(game.events.front());
  Position standard;
  standard.board = kStartingPosition;
  if (!editedFirst && !samePosition(now, standard))
    tree += setUpNodes(now, nextToRoll(game, 0, Side::X), Cube{});
  for (std::size_t i = 0; i < game.events.size(); ++i) {
    const GameEvent& event = game.events[i];
    if (const auto* turn = std::get_if<TurnPlayed>(&event)) {
      if (!turn->finished) break;  // the run stopped in it: not played out
      tree += moveNode(*turn, now);
      now = turn->after;
    } else if (const auto* cube = std::get_if<CubeActed>(&event)) {
      tree += cubeNode(*cube);
    } else if (const auto* edit = std::get_if<PositionEdited>(&event)) {
      now = edit->after;
      tree += setUpNodes(now, nextToRoll(game, i, otherSide(edit->sideToMove)), edit->cube);
    }
  }
  return tree + ")\n";
}

}  // namespace

std::optional<std::string> sgfOf(std::span<const GameAccount> games, std::string& whyNot) {
  if (auto why = whyGnubgCannotHold(games)) {
    whyNot = *why;
    return std::nullopt;
  }
  std::string text;
  long long scoreO = 0, scoreX = 0;
  for (std::size_t i = 0; i < games.size(); ++i) {
    text += gameTree(games[i], static_cast<int>(i), scoreO, scoreX);
    if (const auto& r = games[i].result)
      (r->winner == Side::O ? scoreO : scoreX) += static_cast<long long>(r->points);
  }
  return text;
}

}  // namespace zarn
