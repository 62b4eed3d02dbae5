// SPDX-License-Identifier: GPL-3.0-or-later
// The board picture: rows 13..24 with the points 12..1 beside them, the bar line, the
// notes, the dice row (the roll, nothing, or the typed-dice question with its redraws),
// rows whose men do not fit, and where the console is left.
#include "dialogue/board_picture.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "rules/board.hpp"
#include "rules/game_state.hpp"
#include "support/session_harness.hpp"
#include "terminal/scripted_terminal.hpp"

namespace zarn {
namespace {

using testing::firstDifference;

// Every row line with an empty point on each side, blanks up to column 32.
const std::vector<std::string> kEmptyRows = {
    "13                          12  ",  // rows 13..18
    "14                          11  ",
    "15                          10  ",
    "16                          9   ",
    "17                          8   ",
    "18                          7   ",
    "    - - - -   BAR   - - - -                      ",  // the bar line, to column 49
    "19                          6   ",                   // rows 19..24
    "20                          5   ",
    "21                          4   ",
    "22                          3   ",
    "23                          2   ",
    "24                          1   ",
};

// The picture's 13 lines, indexed by row (and 0 for the bar line).
struct Picture {
  Picture(const std::string& nameO, const std::string& nameX, const std::string& turn,
          const std::string& diceRow)
      : lines(kEmptyRows) {
    at(13) += nameO + "'S O'S MOVE 25 TO 0";
    at(14) += nameX + "'S X'S MOVE 0 TO 25";
    at(16) += "**  ZARN BACKGAMMON 2.1   **";
    at(18) += "---- 25 ----     ---- 0 ----";
    at(21) += "TURN NO. " + turn + " ";
    at(22) += diceRow;
  }
  std::string& at(int row) {
    const int index = row == 0 ? 6 : row < 19 ? row - 13 : row - 12;
    return lines[static_cast<std::size_t>(index)];
  }
  // Four line ends, then the lines, the last one left open.
  std::string text() const {
    std::string t = "\r\n\r\n\r\n\r\n";
    for (std::size_t i = 0; i < lines.size(); ++i)
      t += lines[i] + (i + 1 < lines.size() ? "\r\n" : "");
    return t;
  }
  std::vector<std::string> lines;
};

// An empty board unless a test sets one.
struct Screen {
  explicit Screen(std::string input = "") : terminal(std::move(input)), console(terminal) {
    g.players.nameO = "ANN";
    g.players.nameX = "BOB";
    g.turn.moverName = "ANN";
    g.turn.sideToMove = Side::O;
    g.turn.mover = Side::O;
    g.turn.number = 1;
    g.modes.dice = DiceMode::Tossed;
    g.turn.die1 = 6;
    g.turn.die2 = 5;
  }
  // Draws the picture; false when the input ran out at a question.
  bool draw() {
    try {
      showBoard(g, console, diceRow);
    } catch (const ProgramStop&) {
      return false;
    }
    return true;
  }
  const std::string& output() const { return terminal.output(); }

  ScriptedTerminal terminal;
  Console console;
  GameState g;
  DiceRow diceRow = DiceRow::ByDiceMode;
};

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(text.substr(start, end - start));
  lines.push_back(text.substr(start));
  return lines;
}

// The starting position at the first turn, ANN playing O against the computer, which has
// rolled 6 and 5; its first announcement continues row 24's line.
TEST(BoardPicture, StartingPositionAsInTheExample) {
  Screen s;
  s.g.position.board = kStartingPosition;
  s.g.players.nameX = "COMPUTER";
  s.g.turn.moverName = "COMPUTER";
  s.g.turn.sideToMove = Side::X;
  s.g.turn.mover = Side::X;
  s.g.players.opponent = Opponent::Computer;
  ASSERT_TRUE(s.draw());
  EXPECT_EQ(s.console.column(), 33);
  s.console.printText("MY MOVE IS FROM  1 TO  7");
  s.console.endLine();
  const std::vector<std::string> expected = {
      "",
      "",
      "",
      "",
      "13  OOOOO            XXXXX  12  ANN'S O'S MOVE 25 TO 0",
      "14                          11  COMPUTER'S X'S MOVE 0 TO 25",
      "15                          10  ",
      "16                          9   **  ZARN BACKGAMMON 2.1   **",
      "17  XXX                OOO  8   ",
      "18                          7   ---- 25 ----     ---- 0 ----",
      "    - - - -   BAR   - - - -                      ",
      "19  XXXXX            OOOOO  6   ",
      "20                          5   ",
      "21                          4   TURN NO. 1 ",
      "22                          3   COMPUTER'S ROLL IS 6 AND 5",
      "23                          2   ",
      "24  OO                  XX  1   MY MOVE IS FROM  1 TO  7",
      "",
  };
  EXPECT_EQ(linesOf(s.output()), expected);
}

TEST(BoardPicture, ConsoleIsLeftAtColumn33OfRow24) {
  Screen s;
  s.g.position.board = kStartingPosition;
  ASSERT_TRUE(s.draw());
  EXPECT_EQ(s.console.column(), 33);
  const std::string last = "\r\n24  OO                  XX  1   ";
  ASSERT_GE(s.output().size(), last.size());
  EXPECT_EQ(s.output().substr(s.output().size() - last.size()), last);
}

TEST(BoardPicture, AnOpenLineIsEndedFirst) {
  Screen s;
  s.console.printText("CONTINUE");
  ASSERT_TRUE(s.draw());
  EXPECT_EQ(s.output().substr(0, 20), "CONTINUE\r\n\r\n\r\n\r\n13  ");
}

TEST(BoardPicture, BarLineShowsBothBars) {
  Screen s;
  s.g.position.board[25] = -1;
  s.g.position.board[0] = 2;
  ASSERT_TRUE(s.draw());
  Picture p("ANN", "BOB", "1", "ANN'S ROLL IS 6 AND 5");
  p.at(0) = "    - - - -   BAR   - - - -     O                XX";
  EXPECT_EQ(s.output(), p.text()) << firstDifference(p.text(), s.output());
  const std::string bar = p.at(0);
  EXPECT_EQ(bar.find('O'), 32u);   // column 33
  EXPECT_EQ(bar.find("XX"), 49u);  // columns 50..51
}

// ---------------------------------------------------------------------------------------
// The dice row

TEST(DiceRow, TypedDiceAreAskedOnRow22) {
  Screen s("4,2\n");
  s.g.position.board = kStartingPosition;
  s.g.modes.dice = DiceMode::Typed;
  ASSERT_TRUE(s.draw());
  const std::vector<std::string> lines = linesOf(s.output());
  ASSERT_EQ(lines.size(), 18u);
  EXPECT_EQ(lines[14], "22                          3   ANN'S DICE ROLL IS (#,#)?  4,2");
  EXPECT_EQ(lines[15], "");
  EXPECT_EQ(lines[16], "23                          2   ");
  EXPECT_EQ(lines[17], "24  OO                  XX  1   ");
  EXPECT_EQ(s.g.turn.die1, 4);
  EXPECT_EQ(s.g.turn.die2, 2);
  EXPECT_EQ(s.console.column(), 33);
}

struct DiceCase {
  std::string typed;
  int die1;
  int die2;
};

void PrintTo(const DiceCase& c, std::ostream* os) {
  *os << c.typed;
}

class TypedDice : public ::testing::TestWithParam<DiceCase> {};

TEST_P(TypedDice, AreStoredLargerFirst) {
  Screen s(GetParam().typed + "\n");
  s.g.modes.dice = DiceMode::Typed;
  ASSERT_TRUE(s.draw());
  EXPECT_EQ(s.g.turn.die1, GetParam().die1);
  EXPECT_EQ(s.g.turn.die2, GetParam().die2);
  EXPECT_EQ(s.terminal.linesRead(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Rolls, TypedDice,
                         ::testing::Values(DiceCase{"2,5", 5, 2}, DiceCase{"5,2", 5, 2},
                                           DiceCase{"3,3", 3, 3}, DiceCase{"1,6", 6, 1},
                                           DiceCase{" 4 , 1", 4, 1}, DiceCase{"6.0,6", 6, 6}));

class BadDice : public ::testing::TestWithParam<std::string> {};

// Nothing is said: the whole picture comes again and the question with it.
TEST_P(BadDice, RedrawTheWholePicture) {
  const std::string& bad = GetParam();
  Screen s(bad + "\n4,2\n");
  s.g.modes.dice = DiceMode::Typed;
  s.g.turn.die1 = 1;
  s.g.turn.die2 = 1;
  ASSERT_TRUE(s.draw());
  Picture first("ANN", "BOB", "1", "ANN'S DICE ROLL IS (#,#)?  " + bad + "\r\n");
  std::string expected = first.text();
  expected.erase(expected.find("\r\n23 "));  // the first drawing stops at the answer
  Picture again("ANN", "BOB", "1", "ANN'S DICE ROLL IS (#,#)?  4,2\r\n");
  expected += again.text();
  EXPECT_EQ(s.output(), expected) << firstDifference(expected, s.output());
  EXPECT_EQ(s.g.turn.die1, 4);
  EXPECT_EQ(s.g.turn.die2, 2);
}

INSTANTIATE_TEST_SUITE_P(Rolls, BadDice,
                         ::testing::Values("0,4", "7,1", "2.5,3", "A,B", "4,0", "3,7", "-2,3",
                                           "3,1.5"));

TEST(DiceRow, ImproperLineIsRefusedWithoutRedrawing) {
  Screen s("4\n4,2\n");
  s.g.modes.dice = DiceMode::Typed;
  ASSERT_TRUE(s.draw());
  Picture p("ANN", "BOB", "1",
            "ANN'S DICE ROLL IS (#,#)?  4\r\nimproper input - reenter\r\n4,2\r\n");
  EXPECT_EQ(s.output(), p.text()) << firstDifference(p.text(), s.output());
}

// Whatever the dice mode: typed dice are not asked either.
TEST(DiceRow, EmptyAtACommandPromptShowsNothing) {
  for (const DiceMode mode : {DiceMode::Typed, DiceMode::Tossed}) {
    SCOPED_TRACE(mode == DiceMode::Typed ? "typed" : "tossed");
    Screen s;
    s.diceRow = DiceRow::Empty;
    s.g.modes.dice = mode;
    ASSERT_TRUE(s.draw());
    Picture p("ANN", "BOB", "1", "");
    EXPECT_EQ(s.output(), p.text()) << firstDifference(p.text(), s.output());
    EXPECT_EQ(s.terminal.linesRead(), 0u);
  }
}

TEST(DiceRow, RollAtTheMoveQuestionShowsTheRollEvenWithTypedDice) {
  Screen s;
  s.diceRow = DiceRow::Roll;
  s.g.modes.dice = DiceMode::Typed;
  s.g.turn.die1 = 4;
  s.g.turn.die2 = 2;
  ASSERT_TRUE(s.draw());
  Picture p("ANN", "BOB", "1", "ANN'S ROLL IS 4 AND 2");
  EXPECT_EQ(s.output(), p.text()) << firstDifference(p.text(), s.output());
  EXPECT_EQ(s.terminal.linesRead(), 0u);
}

TEST(DiceRow, TossedDiceShowTheMoversRoll) {
  Screen s;
  s.g.turn.moverName = "BOB";
  s.g.turn.die1 = 3;
  s.g.turn.die2 = 1;
  ASSERT_TRUE(s.draw());
  Picture p("ANN", "BOB", "1", "BOB'S ROLL IS 3 AND 1");
  EXPECT_EQ(s.output(), p.text()) << firstDifference(p.text(), s.output());
}

// ---------------------------------------------------------------------------------------
// The turn number

class TurnNumber : public ::testing::TestWithParam<std::pair<double, std::string>> {};

TEST_P(TurnNumber, ShowsTheWholePart) {
  Screen s;
  s.g.turn.number = GetParam().first;
  ASSERT_TRUE(s.draw());
  Picture p("ANN", "BOB", GetParam().second, "ANN'S ROLL IS 6 AND 5");
  EXPECT_EQ(s.output(), p.text()) << firstDifference(p.text(), s.output());
}

INSTANTIATE_TEST_SUITE_P(Turns, TurnNumber,
                         ::testing::Values(std::pair{1.0, "1"}, std::pair{1.5, "1"},
                                           std::pair{2.0, "2"}, std::pair{12.5, "12"},
                                           std::pair{0.0, "0"}));

// ---------------------------------------------------------------------------------------
// Men that do not fit

// More than 22 men on a row's two points: the right-hand men, the number and the note move
// to a new line at their usual columns. Exactly 22 still fit.
TEST(Overflow, RowWithMoreThan22MenContinuesOnANewLine) {
  Screen s;
  s.g.position.board[13] = -12;  // row 13: 12 + 11 men
  s.g.position.board[12] = 11;
  s.g.position.board[14] = -11;  // row 14: 11 + 11 men
  s.g.position.board[11] = 11;
  s.g.position.board[20] = 15;  // row 20: 15 + 15 men
  s.g.position.board[5] = -15;
  s.g.turn.number = 7.5;
  ASSERT_TRUE(s.draw());
  Picture p("ANN", "BOB", "7", "ANN'S ROLL IS 6 AND 5");
  p.at(13) =
      "13  OOOOOOOOOOOO\r\n" + std::string(15, ' ') + "XXXXXXXXXXX  12  ANN'S O'S MOVE 25 TO 0";
  p.at(14) = "14  OOOOOOOOOOOXXXXXXXXXXX  11  BOB'S X'S MOVE 0 TO 25";
  p.at(20) = "20  XXXXXXXXXXXXXXX\r\n" + std::string(11, ' ') + "OOOOOOOOOOOOOOO  5   ";
  EXPECT_EQ(s.output(), p.text()) << firstDifference(p.text(), s.output());
}

// A right-hand point of 27 or more men starts its men at column 1 of a new line; the number
// stays at column 28, on a further line when the men reach past column 27.
TEST(Overflow, PointOf27OrMoreMenStartsAtColumn1) {
  Screen s;
  s.g.position.board[7] = 27;   // row 18
  s.g.position.board[18] = 2;   // row 18's left-hand point
  s.g.position.board[1] = -30;  // row 24
  ASSERT_TRUE(s.draw());
  Picture p("ANN", "BOB", "1", "ANN'S ROLL IS 6 AND 5");
  p.at(18) = "18  XX\r\n" + std::string(27, 'X') + " 7   ---- 25 ----     ---- 0 ----";
  p.at(24) = "24  \r\n" + std::string(30, 'O') + "\r\n" + std::string(27, ' ') + " 1   ";
  EXPECT_EQ(s.output(), p.text()) << firstDifference(p.text(), s.output());
  EXPECT_EQ(s.console.column(), 33);
}

// The output column is counted in one byte, as the console counts it: past column 255 it
// starts again from 0, so after 260 men on row 13 the line is taken to be at column 9 and
// the tab to the right-hand men stays on the same line.
TEST(Overflow, AColumnPast255WrapsAsTheConsoleCountsIt) {
  Screen s;
  s.g.position.board[13] = -260;
  ASSERT_TRUE(s.draw());
  Picture p("ANN", "BOB", "1", "ANN'S ROLL IS 6 AND 5");
  p.at(13) = "13  " + std::string(260, 'O') + std::string(20, ' ') + "12  ANN'S O'S MOVE 25 TO 0";
  EXPECT_EQ(s.output(), p.text()) << firstDifference(p.text(), s.output());
  EXPECT_EQ(s.console.column(), 33);
}

}  // namespace
}  // namespace zarn
