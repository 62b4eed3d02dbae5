// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/export_mat.hpp"

#include <cstdio>
#include <vector>

#include "review/export_common.hpp"
#include "review/position_id.hpp"
#include "rules/board.hpp"

namespace zarn {
namespace {

// A column is this wide; a longer entry keeps two blanks before the right column, by which
// gnubg tells the columns apart.
constexpr std::size_t kColumnWidth = 28;
// gnubg reads at most this much of a name.
constexpr std::size_t kLongestName = 31;

// An entry of a column: a side's roll and move or its cube action.
struct Entry {
  Side side = Side::O;
  std::string text;
};

struct Row {
  std::string left, right;
  bool numbered = true;
};

// A side's point in its own numbering, as .mat writes it: bar 25, off 0.
std::string ownPointText(Side side, int point) {
  return std::to_string(truePoint(side, point));
}

std::string turnText(const TurnPlayed& turn) {
  std::string text = std::to_string(turn.die1) + std::to_string(turn.die2) + ":";
  for (const PlayedMove& m : turn.moves) {
    text += ' ' + ownPointText(turn.side, m.from) + '/' + ownPointText(turn.side, m.to);
    if (m.hit) text += '*';
  }
  return text;
}

std::string cubeText(const CubeActed& c) {
  switch (c.action) {
    case CubeAction::Doubles:
      return " Doubles => " + std::to_string(static_cast<long long>(c.value));
    case CubeAction::Takes:
      return " Takes";
    case CubeAction::Declines:
    case CubeAction::GivesUp:
      return " Drops";
  }
  return "";
}

// O's entries stand in the left column and X's in the right, as the turns go: an entry of O
// begins a row after anything in the row, one of X after another entry of X.
std::vector<Row> rowsOf(const std::vector<Entry>& entries) {
  std::vector<Row> rows;
  bool leftUsed = true, rightUsed = true;
  for (const Entry& e : entries) {
    const bool left = e.side == Side::O;
    if (rightUsed || (left && leftUsed)) {
      rows.emplace_back();
      leftUsed = rightUsed = false;
    }
    if (left) {
      rows.back().left = e.text;
      leftUsed = true;
    } else {
      rows.back().right = e.text;
      rightUsed = true;
    }
  }
  return rows;
}

std::string padded(const std::string& text) {
  const std::size_t width = std::max(kColumnWidth, text.size() + 2);
  return text + std::string(width - text.size(), ' ');
}

std::string rowLine(int number, const Row& row) {
  char label[16];
  std::snprintf(label, sizeof label, "%3d) ", number);
  std::string line = row.numbered ? label : "     ";
  if (row.right.empty()) return line + row.left;
  return line + padded(row.left) + row.right;
}

// The winner's entry, as gnubg writes it: beside the last entry when the winner's column of
// its row is free, else on a line of its own without a number.
void addWins(std::vector<Row>& rows, const GameResult& r) {
  const std::string wins = " Wins " + pointsWord(static_cast<long long>(r.points));
  if (r.winner == Side::X && !rows.empty() && rows.back().right.empty()) {
    rows.back().right = wins;
    return;
  }
  Row row;
  row.numbered = false;
  (r.winner == Side::O ? row.left : row.right) = wins;
  rows.push_back(row);
}

std::string nameField(const std::string& name, long long score) {
  return name + " : " + std::to_string(score);
}

std::string gameText(const GameAccount& game, int number, long long scoreO, long long scoreX) {
  std::vector<Entry> entries;
  for (const GameEvent& event : game.events) {
    if (const auto* turn = std::get_if<TurnPlayed>(&event)) {
      if (turn->finished) entries.push_back({turn->side, turnText(*turn)});
    } else if (const auto* cube = std::get_if<CubeActed>(&event))
      entries.push_back({cube->side, cubeText(*cube)});
  }
  std::string text = " Game " + std::to_string(number) + "\n " +
                     padded(nameField(game.nameO, scoreO)) + "  " + nameField(game.nameX, scoreX) +
                     "\n";
  std::vector<Row> rows = rowsOf(entries);
  if (game.result) addWins(rows, *game.result);
  for (std::size_t i = 0; i < rows.size(); ++i)
    text += rowLine(static_cast<int>(i) + 1, rows[i]) + "\n";
  return text + "\n";
}

bool samePosition(const Position& a, const Position& b) {
  return a.board == b.board && a.oOff == b.oOff && a.xOff == b.xOff;
}

std::optional<std::string> whyNotInMat(const GameAccount& game, int number) {
  const std::string heading =
      "Game " + std::to_string(number) + " cannot be written to a .mat file: ";
  for (const std::string* name : {&game.nameO, &game.nameX}) {
    if (name->find(':') != std::string::npos)
      return heading + "the name " + *name + " holds a ':', which ends a name there.";
    if (name->size() > kLongestName)
      return heading + "the name " + *name + " is longer than the 31 characters gnubg reads.";
  }
  for (const GameEvent& event : game.events)
    if (std::holds_alternative<PositionEdited>(event))
      return heading + "its position was edited, and the format holds only play from the start.";
  Position standard;
  standard.board = kStartingPosition;
  if (!samePosition(game.start, standard))
    return heading +
           "it begins from another position than the start, which the format cannot hold.";
  return std::nullopt;
}

}  // namespace

std::optional<std::string> matOf(std::span<const GameAccount> games, std::string& whyNot) {
  if (auto why = whyGnubgCannotHold(games)) {
    whyNot = *why;
    return std::nullopt;
  }
  for (std::size_t i = 0; i < games.size(); ++i) {
    if (auto why = whyNotInMat(games[i], static_cast<int>(i) + 1)) {
      whyNot = *why;
      return std::nullopt;
    }
  }
  std::string text = " 0 point match\n\n";
  long long scoreO = 0, scoreX = 0;
  for (std::size_t i = 0; i < games.size(); ++i) {
    text += gameText(games[i], static_cast<int>(i) + 1, scoreO, scoreX);
    if (const auto& r = games[i].result)
      (r->winner == Side::O ? scoreO : scoreX) += static_cast<long long>(r->points);
  }
  return text;
}

}  // namespace zarn
