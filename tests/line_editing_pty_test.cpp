// SPDX-License-Identifier: GPL-3.0-or-later
// Line editing at a real terminal: the editing keys change the answer the program takes, Up
// and Down recall the answers typed earlier in the run, Tab types a tab and completes no file
// name, no key clears the screen, the 254-character cut applies to the edited line, Ctrl-D at
// an empty line is the end of input, and a dumb terminal still edits. The dice clock runs
// only until the first key of an answer, a question waiting for it costs no wake-ups, every
// way out of the program leaves the terminal with the settings it had, and signals that come
// while an answer is typed end nothing.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "support/pty_session.hpp"
#include "support/session_harness.hpp"

namespace zarn::testing {
namespace {

// The keys of an xterm (and of most terminal emulators) in their normal mode.
const std::string kLeft = "\x1b[D";
const std::string kRight = "\x1b[C";
const std::string kUp = "\x1b[A";
const std::string kDown = "\x1b[B";
const std::string kHome = "\x1b[H";
const std::string kEnd = "\x1b[F";
const std::string kDelete = "\x1b[3~";
std::string ctrl(char letter) {
  return std::string(1, static_cast<char>(letter & 0x1F));
}
std::string times(int n, const std::string& keys) {
  std::string all;
  for (int i = 0; i < n; ++i) all += keys;
  return all;
}

void ctrlC(PtySession& s) {
  s.type(ctrl('C'));
}

// The line that names the players once the set-up against the computer is answered.
std::string playersLine(const std::string& name) {
  return "\n" + name + " IS THE O'S AND COMPUTER IS THE X'S.\r\n";
}

// Answers the set-up against the computer from the name on: level 1, its board, its dice.
bool answerRestOfSetup(PtySession& s) {
  return answer(s, kComputerQ, "Y") && answer(s, kLevelQ, "1") && answer(s, kBoardQ, "Y") &&
         answer(s, kTossQ, "Y");
}

// ---------------------------------------------------------------------------------------
// Editing keys change the answer taken.

struct EditCase {
  const char* name;
  std::string keys;  // typed at the name question, before Enter
  std::string name_taken;
};

void PrintTo(const EditCase& c, std::ostream* os) {
  *os << c.name;
}

class EditingKeys : public ::testing::TestWithParam<EditCase> {};

TEST_P(EditingKeys, ChangeTheNameTaken) {
  ScratchDir dir;
  std::ofstream("annals.txt") << "a file a completion could find\n";
  PtySession s;
  ASSERT_TRUE(s.started());
  ASSERT_TRUE(reachNameQuestion(s)) << visible(s.output());
  s.type(GetParam().keys + "\r");
  ASSERT_TRUE(answerRestOfSetup(s)) << visible(s.output());
  EXPECT_TRUE(s.waitFor(playersLine(GetParam().name_taken))) << visible(s.output());
  EXPECT_EQ(s.output().find("\x1b[2J"), std::string::npos) << "the screen was cleared";
  EXPECT_EQ(s.output().find("\x1b[3J"), std::string::npos) << "the scrollback was cleared";
  ctrlC(s);
  EXPECT_EQ(s.finish(), 128 + SIGINT);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, EditingKeys,
    ::testing::Values(
        EditCase{"LeftAndRightInTheMiddle", "ann" + kLeft + kLeft + "x" + kRight + "y", "AXNYN"},
        EditCase{"BackspaceAtTheEnd", "annx\x7f", "ANN"},
        EditCase{"BackspaceInTheMiddle", "anxn" + kLeft + "\x7f", "ANN"},
        EditCase{"DeleteKey", "anxn" + kLeft + kLeft + kDelete, "ANN"},
        EditCase{"CtrlDInsideTheLineDeletes", "anxn" + kLeft + kLeft + ctrl('D'), "ANN"},
        EditCase{"HomeThenType", "nn" + kHome + "a", "ANN"},
        EditCase{"EndAfterHome", "an" + kHome + kEnd + "n", "ANN"},
        EditCase{"CtrlAAndCtrlE", "n" + ctrl('A') + "a" + ctrl('E') + "n", "ANN"},
        EditCase{"CtrlKCutsToTheEnd", "annxyz" + kLeft + kLeft + kLeft + ctrl('K'), "ANN"},
        EditCase{"CtrlUCutsTheLine", "bob" + ctrl('U') + "ann", "ANN"},
        EditCase{"CtrlWCutsAWord", "bob" + ctrl('W') + "ann", "ANN"},
        EditCase{"TabIsTypedNotCompleted", "ann\tx", "ANN\tX"},
        EditCase{"ClearScreenKeysClearNothing", "an" + ctrl('L') + "\x1b" + ctrl('L') + "n", "ANN"},
        EditCase{"BytesAboveAsciiPassUnchanged", "\xc3\xa9mile", "\xc3\xa9MILE"}),
    [](const auto& info) { return std::string(info.param.name); });

// An edited line is cut to 254 characters, as a typed one is: 300 characters typed, then a
// B put in front of them.
TEST(EditedLine, IsCutTo254Characters) {
  ScratchDir dir;
  PtySession s;
  ASSERT_TRUE(s.started());
  ASSERT_TRUE(reachNameQuestion(s));
  s.type(std::string(300, 'a') + kHome + "b\r");
  ASSERT_TRUE(answerRestOfSetup(s)) << visible(s.output());
  EXPECT_TRUE(s.waitFor(playersLine("B" + std::string(253, 'A')))) << visible(s.rest());
  ctrlC(s);
  EXPECT_EQ(s.finish(), 128 + SIGINT);
}

// ---------------------------------------------------------------------------------------
// History.

// Up at a yes/no question brings back the last answer, a yes, instead of answering no: the
// computer then tosses the dice and the roll-off follows.
TEST(History, UpAtAYesNoQuestionRecallsTheLastAnswer) {
  ScratchDir dir;
  PtySession s;
  ASSERT_TRUE(s.started());
  ASSERT_TRUE(answerAll(s, kTwoPeopleSetUp) && s.waitFor(kTossQ)) << visible(s.output());
  s.type(kUp + "\r");
  EXPECT_TRUE(s.waitFor("LET'S HAVE A ROLL-OFF TO SEE WHO GOES FIRST!")) << visible(s.rest());
  EXPECT_EQ(s.output().find("WHO GOES FIRST (O'S OR X'S)?"), std::string::npos);
  ctrlC(s);
  EXPECT_EQ(s.finish(), 128 + SIGINT);
}

// Empty answers and an answer equal to the one before it are kept once: after N, 7,7 (twice,
// refused), an empty line (refused) and 7, three steps up reach the N.
TEST(History, KeepsNoEmptyAnswerAndNoRepeat) {
  ScratchDir dir;
  PtySession s;
  ASSERT_TRUE(s.started());
  ASSERT_TRUE(answer(s, kInstructionsQ, "N") && s.waitFor(kRandomQ)) << visible(s.output());
  for (const char* line : {"7,7", "7,7", ""}) {
    s.type(std::string(line) + "\r");
    ASSERT_TRUE(s.waitFor("improper input - reenter\r\n")) << visible(s.output());
  }
  s.type("7\r");
  ASSERT_TRUE(s.waitFor(kNameQ)) << visible(s.output());
  s.type(times(3, kUp) + "\r");
  ASSERT_TRUE(answerRestOfSetup(s)) << visible(s.output());
  EXPECT_TRUE(s.waitFor(playersLine("N"))) << visible(s.rest());
  ctrlC(s);
  EXPECT_EQ(s.finish(), 128 + SIGINT);
}

// At a move question Up brings back the move typed before; Enter sends it (99,0 draws the
// board again), and a recalled move can be edited (17,20 becomes 19,20).
TEST(History, UpRecallsThePreviousMove) {
  ScratchDir dir;
  PtySession s;
  ASSERT_TRUE(s.started());
  // BOB's turn up to his first move, where 99,0 is typed instead.
  const std::span<const Step> toFirstMove = std::span(kBobsFirstTurn).first(4);
  ASSERT_TRUE(answerAll(s, kTwoPeopleSetUp) && answerAll(s, toFirstMove) &&
              answer(s, kMoveQ, "99,0"))
      << visible(s.output());
  const std::string redrawn = "BOB'S ROLL IS 3 AND 1";
  ASSERT_TRUE(s.waitFor(redrawn) && s.waitFor(kMoveQ)) << visible(s.rest());
  s.type(kUp + "\r");
  ASSERT_TRUE(s.waitFor(redrawn) && s.waitFor(kMoveQ))
      << "99,0 not sent again: " << visible(s.rest());
  s.type("17,20\r");
  ASSERT_TRUE(s.waitFor(kMoveQ)) << visible(s.rest());
  // Up brings back 17,20; Down goes past the newest answer to an empty line and Up returns.
  s.type(kUp + kDown + kUp + kHome + kRight + kDelete + "9\r");
  ASSERT_TRUE(s.waitFor(kAnnContinueQ)) << visible(s.rest());
  ctrlC(s);
  EXPECT_EQ(s.finish(), 128 + SIGINT);
  EXPECT_EQ(visible(readFile(dir.path() / kRecordName)), visible(kBobsFirstTurnRecord));
}

// ---------------------------------------------------------------------------------------
// End of input and other terminals.

// Ctrl-D at an empty line ends the input: one line end, the record closed, status 0.
TEST(EndOfInput, CtrlDAtAnEmptyLineEndsTheRun) {
  ScratchDir dir;
  PtySession s;
  ASSERT_TRUE(s.started());
  ASSERT_TRUE(reachNameQuestion(s));
  s.type(ctrl('D'));
  EXPECT_EQ(s.finish(), 0);
  EXPECT_EQ(visible(s.rest()), visible("\r\n"));
  EXPECT_EQ(readFile(dir.path() / kRecordName), "");
}

struct DumbCase {
  const char* name;
  std::string term;
};

void PrintTo(const DumbCase& c, std::ostream* os) {
  *os << c.name;
}

class PlainTerminal : public ::testing::TestWithParam<DumbCase> {};

// A terminal without cursor keys or escape sequences (TERM=dumb, or no TERM at all): typed
// without editing keys the screen gets exactly the program's bytes and the typed ones, no
// escape sequence; the erase key and Ctrl-A still edit.
TEST_P(PlainTerminal, StillEditsAndWritesNoEscapeSequence) {
  ScratchDir dir;
  PtySession s({.term = GetParam().term});
  ASSERT_TRUE(s.started());
  ASSERT_TRUE(reachNameQuestion(s));
  s.settle(20);
  EXPECT_EQ(visible(s.output().substr(s.output().find(kInstructionsQ))),
            visible(kInstructionsQ + "N\n" + kRandomQ + "7\n" + kNameQ));
  EXPECT_EQ(s.output().find('\x1b'), std::string::npos) << visible(s.output());
  s.type("nnx\x7f" + ctrl('A') + "a\r");
  ASSERT_TRUE(answerRestOfSetup(s)) << visible(s.output());
  EXPECT_TRUE(s.waitFor(playersLine("ANN"))) << visible(s.rest());
  ctrlC(s);
  EXPECT_EQ(s.finish(), 128 + SIGINT);
}

INSTANTIATE_TEST_SUITE_P(Terms, PlainTerminal,
                         ::testing::Values(DumbCase{"Dumb", "dumb"}, DumbCase{"NoTerm", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------
// The dice clock runs while a question waits for the first key of its answer.

// Two people, the computer's board and dice; at READY TO START the computer takes over both
// sides (AUTO), and three turns are played. Returns the screen from the roll-off through the
// fourth CONTINUE question.
enum class Typing { AllAhead, FirstKeyAheadThenPause, PauseBeforeFirstKey };

std::string gameAfterTyping(Typing typing) {
  ScratchDir dir;
  PtySession s;
  if (!s.started()) return "no terminal";
  const std::string rest = "ann\rN\rbob\rY\rY\rAUTO\rY\rY\rY\rY\rY\r";
  const auto pause = [] { std::this_thread::sleep_for(std::chrono::milliseconds(200)); };
  switch (typing) {
    case Typing::AllAhead:
      s.type("N\r7\r" + rest);
      break;
    case Typing::FirstKeyAheadThenPause:
      // Each answer's first key is typed with the Enter of the one before, before its
      // question asks; Enter follows after a pause.
      s.type("N");
      if (!s.waitFor(kInstructionsQ)) return "no instructions question";
      pause();
      s.type("\r7");
      if (!s.waitFor(kRandomQ)) return "no random number question";
      pause();
      s.type("\r" + rest);
      break;
    case Typing::PauseBeforeFirstKey:
      if (!s.waitFor(kInstructionsQ)) return "no instructions question";
      pause();
      s.type("N\r");
      if (!s.waitFor(kRandomQ)) return "no random number question";
      pause();
      s.type("7\r" + rest);
      break;
  }
  if (!s.waitFor("LET'S HAVE A ROLL-OFF")) return "no roll-off: " + visible(s.output());
  const std::size_t from = s.mark();
  for (int turn = 0; turn < 4; ++turn)
    if (!s.waitFor("WANT TO CONTINUE (YES OR NO)?  ")) return "no turn: " + visible(s.rest());
  std::string game = s.output().substr(from, s.mark() - from);
  ctrlC(s);
  s.finish();
  return game;
}

TEST(DiceClock, CountsOnlyUntilTheFirstKeyOfEachAnswer) {
  const std::string ahead = gameAfterTyping(Typing::AllAhead);
  // Every answer typed ahead: two questions, one check each, seed 2: O rolls 4 and X 6.
  ASSERT_NE(ahead.find("ANN'S ROLL IS  4.  BOB'S ROLL IS  6."), std::string::npos)
      << visible(ahead);
  EXPECT_EQ(visible(gameAfterTyping(Typing::FirstKeyAheadThenPause)), visible(ahead))
      << "the time between the first key and Enter reached the dice";
  EXPECT_NE(visible(gameAfterTyping(Typing::PauseBeforeFirstKey)), visible(ahead))
      << "the time before the first key did not reach the dice";
}

// A question waiting for its answer sleeps until a key comes: over five seconds the program
// wakes at most 20 times (a wait that looked for a key every millisecond would wake thousands
// of times), before the first key and with part of the answer typed alike, and after a lone
// Escape, which begins a key sequence. The answer is then taken as typed.
struct IdleCase {
  const char* name;
  std::string before;  // typed at the name question before the wait
  std::string after;   // typed after it, before Enter
};

void PrintTo(const IdleCase& c, std::ostream* os) {
  *os << c.name;
}

class WaitingQuestion : public ::testing::TestWithParam<IdleCase> {};

TEST_P(WaitingQuestion, WakesAtMostTwentyTimesInFiveSeconds) {
  ScratchDir dir;
  PtySession s;
  ASSERT_TRUE(s.started());
  ASSERT_TRUE(reachNameQuestion(s)) << visible(s.output());
  s.type(GetParam().before);
  s.settle(200);
  const long before = voluntarySwitches(s.pid());
  ASSERT_GE(before, 0);
  std::this_thread::sleep_for(std::chrono::seconds(5));
  const long after = voluntarySwitches(s.pid());
  EXPECT_LE(after - before, 20) << "wake-ups while the question waited";
  EXPECT_EQ(processState(s.pid()), "S") << "not asleep";
  s.type(GetParam().after + "\r");
  ASSERT_TRUE(answerRestOfSetup(s)) << visible(s.output());
  EXPECT_TRUE(s.waitFor(playersLine("ANN"))) << visible(s.rest());
  ctrlC(s);
  EXPECT_EQ(s.finish(), 128 + SIGINT);
}

INSTANTIATE_TEST_SUITE_P(Waits, WaitingQuestion,
                         ::testing::Values(IdleCase{"BeforeTheFirstKey", "", "ann"},
                                           IdleCase{"WithPartOfTheAnswerTyped", "an", "n"},
                                           // Escape and f: one word forward, at the end already
                                           IdleCase{"AfterALoneEscape", "ann\x1b", "f"}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------
// The terminal gets its settings back on every way out.

enum class Way {
  kNormalEnd,
  kEndOfInput,
  kInterruptKey,
  kTermSignal,
  kHangupSignal,
  kClosedOutput,
  kFatalReport,
  kQuitKey,
  kUserSignal
};

struct WayCase {
  const char* name;
  Way way;
  int status;
};

void PrintTo(const WayCase& c, std::ostream* os) {
  *os << c.name;
}

class WayOut : public ::testing::TestWithParam<WayCase> {};

TEST_P(WayOut, RestoresTheTerminalSettings) {
  const WayCase& c = GetParam();
  ScratchDir dir;
  if (c.way == Way::kFatalReport) std::filesystem::create_directory(kRecordName);
  if (c.way == Way::kQuitKey) {
    const rlimit noCoreFile{0, 0};  // SIGQUIT dumps core by default; no file is wanted here
    setrlimit(RLIMIT_CORE, &noCoreFile);
  }
  PtySession s({.outputToSecondTerminal = c.way == Way::kClosedOutput});
  ASSERT_TRUE(s.started());
  const std::string before = s.settingsBeforeStart();
  ASSERT_EQ(before.find("failed"), std::string::npos) << before;
  // With the output on its own terminal only the typing can be waited for.
  if (c.way == Way::kClosedOutput) {
    s.settle(200);
    s.type("N\r");
    s.settle(100);
    s.closeOutputTerminal();
    s.type("7\r");
  } else if (c.way == Way::kFatalReport) {
    // The record file cannot be made once the instructions are declined.
    ASSERT_TRUE(answer(s, kInstructionsQ, "N")) << visible(s.output());
  } else {
    ASSERT_TRUE(answer(s, kInstructionsQ, "N") && s.waitFor(kRandomQ)) << visible(s.output());
    s.settle(20);
    EXPECT_NE(s.terminalSettings(), before) << "the line editor did not take the terminal";
  }
  switch (c.way) {
    case Way::kNormalEnd:
      // Two people type a turn; ANN quits at CONTINUE, wants no recap and no other game.
      s.type("7\r");
      ASSERT_TRUE(
          answerAll(s, std::span(kTwoPeopleSetUp).subspan(2)) && answerAll(s, kBobsFirstTurn) &&
          answerAll(s, std::vector<Step>{{kAnnContinueQ, "N"}, {kRecapQ, "N"}, {kAgainQ, "N"}}))
          << visible(s.output());
      break;
    case Way::kEndOfInput:
      s.type(ctrl('D'));
      break;
    case Way::kInterruptKey:
      ctrlC(s);
      break;
    case Way::kTermSignal:
      kill(s.pid(), SIGTERM);
      break;
    case Way::kHangupSignal:
      kill(s.pid(), SIGHUP);
      break;
    case Way::kQuitKey:
      s.type("\x1c");  // Ctrl-\ .
      break;
    case Way::kUserSignal:
      kill(s.pid(), SIGUSR1);
      break;
    case Way::kClosedOutput:
    case Way::kFatalReport:
      break;
  }
  EXPECT_EQ(s.finish(), c.status);
  EXPECT_EQ(s.terminalSettings(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, WayOut,
    ::testing::Values(WayCase{"NormalEnd", Way::kNormalEnd, 0},
                      WayCase{"EndOfInput", Way::kEndOfInput, 0},
                      WayCase{"InterruptKey", Way::kInterruptKey, 128 + SIGINT},
                      WayCase{"TermSignal", Way::kTermSignal, 128 + SIGTERM},
                      WayCase{"HangupSignal", Way::kHangupSignal, 128 + SIGHUP},
                      WayCase{"ClosedOutput", Way::kClosedOutput, 0},
                      WayCase{"FatalReport", Way::kFatalReport, 1},
                      // Ended by the signal itself, as its default action does.
                      WayCase{"QuitKey", Way::kQuitKey, 1000 + SIGQUIT},
                      WayCase{"UserSignal", Way::kUserSignal, 1000 + SIGUSR1}),
    [](const auto& info) { return std::string(info.param.name); });

// A new window size redraws the answer being typed, which then goes on as before.
TEST(Resize, RedrawsTheAnswerBeingTyped) {
  ScratchDir dir;
  PtySession s;
  ASSERT_TRUE(s.started());
  ASSERT_TRUE(reachNameQuestion(s));
  s.type("an");
  ASSERT_TRUE(s.waitFor("an"));
  s.resize(24, 40);
  EXPECT_TRUE(s.waitFor("an")) << "not drawn again: " << visible(s.rest());
  s.type("n\r");
  ASSERT_TRUE(answerRestOfSetup(s)) << visible(s.output());
  EXPECT_TRUE(s.waitFor(playersLine("ANN"))) << visible(s.rest());
  ctrlC(s);
  EXPECT_EQ(s.finish(), 128 + SIGINT);
}

// The program started as a shell with job control starts a job, in a process group of its own
// in the terminal's foreground, and waiting at the name question.
class JobAtNameQuestion : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(s.started());
    ASSERT_TRUE(reachNameQuestion(s)) << visible(s.output());
    program = s.foregroundGroup();
    ASSERT_GT(program, 0);
  }

  ScratchDir dir;
  PtySession s{{.ownProcessGroup = true}};
  const std::string before = s.settingsBeforeStart();  // the terminal's settings at the start
  pid_t program = -1;                                  // the program's process group
};

// Ctrl-Z stops the program with the terminal's own settings given back; continued, the program
// takes the terminal again, draws the answer begun, and the rest of it is typed on.
class Suspend : public JobAtNameQuestion {};

TEST_F(Suspend, GivesTheTerminalBackWhileStopped) {
  s.type("an");
  ASSERT_TRUE(s.waitFor("an"));
  s.type(ctrl('Z'));
  ASSERT_TRUE(waitUntilStopped(program)) << "Ctrl-Z did not stop the program";
  EXPECT_EQ(s.terminalSettings(), before);
  kill(-program, SIGCONT);
  EXPECT_TRUE(s.waitFor(kNameQ + "an")) << "the answer begun is drawn again: " << visible(s.rest());
  s.type("n\r");
  ASSERT_TRUE(answerRestOfSetup(s)) << visible(s.output());
  EXPECT_TRUE(s.waitFor(playersLine("ANN"))) << visible(s.rest());
  EXPECT_NE(s.terminalSettings(), before);
  s.type(ctrl('C'));
  EXPECT_EQ(s.finish(), 128 + SIGINT);
  EXPECT_EQ(s.terminalSettings(), before);
}

// Run as a terminal emulator runs the program of its first window (`tmux new-session zarn`),
// the program leads a session of its own on the terminal: its process group is orphaned, so the
// kernel does not stop it for Ctrl-Z, as nothing could continue it. The answer being typed stays
// as it was: the question is not written again, the keys typed are kept, the editor keeps the
// terminal in its settings, and the answer typed on is taken whole.
struct OrphanedCase {
  const char* name;
  std::vector<std::string> pieces;  // typed in turn with Ctrl-Z between them, then Enter
  std::string nameTaken;
};

void PrintTo(const OrphanedCase& c, std::ostream* os) {
  *os << c.name;
}

class SuspendKeyInAnOrphanedGroup : public ::testing::TestWithParam<OrphanedCase> {};

TEST_P(SuspendKeyInAnOrphanedGroup, LeavesTheAnswerAsItWas) {
  const OrphanedCase& c = GetParam();
  ScratchDir dir;
  PtySession s;
  ASSERT_TRUE(s.started());
  ASSERT_TRUE(reachNameQuestion(s)) << visible(s.output());
  ASSERT_EQ(getsid(s.pid()), s.pid()) << "the program does not lead its own session";
  ASSERT_EQ(getpgid(s.pid()), s.pid());
  s.settle(20);
  const std::string editing = s.terminalSettings();
  ASSERT_NE(editing, s.settingsBeforeStart()) << "the line editor did not take the terminal";
  std::string typed;
  for (std::size_t i = 0; i < c.pieces.size(); ++i) {
    if (i > 0) {
      s.type(ctrl('Z'));
      s.settle(100);
      EXPECT_EQ(visible(s.rest()), visible("")) << "written after Ctrl-Z";
      EXPECT_EQ(processState(s.pid()), "S") << "the program does not wait for its answer";
      EXPECT_EQ(s.terminalSettings(), editing) << "the editor's settings changed";
    }
    s.type(c.pieces[i]);
    ASSERT_TRUE(s.waitFor(c.pieces[i])) << visible(s.rest());
    typed += c.pieces[i];
  }
  s.type("\r");
  ASSERT_TRUE(answerRestOfSetup(s)) << visible(s.output());
  EXPECT_TRUE(s.waitFor(playersLine(c.nameTaken))) << visible(s.rest());
  const std::string& screen = s.output();
  const std::size_t question = screen.find(kNameQ);
  EXPECT_EQ(screen.find(kNameQ, question + 1), std::string::npos) << visible(screen);
  EXPECT_EQ(screen.compare(question, kNameQ.size() + typed.size(), kNameQ + typed), 0)
      << visible(screen.substr(question));
  ctrlC(s);
  EXPECT_EQ(s.finish(), 128 + SIGINT);
  EXPECT_EQ(s.terminalSettings(), s.settingsBeforeStart());
}

INSTANTIATE_TEST_SUITE_P(
    Keys, SuspendKeyInAnOrphanedGroup,
    ::testing::Values(OrphanedCase{"AtAnEmptyAnswer", {"", "ann"}, "ANN"},
                      OrphanedCase{"WithPartOfTheAnswerTyped", {"an", "n"}, "ANN"},
                      OrphanedCase{"TwiceInOneAnswer", {"a", "n", "n"}, "ANN"}),
    [](const auto& info) { return std::string(info.param.name); });

// Signals that come while a question waits end nothing: new window sizes, a stop asked for
// (SIGTSTP) or not (SIGSTOP, after which the shell gives the terminal its own settings as it
// takes it back), and a SIGCONT alone. They come before the first key and again with part of
// the answer typed; the editor keeps (or takes back) the terminal, the part typed survives, and
// the answer typed on is taken whole.
struct InterruptionCase {
  const char* name;
  void (*interrupt)(PtySession& s, pid_t program);
  bool redraws;  // the line being typed is drawn again once the program goes on
};

void PrintTo(const InterruptionCase& c, std::ostream* os) {
  *os << c.name;
}

void newWindowSizes(PtySession& s, pid_t) {
  for (unsigned short columns : {40, 100, 60, 80}) {
    s.resize(24, columns);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

void continueAlone(PtySession&, pid_t program) {
  kill(program, SIGCONT);
}

void stopAndContinue(PtySession&, pid_t program) {
  kill(program, SIGTSTP);
  if (waitUntilStopped(program)) kill(program, SIGCONT);
}

void stopSignalAndShellSettings(PtySession& s, pid_t program) {
  kill(program, SIGSTOP);
  if (waitUntilStopped(program) && s.setTerminalSettings(s.settingsBeforeStart()))
    kill(program, SIGCONT);
}

class SignalsWhileTyping : public JobAtNameQuestion,
                           public ::testing::WithParamInterface<InterruptionCase> {};

TEST_P(SignalsWhileTyping, EndNothingAndTheAnswerSurvives) {
  const InterruptionCase& c = GetParam();
  c.interrupt(s, program);
  if (c.redraws) {
    EXPECT_TRUE(s.waitFor(kNameQ)) << "not drawn again: " << visible(s.rest());
  }
  s.settle(100);
  EXPECT_NE(s.terminalSettings(), before) << "the editor lost the terminal";
  s.type("a");
  ASSERT_TRUE(s.waitFor("a")) << visible(s.rest());

  c.interrupt(s, program);
  if (c.redraws) {
    EXPECT_TRUE(s.waitFor(kNameQ + "a")) << "not drawn again: " << visible(s.rest());
  }
  s.settle(100);
  EXPECT_NE(s.terminalSettings(), before) << "the editor lost the terminal";
  EXPECT_EQ(processState(program), "S") << "the program does not wait for the answer";
  s.type("nn" + kLeft + "\x7f\r");  // ann, and Left and Backspace erase its first n
  ASSERT_TRUE(answerRestOfSetup(s)) << visible(s.output());
  EXPECT_TRUE(s.waitFor(playersLine("AN"))) << visible(s.rest());
  EXPECT_EQ(s.output().find("improper input"), std::string::npos) << visible(s.output());
  ctrlC(s);
  EXPECT_EQ(s.finish(), 128 + SIGINT);
  EXPECT_EQ(s.terminalSettings(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Signals, SignalsWhileTyping,
    ::testing::Values(InterruptionCase{"NewWindowSizes", newWindowSizes, false},
                      InterruptionCase{"ContinueAlone", continueAlone, false},
                      InterruptionCase{"StopAskedAndContinue", stopAndContinue, true},
                      InterruptionCase{"StopSignalAndShellSettings", stopSignalAndShellSettings,
                                       true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zarn::testing
