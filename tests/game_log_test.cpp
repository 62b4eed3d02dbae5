// SPDX-License-Identifier: GPL-3.0-or-later
// The game's account against what the expected transcripts of the example games show: every
// roll with its side, every move, every blocked turn, the pips after each turn as the next
// board picture draws the men, and the result.
#include "review/game_log.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "computer/doubling_cube.hpp"
#include "game/program.hpp"
#include "support/scripted_players.hpp"
#include "support/session_harness.hpp"
#include "terminal/scripted_terminal.hpp"

namespace zarn::testing {
namespace {

const std::string kExamples = std::string(ZARN_TEST_DATA) + "/examples/";
constexpr std::size_t kNote = 32;  // the notes' column, counted from 0

// A turn as the transcript shows it.
struct ShownTurn {
  char side = '?';
  int die1 = 0, die2 = 0;  // higher first
  std::vector<std::pair<int, int>> moves;
  bool blocked = false;
  long long oPipsBefore = 0, xPipsBefore = 0;  // from the picture the turn begins with
};

std::string noteOf(const std::string& line) {
  return line.size() > kNote ? line.substr(kNote) : "";
}

// The men of a run of O's or X's starting at `at`: negative for O.
int menAt(const std::string& line, std::size_t at) {
  if (at >= line.size() || (line[at] != 'O' && line[at] != 'X')) return 0;
  const char man = line[at];
  int n = 0;
  while (at + n < line.size() && line[at + n] == man) ++n;
  return man == 'O' ? -n : n;
}

// The right-hand point's men end in column 26 (index 25).
int menEndingAt(const std::string& line, std::size_t end) {
  if (end >= line.size() || (line[end] != 'O' && line[end] != 'X')) return 0;
  const char man = line[end];
  int n = 0;
  while (n <= static_cast<int>(end) && line[end - n] == man) ++n;
  return man == 'O' ? -n : n;
}

// The pips of the picture whose rows begin at lines[at] (row 13): rows 13..18, the bar line,
// rows 19..24 (after what a typed roll adds). Point r's men from column 5, point 25 - r's ending in
// column 26; O's bar from column 33, X's from column 50.
std::pair<long long, long long> picturePips(const std::vector<std::string>& lines, std::size_t at) {
  long long o = 0, x = 0;
  const auto count = [&](int point, int men) {
    if (men < 0) o += static_cast<long long>(point) * -men;
    if (men > 0) x += static_cast<long long>(25 - point) * men;
  };
  std::size_t line = at;
  for (int row = 13; row <= 24; ++row, ++line) {
    if (row == 19) {
      count(25, menAt(lines[line], 32));
      count(0, menAt(lines[line], 49));
      ++line;
    }
    // Typed dice end row 22 with a line of their own, and an improper answer adds more.
    while (row > 22 && lines[line].rfind(std::to_string(row) + " ", 0) != 0) ++line;
    count(row, menAt(lines[line], 4));
    count(25 - row, menEndingAt(lines[line], 25));
  }
  return {o, x};
}

std::optional<std::pair<int, int>> twoNumbers(const std::string& text, char separator) {
  std::istringstream in(text);
  int a = 0, b = 0;
  char sep = 0;
  if (!(in >> a >> sep >> b) || sep != separator) return std::nullopt;
  return std::make_pair(a, b);
}

// "6 AND 4" as "6,4".
std::string joined(std::string text, const std::string& word) {
  const std::size_t at = text.find(word);
  return at == std::string::npos ? text : text.substr(0, at) + "," + text.substr(at + word.size());
}

// The turns the transcript shows. A picture whose dice row holds a roll (told, or typed and
// good) begins a turn; the notes after it until the next picture are its moves.
std::vector<ShownTurn> shownTurns(const std::string& transcript) {
  const std::vector<std::string> lines = textLines(transcript);
  std::string nameO, nameX;
  std::vector<ShownTurn> turns;
  ShownTurn* current = nullptr;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string note = noteOf(lines[i]);
    if (lines[i].rfind("13  ", 0) == 0 && note.find("'S O'S MOVE 25 TO 0") != std::string::npos) {
      nameO = note.substr(0, note.find("'S O'S"));
      nameX = noteOf(lines[i + 1]).substr(0, noteOf(lines[i + 1]).find("'S X'S"));
      const std::string dice = noteOf(lines[i + 10]);  // row 22
      std::optional<std::pair<int, int>> roll;
      std::string mover;
      if (const std::size_t at = dice.find("'S ROLL IS "); at != std::string::npos) {
        mover = dice.substr(0, at);
        roll = twoNumbers(joined(dice.substr(at + 11), " AND "), ',');
      } else if (const std::size_t typed = dice.find("'S DICE ROLL IS (#,#)?  ");
                 typed != std::string::npos) {
        mover = dice.substr(0, typed);
        std::string answer = dice.substr(typed + 24);
        // An answer the question did not take is asked for again on a line of its own.
        for (std::size_t next = i + 11;
             next + 1 < lines.size() && lines[next] == "improper input - reenter"; next += 2)
          answer = lines[next + 1];
        std::erase(answer, '"');
        roll = twoNumbers(answer, ',');
      }
      // Typed dice that were refused: the picture is drawn again and no move follows.
      if (current != nullptr && current->moves.empty() && !current->blocked) turns.pop_back();
      current = nullptr;
      if (!roll) continue;
      ShownTurn& turn = turns.emplace_back();
      current = &turn;
      turn.side = mover == nameO ? 'O' : 'X';
      turn.die1 = std::max(roll->first, roll->second);
      turn.die2 = std::min(roll->first, roll->second);
      std::tie(turn.oPipsBefore, turn.xPipsBefore) = picturePips(lines, i);
      continue;
    }
    if (current == nullptr) continue;
    if (note.rfind("ALL LEGAL MOVES NOW BLOCKED", 0) == 0) current->blocked = true;
    if (note.rfind("MY MOVE IS FROM ", 0) == 0 || note.rfind("YOUR MOVE IS FROM ", 0) == 0) {
      if (const auto m = twoNumbers(joined(note.substr(note.find("FROM ") + 5), " TO "), ','))
        current->moves.push_back(*m);
    }
    if (const std::size_t typed = note.find("YOUR MOVE IS FROM,TO (##,##)?  ");
        typed != std::string::npos) {
      const bool refused = i + 1 < lines.size() && lines[i + 1].find("ILLEGAL MOVE!") == 8;
      if (const auto m = twoNumbers(note.substr(typed + 31), ','); m && !refused)
        current->moves.push_back(*m);
    }
  }
  return turns;
}

std::vector<const TurnPlayed*> turnsOf(const GameAccount& game) {
  std::vector<const TurnPlayed*> turns;
  for (const GameEvent& e : game.events)
    if (const auto* t = std::get_if<TurnPlayed>(&e)) turns.push_back(t);
  return turns;
}

struct ExampleAccount {
  std::string name;
  std::string nameO, nameX;
  Side winner;
  double points;
  ResultKind how;
};

class ExampleGameAccount : public ::testing::TestWithParam<ExampleAccount> {};

TEST_P(ExampleGameAccount, AgreesWithTheTranscript) {
  const ExampleAccount& ex = GetParam();
  const std::string base = kExamples + ex.name + "/";
  const std::vector<ShownTurn> shown = shownTurns(readFile(base + "expected-output.txt"));
  const std::vector<GameAccount> games = exampleGames(ex.name);
  ASSERT_EQ(games.size(), 1u);
  const GameAccount& game = games[0];
  EXPECT_EQ(game.nameO, ex.nameO);
  EXPECT_EQ(game.nameX, ex.nameX);
  const std::vector<const TurnPlayed*> turns = turnsOf(game);
  ASSERT_EQ(turns.size(), shown.size());
  ASSERT_GT(shown.size(), 10u);
  for (std::size_t i = 0; i < shown.size(); ++i) {
    SCOPED_TRACE("turn " + std::to_string(i + 1));
    const TurnPlayed& t = *turns[i];
    EXPECT_EQ(t.side == Side::O ? 'O' : 'X', shown[i].side);
    EXPECT_EQ(t.die1, shown[i].die1);
    EXPECT_EQ(t.die2, shown[i].die2);
    std::vector<std::pair<int, int>> moves;
    for (const PlayedMove& m : t.moves) moves.emplace_back(m.from, m.to);
    EXPECT_EQ(moves, shown[i].moves);
    EXPECT_EQ(t.blocked != Blocked::No, shown[i].blocked);
    EXPECT_EQ(t.blocked == Blocked::FromStart, shown[i].blocked && shown[i].moves.empty());
    const Position& before = i == 0 ? game.start : turns[i - 1]->after;
    const PipCounts pips = countPips(before.board);
    EXPECT_EQ(pips.oPips, shown[i].oPipsBefore);
    EXPECT_EQ(pips.xPips, shown[i].xPipsBefore);
  }
  ASSERT_TRUE(game.result.has_value());
  EXPECT_EQ(game.result->winner, ex.winner);
  EXPECT_EQ(game.result->points, ex.points);
  EXPECT_EQ(game.result->how, ex.how);
}

INSTANTIATE_TEST_SUITE_P(Examples, ExampleGameAccount,
                         ::testing::Values(ExampleAccount{"03-two-people-typed-dice-game", "SMITH",
                                                          "Q", Side::X, 2, ResultKind::Gammon},
                                           ExampleAccount{"04-against-the-computer-level-2", "ANN",
                                                          "COMPUTER", Side::X, 4,
                                                          ResultKind::Gammon}),
                         [](const ::testing::TestParamInfo<ExampleAccount>& info) {
                           return info.param.name.substr(0, 2) == "03"
                                      ? std::string("TypedDice")
                                      : std::string("AgainstTheComputer");
                         });

}  // namespace
}  // namespace zarn::testing
