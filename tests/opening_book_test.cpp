// SPDX-License-Identifier: GPL-3.0-or-later
// The computer's first turn: one fixed opening move for every roll, played a die step at a
// time from the starting position, and the book's place in whole games.
#include "computer/opening_book.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "rules/board.hpp"
#include "rules/move_generation.hpp"
#include "rules/moves.hpp"
#include "support/expected_picture.hpp"
#include "support/session_harness.hpp"

namespace zarn {
namespace {

using Step = std::pair<int, int>;

// One row of the table: a roll and the steps expected for it. A row is also the parameter of one
// test, so a wrong entry fails under its own roll and leaves the other rolls unaffected.
struct BookCase {
  int die1;
  int die2;
  // From and to of each step in X's numbers, in order of play: two steps for a mixed roll, four
  // for a double. The step with die1 comes before the step with die2, so 6-4 is 1->7 and then
  // 7->11.
  std::vector<Step> moves;
};

// Every roll, larger die first, with the moves the book plays from the starting position.
const BookCase kBookCases[] = {
    {2, 1, {{12, 14}, {1, 2}}},
    {3, 1, {{19, 22}, {17, 18}}},
    {3, 2, {{12, 15}, {12, 14}}},
    {4, 1, {{12, 16}, {1, 2}}},
    {4, 2, {{17, 21}, {19, 21}}},
    {4, 3, {{1, 5}, {12, 15}}},
    {5, 1, {{12, 17}, {19, 20}}},
    {5, 2, {{12, 17}, {12, 14}}},
    {5, 3, {{12, 17}, {12, 15}}},
    {5, 4, {{12, 17}, {12, 16}}},
    {6, 1, {{12, 18}, {17, 18}}},
    {6, 2, {{1, 7}, {12, 14}}},
    {6, 3, {{1, 7}, {12, 15}}},
    {6, 4, {{1, 7}, {7, 11}}},
    {6, 5, {{1, 7}, {7, 12}}},
    {1, 1, {{17, 18}, {19, 20}, {17, 18}, {19, 20}}},
    {2, 2, {{1, 3}, {3, 5}, {1, 3}, {3, 5}}},
    {3, 3, {{1, 4}, {17, 20}, {1, 4}, {17, 20}}},
    {4, 4, {{1, 5}, {12, 16}, {1, 5}, {12, 16}}},
    {5, 5, {{12, 17}, {17, 22}, {12, 17}, {17, 22}}},
    {6, 6, {{1, 7}, {12, 18}, {1, 7}, {12, 18}}},
};

// GoogleTest finds this through the namespace of BookCase and shows a failing parameter as a roll
// such as 6-5 instead of its raw bytes.
void PrintTo(const BookCase& c, std::ostream* os) {
  *os << c.die1 << "-" << c.die2;
}

class BookRoll : public ::testing::TestWithParam<BookCase> {};

// Plays the turn by hand, without a session: list the legal moves, ask the book, find its move in
// the list, apply it. Because every step is applied, the next is judged on the board it leaves; in
// 6-4 the step 7->11 is legal only once 1->7 has put a man on 7.
TEST_P(BookRoll, PlaysTheListedMovesInOrderEachLegalWhenPlayed) {
  const BookCase& bc = GetParam();
  GameState g;
  g.position.board = kStartingPosition;
  g.turn.sideToMove = Side::X;
  g.turn.mover = Side::X;
  g.players.opponent = Opponent::Computer;
  // bookMove is handed the turn and not the board, so the turn must describe an opening by itself:
  // number 1, the dice, and the flag below still at the larger die.
  g.turn.number = 1;
  g.turn.bookSmallNext = false;
  g.turn.die1 = bc.die1;
  g.turn.die2 = bc.die2;
  g.turn.diceCount = bc.die1 == bc.die2 ? 4 : 2;
  // The first half of the slots takes die1 and the second half die2. For 6-5 half is 1 and the
  // slots are 6, 5; for 3-3 half is 2 and all four slots are 3.
  const std::size_t half = static_cast<std::size_t>(g.turn.diceCount / 2);
  for (std::size_t k = 0; k < half; ++k) {
    g.turn.dieSlots[k] = bc.die1;
    g.turn.dieSlots[half + k] = bc.die2;
  }
  // Stops the test here on a row of the wrong length; otherwise the loop could index past the end
  // of bc.moves.
  ASSERT_EQ(static_cast<int>(bc.moves.size()), g.turn.diceCount);
  // The counter is the state's own step field, because the calls below are handed g.turn and must
  // see the current step.
  for (g.turn.step = 0; g.turn.step < g.turn.diceCount; ++g.turn.step) {
    SCOPED_TRACE("step " + std::to_string(g.turn.step));
    // The list has to be made anew at each step, since applyMove has changed the board since the
    // last one.
    generateMoves(g.position, g.turn);
    const Move book = bookMove(g.turn);
    EXPECT_EQ(Step(book.from, book.to), bc.moves[static_cast<std::size_t>(g.turn.step)]);
    // The book alternates with every step: the smaller die next after steps 0 and 2, the
    // larger after steps 1 and 3.
    EXPECT_EQ(g.turn.bookSmallNext, g.turn.step % 2 == 0);
    const std::optional<Move> entry = findMove(g.turn.moves, book.from, book.to);
    // Ends the test before the empty optional would be dereferenced below.
    ASSERT_TRUE(entry.has_value()) << "the book's move is not in the list of legal moves";
    applyMove(g.position, g.turn, *entry);
  }
  // Two or four steps are an even number of changes, so the flag ends where it began.
  EXPECT_FALSE(g.turn.bookSmallNext);
  EXPECT_EQ(g.position.xOff, 0);
}

// Test names may hold only letters, digits and underscores, so the dice are joined without the
// dash that PrintTo uses: Roll65.
INSTANTIATE_TEST_SUITE_P(AllRolls, BookRoll, ::testing::ValuesIn(kBookCases), [](const auto& info) {
  return "Roll" + std::to_string(info.param.die1) + std::to_string(info.param.die2);
});

using testing::crlf;
using testing::dialogueEvents;
using testing::firstDifference;
using testing::maskNotices;
using testing::readFile;
using testing::recordBytes;
using testing::runInProcess;
using testing::ScratchDir;

// What the program prints before its first question. The notice lines are written as maskNotices
// leaves them, because the output goes through it before the comparison.
const std::vector<std::string> kTitle = {
    "",
    "",
    "",
    "",
    "",
    "",
    "**********     ZARN BACKGAMMON 2.1     **********",
    "",
    "",
    "<NOTICE>",
    "              <NOTICE>",
    "",
    "",
};

// ANN is O and moves first, yet the book knows only X's direction. Her turn is therefore played on
// the turned board and announced as 25 minus each number: 1->7 becomes 24->18 and 7->12 becomes
// 18->13.
TEST(BookInGames, UnderAutoOMovingFirstIsPlayedFromTheBookInOsNumbers) {
  // Must be made before the run and outlive the reading of the record, which is looked for in this
  // directory.
  ScratchDir dir;
  // After AUTO and the yes, only the dice are typed and no move. The last three answers decline to
  // continue, the recap and another game.
  const std::string input =
      crlf({"N", "1", "ANN", "N", "BOB", "Y", "N", "O", "AUTO", "Y", "6,5", "N", "N", "N"});
  const testing::RunResult run = runInProcess(input);
  EXPECT_EQ(run.status, 0);
  std::string expected;
  for (const std::string& line : kTitle) expected += line + "\r\n";
  expected += crlf({
      "DO YOU WANT INSTRUCTIONS (YES OR NO)?  N",
      "ENTER ANY RANDOM NUMBER?  1",
      "WHAT'S YOUR NAME?  ANN",
      "WANT TO PLAY AGAINST THE COMPUTER (YES OR NO)?  N",
      "WHAT'S YOUR OPPONENT'S NAME?  BOB",
      "WANT COMPUTER TO SET UP BOARD (YES OR NO)?  Y",
      "WANT COMPUTER TO TOSS DICE (YES OR NO)?  N",
      "ANN IS THE O'S AND BOB IS THE X'S.",
      "WHO GOES FIRST (O'S OR X'S)?  O",
      "READY TO START (YES OR NO)?  AUTO",
      "OK!  READY TO START (YES OR NO)?  Y",
      "",
      "",
      "",
      "",
      "13  OOOOO            XXXXX  12  ANN'S O'S MOVE 25 TO 0",
      "14                          11  BOB'S X'S MOVE 0 TO 25",
      "15                          10  ",
      "16                          9   **  ZARN BACKGAMMON 2.1   **",
      "17  XXX                OOO  8   ",
      "18                          7   ---- 25 ----     ---- 0 ----",
      "    - - - -   BAR   - - - -                      ",
      "19  XXXXX            OOOOO  6   ",
      "20                          5   ",
      "21                          4   TURN NO. 1 ",
      "22                          3   ANN'S DICE ROLL IS (#,#)?  6,5",
      "",
      "23                          2   ",
      // The board is turned for O's turn: the book's 1->7 and 7->12 are O's 24->18, 18->13.
      "24  OO                  XX  1   YOUR MOVE IS FROM24 TO 18",
      "                                YOUR MOVE IS FROM18 TO 13",
      "BOB, WANT TO CONTINUE (YES OR NO)?  N",
      "",
      "QUITTING, BOB?",
      "",
      "ANN WINS 1 GAME POINT(S)!",
      "",
      "WANT A RECAP (YES OR NO)?  N",
      "AGAIN (YES OR NO)?  N",
      "",
  });
  EXPECT_EQ(firstDifference(expected, maskNotices(run.output)), "");
  // The record carries the numbers of the turned board the moves were made in.
  EXPECT_EQ(readFile(dir.path() / "DORIVORC.DAT"),
            recordBytes({"AN-1>7", "AN-7>12", "AN-WINS 1 PTS"}));
}

// The notes and messages of a transcript that tell the game's course.
std::vector<std::string> events(const std::string& output) {
  // BLOCKED, ILLEGAL and improper are listed although the test below expects none of them: if one
  // turned up, it would be an extra entry and fail the comparison.
  return dialogueEvents(
      output, {"ROLL IS", "MOVE IS FROM", "DOUBLE", "GIVES UP", "WANT TO CONTINUE", "WINS",
               "BLOCKED", "QUITTING", "ILLEGAL", "improper", "TURN NO."});
}

TEST(BookInGames, WhenThePersonMovesFirstTheComputersFirstTurnIsScored) {
  ScratchDir dir;
  // ANN makes her 5 point with 3-1; the computer then rolls 3-1 at turn 1.5. The book would play
  // 19->22 and 17->18; the scorer makes the 20 point (17->20 scores 4250, then 19->20 2800).
  const std::string input = crlf({"N", "1", "ANN", "Y", "2", "Y", "N", "O", "Y", "3,1", "8,5",
                                  "6,5", "Y", "3,1", "N", "N", "N"});
  const testing::RunResult run = runInProcess(input);
  EXPECT_EQ(run.status, 0);
  // TURN NO. 1 stands here twice because the half turn is not printed: the computer's turn 1.5
  // shows the same number as ANN's.
  const std::vector<std::string> expected = {
      "TURN NO. 1 ",
      "ANN'S DICE ROLL IS (#,#)?  3,1",
      "YOUR MOVE IS FROM,TO (##,##)?  8,5",
      "YOUR MOVE IS FROM,TO (##,##)?  6,5",
      "ANN, WANT TO CONTINUE (YES OR NO)?  Y",
      "TURN NO. 1 ",
      "COMPUTER'S DICE ROLL IS (#,#)?  3,1",
      "MY MOVE IS FROM 17 TO 20",
      "MY MOVE IS FROM 19 TO 20",
      "ANN, WANT TO CONTINUE (YES OR NO)?  N",
      "QUITTING, ANN?",
      "COMPUTER WINS 1 GAME POINT(S)!",
  };
  EXPECT_EQ(events(run.output), expected);
  // No board is turned in this game, so ANN's moves are recorded as she typed them, running down,
  // and the computer's run up.
  EXPECT_EQ(readFile(dir.path() / "DORIVORC.DAT"),
            recordBytes({"AN-8>5", "AN-6>5", "CO-17>20", "CO-19>20", "CO-WINS 1 PTS"}));
}

}  // namespace
}  // namespace zarn
