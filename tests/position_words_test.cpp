// SPDX-License-Identifier: GPL-3.0-or-later
// The position a screen reader speaks after the board picture: a sentence per side in the
// picture's point numbers, the bar and the men borne off, a turned board told as the picture
// shows it; and the picture hands it to the terminal once, after its last byte.
#include "dialogue/position_words.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "dialogue/board_picture.hpp"
#include "rules/board.hpp"
#include "terminal/scripted_terminal.hpp"

namespace zarn {
namespace {

struct SummaryCase {
  const char* name;
  Board board;
  int oOff;
  int xOff;
  const char* spoken;
};

void PrintTo(const SummaryCase& c, std::ostream* os) {
  *os << c.name;
}

// Boards as the picture numbers them: index p is point p, X's bar index 0, O's index 25,
// X men positive, O men negative.
const SummaryCase kSummaries[] = {
    {"start", kStartingPosition, 0, 0,
     "O'S: 2 ON 24, 5 ON 13, 3 ON 8, 5 ON 6. X'S: 2 ON 1, 5 ON 12, 3 ON 17, 5 ON 19."},
    {"empty", Board{}, 0, 0, "O'S: NO MEN. X'S: NO MEN."},
    {"both bars",
     {2, -1, 0, 0, 0, 0, -4, 0, -3, 0, 0, 0, 5, -5, 0, 0, 0, 3, 0, 5, 0, 0, 0, 0, -1, -1},
     0,
     0,
     "O'S: 1 ON THE BAR, 1 ON 24, 5 ON 13, 3 ON 8, 4 ON 6, 1 ON 1. "
     "X'S: 2 ON THE BAR, 5 ON 12, 3 ON 17, 5 ON 19."},
    {"bearing off",
     {0, -2, -3, 0, 0, 0, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 1, 0},
     9,
     10,
     "O'S: 1 ON 6, 3 ON 2, 2 ON 1, 9 BORNE OFF. X'S: 4 ON 23, 1 ON 24, 10 BORNE OFF."},
    {"all of one side off",
     {0, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
     14,
     15,
     "O'S: 1 ON 1, 14 BORNE OFF. X'S: 15 BORNE OFF."},
    {"fifteen on a point and a bar of many",
     {12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, -15},
     0,
     0,
     "O'S: 15 ON THE BAR. X'S: 12 ON THE BAR, 3 ON 20."},
};

class PositionSummary : public ::testing::TestWithParam<SummaryCase> {};

TEST_P(PositionSummary, TellsEachSideInThePicturesNumbers) {
  const SummaryCase& c = GetParam();
  Position p;
  p.board = c.board;
  p.oOff = c.oOff;
  p.xOff = c.xOff;
  EXPECT_EQ(positionSummary(p), c.spoken);
}

INSTANTIATE_TEST_SUITE_P(Positions, PositionSummary, ::testing::ValuesIn(kSummaries));

// SWIT (and the computer's turn in AUTO) turns the board: O's men become X's on the mirrored
// points and the counts borne off change sides. The summary tells the board as it now stands,
// as the picture does.
TEST(PositionSummaryTurned, TellsTheTurnedBoard) {
  Position p;
  p.board[25] = -1;  // O: one on the bar, two on 20
  p.board[20] = -2;
  p.board[5] = 3;  // X: three on 5
  p.oOff = 2;
  p.xOff = 4;
  ASSERT_EQ(positionSummary(p),
            "O'S: 1 ON THE BAR, 2 ON 20, 2 BORNE OFF. X'S: 3 ON 5, 4 BORNE OFF.");
  turnBoard(p);
  EXPECT_EQ(positionSummary(p),
            "O'S: 3 ON 20, 4 BORNE OFF. X'S: 1 ON THE BAR, 2 ON 5, 2 BORNE OFF.");
  turnBoard(p);
  EXPECT_EQ(positionSummary(p),
            "O'S: 1 ON THE BAR, 2 ON 20, 2 BORNE OFF. X'S: 3 ON 5, 4 BORNE OFF.");
}

// A terminal that keeps every description with the number of bytes written before it.
class ReadingTerminal : public ScriptedTerminal {
 public:
  ReadingTerminal(std::string input, bool reads = true)
      : ScriptedTerminal(std::move(input)), reads_(reads) {}
  struct Description {
    std::size_t after;
    std::string spoken;
  };
  bool readsDescriptions() const override { return reads_; }
  void describe(std::string_view spoken) override {
    descriptions.push_back({output().size(), std::string(spoken)});
  }
  std::vector<Description> descriptions;

 private:
  bool reads_;
};

GameState pictureState(DiceMode dice) {
  GameState g;
  g.position.board = kStartingPosition;
  g.position.board[1] = 1;
  g.position.board[0] = 1;
  g.players.nameO = "ANN";
  g.players.nameX = "BOB";
  g.turn.moverName = "ANN";
  g.turn.sideToMove = Side::O;
  g.turn.mover = Side::O;
  g.turn.number = 3;
  g.modes.dice = dice;
  g.turn.die1 = 4;
  g.turn.die2 = 1;
  return g;
}

const char* const kPictureSpoken =
    "O'S: 2 ON 24, 5 ON 13, 3 ON 8, 5 ON 6. X'S: 1 ON THE BAR, 1 ON 1, 5 ON 12, 3 ON 17, "
    "5 ON 19.";

// The description follows the picture's last byte and the output is what a terminal without
// a reader gets, byte for byte.
TEST(PictureDescription, FollowsThePictureWithTheSameBytes) {
  GameState g = pictureState(DiceMode::Tossed);
  ScriptedTerminal plain("");
  Console plainConsole(plain);
  showBoard(g, plainConsole, DiceRow::ByDiceMode);

  ReadingTerminal reading("");
  Console console(reading);
  showBoard(g, console, DiceRow::ByDiceMode);
  EXPECT_EQ(reading.output(), plain.output());
  ASSERT_EQ(reading.descriptions.size(), 1u);
  EXPECT_EQ(reading.descriptions[0].after, reading.output().size());
  EXPECT_EQ(reading.descriptions[0].spoken, kPictureSpoken);
}

// A terminal that reads no descriptions is given none (nor is one made for it).
TEST(PictureDescription, NoneForATerminalWithoutAReader) {
  GameState g = pictureState(DiceMode::Tossed);
  ReadingTerminal plain("", false);
  Console console(plain);
  showBoard(g, console, DiceRow::ByDiceMode);
  EXPECT_TRUE(plain.descriptions.empty());
}

// Bad typed dice draw the picture again: only the finished picture is described, after the
// dice question's answer.
TEST(PictureDescription, OnlyTheFinishedPictureIsDescribed) {
  GameState g = pictureState(DiceMode::Typed);
  ReadingTerminal reading("7,1\n3,2\n");
  Console console(reading);
  showBoard(g, console, DiceRow::ByDiceMode);
  ASSERT_EQ(reading.linesRead(), 2u);
  ASSERT_EQ(reading.descriptions.size(), 1u);
  EXPECT_EQ(reading.descriptions[0].after, reading.output().size());
  EXPECT_EQ(reading.descriptions[0].spoken, kPictureSpoken);
  EXPECT_EQ(g.turn.die1, 3);
  EXPECT_EQ(g.turn.die2, 2);
}

}  // namespace
}  // namespace zarn
