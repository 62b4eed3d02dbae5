// SPDX-License-Identifier: GPL-3.0-or-later
// Whole games against the computer through the built program, with every die typed: short
// endgames set up by hand, the computer's choices at each level, the doubling cube, the win
// line, the record file left behind and the recap.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "game/self_play.hpp"
#include "support/expected_picture.hpp"
#include "support/session_harness.hpp"

namespace zarn::testing {
namespace {

std::string sp(int n) {
  return std::string(n, ' ');
}

std::string recapLine(const std::vector<std::string>& texts) {
  std::string line;
  for (const std::string& t : texts) line += t + ":";
  return line;
}

// The notes and messages of a transcript that tell the game's course.
std::vector<std::string> events(const std::string& output) {
  return dialogueEvents(output, {"ROLL IS", "MOVE IS FROM", "DOUBLE", "GIVES UP",
                                 "WANT TO CONTINUE", "WINS", "BLOCKED", "QUITTING", "ILLEGAL",
                                 "improper", "TURN NO.", "ERROR", "IT'S A", "SHUTOUT", "NOT EVEN"});
}

// The events up to the recap question (the recap itself lists the record texts).
std::vector<std::string> gameEvents(const std::string& output) {
  return events(output.substr(0, output.find("WANT A RECAP")));
}

bool endsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() &&
         text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Start-up against the computer at the given level, then the board placed by hand: each
// placement is number, side, point, followed by N for another or Y when complete.
std::vector<std::string> setupAnswers(const std::string& level,
                                      const std::vector<std::vector<std::string>>& placements) {
  std::vector<std::string> lines = {"N", "5", "ANN", "Y", level, "N", "Y"};
  for (std::size_t i = 0; i < placements.size(); ++i) {
    for (const std::string& a : placements[i]) lines.push_back(a);
    lines.push_back(i + 1 == placements.size() ? "Y" : "N");
  }
  // The players type every die, and O (ANN) moves first.
  for (const char* a : {"N", "O", "Y"}) lines.push_back(a);
  return lines;
}

std::string joinCrlf(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\r\n";
  return out;
}

// X: one man each on 19, 21 and 22, twelve off. O: one man on 24 (in contact with X's men),
// two each on 6 and 5, ten off.
const std::vector<std::vector<std::string>> kContactEndgame = {
    {"1", "X", "19"}, {"1", "X", "21"}, {"1", "X", "22"}, {"12", "X", "25"},
    {"1", "O", "24"}, {"2", "O", "6"},  {"2", "O", "5"},  {"10", "O", "0"},
};

TEST(ComputerGames, LevelOneEndgameToTheWinTheRecordAndTheRecap) {
  ScratchDir dir;
  std::vector<std::string> in = setupAnswers("1", kContactEndgame);
  for (const char* a : {
           "2,1", "6,4", "5,4",             // turn 1: ANN keeps her man on 24 back
           "Y",                             // the computer doubles (13 pips against 43): taken
           "Y",   "4,1",                    // turn 1.5: the computer's roll, typed
           "Y",   "6,5", "24,18", "18,13",  // turn 2: ANN runs, and the rest is a race
           "Y",   "2,1",                    // turn 2.5
           "Y",   "6,5", "13,7",  "7,2",    // turn 3
           "Y",   "3,2",                    // turn 3.5: the computer bears off its last men
           "Y",   "N",   "N",               // the recap, its CONTINUE, AGAIN
       })
    in.push_back(a);
  const RunResult run = runBinary(joinCrlf(in));
  EXPECT_EQ(run.status, 0);
  // Turn 1.5 at level 1, 4-1: 21->22 makes the 22 point (325) against 19->23 (-1650),
  // 19->20 (-1575), bearing off from 21 (-775) and 22->23 (-1575); the 4 then has only 19->23.
  // Turn 2.5, a race with all men home, 2-1: 23->25 (240) over 22->24 (-4), 22->23 (-8) and
  // 23->24 (-24); the 1 has only 22->23. Turn 3.5, 3-2: bearing off from 22 with the 3 and
  // from 23 with the 2 both score 240; the earlier, 22->25, is played, then 23->25 with the 2.
  const std::vector<std::string> expected = {
      "TURN NO. 1 ",
      "ANN'S DICE ROLL IS (#,#)?  2,1",
      "YOUR MOVE IS FROM,TO (##,##)?  6,4",
      "YOUR MOVE IS FROM,TO (##,##)?  5,4",
      "COMPUTER DOUBLES. ACCEPT (YES OR NO)?  Y",
      "ANN, WANT TO CONTINUE (YES OR NO)?  Y",
      "TURN NO. 1 ",
      "COMPUTER'S DICE ROLL IS (#,#)?  4,1",
      "MY MOVE IS FROM 21 TO 22",
      "MY MOVE IS FROM 19 TO 23",
      "ANN, WANT TO CONTINUE (YES OR NO)?  Y",
      "TURN NO. 2 ",
      "ANN'S DICE ROLL IS (#,#)?  6,5",
      "YOUR MOVE IS FROM,TO (##,##)?  24,18",
      "YOUR MOVE IS FROM,TO (##,##)?  18,13",
      "ANN, WANT TO CONTINUE (YES OR NO)?  Y",
      "TURN NO. 2 ",
      "COMPUTER'S DICE ROLL IS (#,#)?  2,1",
      "MY MOVE IS FROM 23 TO 25",
      "MY MOVE IS FROM 22 TO 23",
      "ANN, WANT TO CONTINUE (YES OR NO)?  Y",
      "TURN NO. 3 ",
      "ANN'S DICE ROLL IS (#,#)?  6,5",
      "YOUR MOVE IS FROM,TO (##,##)?  13,7",
      "YOUR MOVE IS FROM,TO (##,##)?  7,2",
      "ANN, WANT TO CONTINUE (YES OR NO)?  Y",
      "TURN NO. 3 ",
      "COMPUTER'S DICE ROLL IS (#,#)?  3,2",
      "MY MOVE IS FROM 22 TO 25",
      "MY MOVE IS FROM 23 TO 25",
      "COMPUTER WINS 2 GAME POINT(S)!",
  };
  EXPECT_EQ(gameEvents(run.output), expected);
  const std::vector<std::string> record = {
      "AN-6>4",   "AN-5>4",   "CO-DOUB", "CO-21>22", "CO-19>23", "AN-24>18", "AN-18>13",
      "CO-23>25", "CO-22>23", "AN-13>7", "AN-7>2",   "CO-22>25", "CO-23>25", "CO-WINS 2 PTS",
  };
  // The fifteenth man off ends the game at once; ten O men off earn no remark.
  const std::string tail = crlf({
      sp(32) + "MY MOVE IS FROM 23 TO 25",
      "",
      "COMPUTER WINS 2 GAME POINT(S)!",
      "",
      "WANT A RECAP (YES OR NO)?  Y",
      recapLine(record),
      "CONTINUE (Y/N)?  N",
      "OK!  AGAIN (YES OR NO)?  N",
      "",
  });
  EXPECT_TRUE(endsWith(run.output, tail)) << run.output.substr(run.output.size() - tail.size());
  const std::string file = readFile(dir.path() / "DORIVORC.DAT");
  EXPECT_EQ(file.size(), 256u);  // 165 bytes of lines and 91 of fill
  EXPECT_EQ(file, recordBytes(record));
}

TEST(ComputerGames, LevelTwoEndgameWithTheCubePassingBackAndForth) {
  ScratchDir dir;
  std::vector<std::string> in = setupAnswers("2", kContactEndgame);
  for (const char* a : {
           "2,1",  "6,4",   "5,4",    // turn 1
           "Y",                       // the computer doubles: taken, cube 2, ANN's
           "Y",    "4,1",             // turn 1.5
           "DOUB", "Y",               // ANN doubles (43 pips against 8): taken, cube 4
           "6,5",  "24,18", "18,13",  // turn 2
           "Y",                       // the computer redoubles (8 pips against 32): taken, cube 8
           "Y",    "2,1",             // turn 2.5
           "Y",    "6,5",   "13,7",  "7,2",  // turn 3
           "Y",    "3,2",                    // turn 3.5
           "Y",    "N",     "N",
       })
    in.push_back(a);
  const RunResult run = runBinary(joinCrlf(in));
  EXPECT_EQ(run.status, 0);
  // Turn 1.5 at level 2, 4-1: 22->23 earns 1500 + 1250 because the man on 19 can join it with
  // the 4 (1175), ahead of 19->23, which the man on 22 could join with the 1 (1100); 21->22
  // scores 325 as at level 1. With the 4 left, 19->23 (-355: the blot on 21 faces the man on
  // 24, 525 + 630) beats bearing off from 21 (-2060).
  // Turn 2.5, the race, 2-1: 23->25 from a point of two (260), then 21->22 (-22) over 23->24.
  const std::vector<std::string> expected = {
      "TURN NO. 1 ",
      "ANN'S DICE ROLL IS (#,#)?  2,1",
      "YOUR MOVE IS FROM,TO (##,##)?  6,4",
      "YOUR MOVE IS FROM,TO (##,##)?  5,4",
      "COMPUTER DOUBLES. ACCEPT (YES OR NO)?  Y",
      "ANN, WANT TO CONTINUE (YES OR NO)?  Y",
      "TURN NO. 1 ",
      "COMPUTER'S DICE ROLL IS (#,#)?  4,1",
      "MY MOVE IS FROM 22 TO 23",
      "MY MOVE IS FROM 19 TO 23",
      "ANN, WANT TO CONTINUE (YES OR NO)?  DOUB",
      "I ACCEPT YOUR DOUBLE!",
      "ANN, WANT TO CONTINUE (YES OR NO)?  Y",
      "TURN NO. 2 ",
      "ANN'S DICE ROLL IS (#,#)?  6,5",
      "YOUR MOVE IS FROM,TO (##,##)?  24,18",
      "YOUR MOVE IS FROM,TO (##,##)?  18,13",
      "COMPUTER DOUBLES. ACCEPT (YES OR NO)?  Y",
      "ANN, WANT TO CONTINUE (YES OR NO)?  Y",
      "TURN NO. 2 ",
      "COMPUTER'S DICE ROLL IS (#,#)?  2,1",
      "MY MOVE IS FROM 23 TO 25",
      "MY MOVE IS FROM 21 TO 22",
      "ANN, WANT TO CONTINUE (YES OR NO)?  Y",
      "TURN NO. 3 ",
      "ANN'S DICE ROLL IS (#,#)?  6,5",
      "YOUR MOVE IS FROM,TO (##,##)?  13,7",
      "YOUR MOVE IS FROM,TO (##,##)?  7,2",
      "ANN, WANT TO CONTINUE (YES OR NO)?  Y",
      "TURN NO. 3 ",
      "COMPUTER'S DICE ROLL IS (#,#)?  3,2",
      "MY MOVE IS FROM 22 TO 25",
      "MY MOVE IS FROM 23 TO 25",
      "COMPUTER WINS 8 GAME POINT(S)!",
  };
  EXPECT_EQ(gameEvents(run.output), expected);
  const std::vector<std::string> record = {
      "AN-6>4",   "AN-5>4",   "CO-DOUB",  "CO-22>23",      "CO-19>23", "AN-DOUB",
      "AN-24>18", "AN-18>13", "CO-DOUB",  "CO-23>25",      "CO-21>22", "AN-13>7",
      "AN-7>2",   "CO-22>25", "CO-23>25", "CO-WINS 8 PTS",
  };
  const std::string tail = crlf({
      sp(32) + "MY MOVE IS FROM 23 TO 25",
      "",
      "COMPUTER WINS 8 GAME POINT(S)!",
      "",
      "WANT A RECAP (YES OR NO)?  Y",
      recapLine(record),
      "CONTINUE (Y/N)?  N",
      "OK!  AGAIN (YES OR NO)?  N",
      "",
  });
  EXPECT_TRUE(endsWith(run.output, tail)) << run.output.substr(run.output.size() - tail.size());
  const std::string file = readFile(dir.path() / "DORIVORC.DAT");
  EXPECT_EQ(file.size(), 256u);  // 187 bytes of lines and 69 of fill
  EXPECT_EQ(file, recordBytes(record));
}

TEST(ComputerGames, DeclinedDoubleEndsTheGameWithTheComputerWinningTheCube) {
  ScratchDir dir;
  // X: one man on 24, fourteen off; O: two on 6, thirteen off.
  std::vector<std::string> in =
      setupAnswers("2", {{"1", "X", "24"}, {"14", "X", "25"}, {"2", "O", "6"}, {"13", "O", "0"}});
  for (const char* a : {"2,1", "6,4", "6,5", "N", "Y", "N", "N"}) in.push_back(a);
  const RunResult run = runBinary(joinCrlf(in));
  EXPECT_EQ(run.status, 0);
  std::string expected =
      crlf({"", "", "", "", "", "", "**********     ZARN BACKGAMMON 2.1     **********", "", "",
            "<NOTICE>", sp(14) + "<NOTICE>", "", ""});
  expected += crlf({
      "DO YOU WANT INSTRUCTIONS (YES OR NO)?  N",
      "ENTER ANY RANDOM NUMBER?  5",
      "WHAT'S YOUR NAME?  ANN",
      "WANT TO PLAY AGAINST THE COMPUTER (YES OR NO)?  Y",
      "DIFFICULTY LEVEL (1 OR 2)?  2",
      "WANT COMPUTER TO SET UP BOARD (YES OR NO)?  N",
      "CLEAR BOARD (YES OR NO)?  Y",
      "NUMBER OF MEN?  1",
      "  --  O OR X?  X",
      "  --  ON POINT #?  24",
      "",
      "BOARD SET UP COMPLETE (YES OR NO)?  N",
      "NUMBER OF MEN?  14",
      "  --  O OR X?  X",
      "  --  ON POINT #?  25",
      "",
      "BOARD SET UP COMPLETE (YES OR NO)?  N",
      "NUMBER OF MEN?  2",
      "  --  O OR X?  O",
      "  --  ON POINT #?  6",
      "",
      "BOARD SET UP COMPLETE (YES OR NO)?  N",
      "NUMBER OF MEN?  13",
      "  --  O OR X?  O",
      "  --  ON POINT #?  0",
      "",
      "BOARD SET UP COMPLETE (YES OR NO)?  Y",
      "WANT COMPUTER TO TOSS DICE (YES OR NO)?  N",
      "ANN IS THE O'S AND COMPUTER IS THE X'S.",
      "WHO GOES FIRST (O'S OR X'S)?  O",
      "READY TO START (YES OR NO)?  Y",
      "",
      "",
      "",
      "",
      "13" + sp(26) + "12  ANN'S O'S MOVE 25 TO 0",
      "14" + sp(26) + "11  COMPUTER'S X'S MOVE 0 TO 25",
      "15" + sp(26) + "10  ",
      "16" + sp(26) + "9   **  ZARN BACKGAMMON 2.1   **",
      "17" + sp(26) + "8   ",
      "18" + sp(26) + "7   ---- 25 ----     ---- 0 ----",
      "    - - - -   BAR   - - - -" + sp(22),
      "19" + sp(22) + "OO  6   ",
      "20" + sp(26) + "5   ",
      "21" + sp(26) + "4   TURN NO. 1 ",
      "22" + sp(26) + "3   ANN'S DICE ROLL IS (#,#)?  2,1",
      "",
      "23" + sp(26) + "2   ",
      "24  X" + sp(23) + "1   YOUR MOVE IS FROM,TO (##,##)?  6,4",
      sp(32) + "YOUR MOVE IS FROM,TO (##,##)?  6,5",
      // X has 1 pip left: the computer offers, and the person declines.
      "COMPUTER DOUBLES. ACCEPT (YES OR NO)?  N",
      "",
      "COMPUTER WINS 1 GAME POINT(S)!",
      "",
      "WANT A RECAP (YES OR NO)?  Y",
      "AN-6>4:AN-6>5:CO-WINS 1 PTS:",
      "CONTINUE (Y/N)?  N",
      "OK!  AGAIN (YES OR NO)?  N",
      "",
  });
  EXPECT_EQ(firstDifference(expected, maskNotices(run.output)), "");
  // A declined double writes no doubling line.
  EXPECT_EQ(readFile(dir.path() / "DORIVORC.DAT"),
            recordBytes({"AN-6>4", "AN-6>5", "CO-WINS 1 PTS"}));
}

// The bench's fixed workload, 100 self-play games, keeps its signature: a change of any byte
// the program writes in them, or of any move the computer picks, changes it. The examples'
// transcripts above and in the session tests say what the bytes must be; this number only
// tells that they stayed the same.
TEST(ComputerGames, AHundredSelfPlayGamesKeepTheBenchSignature) {
  ScratchDir dir;
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx",
                static_cast<unsigned long long>(selfPlaySignature(100)));
  EXPECT_STREQ(hex, "a16687fed1797cef");
}

}  // namespace
}  // namespace zarn::testing
