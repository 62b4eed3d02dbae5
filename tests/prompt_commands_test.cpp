// SPDX-License-Identifier: GPL-3.0-or-later
// The command words of the READY TO START and WANT TO CONTINUE prompts: what each word prints
// at both prompts, and what TURN, DICE, LEVE, SAVE/LOAD, SWIT, DOUB, AUTO and LIST do to
// the game that follows. Sessions are scripted with typed dice wherever the play must be
// known in advance.
#include "commands/prompt_commands.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "commands/record_file.hpp"
#include "game/program.hpp"
#include "rules/game_state.hpp"
#include "support/command_bench.hpp"
#include "support/expected_picture.hpp"
#include "support/session_harness.hpp"
#include "terminal/scripted_terminal.hpp"

namespace zarn::testing {
namespace {

using Answers = std::vector<std::string>;

// The answers as a pipe carries them, one line each.
std::string typed(std::initializer_list<Answers> parts) {
  std::string in;
  for (const Answers& part : parts)
    for (const std::string& a : part) in += a + "\n";
  return in;
}

// Two people, ANN (O) and BOB (X), who type their dice; BOB goes first.
const Answers kAnnBobTypedBobFirst = {"N", "1", "ann", "N", "bob", "Y", "N", "X"};
// The same, with ANN first.
const Answers kAnnBobTypedAnnFirst = {"N", "1", "ann", "N", "bob", "Y", "N", "O"};
// Two people, the computer tossing the dice (a roll-off decides who goes first).
const Answers kAnnBobTossed = {"N", "1", "ann", "N", "bob", "Y", "Y"};
// ANN against the computer at level 2, typed dice, the computer first.
const Answers kAnnVsComputerFirst = {"N", "1", "ann", "Y", "2", "Y", "N", "X"};
// The same with ANN first.
const Answers kAnnFirstVsComputer = {"N", "1", "ann", "Y", "2", "Y", "N", "O"};
// BOB's first turn: 2 and 1 played as 1-3 and 1-2, which leads to ANN's CONTINUE question.
const Answers kBobOpens = {"Y", "2,1", "1,3", "1,2"};

const std::string kReady = "READY TO START (YES OR NO)?  ";
const std::string kAnnContinue = "ANN, WANT TO CONTINUE (YES OR NO)?  ";
const std::string kBobContinue = "BOB, WANT TO CONTINUE (YES OR NO)?  ";
const std::string kAskMove = "YOUR MOVE IS FROM,TO (##,##)?  ";
const std::string kStepColumn(32, ' ');  // a later step's text starts at column 33
const std::string kOk = "OK!  ";

// Positions written out point by point (index 0 X's bar .. 25 O's bar; O men negative).
constexpr Board kStart = {0,  2, 0, 0, 0, 0, -5, 0, -3, 0, 0, 0,  5,
                          -5, 0, 0, 0, 3, 0, 5,  0, 0,  0, 0, -2, 0};

// The transcript from the first occurrence of marker on; empty when it never occurs.
std::string from(const std::string& output, const std::string& marker) {
  const std::size_t at = output.find(marker);
  return at == std::string::npos ? std::string() : output.substr(at);
}

std::vector<std::string> recordTexts(const std::string& bytes) {
  std::vector<std::string> texts;
  std::string why;
  EXPECT_TRUE(hasRecordLayout(bytes, &texts, &why)) << why;
  return texts;
}

// ---------------------------------------------------------------------------------------
// The dispatcher: each word at both prompts and exactly what follows it.

struct CommandCase {
  std::string name;
  std::string word;        // as typed
  Answers more;            // the answers the command itself asks for
  std::string atReady;     // printed after the echoed word at READY TO START
  std::string atContinue;  // printed after the echoed word at ANN's CONTINUE question
};

const std::string kSetupDialogue =
    "CLEAR BOARD (YES OR NO)?  N\r\nNUMBER OF MEN?  0\r\n  --  O OR X?  X\r\n"
    "  --  ON POINT #?  7\r\n\r\nBOARD SET UP COMPLETE (YES OR NO)?  Y\r\n";
const std::string kLevelDialogue =
    "DIFFICULTY LEVEL (1 OR 2)?  3\r\nDIFFICULTY LEVEL (1 OR 2)?  1\r\n";

std::vector<CommandCase> commandCases() {
  return {
      {"AutoLowerCase", "auto", {}, kOk, kOk},
      {"AutomaticLongForm", "AUTOMATIC", {}, kOk, kOk},
      {"AutoAfterLeadingBlanks", "  auto", {}, kOk, kOk},
      {"SwitLowerCase", "swit", {}, kOk, kOk},
      {"SwitchLongForm", "SWITCH", {}, kOk, kOk},
      {"Save", "save", {}, kOk, kOk},
      {"LoadBeforeAnySaveIsSilent", "LOAD", {}, "", ""},
      {"SvdkWritesTheFile", "svdk", {}, kOk, kOk},
      {"LddkWithoutAFileIsSilent", "LDDK", {}, "", ""},
      {"List",
       "list",
       {"N"},
       "\r\nCONTINUE (Y/N)?  N\r\n" + kOk,
       "BO-1>3:BO-1>2:\r\nCONTINUE (Y/N)?  N\r\n" + kOk},
      {"SetupLongForm",
       "setup",
       {"N", "0", "X", "7", "Y"},
       kSetupDialogue + kOk,
       kSetupDialogue + kOk},
      {"Dice", "DICE", {}, kOk, kOk},
      {"TurnLowerCase", "turn", {}, kOk, kOk},
      {"LevelLongForm", "LEVEL", {"3", "1"}, kLevelDialogue + kOk, kLevelDialogue + kOk},
      {"LeveLowerCase", "leve", {"3", "1"}, kLevelDialogue + kOk, kLevelDialogue + kOk},
      {"DoubleBetweenTwoPeopleIsSilent", "DOUBLE", {}, "", ""},
      {"DoubBetweenTwoPeopleIsSilent", "doub", {}, "", ""},
      {"NinetyNineShowsTheBoard",
       "99",
       {},
       picture(kStart, "ANN", "BOB", 0, "") + "\r\n",
       picture(kAfterBobOpens, "ANN", "BOB", 1, "") + "\r\n"},
      {"NinetyNineXIsNoCommand", "99X", {}, "", ""},
      {"NineIsNoCommand", "9", {}, "", ""},
      {"HelpIsNoCommand", "HELP", {}, "", ""},
      {"ThreeLettersAreNoCommand", "AUT", {}, "", ""},
  };
}

void PrintTo(const CommandCase& c, std::ostream* os) {
  *os << c.word;
}

class DispatcherWord : public ::testing::TestWithParam<CommandCase> {};

TEST_P(DispatcherWord, AtReadyToStart) {
  ScratchDir dir;
  const CommandCase& c = GetParam();
  Answers answers = {c.word};
  answers.insert(answers.end(), c.more.begin(), c.more.end());
  const RunResult run = runInProcess(typed({kAnnBobTypedBobFirst, answers}));
  EXPECT_EQ(run.status, 0);
  // The question comes again after the command; the input ends there.
  const std::string expected = kReady + c.word + "\r\n" + c.atReady + kReady + "\r\n";
  EXPECT_EQ(firstDifference(expected, from(run.output, kReady)), "");
}

TEST_P(DispatcherWord, AtContinue) {
  ScratchDir dir;
  const CommandCase& c = GetParam();
  Answers answers = {c.word};
  answers.insert(answers.end(), c.more.begin(), c.more.end());
  const RunResult run = runInProcess(typed({kAnnBobTypedBobFirst, kBobOpens, answers}));
  EXPECT_EQ(run.status, 0);
  // The addressed player's name is printed again before the repeated question.
  const std::string expected =
      kAnnContinue + c.word + "\r\n" + c.atContinue + kAnnContinue + "\r\n";
  EXPECT_EQ(firstDifference(expected, from(run.output, kAnnContinue)), "");
}

INSTANTIATE_TEST_SUITE_P(Words, DispatcherWord, ::testing::ValuesIn(commandCases()),
                         [](const auto& info) { return info.param.name; });

// ---------------------------------------------------------------------------------------
// The commands on a state of their own, through dispatchCommand.

using Bench = CommandBench;

TEST(LevelCommand, AsksUntilOneOrTwoAndSetsTheLevel) {
  Bench b("3\n0\nTWO\n1\n");
  b.g.modes.level = Level::Two;
  const std::string out = b.dispatch("LEVE    ");
  EXPECT_EQ(out, crlf({"DIFFICULTY LEVEL (1 OR 2)?  3", "DIFFICULTY LEVEL (1 OR 2)?  0",
                       "DIFFICULTY LEVEL (1 OR 2)?  TWO", "DIFFICULTY LEVEL (1 OR 2)?  1"}) +
                     "OK!  ");
  EXPECT_EQ(b.g.modes.level, Level::One);
}

TEST(LevelCommand, AskLevelTakesTwo) {
  Bench b("2.5\n2\n");
  EXPECT_EQ(askLevel(b.console), Level::Two);
  EXPECT_EQ(b.terminal.output(),
            crlf({"DIFFICULTY LEVEL (1 OR 2)?  2.5", "DIFFICULTY LEVEL (1 OR 2)?  2"}));
}

TEST(SaveAndLoad, LoadRestoresTheSnapshotFieldsAndLeavesNamesMoverAndBookStep) {
  Bench b;
  fillMidGame(b.g);
  EXPECT_EQ(b.dispatch("SAVE    "), "OK!  ");
  ASSERT_TRUE(b.kept.has_value());
  EXPECT_EQ(*b.kept, snapshotOf(b.g));
  // Everything changes after the SAVE.
  GameState& g = b.g;
  fillOtherState(g, CubeOwner::X, 8, 9);
  EXPECT_EQ(b.dispatch("LOAD    "), "OK!  ");
  expectMidGameSnapshotFields(g);
  // Not kept in the snapshot.
  EXPECT_EQ(g.players.nameO, "CY");
  EXPECT_EQ(g.players.nameX, "DI");
  EXPECT_EQ(g.turn.moverName, "DI");
  EXPECT_TRUE(g.turn.bookSmallNext);
}

TEST(SaveAndLoad, EverySaveReplacesTheSnapshot) {
  Bench b;
  fillMidGame(b.g);
  b.dispatch("SAVE    ");
  b.g.position.board[12] = 0;
  b.g.cube.value = 16;
  b.dispatch("SAVE    ");
  b.g.position.board = kStart;
  b.g.cube.value = 1;
  b.dispatch("LOAD    ");
  EXPECT_EQ(b.g.position.board[12], 0);
  EXPECT_EQ(b.g.cube.value, 16);
}

TEST(SaveAndLoad, LoadBeforeAnySaveChangesNothingAndPrintsNothing) {
  Bench b;
  fillMidGame(b.g);
  const GameState before = b.g;
  EXPECT_EQ(b.dispatch("LOAD    "), "");
  EXPECT_FALSE(b.kept.has_value());
  EXPECT_EQ(b.g.position.board, before.position.board);
  EXPECT_EQ(b.g.turn.sideToMove, before.turn.sideToMove);
  EXPECT_EQ(b.g.modes.autoPlay, before.modes.autoPlay);
  EXPECT_EQ(b.g.modes.dice, before.modes.dice);
  EXPECT_EQ(b.g.cube.value, before.cube.value);
  EXPECT_EQ(b.g.turn.number, before.turn.number);
  EXPECT_EQ(b.g.position.oOff, before.position.oOff);
  EXPECT_EQ(b.g.position.xOff, before.position.xOff);
  EXPECT_EQ(snapshotOf(b.g), snapshotOf(before));
}

TEST(ToggleCommands, AutoDiceTurnAndSwitFlipAndFlipBack) {
  Bench b;
  fillMidGame(b.g);
  EXPECT_EQ(b.dispatch("AUTO    "), "OK!  ");
  EXPECT_EQ(b.g.modes.autoPlay, AutoPlay::Off);
  EXPECT_EQ(b.dispatch("AUTO    "), "OK!  ");
  EXPECT_EQ(b.g.modes.autoPlay, AutoPlay::On);
  EXPECT_EQ(b.dispatch("DICE    "), "OK!  ");
  EXPECT_EQ(b.g.modes.dice, DiceMode::Tossed);
  EXPECT_EQ(b.dispatch("TURN    "), "OK!  ");
  EXPECT_EQ(b.g.turn.sideToMove, Side::X);
  // SWIT mirrors the men and exchanges the borne-off counts; names and side stay.
  EXPECT_EQ(b.dispatch("SWIT    "), "OK!  ");
  const Board mirrored = {2,  2, 0, 0, 0, 0, -5, 0, -3, 0,  0,  0, 5,
                          -5, 0, 0, 0, 3, 0, 5,  0, 0,  -1, -1, 0, -1};
  EXPECT_EQ(b.g.position.board, mirrored);
  EXPECT_EQ(b.g.position.oOff, 3);
  EXPECT_EQ(b.g.position.xOff, 2);
  EXPECT_EQ(b.g.turn.sideToMove, Side::X);
  EXPECT_EQ(b.g.players.nameO, "ANN");
}

// ---------------------------------------------------------------------------------------
// TURN

TEST(TurnCommand, AtContinueGivesTheSideThatMovedAnotherTurn) {
  ScratchDir dir;
  const RunResult run = runInProcess(
      typed({kAnnBobTypedBobFirst, kBobOpens, {"TURN", "Y", "2,1", "2,4", "3,4", "Y", "6,5"}}));
  // After TURN the same player is addressed; BOB moves again, still on turn number 1, and
  // the turn after it (ANN's) is number 2, so the yes after TURN advanced the turn by a half.
  const Board afterSecond = {0,  0, 0, 0, 2, 0, -5, 0, -3, 0, 0, 0,  5,
                             -5, 0, 0, 0, 3, 0, 5,  0, 0,  0, 0, -2, 0};
  const std::string expected =
      kAnnContinue + "TURN\r\n" + kOk + kAnnContinue + "Y\r\n" +
      picture(kAfterBobOpens, "ANN", "BOB", 1, typedDice("BOB", "2,1")) + kAskMove + "2,4\r\n" +
      kStepColumn + kAskMove + "3,4\r\n" + kAnnContinue + "Y\r\n" +
      picture(afterSecond, "ANN", "BOB", 2, typedDice("ANN", "6,5")) + kAskMove + "\r\n";
  EXPECT_EQ(firstDifference(expected, from(run.output, kAnnContinue)), "");
  EXPECT_EQ(recordTexts(readFile("DORIVORC.DAT")),
            (std::vector<std::string>{"BO-1>3", "BO-1>2", "BO-2>4", "BO-3>4"}));
}

TEST(TurnCommand, AtReadyToStartAfterARollOffTheOtherSidePlaysTheRollOffDice) {
  ScratchDir dir;
  const RunResult run = runInProcess(typed({kAnnBobTossed, {"TURN", "Y"}}));
  // The last roll-off line gives both dice; its winner is announced on the next line.
  static const std::regex rollLine(
      "ANN'S ROLL IS ([ 0-9][0-9])\\.  BOB'S ROLL IS ([ 0-9][0-9])\\.\r\n(ANN|BOB) WILL GO "
      "FIRST! \r\n");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(run.output, m, rollLine)) << run.output;
  const int annRoll = std::stoi(m[1].str());
  const int bobRoll = std::stoi(m[2].str());
  ASSERT_NE(annRoll, bobRoll);
  EXPECT_EQ(m[3].str(), annRoll > bobRoll ? "ANN" : "BOB");
  const std::string other = m[3].str() == "ANN" ? "BOB" : "ANN";
  auto two = [](int d) { return " " + std::to_string(d); };
  const std::string diceRow = other + "'S ROLL IS" + two(std::max(annRoll, bobRoll)) + " AND" +
                              two(std::min(annRoll, bobRoll));
  const std::string expected = kReady + "TURN\r\n" + kOk + kReady + "Y\r\n" +
                               picture(kStart, "ANN", "BOB", 1, diceRow) + kAskMove + "\r\n";
  EXPECT_EQ(firstDifference(expected, from(run.output, kReady)), "");
}

// ---------------------------------------------------------------------------------------
// DICE

TEST(DiceCommand, SwitchesToTossedDiceAndBackToTypedDice) {
  ScratchDir dir;
  // Typed dice at set-up; DICE makes the computer toss BOB's first turn (played under AUTO);
  // DICE again at CONTINUE makes ANN type hers.
  const RunResult run = runInProcess(
      typed({kAnnBobTypedBobFirst, {"DICE", "AUTO", "Y", "DICE", "AUTO", "Y", "6,5"}}));
  const std::string tail = from(run.output, kReady);
  EXPECT_EQ(tail.rfind(kReady + "DICE\r\n" + kOk + kReady + "AUTO\r\n" + kOk + kReady + "Y\r\n", 0),
            0u)
      << tail;
  // BOB's picture shows the roll; no dice question is asked of him.
  static const std::regex bobRoll("\r\n22 {26}3   BOB'S ROLL IS [1-6] AND [1-6]\r\n");
  EXPECT_TRUE(std::regex_search(tail, bobRoll)) << tail;
  EXPECT_EQ(tail.find("BOB'S DICE ROLL IS"), std::string::npos);
  const std::string back =
      kAnnContinue + "DICE\r\n" + kOk + kAnnContinue + "AUTO\r\n" + kOk + kAnnContinue + "Y\r\n";
  const std::string afterBack = from(tail, back);
  ASSERT_FALSE(afterBack.empty()) << tail;
  // ANN's turn: she is asked for her dice, then for her move.
  EXPECT_NE(
      afterBack.find("\r\n22" + std::string(26, ' ') + "3   " + typedDice("ANN", "6,5") + "\r\n"),
      std::string::npos)
      << afterBack;
  EXPECT_EQ(afterBack.find("'S ROLL IS"), std::string::npos);
  EXPECT_EQ(afterBack.substr(afterBack.size() - kAskMove.size() - 2), kAskMove + "\r\n");
}

// ---------------------------------------------------------------------------------------
// SAVE and LOAD in sessions

TEST(SaveAndLoad, LoadAfterTwoTurnsBringsBackThePositionSideAndTurn) {
  ScratchDir dir;
  // SAVE after BOB's first turn; ANN plays 6-5 (24-18, 18-13), BOB 2-1 (2-4, 3-4); then
  // LOAD and 99: the saved board and turn number; BOB is still the side that moved, so
  // the yes hands the turn to ANN, on turn number 1 again.
  const RunResult run = runInProcess(typed({kAnnBobTypedBobFirst,
                                            kBobOpens,
                                            {"SAVE", "Y", "6,5", "24,18", "18,13", "Y", "2,1",
                                             "2,4", "3,4", "LOAD", "99", "Y", "3,1"}}));
  const std::string expected =
      kAnnContinue + "LOAD\r\n" + kOk + kAnnContinue + "99\r\n" +
      picture(kAfterBobOpens, "ANN", "BOB", 1, "") + "\r\n" + kAnnContinue + "Y\r\n" +
      picture(kAfterBobOpens, "ANN", "BOB", 1, typedDice("ANN", "3,1")) + kAskMove + "\r\n";
  EXPECT_EQ(firstDifference(expected, from(run.output, kAnnContinue + "LOAD")), "");
  EXPECT_NE(run.output.find(kAnnContinue + "SAVE\r\n" + kOk + kAnnContinue + "Y\r\n"),
            std::string::npos);
}

TEST(SaveAndLoad, ASaveInOneGameIsLoadedInTheNextGameWithTheNewNames) {
  ScratchDir dir;
  const RunResult run =
      runInProcess(typed({kAnnBobTypedBobFirst,
                          kBobOpens,
                          {"SAVE", "N", "N", "Y"},
                          {"2", "cy", "N", "di", "Y", "N", "O", "LOAD", "99", "Y", "2,1"}}));
  EXPECT_EQ(run.status, 0);
  // Game one ends by ANN quitting; BOB, who moved last, wins.
  EXPECT_NE(run.output.find(kAnnContinue + "N\r\n\r\nQUITTING, ANN?\r\n\r\nBOB WINS 1 GAME "
                                           "POINT(S)!\r\n\r\nWANT A RECAP (YES OR NO)?  N\r\n"
                                           "AGAIN (YES OR NO)?  Y\r\n\r\nENTER ANY RANDOM NUMBER?"
                                           "  2\r\n"),
            std::string::npos);
  // Game two: O first was chosen, but LOAD brings back game one's position, turn number and
  // side to move (BOB's side, X), so DI moves first; the names are game two's.
  const std::string expected =
      kReady + "LOAD\r\n" + kOk + kReady + "99\r\n" + picture(kAfterBobOpens, "CY", "DI", 1, "") +
      "\r\n" + kReady + "Y\r\n" + picture(kAfterBobOpens, "CY", "DI", 1, typedDice("DI", "2,1")) +
      kAskMove + "\r\n";
  EXPECT_EQ(firstDifference(expected, from(run.output, kReady + "LOAD")), "");
}

TEST(SaveAndLoad, LoadBeforeAnySaveLeavesTheGameAsItWas) {
  ScratchDir dir;
  const RunResult run = runInProcess(typed({kAnnBobTypedBobFirst, {"LOAD", "99", "Y", "2,1"}}));
  const std::string expected = kReady + "LOAD\r\n" + kReady + "99\r\n" +
                               picture(kStart, "ANN", "BOB", 0, "") + "\r\n" + kReady + "Y\r\n" +
                               picture(kStart, "ANN", "BOB", 1, typedDice("BOB", "2,1")) +
                               kAskMove + "\r\n";
  EXPECT_EQ(firstDifference(expected, from(run.output, kReady)), "");
}

// ---------------------------------------------------------------------------------------
// SWIT

TEST(SwitCommand, ExchangesThePositionsButNotThePlayersOrTheSideToMove) {
  ScratchDir dir;
  const RunResult run =
      runInProcess(typed({kAnnBobTypedBobFirst, kBobOpens, {"SWIT", "99", "Y", "6,5"}}));
  // BOB's men on 2 and 3 become O men on 23 and 22; the rest mirrors into the start.
  const Board switched = {0,  2, 0, 0, 0, 0, -5, 0, -3, 0,  0,  0, 5,
                          -5, 0, 0, 0, 3, 0, 5,  0, 0,  -1, -1, 0, 0};
  const std::string expected =
      kAnnContinue + "SWIT\r\n" + kOk + kAnnContinue + "99\r\n" +
      picture(switched, "ANN", "BOB", 1, "") + "\r\n" + kAnnContinue + "Y\r\n" +
      picture(switched, "ANN", "BOB", 1, typedDice("ANN", "6,5")) + kAskMove + "\r\n";
  EXPECT_EQ(firstDifference(expected, from(run.output, kAnnContinue)), "");
}

// ---------------------------------------------------------------------------------------
// DOUB

const std::string kComputerOpens21 =
    picture(kStart, "ANN", "COMPUTER", 1, typedDice("COMPUTER", "2,1")) +
    "MY MOVE IS FROM 12 TO 14\r\n" + kStepColumn + "MY MOVE IS FROM  1 TO  2\r\n";

TEST(DoubCommand, AcceptedByTheComputerThenRefusedWhileItOwnsTheCube) {
  ScratchDir dir;
  // 164 pips for the computer after 12-14, 1-2 against ANN's 167: it accepts.
  const RunResult run = runInProcess(
      typed({kAnnVsComputerFirst, {"DOUB", "Y", "2,1", "DOUBLE", "DOUB", "N", "Y", "N", "N"}}));
  EXPECT_EQ(run.status, 0);
  const std::string expected =
      kReady + "DOUB\r\nYOU CAN'T DOUBLE NOW!\r\n" + kReady + "Y\r\n" + kComputerOpens21 +
      kAnnContinue + "DOUBLE\r\nI ACCEPT YOUR DOUBLE!\r\n" + kAnnContinue +
      "DOUB\r\nYOU CAN'T DOUBLE NOW!\r\n" + kAnnContinue +
      "N\r\n\r\nQUITTING, ANN?\r\n\r\nCOMPUTER WINS 2 GAME POINT(S)!\r\n\r\n"
      "WANT A RECAP (YES OR NO)?  Y\r\nCO-12>14:CO-1>2:AN-DOUB:CO-WINS 2 PTS:\r\n"
      "CONTINUE (Y/N)?  N\r\nOK!  AGAIN (YES OR NO)?  N\r\n\r\n";
  EXPECT_EQ(firstDifference(expected, from(run.output, kReady)), "");
  EXPECT_EQ(recordTexts(readFile("DORIVORC.DAT")),
            (std::vector<std::string>{"CO-12>14", "CO-1>2", "AN-DOUB", "CO-WINS 2 PTS"}));
}

TEST(DoubCommand, ComputerGivesUpAndThePersonWinsTheCubeAtOnce) {
  ScratchDir dir;
  // SETUP empties point 13: ANN has 102 pips left against the computer's 164, too many for
  // it to take.
  const RunResult run =
      runInProcess(typed({kAnnVsComputerFirst,
                          {"Y", "2,1", "SETUP", "N", "0", "O", "13", "Y", "DOUB", "Y", "N", "N"}}));
  EXPECT_EQ(run.status, 0);
  const std::string expected = kAnnContinue +
                               "DOUB\r\nCOMPUTER GIVES UP!\r\n\r\nANN WINS 1 GAME POINT(S)!\r\n\r\n"
                               "WANT A RECAP (YES OR NO)?  Y\r\nCO-12>14:CO-1>2:AN-WINS 1 PTS:\r\n"
                               "CONTINUE (Y/N)?  N\r\nOK!  AGAIN (YES OR NO)?  N\r\n\r\n";
  EXPECT_EQ(firstDifference(expected, from(run.output, kAnnContinue + "DOUB")), "");
  EXPECT_EQ(recordTexts(readFile("DORIVORC.DAT")),
            (std::vector<std::string>{"CO-12>14", "CO-1>2", "AN-WINS 1 PTS"}));
}

TEST(DoubCommand, RefusedAfterThePersonsOwnTurn) {
  ScratchDir dir;
  // ANN's 24-18, 18-13 leaves 156 pips against 167: the computer makes no offer.
  const RunResult run =
      runInProcess(typed({kAnnFirstVsComputer, {"Y", "6,5", "24,18", "18,13", "DOUB"}}));
  const std::string expected = picture(kStart, "ANN", "COMPUTER", 1, typedDice("ANN", "6,5")) +
                               kAskMove + "24,18\r\n" + kStepColumn + kAskMove + "18,13\r\n" +
                               kAnnContinue + "DOUB\r\nYOU CAN'T DOUBLE NOW!\r\n" + kAnnContinue +
                               "\r\n";
  EXPECT_EQ(firstDifference(expected, from(run.output, "\r\n\r\n\r\n\r\n13  ")), "");
  EXPECT_EQ(recordTexts(readFile("DORIVORC.DAT")),
            (std::vector<std::string>{"AN-24>18", "AN-18>13"}));
}

TEST(DoubCommand, GivingUpAtCubeFourLeavesTheCubeForThePersonToWin) {
  Bench b;
  fillMidGame(b.g);
  // The person owns the cube at 4; the computer has just moved and is far behind.
  b.g.turn.sideToMove = Side::X;
  b.g.cube.owner = CubeOwner::O;
  b.g.cube.value = 4;
  b.g.position.board = {};
  b.g.position.board[1] = -2;  // 2 pips for ANN
  b.g.position.board[12] = 2;  // 26 pips for the computer
  EXPECT_EQ(b.dispatch("DOUB    "), "COMPUTER GIVES UP!\r\n");
  // The person, ANN, has won.
  EXPECT_TRUE(b.outcome.resigned);
  EXPECT_FALSE(b.outcome.lastAnswerYes.has_value());
  EXPECT_EQ(b.g.cube.value, 4);
  EXPECT_EQ(b.g.cube.owner, CubeOwner::O);
}

// ---------------------------------------------------------------------------------------
// AUTO

TEST(AutoCommand, SwitchedOffAtContinueTheNextTurnAsksThePerson) {
  ScratchDir dir;
  // Under AUTO the book plays ANN's 6-5 in the turned frame: 1-7, 7-12, announced in her
  // own numbers as 24-18, 18-13.
  const RunResult run =
      runInProcess(typed({kAnnBobTypedAnnFirst, {"AUTO", "Y", "6,5", "AUTO", "Y", "3,1"}}));
  const Board afterAnn = {0,  2, 0, 0, 0, 0, -5, 0, -3, 0, 0, 0,  5,
                          -6, 0, 0, 0, 3, 0, 5,  0, 0,  0, 0, -1, 0};
  const std::string expected =
      kReady + "AUTO\r\n" + kOk + kReady + "Y\r\n" +
      picture(kStart, "ANN", "BOB", 1, typedDice("ANN", "6,5")) + "YOUR MOVE IS FROM24 TO 18\r\n" +
      kStepColumn + "YOUR MOVE IS FROM18 TO 13\r\n" + kBobContinue + "AUTO\r\n" + kOk +
      kBobContinue + "Y\r\n" + picture(afterAnn, "ANN", "BOB", 1, typedDice("BOB", "3,1")) +
      kAskMove + "\r\n";
  EXPECT_EQ(firstDifference(expected, from(run.output, kReady)), "");
  // O's moves made by the computer are recorded in the turned numbers.
  EXPECT_EQ(recordTexts(readFile("DORIVORC.DAT")), (std::vector<std::string>{"AN-1>7", "AN-7>12"}));
}

// Answers a few scripted questions, then yes at every CONTINUE, no recap and no AGAIN.
class SelfPlayAnswers : public Terminal {
 public:
  explicit SelfPlayAnswers(Answers first) : script_(std::move(first)) {}
  void write(std::string_view bytes) override { out_.append(bytes); }
  void flush() override {}
  std::uint32_t waitForFirstKey() override { return 1; }
  std::optional<std::string> readLine() override {
    std::optional<std::string> a = next();
    if (a) out_ += *a + "\r\n";
    return a;
  }
  const std::string& output() const { return out_; }

 private:
  bool endsWith(const std::string& end) const {
    return out_.size() >= end.size() &&
           out_.compare(out_.size() - end.size(), end.size(), end) == 0;
  }
  std::optional<std::string> next() {
    if (++reads_ > 5000) return std::nullopt;  // a game that never ends stops here
    if (pos_ < script_.size()) return script_[pos_++];
    if (endsWith(", WANT TO CONTINUE (YES OR NO)?  ")) return "Y";
    if (endsWith("WANT A RECAP (YES OR NO)?  ")) return "N";
    if (endsWith("AGAIN (YES OR NO)?  ")) return "N";
    return std::nullopt;
  }
  Answers script_;
  std::size_t pos_ = 0;
  std::string out_;
  int reads_ = 0;
};

TEST(AutoCommand, TheComputerPlaysAWholeGameBetweenTwoPeopleToItsEnd) {
  ScratchDir dir;
  Answers first = kAnnBobTossed;
  first.insert(first.end(), {"AUTO", "Y"});
  SelfPlayAnswers terminal(first);
  EXPECT_EQ(runProgram(terminal), 0);
  const std::string& out = terminal.output();
  ASSERT_NE(out.find("AGAIN (YES OR NO)?  N\r\n"), std::string::npos) << "the game did not end";
  EXPECT_EQ(out.find(kAskMove), std::string::npos) << "a person was asked for a move";
  EXPECT_EQ(out.find("ILLEGAL MOVE!"), std::string::npos);

  // Each turn starts at the dice row of its picture, which names the mover. Every announced
  // move must be the next record line: X's in its own numbers, O's in the turned numbers
  // (25 minus the numbers announced for O).
  const std::string play = from(out, kReady + "Y\r\n");
  static const std::regex turnStart("\r\n22  [OX ]{22}  3   (ANN|BOB)'S ROLL IS");
  static const std::regex step(
      "YOUR MOVE IS FROM( ?)([ 0-9][0-9]) TO ([ 0-9][0-9])\r\n|ALL LEGAL MOVES NOW BLOCKED\r\n");
  std::vector<std::pair<std::size_t, std::string>> turns;
  for (std::sregex_iterator it(play.begin(), play.end(), turnStart), end; it != end; ++it)
    turns.emplace_back(it->position(), (*it)[1].str());
  ASSERT_GT(turns.size(), 10u);
  std::vector<std::string> expectedTexts;
  for (std::size_t t = 0; t < turns.size(); ++t) {
    const std::size_t endAt = t + 1 < turns.size() ? turns[t + 1].first : play.size();
    const std::string segment = play.substr(turns[t].first, endAt - turns[t].first);
    const bool isO = turns[t].second == "ANN";
    const std::string who = isO ? "AN" : "BO";
    int steps = 0;
    for (std::sregex_iterator it(segment.begin(), segment.end(), step), end; it != end; ++it) {
      const std::smatch& m = *it;
      ++steps;
      if (m[2].matched == false) {
        expectedTexts.push_back(who + "-BLKD");
        continue;
      }
      // O's announcement has no blank after FROM; X's has one.
      EXPECT_EQ(m[1].str(), isO ? "" : " ") << "turn " << t << ": " << m.str();
      const int a = std::stoi(m[2].str());
      const int b = std::stoi(m[3].str());
      expectedTexts.push_back(who + "-" + std::to_string(isO ? 25 - a : a) + ">" +
                              std::to_string(isO ? 25 - b : b));
    }
    EXPECT_GT(steps, 0) << "turn " << t << " made no step";
  }

  // The end: the last mover wins, with the cube times the gammon factor.
  static const std::regex winLine("\r\n(ANN|BOB) WINS ([0-9]+) GAME POINT\\(S\\)!\r\n");
  std::smatch w;
  ASSERT_TRUE(std::regex_search(play, w, winLine));
  EXPECT_EQ(w[1].str(), turns.back().second);
  const int points = std::stoi(w[2].str());
  const int factor = play.find("IT'S A BACKGAMMON!") != std::string::npos ? 3
                     : play.find("IT'S A GAMMON!") != std::string::npos   ? 2
                                                                          : 1;
  EXPECT_EQ(points, factor);
  expectedTexts.push_back(w[1].str().substr(0, 2) + "-WINS " + std::to_string(points) + " PTS");

  const std::string bytes = readFile("DORIVORC.DAT");
  EXPECT_EQ(bytes.size() % 128, 0u);
  EXPECT_EQ(recordTexts(bytes), expectedTexts);
}

// ---------------------------------------------------------------------------------------
// LIST during a game

// Four turns of typed play, BOB first: 1-1, 3-3, 2-2 and 6-1, then BOB quits. The lines
// of the first three turns pass the first 128-byte block (132 bytes).
const Answers kFourTurns = {"Y", "1,1", "1,2",   "1,2",   "17,18", "17,18",
                            "Y", "3,3", "8,5",   "8,5",   "6,3",   "6,3",
                            "Y", "2,2", "12,14", "12,14", "17,19", "18,20"};
const std::vector<std::string> kFourTurnsRecord = {
    "BO-1>2",   "BO-1>2",   "BO-17>18", "BO-17>18", "AN-8>5",  "AN-8>5", "AN-6>3",       "AN-6>3",
    "BO-12>14", "BO-12>14", "BO-17>19", "BO-18>20", "AN-13>7", "AN-8>7", "AN-WINS 1 PTS"};

std::string playFourTurns(bool withList) {
  Answers answers(kFourTurns.begin(), kFourTurns.begin() + 6);  // BOB's first turn
  if (withList) answers.insert(answers.end(), {"LIST", "Y"});
  answers.insert(answers.end(), kFourTurns.begin() + 6, kFourTurns.end());
  if (withList) answers.insert(answers.end(), {"LIST", "N"});
  answers.insert(answers.end(), {"Y", "6,1", "13,7", "8,7", "N", "Y", "N", "N"});
  const Answers ready = withList ? Answers{"LIST", "N"} : Answers{};
  const RunResult run = runInProcess(typed({kAnnBobTypedBobFirst, ready, answers}));
  EXPECT_EQ(run.status, 0);
  return run.output;
}

TEST(ListCommand, DuringAGameShowsTheLinesSoFarAndLeavesTheRecordAsWithoutIt) {
  std::string plainRecord, plainOutput;
  {
    ScratchDir dir;
    plainOutput = playFourTurns(false);
    plainRecord = readFile("DORIVORC.DAT");
  }
  ScratchDir dir;
  const std::string out = playFourTurns(true);
  const std::string listedRecord = readFile("DORIVORC.DAT");

  EXPECT_NE(out.find(kReady + "LIST\r\n\r\nCONTINUE (Y/N)?  N\r\n" + kOk + kReady + "Y\r\n"),
            std::string::npos);
  EXPECT_NE(out.find(kAnnContinue +
                     "LIST\r\nBO-1>2:BO-1>2:BO-17>18:BO-17>18:\r\n"
                     "CONTINUE (Y/N)?  Y\r\n" +
                     kOk + kAnnContinue + "Y\r\n"),
            std::string::npos);
  EXPECT_NE(out.find(kAnnContinue +
                     "LIST\r\nBO-1>2:BO-1>2:BO-17>18:BO-17>18:AN-8>5:AN-8>5:AN-6>3:AN-6>3:"
                     "BO-12>14:BO-12>14:BO-17>19:BO-18>20:\r\nCONTINUE (Y/N)?  N\r\n" +
                     kOk + kAnnContinue + "Y\r\n"),
            std::string::npos);
  // The end of the game and its recap are those of the game played without LIST.
  const std::string ending =
      kBobContinue +
      "N\r\n\r\nQUITTING, BOB?\r\n\r\nANN WINS 1 GAME POINT(S)!\r\n\r\n"
      "WANT A RECAP (YES OR NO)?  Y\r\nBO-1>2:BO-1>2:BO-17>18:BO-17>18:AN-8>5:"
      "AN-8>5:AN-6>3:AN-6>3:BO-12>14:BO-12>14:BO-17>19:BO-18>20:AN-13>7:AN-8>7:"
      "AN-WINS 1 PTS:\r\nCONTINUE (Y/N)?  N\r\nOK!  AGAIN (YES OR NO)?  N\r\n\r\n";
  EXPECT_EQ(firstDifference(ending, from(out, kBobContinue + "N")), "");
  EXPECT_EQ(firstDifference(ending, from(plainOutput, kBobContinue + "N")), "");

  EXPECT_EQ(recordTexts(plainRecord), kFourTurnsRecord);
  EXPECT_EQ(plainRecord.size(), 256u);  // 170 bytes of lines and 86 fill bytes
  EXPECT_EQ(listedRecord, plainRecord);
}

}  // namespace
}  // namespace zarn::testing
