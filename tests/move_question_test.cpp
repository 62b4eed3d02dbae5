// SPDX-License-Identifier: GPL-3.0-or-later
// One single-die move of the dialogue: the question and its refusals, 99 redrawing the
// board, typed moves through a whole step (listed, asked, looked up and played), the
// computer's announcements and the move's record text.
#include "dialogue/move_question.hpp"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>

#include "rules/board.hpp"
#include "rules/game_state.hpp"
#include "rules/move_generation.hpp"
#include "rules/moves.hpp"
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
    g.players.nameO = "ANN";
    g.players.nameX = "BOB";
    g.turn.moverName = "ANN";
    g.turn.sideToMove = Side::O;
    g.turn.mover = Side::O;
    g.modes.autoPlay = AutoPlay::Off;
    g.modes.dice = DiceMode::Tossed;
    g.cube.value = 1;
    g.turn.number = 3;
    console.tabTo(33);
  }
  void list(std::initializer_list<Move> moves) {
    g.turn.moves.count = 0;
    for (const Move& m : moves)
      g.turn.moves.entries[static_cast<std::size_t>(g.turn.moves.count++)] = m;
  }
  void dice(int big, int small) {
    g.turn.die1 = big;
    g.turn.die2 = small;
    g.turn.diceCount = big == small ? 4 : 2;
    g.turn.dieSlots = big == small ? DieSlots{big, big, big, big} : DieSlots{big, small, 0, 0};
  }
  void generate() { generateMoves(g.position, g.turn); }
  const std::string& output() const { return terminal.output(); }

  ScriptedTerminal terminal;
  Console console;
  GameState g;
};

using Entry = std::tuple<int, int, int>;  // from, to, die slot

Entry entryOf(const Move& m) {
  return {m.from, m.to, m.dieSlot};
}

// The listed entry asked for, or nothing when the input ran out first (the question came
// again).
std::optional<Move> askFor(Step& s) {
  try {
    return askMove(s.g, s.console);
  } catch (const ProgramStop&) {
    return std::nullopt;
  }
}

std::optional<Entry> ask(Step& s) {
  const std::optional<Move> m = askFor(s);
  if (!m) return std::nullopt;
  return entryOf(*m);
}

Board menOn(std::initializer_list<std::pair<int, int>> placements) {
  Board b{};
  for (const auto& [point, count] : placements) b[point] = count;
  return b;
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
  s.list({{2, 7, 0}, {1, 3, 1}, {12, 18, 0}, {25, 1, 1}});
  const Board before = s.g.position.board;
  s.g.turn.dieSlots = {6, 3, 0, 0};
  const std::optional<Entry> entry = ask(s);
  ASSERT_EQ(entry, (Entry{12, 18, 0}));  // the third entry
  EXPECT_EQ(s.output(),
            kAt33 + kQuestion + GetParam().line + "\r\n" + kIllegal + kQuestion + "12,18\r\n");
  EXPECT_EQ(s.g.position.board, before);
  EXPECT_EQ(s.g.turn.dieSlots, (DieSlots{6, 3, 0, 0}));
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
  s.list({{12, 18, 0}});
  ASSERT_EQ(ask(s), (Entry{12, 18, 0}));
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
  s.list({{12, 18, 0}});
  EXPECT_EQ(ask(s), std::nullopt);  // input ran out at the question
  EXPECT_EQ(s.output(), kAt33 + kQuestion + "0,0\r\n" + kIllegal + kQuestion + "30,2\r\n" +
                            kIllegal + kQuestion + "12,17\r\n" + kIllegal + kQuestion + "\r\n");
}

// ---------------------------------------------------------------------------------------
// 99: the board again, with the roll on the dice row, and the question at column 33

TEST(AskMove, NinetyNineRedrawsTheBoardWithTheRoll) {
  Step s("99,0\n24,18\n");
  s.g.position.board = kStartingPosition;
  s.g.modes.dice =
      DiceMode::Typed;  // typed dice: the redrawn picture shows the roll, it does not ask
  s.dice(6, 5);
  s.generate();
  ASSERT_EQ(ask(s), (Entry{24, 18, 0}));  // the first entry
  // The redraw only shows the game: the board, the dice and the list stay as they were.
  EXPECT_EQ(s.g.position.board, kStartingPosition);
  EXPECT_EQ(s.g.turn.dieSlots, (DieSlots{6, 5, 0, 0}));
  EXPECT_EQ(s.g.turn.moves.count, 5);
  EXPECT_EQ(s.g.modes.dice, DiceMode::Typed);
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
  s.g.position.board = kStartingPosition;
  s.dice(6, 5);
  s.generate();
  ASSERT_EQ(ask(s), (Entry{24, 18, 0}));  // the first entry
  const std::string& out = s.output();
  const std::string head = kAt33 + kQuestion + "5,99\r\n" + "\r\n\r\n\r\n\r\n" + "13  ";
  EXPECT_EQ(out.substr(0, head.size()), head);
  EXPECT_NE(out.find("---- 25 ----     ---- 0 ----"), std::string::npos);
  EXPECT_EQ(out.find(kIllegal), std::string::npos);
}

// Typed moves through the whole step: listed, asked, looked up and played.
TEST(TypedStep, XHitsTheBlotOn10) {
  Step s("4,10\n");
  s.g.turn.moverName = "BOB";
  s.g.turn.sideToMove = Side::X;
  s.g.turn.mover = Side::X;
  s.g.position.board = menOn({{4, 2}, {10, -1}, {25, -1}, {13, -4}});
  s.dice(6, 3);
  s.generate();
  const std::optional<Move> move = askFor(s);
  ASSERT_TRUE(move);
  applyMove(s.g.position, s.g.turn, *move);
  EXPECT_EQ(s.g.position.board, menOn({{4, 1}, {10, 1}, {25, -2}, {13, -4}}));
  EXPECT_EQ(s.g.turn.dieSlots[0], 0);
  EXPECT_EQ(s.g.turn.dieSlots[1], 3);
  EXPECT_EQ(moveRecordText(s.g.turn.moverName, *move), "BO-4>10");
}

TEST(TypedStep, OEntersFromTheBarOntoXsBlot) {
  Step s("25,22\n");
  s.g.position.board = menOn({{25, -1}, {6, -3}, {19, 2}, {22, 1}});
  s.dice(6, 3);
  s.generate();
  const std::optional<Move> move = askFor(s);
  ASSERT_TRUE(move);
  applyMove(s.g.position, s.g.turn, *move);
  EXPECT_EQ(s.g.position.board, menOn({{0, 1}, {6, -3}, {19, 2}, {22, -1}}));
  EXPECT_EQ(s.g.turn.dieSlots[0], 6);
  EXPECT_EQ(s.g.turn.dieSlots[1], 0);
  EXPECT_EQ(moveRecordText(s.g.turn.moverName, *move), "AN-25>22");
}

// Both dice bear off the last men on 23: the typed 23,25 uses the 5 (slot 0) first.
TEST(TypedStep, TwoEntryBearOffUsesTheLargerDiesSlotFirst) {
  Step s("23,25\n23,25\n");
  s.g.turn.moverName = "BOB";
  s.g.turn.sideToMove = Side::X;
  s.g.turn.mover = Side::X;
  s.g.position.board = menOn({{23, 2}, {5, -1}});
  s.g.position.xOff = 13;
  s.dice(5, 3);
  s.generate();
  ASSERT_EQ(s.g.turn.moves.count, 2);
  std::optional<Move> move = askFor(s);
  ASSERT_TRUE(move);
  EXPECT_EQ(entryOf(*move), entryOf(s.g.turn.moves[0]));
  EXPECT_EQ(entryOf(*move), (Entry{23, 25, 0}));
  applyMove(s.g.position, s.g.turn, *move);
  EXPECT_EQ(s.g.turn.dieSlots[0], 0);
  EXPECT_EQ(s.g.turn.dieSlots[1], 3);
  EXPECT_EQ(s.g.position.board[23], 1);
  EXPECT_EQ(s.g.position.xOff, 14);
  EXPECT_EQ(s.g.position.board[25], 0);
  // The 3 is left for the next step, and takes the other man off.
  s.generate();
  move = askFor(s);
  ASSERT_TRUE(move);
  EXPECT_EQ(entryOf(*move), entryOf(s.g.turn.moves[0]));
  EXPECT_EQ(s.g.turn.moves[0].dieSlot, 1);
  applyMove(s.g.position, s.g.turn, *move);
  EXPECT_EQ(s.g.turn.dieSlots[1], 0);
  EXPECT_EQ(s.g.position.board[23], 0);
  EXPECT_EQ(s.g.position.xOff, 15);
  EXPECT_EQ(moveRecordText(s.g.turn.moverName, *move), "BO-23>25");
}

TEST(TypedStep, OBearsOffToZero) {
  Step s("3,0\n");
  s.g.position.board = menOn({{3, -2}, {1, -1}, {0, 1}});
  s.dice(4, 2);
  s.generate();
  const std::optional<Move> move = askFor(s);
  ASSERT_TRUE(move);
  EXPECT_EQ(move->dieSlot, 0);  // the 4 takes the man off 3, the rearmost
  applyMove(s.g.position, s.g.turn, *move);
  EXPECT_EQ(s.g.position.board, menOn({{3, -1}, {1, -1}, {0, 1}}));
  EXPECT_EQ(s.g.position.oOff, 1);
  EXPECT_EQ(moveRecordText(s.g.turn.moverName, *move), "AN-3>0");
}

// ---------------------------------------------------------------------------------------
// The computer's announcement

struct AnnounceCase {
  std::string name;
  Side sideToMove;
  Opponent opponent;
  int from;
  int to;
  std::string text;
};

void PrintTo(const AnnounceCase& c, std::ostream* os) {
  *os << c.name;
}

class Announcement : public ::testing::TestWithParam<AnnounceCase> {};

// The choice carries no die slot of its own (as the book's does not): the entry returned is
// the listed one, with its slot.
TEST_P(Announcement, StandsAtColumn33AndEndsItsLine) {
  const AnnounceCase& c = GetParam();
  Step s("");
  s.g.turn.sideToMove = c.sideToMove;
  s.g.turn.mover = Side::X;  // X, or O played in the turned frame
  s.g.players.opponent = c.opponent;
  s.list({{3, 9, 0}, {c.from, c.to, 1}});
  Move entry;
  announceMove(s.g, s.console, Move{c.from, c.to, 0});
  ASSERT_NO_THROW(entry = listedOrAskedMove(s.g, s.console, Move{c.from, c.to, 0}));
  EXPECT_EQ(entryOf(entry), (Entry{c.from, c.to, 1}));  // the second entry
  EXPECT_EQ(s.output(), kAt33 + c.text + "\r\n");
}

constexpr Opponent kComputer = Opponent::Computer;
constexpr Opponent kPerson = Opponent::Person;

INSTANTIATE_TEST_SUITE_P(
    Texts, Announcement,
    ::testing::Values(
        AnnounceCase{"ComputerPlaysX", Side::X, kComputer, 1, 7, "MY MOVE IS FROM  1 TO  7"},
        AnnounceCase{"ComputerBearsOff", Side::X, kComputer, 20, 25, "MY MOVE IS FROM 20 TO 25"},
        AnnounceCase{"ComputerEnters", Side::X, kComputer, 0, 3, "MY MOVE IS FROM  0 TO  3"},
        AnnounceCase{"XUnderAutoBetweenTwoPeople", Side::X, kPerson, 1, 7,
                     "YOUR MOVE IS FROM  1 TO  7"},
        // O under AUTO: turned numbers 1 and 7 shown as O's 24 and 18.
        AnnounceCase{"OUnderAuto", Side::O, kComputer, 1, 7, "YOUR MOVE IS FROM24 TO 18"},
        AnnounceCase{"OUnderAutoTwoPeople", Side::O, kPerson, 1, 7, "YOUR MOVE IS FROM24 TO 18"},
        AnnounceCase{"OUnderAutoEnters", Side::O, kPerson, 0, 3, "YOUR MOVE IS FROM25 TO 22"},
        AnnounceCase{"OUnderAutoBearsOff", Side::O, kPerson, 20, 25, "YOUR MOVE IS FROM 5 TO  0"}),
    [](const ::testing::TestParamInfo<AnnounceCase>& info) { return info.param.name; });

// A choice that is not in the list is refused after its announcement; the person at the
// keyboard is asked for the move.
TEST(Announcement, UnlistedChoiceIsRefusedThenAsked) {
  Step s("1,7\n");
  s.g.turn.sideToMove = Side::X;
  s.g.turn.mover = Side::X;
  s.g.players.opponent = Opponent::Computer;
  s.list({{1, 7, 0}, {12, 18, 0}});
  Move entry;
  announceMove(s.g, s.console, Move{1, 8, 0});
  ASSERT_NO_THROW(entry = listedOrAskedMove(s.g, s.console, Move{1, 8, 0}));
  EXPECT_EQ(entryOf(entry), (Entry{1, 7, 0}));  // the first entry, as typed
  EXPECT_EQ(s.output(), kAt33 + "MY MOVE IS FROM  1 TO  8\r\n" + kIllegal + kQuestion + "1,7\r\n");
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
  EXPECT_EQ(moveRecordText(GetParam().name, Move{GetParam().from, GetParam().to, 0}),
            GetParam().text);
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
