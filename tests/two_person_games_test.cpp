// SPDX-License-Identifier: GPL-3.0-or-later
// Whole games between two people who type their dice, run through the built program and
// in-process: each game starts from men placed by hand (a short bear-off), and the
// transcript, the record file left behind and the exit status are checked exactly. Covered:
// a game played to the last man with the recap, gammon and backgammon scoring and the
// closeness remarks, quitting at the CONTINUE question, a blocked step that forfeits the
// rest of a double, the fifteenth man ending the game with dice left, the WANT A RECAP
// refusal and a second game started by the AGAIN question.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "support/expected_picture.hpp"
#include "support/session_harness.hpp"

namespace zarn::testing {
namespace {

// ---------------------------------------------------------------------------------------
// The dialogue as written by hand: what is typed and what the console shows, kept together.

class Script {
 public:
  // A question: its prompt, the blank the question adds, the echo of the typed line, CR LF.
  void ask(const std::string& prompt, const std::string& typed) {
    out_ += prompt + " " + typed + "\r\n";
    in_ += typed + "\n";
  }
  void text(const std::string& t) { out_ += t; }
  void line(const std::string& t = "") { out_ += t + "\r\n"; }

  const std::string& input() const { return in_; }
  const std::string& output() const { return out_; }

 private:
  std::string in_;
  std::string out_;
};

// A position as placed by hand: signed counts on 0..25 (X positive, O negative), and the
// borne-off men of each side.
struct Position {
  std::array<int, 26> board{};
  int oOff = 0;
  int xOff = 0;
};

Position position(std::initializer_list<std::pair<int, int>> men, int oOff, int xOff) {
  Position p;
  for (const auto& [point, count] : men) p.board[point] = count;
  p.oOff = oOff;
  p.xOff = xOff;
  return p;
}

struct Players {
  std::string typedO, typedX;  // as typed at the name questions
  std::string nameO, nameX;    // as shown and recorded
};

const Players kAnnNat{"ANN", "NAT", "ANN", "NAT"};

// ---------------------------------------------------------------------------------------
// The board picture, built from a position: one line per row, the men of the left-hand
// point from column 5, those of the right-hand point ending in column 26, the point number
// from column 29, blanks up to column 32, the note from column 33.

std::string menOf(int count) {
  return std::string(std::abs(count), count < 0 ? 'O' : 'X');
}

std::string padTo(std::string s, std::size_t length) {
  if (s.size() < length) s.append(length - s.size(), ' ');
  return s;
}

std::string rowLine(const Position& p, int row) {
  std::string s = std::to_string(row) + "  " + menOf(p.board[row]);
  const std::string right = menOf(p.board[25 - row]);
  EXPECT_LE(s.size() + right.size(), 26u) << "the test positions keep each row on one line";
  s = padTo(s, 26 - right.size()) + right;
  return padTo(s + "  " + std::to_string(25 - row), 32);
}

std::string barLine(const Position& p) {
  std::string s = padTo("    - - - -   BAR   - - - -", 32) + menOf(p.board[25]);
  return padTo(s, 49) + menOf(p.board[0]);
}

// The picture at a turn's start, with the mover typing the dice on row 22; the console is
// left at column 33 of row 24's line.
void turnPicture(Script& s, const Players& who, const Position& p, int turnNo,
                 const std::string& mover, const std::string& dice) {
  for (int i = 0; i < 4; ++i) s.line();
  for (int row = 13; row <= 24; ++row) {
    if (row == 19) s.line(barLine(p));
    s.text(rowLine(p, row));
    switch (row) {
      case 13:
        s.line(who.nameO + "'S O'S MOVE 25 TO 0");
        break;
      case 14:
        s.line(who.nameX + "'S X'S MOVE 0 TO 25");
        break;
      case 16:
        s.line("**  ZARN BACKGAMMON 2.1   **");
        break;
      case 18:
        s.line("---- 25 ----     ---- 0 ----");
        break;
      case 21:
        s.line("TURN NO. " + std::to_string(turnNo) + " ");
        break;
      case 22:
        s.text(mover);
        s.ask("'S DICE ROLL IS (#,#)? ", dice);
        s.line();  // the row's own line end, after the answer has ended the line
        break;
      case 24:
        break;  // left open for the first step
      default:
        s.line();
    }
  }
}

const std::string kMoveQuestion = "YOUR MOVE IS FROM,TO (##,##)? ";
const std::string kAtColumn33(32, ' ');

// A person's turn: the picture, then one typed move per step, the first on the picture's
// last line and every later one on a fresh line from column 33.
void typedTurn(Script& s, const Players& who, const Position& p, int turnNo,
               const std::string& mover, const std::string& dice,
               const std::vector<std::string>& moves) {
  turnPicture(s, who, p, turnNo, mover, dice);
  for (std::size_t i = 0; i < moves.size(); ++i) {
    if (i > 0) s.text(kAtColumn33);
    s.ask(kMoveQuestion, moves[i]);
  }
}

void blockedStep(Script& s, bool onPictureLine) {
  if (!onPictureLine) s.text(kAtColumn33);
  s.line("ALL LEGAL MOVES NOW BLOCKED");
}

void continueQuestion(Script& s, const std::string& name, const std::string& typed) {
  s.text(name);
  s.ask(", WANT TO CONTINUE (YES OR NO)? ", typed);
}

// ---------------------------------------------------------------------------------------
// Set-up: the title once per run, then per game the questions with the board placed by hand.

void titleScreen(Script& s) {
  for (int i = 0; i < 6; ++i) s.line();
  s.line("**********     ZARN BACKGAMMON 2.1     **********");
  s.line();
  s.line();
  s.line("<NOTICE>");
  s.line(std::string(14, ' ') + "<NOTICE>");
  s.line();
  s.line();
  s.ask("DO YOU WANT INSTRUCTIONS (YES OR NO)? ", "N");
}

void placeMen(Script& s, int men, const std::string& side, int point, bool last) {
  s.ask("NUMBER OF MEN? ", std::to_string(men));
  s.ask("  --  O OR X? ", side);
  s.ask("  --  ON POINT #? ", std::to_string(point));
  s.line();
  s.ask("BOARD SET UP COMPLETE (YES OR NO)? ", last ? "Y" : "N");
}

// The game's set-up questions, from the random number to READY TO START, with the board
// cleared and the position placed man by man (bar and borne-off men included).
void setUpGame(Script& s, const Players& who, const Position& p, const std::string& first) {
  s.ask("ENTER ANY RANDOM NUMBER? ", "4711");
  s.ask("WHAT'S YOUR NAME? ", who.typedO);
  s.ask("WANT TO PLAY AGAINST THE COMPUTER (YES OR NO)? ", "N");
  s.ask("WHAT'S YOUR OPPONENT'S NAME? ", who.typedX);
  s.ask("WANT COMPUTER TO SET UP BOARD (YES OR NO)? ", "N");
  s.ask("CLEAR BOARD (YES OR NO)? ", "Y");
  struct Placement {
    int men;
    const char* side;
    int point;
  };
  std::vector<Placement> placements;
  for (int point = 0; point <= 25; ++point) {
    const int n = p.board[point];
    if (n != 0) placements.push_back({std::abs(n), n > 0 ? "X" : "O", point});
  }
  if (p.xOff > 0) placements.push_back({p.xOff, "X", 25});
  if (p.oOff > 0) placements.push_back({p.oOff, "O", 0});
  for (std::size_t i = 0; i < placements.size(); ++i)
    placeMen(s, placements[i].men, placements[i].side, placements[i].point,
             i + 1 == placements.size());
  s.ask("WANT COMPUTER TO TOSS DICE (YES OR NO)? ", "N");
  s.line(who.nameO + " IS THE O'S AND " + who.nameX + " IS THE X'S.");
  s.ask("WHO GOES FIRST (O'S OR X'S)? ", first);
  s.ask("READY TO START (YES OR NO)? ", "Y");
}

// The result announcement after whatever was printed for the game's end.
void winLine(Script& s, const std::string& winner, int points) {
  s.line();
  s.line(winner + " WINS " + std::to_string(points) + " GAME POINT(S)!");
  s.line();
}

void recapDeclinedAndEnd(Script& s) {
  s.ask("WANT A RECAP (YES OR NO)? ", "N");
  s.ask("AGAIN (YES OR NO)? ", "N");
  s.line();
}

// Runs the script in-process and through the built binary, each in a fresh directory, and
// checks the transcript, the record file left behind and the exit status.
void expectSession(const Script& s, const std::string& record) {
  for (const bool binary : {false, true}) {
    SCOPED_TRACE(binary ? "built binary" : "in-process");
    ScratchDir dir;
    const RunResult run = binary ? runBinary(s.input()) : runInProcess(s.input());
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(firstDifference(s.output(), maskNotices(run.output)), "");
    EXPECT_EQ(readFile(dir.path() / "DORIVORC.DAT"), record);
  }
}

// ---------------------------------------------------------------------------------------
// A whole game: four men a side near the end, NAT (X) first, doubles on the way, NAT
// bearing off the last man with the last die while ANN has fourteen off (no remark).

const std::vector<std::string> kWholeGameRecord = {
    "NA-22>25", "NA-19>20", "AN-6>2", "AN-6>2",   "AN-5>1",   "AN-2>0",       "NA-20>25",
    "NA-20>24", "AN-2>0",   "AN-1>0", "NA-23>25", "NA-24>25", "NA-WINS 1 PTS"};

// Writes the whole game, from the set-up to the recap's "OK!  ", which leaves the line open
// for the AGAIN question.
void wholeGame(Script& s) {
  const Position start =
      position({{19, 1}, {20, 1}, {22, 1}, {23, 1}, {2, -1}, {5, -1}, {6, -2}}, 11, 11);
  setUpGame(s, kAnnNat, start, "X");
  // NAT types 1,3: the 3 bears off from 22 exactly, the 1 moves 19 onto his own man on 20.
  typedTurn(s, kAnnNat, start, 1, "NAT", "1,3", {"22,25", "19,20"});
  continueQuestion(s, "ANN", "Y");
  // ANN throws 4,4: four steps, the last bearing off from 2 with the larger die.
  typedTurn(s, kAnnNat, position({{20, 2}, {23, 1}, {2, -1}, {5, -1}, {6, -2}}, 11, 12), 1, "ANN",
            "4,4", {"6,2", "6,2", "5,1", "2,0"});
  continueQuestion(s, "NAT", "Y");
  typedTurn(s, kAnnNat, position({{20, 2}, {23, 1}, {1, -1}, {2, -2}}, 12, 12), 2, "NAT", "5,4",
            {"20,25", "20,24"});
  continueQuestion(s, "ANN", "Y");
  typedTurn(s, kAnnNat, position({{23, 1}, {24, 1}, {1, -1}, {2, -2}}, 12, 13), 2, "ANN", "1,2",
            {"2,0", "1,0"});
  continueQuestion(s, "NAT", "Y");
  typedTurn(s, kAnnNat, position({{23, 1}, {24, 1}, {2, -1}}, 14, 13), 3, "NAT", "2,1",
            {"23,25", "24,25"});
  winLine(s, "NAT", 1);
  s.ask("WANT A RECAP (YES OR NO)? ", "Y");
  std::string recap;
  for (const std::string& t : kWholeGameRecord) recap += t + ":";
  s.line(recap);
  s.ask("CONTINUE (Y/N)? ", "N");  // the answer is not looked at
  s.text("OK!  ");
}

TEST(TwoPersonGame, WholeBearOffGameEndsWithWinLineRecordAndRecap) {
  Script s;
  titleScreen(s);
  wholeGame(s);
  s.ask("AGAIN (YES OR NO)? ", "N");
  s.line();
  const std::string record = recordBytes(kWholeGameRecord);
  // 149 bytes of lines: the twelfth line straddles the first block's end, the second block
  // is filled with 107 bytes of 26.
  ASSERT_EQ(record.size(), 256u);
  ASSERT_EQ(record.substr(120, 12), "\"NA-24>25\"\r\n");
  ASSERT_EQ(record.find('\x1a'), 149u);
  expectSession(s, record);
}

// ---------------------------------------------------------------------------------------
// The last man borne off at the first step: gammon, backgammon, the closeness remarks.

struct FinishCase {
  std::string name;
  Position start;
  std::string first;  // who goes first, and bears off the last man at once
  std::vector<std::string> remark;
  int points;
};

// X (NAT) finishes with its last man on 23 and throws 2,1; O (ANN) finishes with its last
// man on 2 and throws 3,1. Either way the larger die bears the man off and the smaller one
// is left unplayed.
Position xFinishes(std::initializer_list<std::pair<int, int>> oMen, int oOff) {
  Position p = position(oMen, oOff, 14);
  p.board[23] = 1;
  return p;
}

Position oFinishes(std::initializer_list<std::pair<int, int>> xMen, int xOff) {
  Position p = position(xMen, 14, xOff);
  p.board[2] = -1;
  return p;
}

const std::vector<std::string> kGammon = {"IT'S A GAMMON!"};
const std::vector<std::string> kBackgammon = {"IT'S A BACKGAMMON!"};
const std::vector<std::string> kAlmost = {"ALMOST SHUTOUT! "};
const std::vector<std::string> kNotClose = {"NOT EVEN CLOSE!"};

class GameFinish : public ::testing::TestWithParam<FinishCase> {};

TEST_P(GameFinish, ScoresAndRemarksTheLosersPosition) {
  const FinishCase& c = GetParam();
  const bool xWins = c.first == "X";
  Script s;
  titleScreen(s);
  setUpGame(s, kAnnNat, c.start, c.first);
  typedTurn(s, kAnnNat, c.start, 1, xWins ? "NAT" : "ANN", xWins ? "2,1" : "3,1",
            {xWins ? "23,25" : "2,0"});
  if (!c.remark.empty()) {
    s.line();
    for (const std::string& l : c.remark) s.line(l);
  }
  const std::string winner = xWins ? "NAT" : "ANN";
  winLine(s, winner, c.points);
  recapDeclinedAndEnd(s);
  expectSession(s,
                recordBytes({xWins ? "NA-23>25" : "AN-2>0",
                             winner.substr(0, 2) + "-WINS " + std::to_string(c.points) + " PTS"}));
}

INSTANTIATE_TEST_SUITE_P(
    BearOff, GameFinish,
    ::testing::Values(
        // None off: the winner's home board and the loser's bar decide.
        FinishCase{"GammonLoserJustOutsideHomeBoard", xFinishes({{18, -15}}, 0), "X", kGammon, 2},
        FinishCase{"BackgammonLoserOnPoint19", xFinishes({{13, -14}, {19, -1}}, 0), "X",
                   kBackgammon, 3},
        FinishCase{"BackgammonLoserOnOwnBar", xFinishes({{13, -14}, {25, -1}}, 0), "X", kBackgammon,
                   3},
        FinishCase{"GammonWhenOWinsLoserOnPoint7", oFinishes({{7, 15}}, 0), "O", kGammon, 2},
        FinishCase{"BackgammonWhenOWinsLoserOnPoint6", oFinishes({{12, 14}, {6, 1}}, 0), "O",
                   kBackgammon, 3},
        FinishCase{"BackgammonWhenOWinsLoserOnOwnBar", oFinishes({{12, 14}, {0, 1}}, 0), "O",
                   kBackgammon, 3},
        // Some off: a remark by how many, never a gammon.
        FinishCase{"OneOffAlmostShutout", xFinishes({{13, -14}}, 1), "X", kAlmost, 1},
        FinishCase{"OneOffInWinnersHomeStillNoBackgammon", xFinishes({{13, -13}, {20, -1}}, 1), "X",
                   kAlmost, 1},
        FinishCase{"TwoOffAlmostShutout", xFinishes({{13, -13}}, 2), "X", kAlmost, 1},
        FinishCase{"ThreeOffNotEvenClose", xFinishes({{13, -12}}, 3), "X", kNotClose, 1},
        FinishCase{"SevenOffNotEvenClose", xFinishes({{13, -8}}, 7), "X", kNotClose, 1},
        FinishCase{"EightOffNoRemark", xFinishes({{13, -7}}, 8), "X", {}, 1},
        FinishCase{"WhenOWinsTwoOffAlmostShutout", oFinishes({{12, 13}}, 2), "O", kAlmost, 1},
        FinishCase{"WhenOWinsFiveOffNotEvenClose", oFinishes({{12, 10}}, 5), "O", kNotClose, 1},
        FinishCase{"WhenOWinsFourteenOffNoRemark", oFinishes({{24, 1}}, 14), "O", {}, 1}),
    [](const auto& info) { return info.param.name; });

// ---------------------------------------------------------------------------------------
// Quitting: between two people the player who has just moved wins the cube's value, with
// no gammon test even when the quitter has none off and men in the winner's home board.

struct QuitCase {
  std::string name;
  Position start;
  std::string first;
  std::string mover, dice;
  std::vector<std::string> moves;
  std::string asked;
  std::vector<std::string> answers;  // the last is N
  std::vector<std::string> record;
};

class QuitAtContinue : public ::testing::TestWithParam<QuitCase> {};

TEST_P(QuitAtContinue, PlayerWhoHasJustMovedWinsTheCubeValue) {
  const QuitCase& c = GetParam();
  Script s;
  titleScreen(s);
  setUpGame(s, kAnnNat, c.start, c.first);
  typedTurn(s, kAnnNat, c.start, 1, c.mover, c.dice, c.moves);
  for (const std::string& a : c.answers) continueQuestion(s, c.asked, a);
  s.line();
  s.line("QUITTING, " + c.asked + "?");
  winLine(s, c.mover, 1);
  recapDeclinedAndEnd(s);
  expectSession(s, recordBytes(c.record));
}

INSTANTIATE_TEST_SUITE_P(
    TwoPeople, QuitAtContinue,
    ::testing::Values(
        // After NAT's turn ANN is asked; an answer that is neither Y nor N asks her again.
        QuitCase{"AfterXsTurnOQuits",
                 position({{22, 3}, {20, -15}}, 0, 12),
                 "X",
                 "NAT",
                 "1,2",
                 {"22,24", "22,23"},
                 "ANN",
                 {"MAYBE", "N"},
                 {"NA-22>24", "NA-22>23", "NA-WINS 1 PTS"}},
        QuitCase{"AfterOsTurnXQuits",
                 position({{3, -3}, {5, 15}}, 12, 0),
                 "O",
                 "ANN",
                 "2,1",
                 {"3,1", "3,2"},
                 "NAT",
                 {"N"},
                 {"AN-3>1", "AN-3>2", "AN-WINS 1 PTS"}}),
    [](const auto& info) { return info.param.name; });

// ---------------------------------------------------------------------------------------
// Blocked steps: NAT's 4-4 is stopped at the third step by ANN's point 9, the last two dice
// are lost; ANN's 4-4 is blocked at once by NAT's point 5, on the picture's last line.

TEST(TwoPersonGame, BlockedStepForfeitsTheRestOfADouble) {
  Script s;
  titleScreen(s);
  const Position start = position({{1, 2}, {9, -2}}, 13, 13);
  setUpGame(s, kAnnNat, start, "X");
  typedTurn(s, kAnnNat, start, 1, "NAT", "4,4", {"1,5", "1,5"});
  blockedStep(s, false);
  continueQuestion(s, "ANN", "Y");
  turnPicture(s, kAnnNat, position({{5, 2}, {9, -2}}, 13, 13), 1, "ANN", "4,4");
  blockedStep(s, true);
  // ANN is the player who has just moved, though every die of hers was lost.
  continueQuestion(s, "NAT", "N");
  s.line();
  s.line("QUITTING, NAT?");
  winLine(s, "ANN", 1);
  recapDeclinedAndEnd(s);
  expectSession(s, recordBytes({"NA-1>5", "NA-1>5", "NA-BLKD", "AN-BLKD", "AN-WINS 1 PTS"}));
}

// ---------------------------------------------------------------------------------------
// The fifteenth man off ends the game at once: NAT's 3-3 takes his two last men off in two
// steps; the other two dice are not asked for and no CONTINUE question follows.

TEST(TwoPersonGame, FifteenthManEndsTheGameWithDiceLeft) {
  Script s;
  titleScreen(s);
  const Position start = position({{22, 1}, {23, 1}, {13, -5}}, 10, 13);
  setUpGame(s, kAnnNat, start, "X");
  typedTurn(s, kAnnNat, start, 1, "NAT", "3,3", {"22,25", "23,25"});
  winLine(s, "NAT", 1);
  recapDeclinedAndEnd(s);
  expectSession(s, recordBytes({"NA-22>25", "NA-23>25", "NA-WINS 1 PTS"}));
}

// ---------------------------------------------------------------------------------------
// WANT A RECAP tests for Y: any other answer goes straight to AGAIN, with no list.

class RecapDeclined : public ::testing::TestWithParam<std::string> {};

TEST_P(RecapDeclined, GoesStraightToAgain) {
  Script s;
  titleScreen(s);
  const Position start = position({{23, 1}, {13, -10}}, 5, 14);
  setUpGame(s, kAnnNat, start, "X");
  typedTurn(s, kAnnNat, start, 1, "NAT", "2,1", {"23,25"});
  s.line();
  s.line("NOT EVEN CLOSE!");
  winLine(s, "NAT", 1);
  s.ask("WANT A RECAP (YES OR NO)? ", GetParam());
  s.ask("AGAIN (YES OR NO)? ", "N");
  s.line();
  expectSession(s, recordBytes({"NA-23>25", "NA-WINS 1 PTS"}));
}

INSTANTIATE_TEST_SUITE_P(Answers, RecapDeclined,
                         // a quoted answer keeps its leading blank
                         ::testing::Values("N", "NO THANKS", " ", "SURE", "\" YES\""));

// ---------------------------------------------------------------------------------------
// AGAIN tests for N: any other answer starts a new game at the random-number question (no
// title, no instructions), and the new game's record file replaces the longer one before.

class AgainStartsNewGame : public ::testing::TestWithParam<std::string> {};

TEST_P(AgainStartsNewGame, WithoutTitleAndWithAFreshRecord) {
  Script s;
  titleScreen(s);
  wholeGame(s);
  s.ask("AGAIN (YES OR NO)? ", GetParam());
  s.line();
  // The second game: names typed in lower case, KIM (O) first, bearing off her last man
  // from 1 with the 6 while LEE has nine off.
  const Players kimLee{"Kim", "lee", "KIM", "LEE"};
  const Position start = position({{1, -1}, {12, 6}}, 14, 9);
  setUpGame(s, kimLee, start, "o");
  typedTurn(s, kimLee, start, 1, "KIM", "5,6", {"1,0"});
  winLine(s, "KIM", 1);
  recapDeclinedAndEnd(s);
  expectSession(s, recordBytes({"KI-1>0", "KI-WINS 1 PTS"}));
}

INSTANTIATE_TEST_SUITE_P(Answers, AgainStartsNewGame, ::testing::Values("YES", " ", "MAYBE"));

}  // namespace
}  // namespace zarn::testing
