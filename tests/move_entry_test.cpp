// SPDX-License-Identifier: GPL-3.0-or-later
// One single-die move: the question and its refusals, 99 redrawing the board, the lookup
// in the step's list, the computer's announcements, applying the move (hits, entering,
// bearing off, the die slot used up) and the move's record text.
#include "rules/move_entry.hpp"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "rules/board.hpp"
#include "rules/game_state.hpp"
#include "rules/move_generation.hpp"
#include "terminal/scripted_terminal.hpp"

namespace zarn {
namespace {

const std::string kQuestion = "YOUR MOVE IS FROM,TO (##,##)?  ";  // the text's blank and the ask's
const std::string kAt33(32, ' ');
const std::string kImproper = "improper input - reenter\r\n";
// "ILLEGAL MOVE!" in columns 9..21, then blanks to column 33 on the same line.
const std::string kIllegal = std::string(8, ' ') + "ILLEGAL MOVE!" + std::string(11, ' ');

// One die step at the console: a state, scripted answers, and the console standing at
// column 33 as the turn cycle leaves it after listing the moves.
struct Step {
  explicit Step(std::string input) : terminal(std::move(input)), console(terminal) {
    g.nameO = "ANN";
    g.nameX = "BOB";
    g.moverName = "ANN";
    g.sideToMove = kO;
    g.moverSign = kO;
    g.autoPlay = 1;
    g.diceMode = 1;
    g.cubeValue = 1;
    g.turnNumber = 3;
    console.tabTo(33);
  }
  void list(std::initializer_list<Move> moves) {
    g.moveCount = 0;
    for (const Move& m : moves) g.moveList[++g.moveCount] = m;
  }
  void dice(int big, int small) {
    g.die1 = big;
    g.die2 = small;
    g.diceCount = big == small ? 4 : 2;
    g.dieSlots = big == small ? std::array<int, 5>{0, big, big, big, big}
                              : std::array<int, 5>{0, big, small, 0, 0};
  }
  const std::string& output() const { return terminal.output(); }

  ScriptedTerminal terminal;
  Console console;
  GameState g;
};

// The entry asked for, or nothing when the input ran out first (the question came again).
std::optional<int> ask(Step& s) {
  try {
    return askMove(s.g, s.console);
  } catch (const ProgramStop&) {
    return std::nullopt;
  }
}

// ---------------------------------------------------------------------------------------
// Refusals

struct RefusalCase {
  std::string name;
  std::string line;
};

void PrintTo(const RefusalCase& c, std::ostream* os) {
  *os << c.name << " [" << c.line << "]";
}

class IllegalMove : public ::testing::TestWithParam<RefusalCase> {};

// The list holds the pairs a faulty reading of the refused lines could produce (2.5 taken as
// 2, -1 as 1): a refusal must come from the range and whole-number tests.
TEST_P(IllegalMove, IsRefusedAndAskedAgainOnTheSameLine) {
  Step s(GetParam().line + "\n12,18\n");
  s.list({{2, 7, 1}, {1, 3, 2}, {12, 18, 1}, {25, 1, 2}});
  const Board before = s.g.board;
  s.g.dieSlots = {0, 6, 3, 0, 0};
  const std::optional<int> entry = ask(s);
  ASSERT_EQ(entry, 3);
  EXPECT_EQ(s.output(),
            kAt33 + kQuestion + GetParam().line + "\r\n" + kIllegal + kQuestion + "12,18\r\n");
  EXPECT_EQ(s.g.moveFrom, 12);
  EXPECT_EQ(s.g.moveTo, 18);
  EXPECT_EQ(s.g.board, before);
  EXPECT_EQ(s.g.dieSlots, (std::array<int, 5>{0, 6, 3, 0, 0}));
}

INSTANTIATE_TEST_SUITE_P(
    Lines, IllegalMove,
    ::testing::Values(RefusalCase{"NotWhole", "2.5,7"}, RefusalCase{"ToNotWhole", "1,3.5"},
                      RefusalCase{"BelowZero", "-1,3"}, RefusalCase{"AboveTwentyFive", "26,1"},
                      RefusalCase{"Letters", "A,B"}, RefusalCase{"NotListed", "12,17"}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return info.param.name; });

class ImproperLine : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(ImproperLine, IsRefusedWithoutTheQuestion) {
  Step s(GetParam().line + "\n12,18\n");
  s.list({{12, 18, 1}});
  ASSERT_EQ(ask(s), 1);
  EXPECT_EQ(s.output(), kAt33 + kQuestion + GetParam().line + "\r\n" + kImproper + "12,18\r\n");
}

INSTANTIATE_TEST_SUITE_P(Lines, ImproperLine,
                         ::testing::Values(RefusalCase{"LoneNinetyNine", "99"},
                                           RefusalCase{"Empty", ""},
                                           RefusalCase{"BlankSeparated", "12 18"},
                                           RefusalCase{"ThreeFields", "12,18,3"}),
                         [](const ::testing::TestParamInfo<RefusalCase>& info) {
                           return info.param.name;
                         });

TEST(AskMove, RefusesAsOftenAsNeeded) {
  Step s("0,0\n30,2\n12,17\n");
  s.list({{12, 18, 1}});
  EXPECT_EQ(ask(s), std::nullopt);  // input ran out at the question
  EXPECT_EQ(s.output(), kAt33 + kQuestion + "0,0\r\n" + kIllegal + kQuestion + "30,2\r\n" +
                            kIllegal + kQuestion + "12,17\r\n" + kIllegal + kQuestion + "\r\n");
}

// ---------------------------------------------------------------------------------------
// 99: the board again, with the roll on the dice row, and the question at column 33

TEST(AskMove, NinetyNineRedrawsTheBoardWithTheRoll) {
  Step s("99,0\n24,18\n");
  s.g.board = kStartingPosition;
  s.g.diceMode = -1;  // typed dice: the redrawn picture shows the roll, it does not ask
  s.dice(6, 5);
  generateMoves(s.g);
  ASSERT_EQ(ask(s), 1);
  EXPECT_EQ(s.g.displayMode, 0);
  EXPECT_EQ(s.terminal.linesRead(), 2u);
  const std::string& out = s.output();
  const std::string head = kAt33 + kQuestion + "99,0\r\n" + "\r\n\r\n\r\n\r\n" +
                           "13  OOOOO            XXXXX  12  ANN'S O'S MOVE 25 TO 0\r\n";
  EXPECT_EQ(out.substr(0, head.size()), head);
  EXPECT_NE(out.find("\r\n22" + std::string(26, ' ') + "3   ANN'S ROLL IS 6 AND 5\r\n23 "),
            std::string::npos)
      << out;
  const std::string tail = "\r\n24  OO                  XX  1   " + kQuestion + "24,18\r\n";
  ASSERT_GE(out.size(), tail.size());
  EXPECT_EQ(out.substr(out.size() - tail.size()), tail);
  EXPECT_EQ(out.find("DICE ROLL"), std::string::npos);
}

TEST(AskMove, NinetyNineInTheSecondField) {
  Step s("5,99\n24,18\n");
  s.g.board = kStartingPosition;
  s.dice(6, 5);
  generateMoves(s.g);
  ASSERT_EQ(ask(s), 1);
  const std::string& out = s.output();
  const std::string head = kAt33 + kQuestion + "5,99\r\n" + "\r\n\r\n\r\n\r\n" + "13  ";
  EXPECT_EQ(out.substr(0, head.size()), head);
  EXPECT_NE(out.find("---- 25 ----     ---- 0 ----"), std::string::npos);
  EXPECT_EQ(out.find(kIllegal), std::string::npos);
}

// ---------------------------------------------------------------------------------------
// Lookup

TEST(FindMove, TakesTheFirstMatchingEntryAndNothingPastTheCount) {
  GameState g;
  g.moveList[1] = {23, 25, 1};
  g.moveList[2] = {23, 25, 2};
  g.moveList[3] = {5, 9, 1};  // stale, from an earlier step
  g.moveCount = 2;
  g.moveFrom = 23;
  g.moveTo = 25;
  EXPECT_EQ(findMove(g), 1);
  g.moveFrom = 5;
  g.moveTo = 9;
  EXPECT_EQ(findMove(g), 0);
  g.moveFrom = 25;
  g.moveTo = 23;
  EXPECT_EQ(findMove(g), 0);
}

// ---------------------------------------------------------------------------------------
// Applying a move

struct ApplyCase {
  std::string name;
  Board before;
  Side sign;
  Move move;
  Board after;
  int oOff;  // from 2
  int xOff;  // from 4
};

void PrintTo(const ApplyCase& c, std::ostream* os) {
  *os << c.name;
}

Board menOn(std::initializer_list<std::pair<int, int>> placements) {
  Board b{};
  for (const auto& [point, count] : placements) b[point] = count;
  return b;
}

class ApplyMove : public ::testing::TestWithParam<ApplyCase> {};

TEST_P(ApplyMove, MovesTheManAndUsesTheSlot) {
  const ApplyCase& c = GetParam();
  GameState g;
  g.board = c.before;
  g.moverSign = c.sign;
  g.oOff = 2;
  g.xOff = 4;
  g.diceCount = 2;
  g.dieSlots = {0, 6, 3, 0, 0};
  applyMove(g, c.move);
  EXPECT_EQ(g.board, c.after);
  EXPECT_EQ(g.oOff, c.oOff);
  EXPECT_EQ(g.xOff, c.xOff);
  std::array<int, 5> slots{0, 6, 3, 0, 0};
  slots[c.move.dieSlot] = 0;
  EXPECT_EQ(g.dieSlots, slots);
}

INSTANTIATE_TEST_SUITE_P(
    Moves, ApplyMove,
    ::testing::Values(
        ApplyCase{"XToAnEmptyPoint",
                  menOn({{4, 2}, {10, 0}}),
                  kX,
                  {4, 10, 1},
                  menOn({{4, 1}, {10, 1}}),
                  2,
                  4},
        ApplyCase{
            "XOntoOwnMen", menOn({{4, 2}, {7, 3}}), kX, {4, 7, 2}, menOn({{4, 1}, {7, 4}}), 2, 4},
        // O's single man on 10 goes to O's bar, which already holds one.
        ApplyCase{"XHitsOsBlot",
                  menOn({{4, 2}, {10, -1}, {25, -1}}),
                  kX,
                  {4, 10, 1},
                  menOn({{4, 1}, {10, 1}, {25, -2}}),
                  2,
                  4},
        ApplyCase{"XEntersOntoOsBlot",
                  menOn({{0, 2}, {3, -1}}),
                  kX,
                  {0, 3, 2},
                  menOn({{0, 1}, {3, 1}, {25, -1}}),
                  2,
                  4},
        // O entering with the 3 onto X's single man on 22.
        ApplyCase{"OEntersOntoXsBlot",
                  menOn({{25, -1}, {22, 1}, {19, 2}}),
                  kO,
                  {25, 22, 2},
                  menOn({{0, 1}, {22, -1}, {19, 2}}),
                  2,
                  4},
        ApplyCase{"OHitsXsBlot",
                  menOn({{13, -3}, {7, 1}, {0, 1}}),
                  kO,
                  {13, 7, 1},
                  menOn({{13, -2}, {7, -1}, {0, 2}}),
                  2,
                  4},
        ApplyCase{"OOntoOwnMen",
                  menOn({{13, -3}, {10, -2}}),
                  kO,
                  {13, 10, 2},
                  menOn({{13, -2}, {10, -3}}),
                  2,
                  4},
        // Borne off: counted, nothing put on 25 or 0, where the other side's bar men stay.
        ApplyCase{"XBearsOff",
                  menOn({{22, 2}, {20, 1}, {25, -1}}),
                  kX,
                  {22, 25, 1},
                  menOn({{22, 1}, {20, 1}, {25, -1}}),
                  2,
                  5},
        ApplyCase{
            "OBearsOff", menOn({{3, -2}, {0, 1}}), kO, {3, 0, 1}, menOn({{3, -1}, {0, 1}}), 3, 4},
        // O under AUTO, in the turned frame with sign +1: X's man hit goes to 25 there.
        ApplyCase{"TurnedFrameHit",
                  menOn({{1, 2}, {7, -1}}),
                  kX,
                  {1, 7, 1},
                  menOn({{1, 1}, {7, 1}, {25, -1}}),
                  2,
                  4}),
    [](const ::testing::TestParamInfo<ApplyCase>& info) { return info.param.name; });

// Typed moves through the whole step: listed, asked, looked up and applied.
TEST(TypedStep, XHitsTheBlotOn10) {
  Step s("4,10\n");
  s.g.moverName = "BOB";
  s.g.sideToMove = kX;
  s.g.moverSign = kX;
  s.g.board = menOn({{4, 2}, {10, -1}, {25, -1}, {13, -4}});
  s.dice(6, 3);
  generateMoves(s.g);
  const std::optional<int> entry = ask(s);
  ASSERT_TRUE(entry);
  applyMove(s.g, s.g.moveList[*entry]);
  EXPECT_EQ(s.g.board, menOn({{4, 1}, {10, 1}, {25, -2}, {13, -4}}));
  EXPECT_EQ(s.g.dieSlots[1], 0);
  EXPECT_EQ(s.g.dieSlots[2], 3);
  EXPECT_EQ(moveRecordText(s.g), "BO-4>10");
}

TEST(TypedStep, OEntersFromTheBarOntoXsBlot) {
  Step s("25,22\n");
  s.g.board = menOn({{25, -1}, {6, -3}, {19, 2}, {22, 1}});
  s.dice(6, 3);
  generateMoves(s.g);
  const std::optional<int> entry = ask(s);
  ASSERT_TRUE(entry);
  applyMove(s.g, s.g.moveList[*entry]);
  EXPECT_EQ(s.g.board, menOn({{0, 1}, {6, -3}, {19, 2}, {22, -1}}));
  EXPECT_EQ(s.g.dieSlots[1], 6);
  EXPECT_EQ(s.g.dieSlots[2], 0);
  EXPECT_EQ(moveRecordText(s.g), "AN-25>22");
}

// Both dice bear off the last men on 23: the typed 23,25 uses the 5 (slot 1) first.
TEST(TypedStep, TwoEntryBearOffUsesSlotOneFirst) {
  Step s("23,25\n23,25\n");
  s.g.moverName = "BOB";
  s.g.sideToMove = kX;
  s.g.moverSign = kX;
  s.g.board = menOn({{23, 2}, {5, -1}});
  s.g.xOff = 13;
  s.dice(5, 3);
  generateMoves(s.g);
  ASSERT_EQ(s.g.moveCount, 2);
  std::optional<int> entry = ask(s);
  ASSERT_EQ(entry, 1);
  applyMove(s.g, s.g.moveList[*entry]);
  EXPECT_EQ(s.g.dieSlots[1], 0);
  EXPECT_EQ(s.g.dieSlots[2], 3);
  EXPECT_EQ(s.g.board[23], 1);
  EXPECT_EQ(s.g.xOff, 14);
  EXPECT_EQ(s.g.board[25], 0);
  // The 3 is left for the next step, and takes the other man off.
  generateMoves(s.g);
  entry = ask(s);
  ASSERT_EQ(entry, 1);
  EXPECT_EQ(s.g.moveList[1].dieSlot, 2);
  applyMove(s.g, s.g.moveList[*entry]);
  EXPECT_EQ(s.g.dieSlots[2], 0);
  EXPECT_EQ(s.g.board[23], 0);
  EXPECT_EQ(s.g.xOff, 15);
  EXPECT_EQ(moveRecordText(s.g), "BO-23>25");
}

TEST(TypedStep, OBearsOffToZero) {
  Step s("3,0\n");
  s.g.board = menOn({{3, -2}, {1, -1}, {0, 1}});
  s.dice(4, 2);
  generateMoves(s.g);
  const std::optional<int> entry = ask(s);
  ASSERT_TRUE(entry);
  EXPECT_EQ(s.g.moveList[*entry].dieSlot, 1);  // the 4 takes the man off 3, the rearmost
  applyMove(s.g, s.g.moveList[*entry]);
  EXPECT_EQ(s.g.board, menOn({{3, -1}, {1, -1}, {0, 1}}));
  EXPECT_EQ(s.g.oOff, 1);
  EXPECT_EQ(moveRecordText(s.g), "AN-3>0");
}

// ---------------------------------------------------------------------------------------
// The computer's announcement

struct AnnounceCase {
  std::string name;
  Side sideToMove;
  int vsComputer;
  int from;
  int to;
  std::string text;
};

void PrintTo(const AnnounceCase& c, std::ostream* os) {
  *os << c.name;
}

class Announcement : public ::testing::TestWithParam<AnnounceCase> {};

TEST_P(Announcement, StandsAtColumn33AndEndsItsLine) {
  const AnnounceCase& c = GetParam();
  Step s("");
  s.g.sideToMove = c.sideToMove;
  s.g.moverSign = kX;  // X, or O played in the turned frame
  s.g.vsComputer = c.vsComputer;
  s.g.moveFrom = c.from;
  s.g.moveTo = c.to;
  s.list({{3, 9, 1}, {c.from, c.to, 2}});
  int entry = 0;
  ASSERT_NO_THROW(entry = announceMove(s.g, s.console));
  EXPECT_EQ(entry, 2);
  EXPECT_EQ(s.output(), kAt33 + c.text + "\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Announcement,
    ::testing::Values(
        AnnounceCase{"ComputerPlaysX", kX, 1, 1, 7, "MY MOVE IS FROM  1 TO  7"},
        AnnounceCase{"ComputerBearsOff", kX, 1, 20, 25, "MY MOVE IS FROM 20 TO 25"},
        AnnounceCase{"ComputerEnters", kX, 1, 0, 3, "MY MOVE IS FROM  0 TO  3"},
        AnnounceCase{"XUnderAutoBetweenTwoPeople", kX, 0, 1, 7, "YOUR MOVE IS FROM  1 TO  7"},
        // O under AUTO: turned numbers 1 and 7 shown as O's 24 and 18.
        AnnounceCase{"OUnderAuto", kO, 1, 1, 7, "YOUR MOVE IS FROM24 TO 18"},
        AnnounceCase{"OUnderAutoTwoPeople", kO, 0, 1, 7, "YOUR MOVE IS FROM24 TO 18"},
        AnnounceCase{"OUnderAutoEnters", kO, 0, 0, 3, "YOUR MOVE IS FROM25 TO 22"},
        AnnounceCase{"OUnderAutoBearsOff", kO, 0, 20, 25, "YOUR MOVE IS FROM 5 TO  0"}),
    [](const ::testing::TestParamInfo<AnnounceCase>& info) { return info.param.name; });

// A choice that is not in the list is refused after its announcement; the person at the
// keyboard is asked for the move.
TEST(Announcement, UnlistedChoiceIsRefusedThenAsked) {
  Step s("1,7\n");
  s.g.sideToMove = kX;
  s.g.moverSign = kX;
  s.g.vsComputer = 1;
  s.g.moveFrom = 1;
  s.g.moveTo = 8;
  s.list({{1, 7, 1}, {12, 18, 1}});
  int entry = 0;
  ASSERT_NO_THROW(entry = announceMove(s.g, s.console));
  EXPECT_EQ(entry, 1);
  EXPECT_EQ(s.output(), kAt33 + "MY MOVE IS FROM  1 TO  8\r\n" + kIllegal + kQuestion + "1,7\r\n");
  EXPECT_EQ(s.g.moveFrom, 1);
  EXPECT_EQ(s.g.moveTo, 7);
}

// ---------------------------------------------------------------------------------------
// Record text

struct RecordCase {
  std::string name;
  int from;
  int to;
  std::string text;
};

void PrintTo(const RecordCase& c, std::ostream* os) {
  *os << c.text;
}

class MoveRecord : public ::testing::TestWithParam<RecordCase> {};

TEST_P(MoveRecord, IsTwoLettersAndTheNumbers) {
  GameState g;
  g.moverName = GetParam().name;
  g.moveFrom = GetParam().from;
  g.moveTo = GetParam().to;
  EXPECT_EQ(moveRecordText(g), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Texts, MoveRecord,
                         ::testing::Values(RecordCase{"SMITH", 24, 18, "SM-24>18"},
                                           RecordCase{"COMPUTER", 0, 3, "CO-0>3"},
                                           RecordCase{"COMPUTER", 20, 25, "CO-20>25"},
                                           RecordCase{"SMITH", 25, 22, "SM-25>22"},
                                           RecordCase{"SMITH", 3, 0, "SM-3>0"},
                                           RecordCase{"SMITH", 1, 7, "SM-1>7"},  // AUTO, turned
                                           RecordCase{"S", 24, 18, "S-24>18"},
                                           RecordCase{"", 24, 18, "-24>18"},
                                           RecordCase{"\"A,B", 5, 1, "\"A-5>1"}));

}  // namespace
}  // namespace zarn
