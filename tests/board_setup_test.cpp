// SPDX-License-Identifier: GPL-3.0-or-later
// Placing men by hand: one placement and its effect on the board and the borne-off counts,
// the errors and their banner, the completion question and the clear-board answer.
#include "commands/board_setup.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "commands/prompt_commands.hpp"
#include "commands/record_file.hpp"
#include "commands/snapshot.hpp"
#include "console/console.hpp"
#include "rules/board.hpp"
#include "rules/game_state.hpp"
#include "support/session_harness.hpp"
#include "terminal/scripted_terminal.hpp"

namespace zarn {
namespace {

using zarn::testing::crlf;
using zarn::testing::firstDifference;

const std::string kClearQ = "CLEAR BOARD (YES OR NO)? ";
const std::string kMenQ = "NUMBER OF MEN? ";
const std::string kSideQ = "  --  O OR X? ";
const std::string kPointQ = "  --  ON POINT #? ";
const std::string kCompleteQ = "BOARD SET UP COMPLETE (YES OR NO)? ";
const std::string kBanner = "* * *  ERROR  * * *";

// A question as it stands in the transcript: the prompt, the blank the question adds and
// the echo of the answer.
std::string asked(const std::string& prompt, const std::string& typed) {
  return prompt + " " + typed;
}

// The board as it stands before a placement: the starting position with two X men on X's
// bar, one O man on point 7 and one on O's bar, one man of each side borne off, so that a
// placement that adds instead of replacing shows.
Position standingPosition() {
  Position p;
  p.board = kStartingPosition;
  p.board[0] = 2;
  p.board[7] = -1;
  p.board[25] = -1;
  p.oOff = 1;
  p.xOff = 1;
  return p;
}

struct Driven {
  Position p;
  std::string output;
  bool placed = false;
};

// One placement on the standing position with the three answers typed.
Driven placeOnce(const std::string& input) {
  Driven d{standingPosition(), {}, false};
  ScriptedTerminal terminal(input);
  Console console(terminal);
  d.placed = placeMen(d.p, console);
  d.output = terminal.output();
  return d;
}

Driven setupOnce(const std::string& input, Position start = standingPosition()) {
  Driven d{start, {}, true};
  ScriptedTerminal terminal(input);
  Console console(terminal);
  setupBoard(d.p, console);
  d.output = terminal.output();
  EXPECT_EQ(terminal.linesRead(),
            static_cast<std::size_t>(std::count(input.begin(), input.end(), '\n')))
      << "every typed line is read";
  return d;
}

// The same dialogue run as the SETUP command: what it leaves for the question that took it,
// and the board it leaves.
struct Commanded {
  Position p;
  std::string output;
  CommandOutcome outcome;
};

Commanded setupCommand(const std::string& input) {
  ScriptedTerminal terminal(input);
  Console console(terminal);
  RecordFile record(console);  // never created: SETUP writes no record line
  std::optional<Snapshot> kept;
  GameState g;
  g.position = standingPosition();
  Commanded c;
  c.outcome = dispatchCommand("SETUP    ", g, console, record, kept);
  c.p = g.position;
  c.output = terminal.output();
  return c;
}

enum class Target { Point, OOff, XOff };

struct Placement {
  std::string men, side, point;
  Target target;
  int index;  // the point, for Target::Point
  int value;
};

TEST(PlaceMen, EachPlacementReplacesWhatTheTargetHeld) {
  const std::vector<Placement> cases = {
      {"3", "X", "13", Target::Point, 13, 3},   // O men on 13 replaced by X men
      {"2", "O", "0", Target::OOff, 0, 2},      // O men on point 0 are borne off
      {"4", "X", "25", Target::XOff, 0, 4},     // X men on point 25 are borne off
      {"1", "X", "0", Target::Point, 0, 1},     // X's bar
      {"2", "O", "25", Target::Point, 25, -2},  // O's bar
      {"0", "X", "7", Target::Point, 7, 0},
      {"0", "O", "7", Target::Point, 7, 0},
      {"0", "X", "0", Target::Point, 0, 0},  // empties X's bar, oOff untouched
      {"0", "O", "0", Target::Point, 0, 0},  // a number of 0 carries no side
      {"15", "O", "1", Target::Point, 1, -15},
      {"ABC", "X", "8", Target::Point, 8, 0},  // letters read as 0
      {"2", "x-ray", "5", Target::Point, 5, 2},
      {"2", "ok", "5", Target::Point, 5, -2},
      {"2", "  o", "24", Target::Point, 24, -2},
      {" 3 ", "X", "12.0", Target::Point, 12, 3},
  };
  for (const Placement& c : cases) {
    SCOPED_TRACE(c.men + "," + c.side + "," + c.point);
    const Driven d = placeOnce(c.men + "\n" + c.side + "\n" + c.point + "\n");
    EXPECT_TRUE(d.placed);
    Position want = standingPosition();
    if (c.target == Target::Point) want.board[c.index] = c.value;
    if (c.target == Target::OOff) want.oOff = c.value;
    if (c.target == Target::XOff) want.xOff = c.value;
    EXPECT_EQ(d.p.board, want.board);
    EXPECT_EQ(d.p.oOff, want.oOff);
    EXPECT_EQ(d.p.xOff, want.xOff);
    // The three questions, then the line end that leaves an empty line.
    EXPECT_EQ(firstDifference(
                  crlf({asked(kMenQ, c.men), asked(kSideQ, c.side), asked(kPointQ, c.point), ""}),
                  d.output),
              "");
  }
}

struct BadPlacement {
  std::string typed;   // the answers, one a line
  int questionsAsked;  // 1: men only, 2: men and side, 3: all three
};

TEST(PlaceMen, ErrorsStoreNothingAndStopAtTheBadAnswer) {
  const std::vector<BadPlacement> cases = {
      {"16", 1},       {"2.5", 1},       {"-3", 1},       {"1E2", 1},       {"3\nY", 2},
      {"3\n   ", 2},   {"3\n\" X\"", 2}, {"0\nZ", 2},     {"0\nX\n25", 3},  {"0\nO\n25", 3},
      {"2\nX\n26", 3}, {"2\nO\n26", 3},  {"2\nO\n-1", 3}, {"2\nX\n1.5", 3}, {"2\nO\n30", 3},
  };
  const std::vector<std::string> prompts = {kMenQ, kSideQ, kPointQ};
  for (const BadPlacement& c : cases) {
    SCOPED_TRACE(c.typed);
    const Driven d = placeOnce(c.typed + "\n");
    EXPECT_FALSE(d.placed);
    const Position want = standingPosition();
    EXPECT_EQ(d.p.board, want.board);
    EXPECT_EQ(d.p.oOff, want.oOff);
    EXPECT_EQ(d.p.xOff, want.xOff);
    std::string expected;
    std::size_t start = 0;
    for (int i = 0; i < c.questionsAsked; ++i) {
      const std::size_t end = c.typed.find('\n', start);
      expected += asked(prompts[i], c.typed.substr(start, end - start)) + "\r\n";
      start = end + 1;
    }
    EXPECT_EQ(firstDifference(expected, d.output), "");
  }
}

TEST(PlaceMen, ALineWithTheWrongNumberOfFieldsIsReadAgain) {
  const Driven d = placeOnce("\n3,4\n3\nO,X\nX\n\n13\n");
  EXPECT_TRUE(d.placed);
  EXPECT_EQ(d.p.board[13], 3);
  EXPECT_EQ(firstDifference(crlf({asked(kMenQ, ""), "improper input - reenter", "3,4",
                                  "improper input - reenter", "3", asked(kSideQ, "O,X"),
                                  "improper input - reenter", "X", asked(kPointQ, ""),
                                  "improper input - reenter", "13", ""}),
                            d.output),
            "");
}

TEST(SetupBoard, AnErrorShowsTheBannerAndAsksTheNumberAgain) {
  const Driven d = setupOnce("N\n16\n3\nY\n3\nX\n26\n3\nX\n13\nY\n");
  EXPECT_EQ(
      firstDifference(crlf({asked(kClearQ, "N"), asked(kMenQ, "16"), "", kBanner, asked(kMenQ, "3"),
                            asked(kSideQ, "Y"), "", kBanner, asked(kMenQ, "3"), asked(kSideQ, "X"),
                            asked(kPointQ, "26"), "", kBanner, asked(kMenQ, "3"),
                            asked(kSideQ, "X"), asked(kPointQ, "13"), "", asked(kCompleteQ, "Y")}),
                      d.output),
      "");
  Position want = standingPosition();
  want.board[13] = 3;
  EXPECT_EQ(d.p.board, want.board);
  EXPECT_EQ(d.p.xOff, 1);
}

TEST(SetupBoard, NoAtCompletionPlacesAgainAndOtherAnswersAskAgain) {
  const Driven d = setupOnce("N\n2\nO\n0\nMAYBE\n   \nn\n4\nX\n25\nOK\n\"Y\"\n");
  EXPECT_EQ(firstDifference(crlf({asked(kClearQ, "N"), asked(kMenQ, "2"), asked(kSideQ, "O"),
                                  asked(kPointQ, "0"), "", asked(kCompleteQ, "MAYBE"),
                                  asked(kCompleteQ, "   "), asked(kCompleteQ, "n"),
                                  asked(kMenQ, "4"), asked(kSideQ, "X"), asked(kPointQ, "25"), "",
                                  asked(kCompleteQ, "OK"), asked(kCompleteQ, "\"Y\"")}),
                            d.output),
            "");
  EXPECT_EQ(d.p.oOff, 2);
  EXPECT_EQ(d.p.xOff, 4);
  EXPECT_EQ(d.p.board, standingPosition().board);
  // As SETUP, the dialogue leaves a yes for the question that took the command.
  const std::string typed = "N\n2\nO\n0\nMAYBE\n   \nn\n4\nX\n25\nOK\n\"Y\"\n";
  const Commanded c = setupCommand(typed);
  EXPECT_EQ(c.output, d.output + "OK!  ");
  EXPECT_EQ(c.outcome.lastAnswerYes, std::optional<bool>(true));
  EXPECT_FALSE(c.outcome.resigned);
  EXPECT_EQ(c.p.board, d.p.board);
  EXPECT_EQ(c.p.oOff, 2);
  EXPECT_EQ(c.p.xOff, 4);
}

TEST(SetupBoard, ClearBoardYesEmptiesEverythingElseKeepsIt) {
  struct Case {
    std::string answer;
    bool clears;
  };
  const std::vector<Case> cases = {{"YES", true}, {"y", true},    {"  yeah", true},
                                   {"N", false},  {"   ", false}, {"\" Y\"", false},
                                   {"X", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    const Driven d = setupOnce(c.answer + "\n1\nO\n3\nyes\n");
    EXPECT_EQ(firstDifference(crlf({asked(kClearQ, c.answer), asked(kMenQ, "1"), asked(kSideQ, "O"),
                                    asked(kPointQ, "3"), "", asked(kCompleteQ, "yes")}),
                              d.output),
              "");
    Position want = standingPosition();
    if (c.clears) {
      want.board.fill(0);
      want.oOff = 0;
      want.xOff = 0;
    }
    want.board[3] = -1;
    EXPECT_EQ(d.p.board, want.board);
    EXPECT_EQ(d.p.oOff, want.oOff);
    EXPECT_EQ(d.p.xOff, want.xOff);
    const Commanded by = setupCommand(c.answer + "\n1\nO\n3\nyes\n");
    EXPECT_EQ(by.output, d.output + "OK!  ");
    EXPECT_EQ(by.outcome.lastAnswerYes, std::optional<bool>(true));
    EXPECT_EQ(by.p.board, want.board);
  }
}

TEST(SetupBoard, ASideMayGetMoreThanFifteenMen) {
  Position start;
  start.board = kStartingPosition;  // fifteen men a side already
  const Driven d = setupOnce("N\n15\nX\n2\nN\n15\nX\n25\nN\n15\nO\n0\nN\n15\nO\n3\nY\n", start);
  Position want = start;
  want.board[2] = 15;
  want.board[3] = -15;
  EXPECT_EQ(d.p.board, want.board);
  EXPECT_EQ(d.p.xOff, 15);
  EXPECT_EQ(d.p.oOff, 15);
  EXPECT_EQ(d.output.find(kBanner), std::string::npos);
}

}  // namespace
}  // namespace zarn
