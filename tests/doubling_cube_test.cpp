// SPDX-License-Identifier: GPL-3.0-or-later
// The doubling cube against the computer: the pip counts, when the computer offers and when it
// takes the person's double, the dialogue of both, and how the cube passes between the sides.
#include "computer/doubling_cube.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>

#include "commands/snapshot.hpp"
#include "dialogue/double_question.hpp"
#include "rules/board.hpp"
#include "terminal/scripted_terminal.hpp"

namespace zarn {
namespace {

Board boardOf(std::initializer_list<std::pair<int, int>> men) {
  Board b{};
  for (const auto& [point, count] : men) b[point] = count;
  return b;
}

// A game against the computer in play; the side that has just moved is given.
GameState cubeState(const Board& board, Side justMoved) {
  GameState g;
  g.position.board = board;
  g.players.nameO = "ANN";
  g.players.nameX = "COMPUTER";
  g.players.opponent = Opponent::Computer;
  g.turn.sideToMove = justMoved;
  g.turn.moverName = g.players.nameOf(justMoved);
  g.turn.number = 3;
  g.cube.value = 1;
  g.cube.owner = CubeOwner::Centred;
  return g;
}

// Every number of the state that the snapshot keeps (board, sides, cube, modes, men off,
// turn number) and the names, as the dialogue must leave them.
void expectState(const GameState& expected, const GameState& g) {
  EXPECT_EQ(snapshotOf(g), snapshotOf(expected));
  EXPECT_EQ(g.players.nameO, expected.players.nameO);
  EXPECT_EQ(g.players.nameX, expected.players.nameX);
  EXPECT_EQ(g.turn.moverName, expected.turn.moverName);
}

GameState withCube(GameState g, double value, CubeOwner owner) {
  g.cube = {value, owner};
  return g;
}

struct Dialogue {
  std::string output;
  OfferResult offer = OfferResult::NoOffer;
  DoubleAnswer answer = DoubleAnswer::Ignored;
};

Dialogue offer(GameState& g, const std::string& typed) {
  ScriptedTerminal terminal(typed);
  Console console(terminal);
  Dialogue d;
  d.offer = offerDouble(g, console);
  d.output = terminal.output();
  return d;
}

Dialogue doub(GameState& g) {
  ScriptedTerminal terminal("");
  Console console(terminal);
  Dialogue d;
  d.answer = considerDouble(g, console);
  d.output = terminal.output();
  return d;
}

const std::string kOfferQuestion = "COMPUTER DOUBLES. ACCEPT (YES OR NO)?  ";

TEST(PipCounts, StartingPositionIs167EachAndBarMenCount25) {
  const PipCounts start = countPips(kStartingPosition);
  EXPECT_EQ(start.xPips, 167);
  EXPECT_EQ(start.oPips, 167);
  // Two X men on X's bar and one on 24; three O men on O's bar and one on 1.
  const PipCounts bars = countPips(boardOf({{0, 2}, {24, 1}, {25, -3}, {1, -1}}));
  EXPECT_EQ(bars.xPips, 2 * 25 + 1);
  EXPECT_EQ(bars.oPips, 3 * 25 + 1);
  EXPECT_EQ(countPips(Board{}).xPips, 0);
  EXPECT_EQ(countPips(Board{}).oPips, 0);
}

struct OfferCase {
  const char* name;
  Board board;
  bool offers;
};

void PrintTo(const OfferCase& c, std::ostream* os) {
  *os << c.name;
}

class OfferThreshold : public ::testing::TestWithParam<OfferCase> {};

TEST_P(OfferThreshold, AfterThePersonsTurn) {
  EXPECT_EQ(computerOffers(countPips(GetParam().board)), GetParam().offers);
  GameState g = cubeState(GetParam().board, Side::O);
  const GameState before = g;
  const Dialogue d = offer(g, "Y\n");
  if (GetParam().offers) {
    EXPECT_EQ(d.offer, OfferResult::Accepted);
    EXPECT_EQ(d.output, kOfferQuestion + "Y\r\n");
    expectState(withCube(before, 2, CubeOwner::O), g);
  } else {
    EXPECT_EQ(d.offer, OfferResult::NoOffer);
    EXPECT_EQ(d.output, "");
    EXPECT_EQ(g.cube.value, 1);
    EXPECT_EQ(g.cube.owner, CubeOwner::Centred);
    expectState(before, g);
  }
}

INSTANTIATE_TEST_SUITE_P(Pips, OfferThreshold,
                         ::testing::Values(
                             // X on 18 is 7 pips: an offer even though the person has only 5 left.
                             OfferCase{"X7_O5", boardOf({{18, 1}, {5, -1}}), true},
                             OfferCase{"X8_O9", boardOf({{17, 1}, {9, -1}}), false},
                             OfferCase{"X8_O10", boardOf({{17, 1}, {10, -1}}), true},
                             // 20 is exactly four fifths of 25.
                             OfferCase{"X20_O25", boardOf({{5, 1}, {24, -1}, {1, -1}}), true},
                             OfferCase{"X21_O25", boardOf({{4, 1}, {24, -1}, {1, -1}}), false},
                             OfferCase{"Start", kStartingPosition, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Offer, NotMadeAfterTheComputersOwnTurnBetweenPeopleOrWhileThePersonOwnsTheCube) {
  const Board sevenPips = boardOf({{18, 1}, {5, -1}});
  GameState afterX = cubeState(sevenPips, Side::X);
  GameState people = cubeState(sevenPips, Side::O);
  people.players.opponent = Opponent::Person;
  GameState personOwns = cubeState(sevenPips, Side::O);
  personOwns.cube.owner = CubeOwner::O;
  for (GameState* g : {&afterX, &people, &personOwns}) {
    const GameState before = *g;
    const Dialogue d = offer(*g, "Y\n");
    EXPECT_EQ(d.offer, OfferResult::NoOffer);
    EXPECT_EQ(d.output, "");
    expectState(before, *g);
  }
  // While the computer owns the cube it may redouble.
  GameState computerOwns = cubeState(sevenPips, Side::O);
  computerOwns.cube.owner = CubeOwner::X;
  EXPECT_EQ(offer(computerOwns, "Y\n").offer, OfferResult::Accepted);
}

// Declined is the result the game ends on, the computer the winner; nothing of the state
// changes.
TEST(Offer, DeclinedTheComputerWinsAndTheCubeStaysAsItWas) {
  GameState g = cubeState(boardOf({{18, 1}, {5, -1}}), Side::O);
  g.cube.value = 2;
  g.cube.owner = CubeOwner::X;
  const GameState before = g;
  const Dialogue d = offer(g, "no thanks\n");
  EXPECT_EQ(d.offer, OfferResult::Declined);
  EXPECT_EQ(d.output, kOfferQuestion + "no thanks\r\n");
  EXPECT_EQ(g.cube.value, 2);
  EXPECT_EQ(g.cube.owner, CubeOwner::X);
  expectState(before, g);
}

TEST(Offer, EveryAnswerNotBeginningWithNAcceptsAndHandsTheCubeToThePerson) {
  struct Answer {
    std::string typed;
    std::string shown;
  };
  // An empty line is refused by the input rules and read again; blanks alone accept.
  const Answer answers[] = {{"Y\n", "Y\r\n"},
                            {"   \n", "   \r\n"},
                            {"MAYBE\n", "MAYBE\r\n"},
                            {"\nyes\n", "\r\nimproper input - reenter\r\nyes\r\n"}};
  for (const Answer& a : answers) {
    SCOPED_TRACE(a.typed);
    GameState g = cubeState(boardOf({{18, 1}, {5, -1}}), Side::O);
    const GameState before = g;
    const Dialogue d = offer(g, a.typed);
    EXPECT_EQ(d.offer, OfferResult::Accepted);
    EXPECT_EQ(d.output, kOfferQuestion + a.shown);
    EXPECT_EQ(g.cube.value, 2);
    EXPECT_EQ(g.cube.owner, CubeOwner::O);
    expectState(withCube(before, 2, CubeOwner::O), g);
  }
}

struct TakeCase {
  const char* name;
  Board board;
  bool accepts;
};

void PrintTo(const TakeCase& c, std::ostream* os) {
  *os << c.name;
}

class TakeThreshold : public ::testing::TestWithParam<TakeCase> {};

// GivesUp is the result the game ends on, the person the winner; the cube is left as it was.
TEST_P(TakeThreshold, ThePersonsDoubleAfterTheComputersTurn) {
  EXPECT_EQ(computerTakes(countPips(GetParam().board)), GetParam().accepts);
  GameState g = cubeState(GetParam().board, Side::X);
  const GameState before = g;
  const Dialogue d = doub(g);
  if (GetParam().accepts) {
    EXPECT_EQ(d.answer, DoubleAnswer::Accepted);
    EXPECT_EQ(d.output, "I ACCEPT YOUR DOUBLE!\r\n");
    EXPECT_EQ(g.cube.value, 2);
    EXPECT_EQ(g.cube.owner, CubeOwner::X);
    expectState(withCube(before, 2, CubeOwner::X), g);
  } else {
    EXPECT_EQ(d.answer, DoubleAnswer::GivesUp);
    EXPECT_EQ(d.output, "COMPUTER GIVES UP!\r\n");
    EXPECT_EQ(g.cube.value, 1);
    EXPECT_EQ(g.cube.owner, CubeOwner::Centred);
    expectState(before, g);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Pips, TakeThreshold,
    ::testing::Values(
        // O on 20 and 5 is 25 pips; 30 is not below six fifths of 25.
        TakeCase{"X29_O25", boardOf({{11, 1}, {10, 1}, {20, -1}, {5, -1}}), true},
        TakeCase{"X30_O25", boardOf({{10, 2}, {20, -1}, {5, -1}}), false},
        // With 7 pips or fewer left to the person the computer gives up whatever it has.
        TakeCase{"X1_O7", boardOf({{24, 1}, {7, -1}}), false},
        TakeCase{"X9_O8", boardOf({{16, 1}, {8, -1}}), true},
        TakeCase{"X10_O8", boardOf({{15, 1}, {8, -1}}), false},
        TakeCase{"X10_O9", boardOf({{15, 1}, {9, -1}}), true},
        TakeCase{"Start", kStartingPosition, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PersonsDouble, RefusedBeforePlayAfterThePersonsOwnTurnAndWhileTheComputerOwnsTheCube) {
  GameState beforePlay = cubeState(kStartingPosition, Side::X);
  beforePlay.turn.number = 0;
  GameState afterOwnTurn = cubeState(kStartingPosition, Side::O);
  GameState computerOwns = cubeState(kStartingPosition, Side::X);
  computerOwns.cube.owner = CubeOwner::X;
  computerOwns.cube.value = 2;
  for (GameState* g : {&beforePlay, &afterOwnTurn, &computerOwns}) {
    const double cube = g->cube.value;
    const CubeOwner owner = g->cube.owner;
    const GameState before = *g;
    const Dialogue d = doub(*g);
    EXPECT_EQ(d.answer, DoubleAnswer::NotAllowed);
    EXPECT_EQ(d.output, "YOU CAN'T DOUBLE NOW!\r\n");
    EXPECT_EQ(g->cube.value, cube);
    EXPECT_EQ(g->cube.owner, owner);
    expectState(before, *g);
  }
}

TEST(PersonsDouble, IgnoredSilentlyBetweenTwoPeople) {
  // Pips at which the computer would give up: nothing happens all the same.
  GameState g = cubeState(boardOf({{24, 1}, {7, -1}}), Side::X);
  g.players.opponent = Opponent::Person;
  g.players.nameX = "BOB";
  const GameState before = g;
  const Dialogue d = doub(g);
  EXPECT_EQ(d.answer, DoubleAnswer::Ignored);
  EXPECT_EQ(d.output, "");
  EXPECT_EQ(g.cube.value, 1);
  EXPECT_EQ(g.cube.owner, CubeOwner::Centred);
  expectState(before, g);
}

TEST(Cube, PassesBackAndForthAndOnlyTheOwnerMayDoubleNext) {
  // 7 pips for X, 30 for O: the computer offers, and takes the person's doubles.
  GameState g = cubeState(boardOf({{18, 1}, {20, -1}, {10, -1}}), Side::O);
  EXPECT_EQ(offer(g, "Y\n").offer, OfferResult::Accepted);
  EXPECT_EQ(g.cube.value, 2);
  EXPECT_EQ(g.cube.owner, CubeOwner::O);
  // The person owns it: no offer after the person's next turn.
  EXPECT_EQ(offer(g, "Y\n").output, "");
  EXPECT_EQ(g.cube.value, 2);

  g.turn.sideToMove = Side::X;
  EXPECT_EQ(doub(g).answer, DoubleAnswer::Accepted);
  EXPECT_EQ(g.cube.value, 4);
  EXPECT_EQ(g.cube.owner, CubeOwner::X);
  // The computer owns it now: the person cannot redouble.
  EXPECT_EQ(doub(g).output, "YOU CAN'T DOUBLE NOW!\r\n");
  EXPECT_EQ(g.cube.value, 4);

  g.turn.sideToMove = Side::O;
  EXPECT_EQ(offer(g, "Y\n").offer, OfferResult::Accepted);
  EXPECT_EQ(g.cube.value, 8);
  EXPECT_EQ(g.cube.owner, CubeOwner::O);

  g.turn.sideToMove = Side::X;
  EXPECT_EQ(doub(g).answer, DoubleAnswer::Accepted);
  EXPECT_EQ(g.cube.value, 16);
  EXPECT_EQ(g.cube.owner, CubeOwner::X);
}

TEST(Cube, HasNoUpperLimit) {
  GameState g = cubeState(boardOf({{18, 1}, {20, -1}, {10, -1}}), Side::X);
  g.cube.value = 4294967296.0;  // 2^32
  EXPECT_EQ(doub(g).answer, DoubleAnswer::Accepted);
  EXPECT_EQ(g.cube.value, 8589934592.0);
  g.turn.sideToMove = Side::O;
  EXPECT_EQ(offer(g, "Y\n").offer, OfferResult::Accepted);
  EXPECT_EQ(g.cube.value, 17179869184.0);
}

TEST(DoublingRecord, NamesTheSideThatDidNotPlayTheTurnJustEnded) {
  GameState g = cubeState(kStartingPosition, Side::O);
  g.players.nameO = "SMITH";
  g.turn.moverName = "SMITH";
  EXPECT_EQ(doublingRecordText(g), "CO-DOUB");  // the computer's offer after SMITH's turn
  g.turn.moverName = "COMPUTER";
  EXPECT_EQ(doublingRecordText(g), "SM-DOUB");  // SMITH's double after the computer's turn
  g.players.nameO = "S";
  EXPECT_EQ(doublingRecordText(g), "S-DOUB");
  g.players.nameO = "";
  EXPECT_EQ(doublingRecordText(g), "-DOUB");
}

}  // namespace
}  // namespace zarn
