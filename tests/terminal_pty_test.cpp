// SPDX-License-Identifier: GPL-3.0-or-later
// The built program on a real terminal (support/pty_session.hpp): the typed line is shown
// once, as a terminal shows it, and the program does not echo it again; prompts keep their
// two blanks and lines end in CR LF; the interrupt key and stop signals at a question end the
// run with 128 + the signal number and leave the record file with its layout; the dice depend
// on how long the players wait; and a short hand-set game is played as a person types it.
// Typed without editing keys, the bytes read from the terminal are exactly those the program
// writes plus the typed characters, with a lone NL for Enter.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <regex>
#include <set>
#include <string>
#include <string_view>
#include <thread>

#include "support/pty_session.hpp"
#include "support/session_harness.hpp"

namespace zarn::testing {
namespace {

// The question waits for its answer with the prompt, its blank, and the question's blank.

// The record file in the directory holds the bytes expected, in whole blocks of its layout.
::testing::AssertionResult recordHolds(const std::filesystem::path& dir,
                                       const std::string& expected) {
  const std::filesystem::path record = dir / kRecordName;
  if (!std::filesystem::exists(record)) return ::testing::AssertionFailure() << "no record file";
  const std::string bytes = readFile(record);
  if (!isRecordLayout(bytes))
    return ::testing::AssertionFailure() << "not the record layout: " << visible(bytes);
  if (bytes != expected)
    return ::testing::AssertionFailure()
           << "record " << visible(bytes) << "\n expected " << visible(expected);
  return ::testing::AssertionSuccess();
}

// ---------------------------------------------------------------------------------------
// Echo and line endings.

struct EchoCase {
  const char* name;
  std::string typed;  // the keys typed at the instructions question
  std::string echo;   // what the terminal shows of them
};

void PrintTo(const EchoCase& c, std::ostream* os) {
  *os << c.name;
}

class TerminalEcho : public ::testing::TestWithParam<EchoCase> {};

// The answer is shown once and the next prompt follows directly.
TEST_P(TerminalEcho, AnswerIsShownOnceByTheTerminal) {
  ScratchDir dir;
  PtySession s;
  ASSERT_TRUE(s.started());
  ASSERT_TRUE(s.waitFor(kInstructionsQ)) << visible(s.output());
  s.settle(50);
  EXPECT_EQ(s.rest(), "") << "nothing may follow the instructions prompt before the answer";

  s.type(GetParam().typed);
  ASSERT_TRUE(s.waitFor(kRandomQ)) << visible(s.output());
  s.settle(50);
  const std::string fromPrompt = s.output().substr(s.output().rfind(kInstructionsQ));
  EXPECT_EQ(visible(fromPrompt), visible(kInstructionsQ + GetParam().echo + kRandomQ));

  s.type(std::string(1, kInterruptKey));
  EXPECT_EQ(s.finish(), 130);
}

INSTANTIATE_TEST_SUITE_P(Keys, TerminalEcho,
                         ::testing::Values(EchoCase{"NAndReturn", "N\r", "N\n"},
                                           EchoCase{"NAndLineFeed", "N\n", "N\n"},
                                           EchoCase{"LowerCaseNo", "no\r", "no\n"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The title screen reaches the terminal as the program writes it: six empty lines, the title,
// two empty lines, the two notice lines (the second from column 15), two empty lines and the
// first question, every line ended by CR LF and no line feed alone.
TEST(TerminalOutput, TitleLinesEndInCrLfAndThePromptKeepsItsTwoBlanks) {
  ScratchDir dir;
  PtySession s;
  ASSERT_TRUE(s.started());
  ASSERT_TRUE(s.waitFor(kInstructionsQ)) << visible(s.output());
  s.settle(50);
  const std::string& out = s.output();
  static const std::regex titleScreen(
      "(\r\n){6}\\*{10}     ZARN BACKGAMMON 2\\.1     \\*{10}\r\n\r\n\r\n"
      "[^\r\n]*\r\n {14}[^ \r\n][^\r\n]*\r\n\r\n\r\n"
      "DO YOU WANT INSTRUCTIONS \\(YES OR NO\\)\\?  ");
  EXPECT_TRUE(std::regex_match(out, titleScreen)) << visible(out);
  for (std::size_t i = out.find('\n'); i != std::string::npos; i = out.find('\n', i + 1))
    EXPECT_TRUE(i > 0 && out[i - 1] == '\r') << "line feed without CR at byte " << i;
  s.type(std::string(1, kInterruptKey));
  EXPECT_EQ(s.finish(), 130);
}

// A terminal left in non-blocking mode by a program before loses nothing when the screen falls
// behind: 150 boards asked for with 99 at READY TO START, typed ahead while nothing is read
// for a second, all arrive, each after its echoed 99, and the program then waits at READY.
TEST(TerminalOutput, ANonBlockingTerminalLosesNothing) {
  ScratchDir dir;
  PtySession s({.nonBlockingTerminal = true});
  ASSERT_TRUE(s.started());
  constexpr int kBoards = 150;
  std::string typed;
  for (const Step& step : kTwoPeopleSetUp) typed += step.typed + "\r";
  typed += "N\rX\r";  // the players throw, X first
  for (int i = 0; i < kBoards; ++i) typed += "99\r";
  s.type(typed);
  std::this_thread::sleep_for(std::chrono::seconds(1));
  for (int i = 0; i < kBoards; ++i)
    ASSERT_TRUE(s.waitFor(kReadyQ + "99\n") && s.waitFor("24  OO ")) << "board " << i;
  ASSERT_TRUE(s.waitFor(kReadyQ)) << visible(s.rest());
  s.settle(50);
  EXPECT_EQ(s.rest(), "") << visible(s.rest());
  s.type(std::string(1, kInterruptKey));
  EXPECT_EQ(s.finish(), 130);
}

// Started without standard input (`zarn <&-`) the program meets the end of its input at the
// first question: the line ended, status 0. Started without standard output it ends quietly
// at once: nothing shown, status 0.
struct MissingCase {
  const char* name;
  int closed;
  std::string screenEnd;  // what the screen ends with
};

void PrintTo(const MissingCase& c, std::ostream* os) {
  *os << c.name;
}

class StartedWithout : public ::testing::TestWithParam<MissingCase> {};

TEST_P(StartedWithout, EndsAtOnceWithStatusZero) {
  ScratchDir dir;
  PtySession s({.closedDescriptors = {GetParam().closed}});
  ASSERT_TRUE(s.started());
  EXPECT_EQ(s.finish(), 0);
  const std::string& end = GetParam().screenEnd;
  if (end.empty()) {
    EXPECT_EQ(s.output(), "") << visible(s.output());
  } else {
    EXPECT_TRUE(s.output().ends_with(end)) << visible(s.output());
  }
}

INSTANTIATE_TEST_SUITE_P(Descriptors, StartedWithout,
                         ::testing::Values(MissingCase{"Input", STDIN_FILENO,
                                                       kInstructionsQ + "\r\n"},
                                           MissingCase{"Output", STDOUT_FILENO, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------
// Stopping at a question.

enum class StopPlace { kRandomNumberQuestion, kNameQuestion, kContinueQuestion };
enum class StopBy { kInterruptKey, kTermSignal, kHangupSignal };

struct StopCase {
  const char* name;
  StopPlace place;
  StopBy by;
  int status;
};

void PrintTo(const StopCase& c, std::ostream* os) {
  *os << c.name;
}

class StopAtQuestion : public ::testing::TestWithParam<StopCase> {};

TEST_P(StopAtQuestion, ExitsWithSignalStatusAndKeepsTheRecordLayout) {
  const StopCase& c = GetParam();
  ScratchDir dir;
  PtySession s;
  ASSERT_TRUE(s.started());
  std::string expectedRecord;
  switch (c.place) {
    case StopPlace::kRandomNumberQuestion:
      ASSERT_TRUE(answer(s, kInstructionsQ, "N") && s.waitFor(kRandomQ)) << visible(s.output());
      break;
    case StopPlace::kNameQuestion:
      ASSERT_TRUE(reachNameQuestion(s)) << visible(s.output());
      break;
    case StopPlace::kContinueQuestion:
      ASSERT_TRUE(reachAnnsContinueQuestion(s)) << visible(s.output());
      expectedRecord = kBobsFirstTurnRecord;
      break;
  }
  s.settle(20);
  switch (c.by) {
    case StopBy::kInterruptKey:
      s.type(std::string(1, kInterruptKey));
      break;
    case StopBy::kTermSignal:
      kill(s.pid(), SIGTERM);
      break;
    case StopBy::kHangupSignal:
      kill(s.pid(), SIGHUP);
      break;
  }
  EXPECT_EQ(s.finish(), c.status);
  EXPECT_TRUE(recordHolds(dir.path(), expectedRecord));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StopAtQuestion,
    ::testing::Values(StopCase{"InterruptKeyBeforeAnyLine", StopPlace::kRandomNumberQuestion,
                               StopBy::kInterruptKey, 128 + SIGINT},
                      StopCase{"HangupBeforeAnyLine", StopPlace::kNameQuestion,
                               StopBy::kHangupSignal, 128 + SIGHUP},
                      StopCase{"InterruptKeyAfterTwoMoves", StopPlace::kContinueQuestion,
                               StopBy::kInterruptKey, 128 + SIGINT},
                      StopCase{"TermSignalAfterTwoMoves", StopPlace::kContinueQuestion,
                               StopBy::kTermSignal, 128 + SIGTERM}),
    [](const auto& info) { return std::string(info.param.name); });

// A signal the program was started to ignore stays ignored: SIGHUP under nohup, SIGINT and
// SIGQUIT as a shell leaves them for a command run in the background. The question goes on
// waiting and takes its answer.
class IgnoredSignal : public ::testing::TestWithParam<int> {};

TEST_P(IgnoredSignal, LeavesTheQuestionWaiting) {
  ScratchDir dir;
  PtySession s({.ignoredSignals = {GetParam()}});
  ASSERT_TRUE(s.started());
  ASSERT_TRUE(reachNameQuestion(s)) << visible(s.output());
  kill(s.pid(), GetParam());
  s.settle(100);
  EXPECT_EQ(s.rest(), "") << visible(s.rest());
  ASSERT_TRUE(answer(s, "", "ann") && s.waitFor(kComputerQ)) << visible(s.rest());
  kill(s.pid(), SIGTERM);
  EXPECT_EQ(s.finish(), 128 + SIGTERM);
}

INSTANTIATE_TEST_SUITE_P(Signals, IgnoredSignal, ::testing::Values(SIGHUP, SIGINT, SIGQUIT),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

// ---------------------------------------------------------------------------------------
// The terminal goes away at a question.
//
// Its window closed, the terminal hangs up: a read from it gives nothing or fails (EIO), and
// that is the end of the input: status 0 and the record closed, the answer begun not taken.
// The program that leads the terminal's session also gets SIGHUP, which may come first and
// end the run as a hangup signal does. Either way the program ends at once.

struct HangupCase {
  const char* name;
  bool programGetsTheSignal;  // the program leads the session; else its parent does
  std::string begun;          // typed at the CONTINUE question before the hangup
};

void PrintTo(const HangupCase& c, std::ostream* os) {
  *os << c.name;
}

class TerminalHangsUp : public ::testing::TestWithParam<HangupCase> {};

TEST_P(TerminalHangsUp, EndsTheInputAndKeepsTheRecord) {
  const HangupCase& c = GetParam();
  ScratchDir dir;
  PtySession s(
      {.ownProcessGroup = !c.programGetsTheSignal, .parentIgnoresHangup = !c.programGetsTheSignal});
  ASSERT_TRUE(s.started());
  ASSERT_TRUE(reachAnnsContinueQuestion(s)) << visible(s.output());
  s.type(c.begun);
  s.settle(50);
  s.hangUp();
  const int status = s.finish();
  if (c.programGetsTheSignal) {
    EXPECT_TRUE(status == 0 || status == 128 + SIGHUP) << "exit status " << status;
  } else {
    EXPECT_EQ(status, 0);
  }
  // The N begun at CONTINUE was not taken: it would have ended the game with ANN quitting.
  EXPECT_TRUE(recordHolds(dir.path(), kBobsFirstTurnRecord));
}

INSTANTIATE_TEST_SUITE_P(Cases, TerminalHangsUp,
                         ::testing::Values(HangupCase{"NoSignalAtAnEmptyAnswer", false, ""},
                                           HangupCase{"NoSignalWithAnAnswerBegun", false, "N"},
                                           // N, then the Escape that begins a key sequence
                                           HangupCase{"NoSignalInAKeySequence", false, "N\x1b"},
                                           HangupCase{"SessionLeaderWithAnAnswerBegun", true, "N"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A read from the terminal that fails (EIO: here the program's group was sent to the
// background with SIGTTIN ignored) is the end of the input as well, not a read to try again:
// the line is ended once, the record closed with its layout, status 0, and the terminal gets
// its settings back.
TEST(TerminalReadError, EndsTheInputAtTheQuestion) {
  ScratchDir dir;
  PtySession s({.ownProcessGroup = true, .backgroundReadsFail = true});
  ASSERT_TRUE(s.started());
  ASSERT_TRUE(reachAnnsContinueQuestion(s)) << visible(s.output());
  s.settle(50);
  ASSERT_TRUE(s.sendProgramToBackground());
  s.type("Y\r");  // the program's read of it fails
  EXPECT_EQ(s.finish(), 0);
  EXPECT_EQ(visible(s.rest()), visible("\r\n"));
  EXPECT_TRUE(recordHolds(dir.path(), kBobsFirstTurnRecord));
  EXPECT_EQ(s.terminalSettings(), s.settingsBeforeStart());
}

// ---------------------------------------------------------------------------------------
// The terminal edits the line itself: the output goes to a pipe, the program reads whole
// lines from the terminal, and the terminal's echo ends each typed line.

// The instructions declined and the random number given, typed ahead: what the program wrote
// meanwhile, which ends with the name question.
std::string toNameQuestion(PtySession& s) {
  s.type("N\r7\r");
  return s.pipedOutput(300);
}

// Waiting for the rest of a line costs no wake-ups either: at most 20 in five seconds.
TEST(TerminalEditsTheLine, WaitingWakesAtMostTwentyTimesInFiveSeconds) {
  ScratchDir dir;
  PtySession s({.outputToPipe = true});
  ASSERT_TRUE(s.started());
  const std::string shown = toNameQuestion(s);
  ASSERT_TRUE(shown.ends_with(kRandomQ + kNameQ)) << visible(shown);
  s.type("an");
  s.settle(100);
  const long before = voluntarySwitches(s.pid());
  ASSERT_GE(before, 0);
  std::this_thread::sleep_for(std::chrono::seconds(5));
  EXPECT_LE(voluntarySwitches(s.pid()) - before, 20) << "wake-ups while the question waited";
  s.type("n\r");
  EXPECT_EQ(visible(s.pipedOutput(300)), visible(kComputerQ));
  s.type(std::string(1, kInterruptKey));
  EXPECT_EQ(s.finish(), 130);
}

// A hangup (no signal: the parent leads the session) or a failing read (EIO: the program's
// group sent to the background with SIGTTIN ignored) at the name question is the end of the
// input: the line is ended once, the record file closed, status 0.
enum class InputFails { kHangup, kReadError };

void PrintTo(InputFails way, std::ostream* os) {
  *os << (way == InputFails::kHangup ? "Hangup" : "ReadError");
}

class TerminalInputFails : public ::testing::TestWithParam<InputFails> {};

TEST_P(TerminalInputFails, EndsTheInputWithOneLineEnd) {
  ScratchDir dir;
  PtySession s({.ownProcessGroup = true,
                .parentIgnoresHangup = GetParam() == InputFails::kHangup,
                .backgroundReadsFail = GetParam() == InputFails::kReadError,
                .outputToPipe = true});
  ASSERT_TRUE(s.started());
  std::string shown = toNameQuestion(s);
  ASSERT_TRUE(shown.ends_with(kNameQ)) << visible(shown);
  if (GetParam() == InputFails::kHangup) {
    s.type("an");
    s.settle(50);
    s.hangUp();
  } else {
    ASSERT_TRUE(s.sendProgramToBackground());
    s.type("ann\r");
  }
  EXPECT_EQ(s.finish(), 0);
  shown += s.pipedOutput();
  EXPECT_TRUE(shown.ends_with(kNameQ + "\r\n")) << visible(shown);
  EXPECT_EQ(readFile(dir.path() / kRecordName), "");
}

INSTANTIATE_TEST_SUITE_P(Ways, TerminalInputFails,
                         ::testing::Values(InputFails::kHangup, InputFails::kReadError),
                         [](const auto& info) { return ::testing::PrintToString(info.param); });

// ---------------------------------------------------------------------------------------
// The dice follow the time waited.

const std::string kRollOffStart = "LET'S HAVE A ROLL-OFF TO SEE WHO GOES FIRST!\r\n";
// The random number, the name, against the computer, level 1, its board, it tosses the dice.
const std::string kRestOfSetup = "5\rsmith\rY\r1\rY\rY\r";

// Plays the set-up against the computer up to the roll-off and returns the roll-off lines
// through the first mover's line. With a wait below 0 every answer is typed before the
// program starts; otherwise the random number is typed that long after its question showed.
std::string rollOffAfterWaiting(int waitMillis) {
  ScratchDir dir;
  PtySession s;
  if (!s.started()) return "no terminal";
  if (waitMillis < 0) {
    s.type("N\r" + kRestOfSetup);
  } else {
    s.type("N\r");
    if (!s.waitFor(kRandomQ)) return "no random number question: " + visible(s.output());
    std::this_thread::sleep_for(std::chrono::milliseconds(waitMillis));
    s.type(kRestOfSetup);
  }
  if (!s.waitFor(kRollOffStart)) return "no roll-off: " + visible(s.output());
  const std::size_t from = s.mark();
  if (!s.waitFor("READY TO START (YES OR NO)?  ")) return "no READY: " + visible(s.output());
  std::string rolls = s.output().substr(from, s.mark() - from);
  s.type(std::string(1, kInterruptKey));
  const int status = s.finish();
  if (status != 130) return "exit status " + std::to_string(status);
  return rolls;
}

TEST(TerminalDice, RollOffFollowsTheTimeTheAnswersTook) {
  // Typed ahead, each of the two questions checks once for a key: the dice are seeded with 2,
  // which makes O roll 4 and X roll 6.
  const std::string ahead = rollOffAfterWaiting(-1);
  EXPECT_EQ(visible(ahead), visible("SMITH'S ROLL IS  4.  COMPUTER'S ROLL IS  6.\r\n"
                                    "COMPUTER WILL GO FIRST! \r\n"
                                    "READY TO START (YES OR NO)?  "));

  static const std::regex rollOff(
      "(SMITH'S ROLL IS  [1-6]\\.  COMPUTER'S ROLL IS  [1-6]\\.\r\n"
      "(IT'S A TIE\\.  LET'S TRY AGAIN!\r\n)?)+"
      "(SMITH|COMPUTER) WILL GO FIRST! \r\nREADY TO START \\(YES OR NO\\)\\?  ");
  std::set<std::string> seen{ahead};
  for (int wait : {150, 300, 450}) {
    const std::string rolls = rollOffAfterWaiting(wait);
    EXPECT_TRUE(std::regex_match(rolls, rollOff)) << "after " << wait << " ms: " << visible(rolls);
    seen.insert(rolls);
  }
  // Waiting hundreds of milliseconds counts hundreds of key checks; four sessions with the
  // same roll-off would mean the waiting time does not reach the dice.
  EXPECT_GT(seen.size(), 1u) << "every session rolled " << visible(ahead);
}

// ---------------------------------------------------------------------------------------
// A short game between two people from a hand-made position.

std::string blanks(std::size_t n) {
  return std::string(n, ' ');
}

// A row of the picture with no men on either of its points: the left point number, blanks
// to column 27, the right point number in free format from column 28, blanks to column 32,
// and the note from column 33.
std::string emptyRow(int row, const std::string& note) {
  std::string line = std::to_string(row) + blanks(25) + " " + std::to_string(25 - row) + " ";
  return line + blanks(32 - line.size()) + note;
}

// Rows 13..21 of the picture for the position with one X man on 24 and one O man on 1 only;
// rows 22..24 differ between the pictures and are written out by the test.
std::string upperRows() {
  const std::string barLine = "    - - - -   BAR   - - - -" + blanks(5) + blanks(17);
  return crlf({emptyRow(13, "ANN'S O'S MOVE 25 TO 0"), emptyRow(14, "BOB'S X'S MOVE 0 TO 25"),
               emptyRow(15, ""), emptyRow(16, "**  ZARN BACKGAMMON 2.1   **"), emptyRow(17, ""),
               emptyRow(18, "---- 25 ----     ---- 0 ----"), barLine, emptyRow(19, ""),
               emptyRow(20, ""), emptyRow(21, "TURN NO. 1 ")});
}

TEST(TerminalGame, HandSetBearOffEndsInAGammon) {
  ScratchDir dir;
  PtySession s;
  ASSERT_TRUE(s.started());
  const Step steps[] = {
      {kInstructionsQ, "n"},
      {kRandomQ, "7"},
      {kNameQ, "ann"},
      {kComputerQ, "n"},
      {kOpponentQ, "bob"},
      {kBoardQ, "n"},
      {"CLEAR BOARD (YES OR NO)?  ", "y"},
      {"NUMBER OF MEN?  ", "1"},
      {"  --  O OR X?  ", "x"},
      {"  --  ON POINT #?  ", "24"},
      {"BOARD SET UP COMPLETE (YES OR NO)?  ", "n"},
      {"NUMBER OF MEN?  ", "1"},
      {"  --  O OR X?  ", "o"},
      {"  --  ON POINT #?  ", "1"},
      {"BOARD SET UP COMPLETE (YES OR NO)?  ", "n"},
      {"NUMBER OF MEN?  ", "14"},  // fourteen X men borne off
      {"  --  O OR X?  ", "x"},
      {"  --  ON POINT #?  ", "25"},
      {"BOARD SET UP COMPLETE (YES OR NO)?  ", "y"},
      {kTossQ, "n"},
      {kFirstQ, "x"},
      {kReadyQ, "y"},
      {"BOB'S DICE ROLL IS (#,#)?  ", "1,2"},
      {kMoveQ, "99,0"},   // look at the board again
      {kMoveQ, "24,23"},  // X does not move backwards
      {kMoveQ, "24,25"},  // bears the last man off with the 2
  };
  for (const Step& step : steps)
    ASSERT_TRUE(answer(s, step.prompt, step.typed))
        << "waiting for " << visible(step.prompt) << " in " << visible(s.output());
  ASSERT_TRUE(s.waitFor("WANT A RECAP (YES OR NO)?  ")) << visible(s.output());
  s.settle(20);

  // The record is complete once the win has been announced: the bear-off and the result.
  EXPECT_EQ(visible(readFile(dir.path() / kRecordName)),
            visible("\"BO-24>25\"\r\n\"BO-WINS 2 PTS\"\r\n" + std::string(99, '\x1a')));

  s.type("n\r");
  ASSERT_TRUE(answer(s, kAgainQ, "n"));
  EXPECT_EQ(s.finish(), 0);

  const std::string placeX24 = "NUMBER OF MEN?  1\n  --  O OR X?  x\n  --  ON POINT #?  24\n\r\n";
  const std::string placeO1 = "NUMBER OF MEN?  1\n  --  O OR X?  o\n  --  ON POINT #?  1\n\r\n";
  const std::string placeXOff = "NUMBER OF MEN?  14\n  --  O OR X?  x\n  --  ON POINT #?  25\n\r\n";
  // Row 24: the X man in column 5, the O man of point 1 in column 26, the number 1 in
  // column 29, and the move question from column 33.
  const std::string row24 = "24  X" + blanks(20) + "O" + " " + " 1 " + blanks(2) + kMoveQ;
  const std::string expected =
      kRandomQ + "7\n" + kNameQ + "ann\n" + "WANT TO PLAY AGAINST THE COMPUTER (YES OR NO)?  n\n" +
      "WHAT'S YOUR OPPONENT'S NAME?  bob\n" + "WANT COMPUTER TO SET UP BOARD (YES OR NO)?  n\n" +
      "CLEAR BOARD (YES OR NO)?  y\n" + placeX24 + "BOARD SET UP COMPLETE (YES OR NO)?  n\n" +
      placeO1 + "BOARD SET UP COMPLETE (YES OR NO)?  n\n" + placeXOff +
      "BOARD SET UP COMPLETE (YES OR NO)?  y\n" + "WANT COMPUTER TO TOSS DICE (YES OR NO)?  n\n" +
      "ANN IS THE O'S AND BOB IS THE X'S.\r\n" + "WHO GOES FIRST (O'S OR X'S)?  x\n" +
      "READY TO START (YES OR NO)?  y\n" +
      // The turn's picture, the dice asked on row 22 from column 33; the row's own line end
      // after the typed answer leaves an empty line.
      "\r\n\r\n\r\n\r\n" + upperRows() + emptyRow(22, "BOB'S DICE ROLL IS (#,#)?  ") + "1,2\n\r\n" +
      crlf({emptyRow(23, "")}) + row24 + "99,0\n" +
      // The picture again with the roll shown, larger die first.
      "\r\n\r\n\r\n\r\n" + upperRows() + crlf({emptyRow(22, "BOB'S ROLL IS 2 AND 1")}) +
      crlf({emptyRow(23, "")}) + row24 + "24,23\n" +
      // The refusal from column 9 to 21, the question again at column 33.
      blanks(8) + "ILLEGAL MOVE!" + blanks(11) + kMoveQ + "24,25\n" +
      // Fifteen X men off, O none off and no O man in X's home board or on O's bar (the O man
      // stands on point 1): a gammon, the cube of 1 doubled.
      "\r\nIT'S A GAMMON!\r\n" + "\r\nBOB WINS 2 GAME POINT(S)!\r\n\r\n" +
      "WANT A RECAP (YES OR NO)?  n\n" + "AGAIN (YES OR NO)?  n\n" + "\r\n";
  const std::size_t from = s.output().find(kRandomQ);
  ASSERT_NE(from, std::string::npos);
  const std::string actual = s.output().substr(from);
  EXPECT_EQ(firstDifference(expected, actual), "");
}

}  // namespace
}  // namespace zarn::testing
