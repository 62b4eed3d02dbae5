// SPDX-License-Identifier: GPL-3.0-or-later
// The whole program from its start to READY TO START: the set-up questions, their refusals
// and answer judging, the roll-off with its tie, and who moves first.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "game/program.hpp"
#include "support/decimal_generator.hpp"
#include "support/session_harness.hpp"
#include "terminal/scripted_terminal.hpp"

namespace zarn::testing {
namespace {

const std::string kInstructionsQ = "DO YOU WANT INSTRUCTIONS (YES OR NO)? ";
const std::string kRandomQ = "ENTER ANY RANDOM NUMBER? ";
const std::string kNameQ = "WHAT'S YOUR NAME? ";
const std::string kComputerQ = "WANT TO PLAY AGAINST THE COMPUTER (YES OR NO)? ";
const std::string kLevelQ = "DIFFICULTY LEVEL (1 OR 2)? ";
const std::string kOpponentQ = "WHAT'S YOUR OPPONENT'S NAME? ";
const std::string kBoardQ = "WANT COMPUTER TO SET UP BOARD (YES OR NO)? ";
const std::string kTossQ = "WANT COMPUTER TO TOSS DICE (YES OR NO)? ";
const std::string kFirstQ = "WHO GOES FIRST (O'S OR X'S)? ";
const std::string kReadyQ = "READY TO START (YES OR NO)? ";
const std::string kClearQ = "CLEAR BOARD (YES OR NO)? ";
const std::string kMenQ = "NUMBER OF MEN? ";
const std::string kSideQ = "  --  O OR X? ";
const std::string kPointQ = "  --  ON POINT #? ";
const std::string kCompleteQ = "BOARD SET UP COMPLETE (YES OR NO)? ";
const std::string kImproper = "improper input - reenter";
const std::string kRollOff = "LET'S HAVE A ROLL-OFF TO SEE WHO GOES FIRST!";
const std::string kTie = "IT'S A TIE.  LET'S TRY AGAIN!";

// Builds the typed input and the transcript expected for it side by side. A question shows
// its prompt, the blank every question adds and the echo of the line typed.
struct Dialogue {
  std::string input;
  std::string output;

  Dialogue& line(const std::string& text) {
    output += text + "\r\n";
    return *this;
  }
  Dialogue& ask(const std::string& prompt, const std::string& typed) {
    input += typed + "\n";
    return line(prompt + " " + typed);
  }
  // A refused line: the message, then the next line is read without the prompt.
  Dialogue& refusedThen(const std::string& typed) {
    line(kImproper);
    input += typed + "\n";
    return line(typed);
  }
  // The input ends at this question: the prompt and its blank, then one line end.
  Dialogue& endAt(const std::string& prompt) { return line(prompt + " "); }
};

// The title screen with the two notice lines masked, then the instructions declined.
Dialogue startDeclined() {
  Dialogue d;
  for (int i = 0; i < 6; ++i) d.line("");
  d.line("**********     ZARN BACKGAMMON 2.1     **********").line("").line("");
  d.line("<NOTICE>").line(std::string(14, ' ') + "<NOTICE>").line("").line("");
  d.ask(kInstructionsQ, "N");
  return d;
}

RunResult run(const Dialogue& d) {
  return runInProcess(d.input);
}

void expectTranscript(const Dialogue& d, const RunResult& r) {
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(firstDifference(d.output, maskNotices(r.output)), "");
}

std::string blanks(int n) {
  return std::string(n, ' ');
}

// The start-of-turn picture of the starting position at turn 1 up to the dice row, where
// the mover is asked for the typed dice (the input then ends there).
void firstPictureToDiceQuestion(Dialogue& d, const std::string& nameO, const std::string& nameX,
                                const std::string& mover) {
  for (int i = 0; i < 4; ++i) d.line("");
  d.line("13  OOOOO" + blanks(12) + "XXXXX  12  " + nameO + "'S O'S MOVE 25 TO 0");
  d.line("14" + blanks(26) + "11  " + nameX + "'S X'S MOVE 0 TO 25");
  d.line("15" + blanks(26) + "10  ");
  d.line("16" + blanks(26) + "9   **  ZARN BACKGAMMON 2.1   **");
  d.line("17  XXX" + blanks(16) + "OOO  8   ");
  d.line("18" + blanks(26) + "7   ---- 25 ----     ---- 0 ----");
  d.line("    - - - -   BAR   - - - -" + blanks(22));
  d.line("19  XXXXX" + blanks(12) + "OOOOO  6   ");
  d.line("20" + blanks(26) + "5   ");
  d.line("21" + blanks(26) + "4   TURN NO. 1 ");
  d.line("22" + blanks(26) + "3   " + mover + "'S DICE ROLL IS (#,#)?  ");
}

TEST(SetupDialogue, TheGeneratorOfTheTestGivesTheKnownValues) {
  DecimalGenerator g{0};
  EXPECT_EQ(g.next(), 59217909887721);
  EXPECT_EQ(g.state, 19423u);
  EXPECT_EQ(g.next(), 6114681948563);
  DecimalGenerator two{2};
  EXPECT_EQ(two.next(), 27633800389400);
  EXPECT_EQ(two.next(), 54670826884583);
  EXPECT_EQ(two.next(), 94749395018608);
}

// (a) Against the computer, everything typed ahead: the key-wait count is 2 at the seed, so
// O rolls 4 and X 6; the level question refuses 3 and 0 without a message.
TEST(SetupDialogue, AgainstTheComputerTypedAheadUpToReady) {
  ScratchDir dir;
  Dialogue d = startDeclined();
  d.ask(kRandomQ, "7");
  d.ask(kNameQ, "smith");
  d.ask(kComputerQ, "YES");
  d.ask(kLevelQ, "3").ask(kLevelQ, "0").ask(kLevelQ, "2");
  d.ask(kBoardQ, "Y");
  d.ask(kTossQ, "Y");
  d.line("SMITH IS THE O'S AND COMPUTER IS THE X'S.");
  d.line(kRollOff);
  d.line("SMITH'S ROLL IS  4.  COMPUTER'S ROLL IS  6.");
  d.line("COMPUTER WILL GO FIRST! ");
  d.endAt(kReadyQ);
  expectTranscript(d, run(d));
}

// (b) Two people typing their dice: WHO GOES FIRST decides whose name the dice question of
// the first turn carries.
TEST(SetupDialogue, WhoGoesFirstIsXUnlessTheAnswerBeginsWithO) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"X'S", false}, {"XAVIER", false}, {"   ", false}, {"\"O\"", true},
      {"OH", true},   {"O", true},       {"o's", true},
  };
  for (const auto& [answer, oFirst] : cases) {
    SCOPED_TRACE("WHO GOES FIRST answered '" + answer + "'");
    ScratchDir dir;
    Dialogue d = startDeclined();
    d.ask(kRandomQ, "1").ask(kNameQ, "ann").ask(kComputerQ, "N").ask(kOpponentQ, "bob");
    d.ask(kBoardQ, "Y").ask(kTossQ, "N");
    d.line("ANN IS THE O'S AND BOB IS THE X'S.");
    d.ask(kFirstQ, answer);
    d.ask(kReadyQ, "Y");
    firstPictureToDiceQuestion(d, "ANN", "BOB", oFirst ? "ANN" : "BOB");
    expectTranscript(d, run(d));
  }
}

// (c) Refusals of the console reader and what a name keeps of what was typed.
TEST(SetupDialogue, RefusedLinesAndNamesAsTyped) {
  ScratchDir dir;
  Dialogue d = startDeclined();
  d.ask(kRandomQ, "").refusedThen("1,2").refusedThen("5");
  d.ask(kNameQ, "SMITH, JOHN").refusedThen("\"unclosed, quote").refusedThen("\"smith, john\"");
  d.ask(kComputerQ, "").refusedThen("N");
  d.ask(kOpponentQ, "   jones  ");
  d.ask(kBoardQ, "Y,").refusedThen("Y");
  d.ask(kTossQ, "N");
  d.line("SMITH, JOHN IS THE O'S AND JONES   IS THE X'S.");
  d.ask(kFirstQ, ",").refusedThen("X");
  d.endAt(kReadyQ);
  expectTranscript(d, run(d));
}

TEST(SetupDialogue, EmptyNamesGiveABareNamesLine) {
  ScratchDir dir;
  Dialogue d = startDeclined();
  d.ask(kRandomQ, "0").ask(kNameQ, " ").ask(kComputerQ, "no").ask(kOpponentQ, "\"\"");
  d.ask(kBoardQ, "Y").ask(kTossQ, "N");
  d.line(" IS THE O'S AND  IS THE X'S.");
  d.ask(kFirstQ, "X");
  d.endAt(kReadyQ);
  expectTranscript(d, run(d));
}

// (d) WANT COMPUTER TO TOSS DICE tests for N: every other answer keeps the computer tossing.
TEST(SetupDialogue, TossDiceOnlyNWordsLetThePlayersType) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"   ", true}, {"YES", true},   {"MAYBE", true}, {"\" NO\"", true},
      {"N", false},  {"nope", false}, {"NO", false},   {"\"no\"", false},
  };
  for (const auto& [answer, computerTosses] : cases) {
    SCOPED_TRACE("TOSS DICE answered '" + answer + "'");
    ScratchDir dir;
    Dialogue d = startDeclined();
    d.ask(kRandomQ, "3").ask(kNameQ, "ann").ask(kComputerQ, "N").ask(kOpponentQ, "bob");
    d.ask(kBoardQ, "Y").ask(kTossQ, answer);
    d.line("ANN IS THE O'S AND BOB IS THE X'S.");
    if (computerTosses) {
      // Two questions typed ahead before the seed: O rolls 4, X rolls 6.
      d.line(kRollOff).line("ANN'S ROLL IS  4.  BOB'S ROLL IS  6.").line("BOB WILL GO FIRST! ");
    } else {
      d.ask(kFirstQ, "X");
    }
    d.endAt(kReadyQ);
    expectTranscript(d, run(d));
  }
}

// (d) WANT COMPUTER TO SET UP BOARD tests for Y: every other answer opens the setup dialogue.
TEST(SetupDialogue, SetUpBoardOnlyYWordsKeepTheStartingPosition) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"NO", true}, {"   ", true},  {"SURE", true},    {"\"  YES\"", true},
      {"Y", false}, {"yes", false}, {"  YEAH", false},
  };
  for (const auto& [answer, dialogue] : cases) {
    SCOPED_TRACE("SET UP BOARD answered '" + answer + "'");
    ScratchDir dir;
    Dialogue d = startDeclined();
    d.ask(kRandomQ, "3").ask(kNameQ, "ann").ask(kComputerQ, "N").ask(kOpponentQ, "bob");
    d.ask(kBoardQ, answer);
    if (dialogue) {
      d.ask(kClearQ, "N").ask(kMenQ, "0").ask(kSideQ, "X").ask(kPointQ, "7").line("");
      d.ask(kCompleteQ, "Y");
    }
    d.ask(kTossQ, "N");
    d.line("ANN IS THE O'S AND BOB IS THE X'S.");
    d.ask(kFirstQ, "O");
    d.endAt(kReadyQ);
    expectTranscript(d, run(d));
  }
}

// (e) A roll-off that ties: the first answer is made to wait so that the seed is one whose
// first roll-off is a tie; the rolls are worked out with the generator's definition.
TEST(SetupDialogue, TiedRollOffRollsAgain) {
  // One check for the instructions question and one for the random number, plus the delay.
  int seed = 2;
  for (;; ++seed) {
    DecimalGenerator g{static_cast<std::uint32_t>(seed)};
    g.next();
    if (g.die() == g.die()) break;
  }
  ASSERT_LT(seed, 100);

  Dialogue d = startDeclined();
  d.ask(kRandomQ, "12").ask(kNameQ, "ann").ask(kComputerQ, "N").ask(kOpponentQ, "bob");
  d.ask(kBoardQ, "Y").ask(kTossQ, "Y");
  d.line("ANN IS THE O'S AND BOB IS THE X'S.").line(kRollOff);
  DecimalGenerator g{static_cast<std::uint32_t>(seed)};
  g.next();
  int ties = 0;
  for (;;) {
    const int o = g.die();
    const int x = g.die();
    d.line("ANN'S ROLL IS  " + std::to_string(o) + ".  BOB'S ROLL IS  " + std::to_string(x) + ".");
    if (o != x) {
      d.line(o > x ? "ANN WILL GO FIRST! " : "BOB WILL GO FIRST! ");
      break;
    }
    d.line(kTie);
    ++ties;
  }
  ASSERT_GE(ties, 1);
  d.endAt(kReadyQ);

  ScratchDir dir;
  ScriptedTerminal terminal(d.input);
  terminal.delayNextAnswer(seed - 2);
  const int status = runProgram(terminal);
  expectTranscript(d, RunResult{status, terminal.output()});
}

}  // namespace
}  // namespace zarn::testing
