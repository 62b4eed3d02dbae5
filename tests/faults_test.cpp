// SPDX-License-Identifier: GPL-3.0-or-later
// Faults and hostile input, run through the built program as a child process: a record file
// that cannot be made or written, input that ends at every kind of question, a signal at a
// question, standard output closed under the program, and lines that no keyboard would type.
// Every case checks the end of what the program wrote, its exit status and the record file
// it left behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "commands/record_file.hpp"
#include "support/expected_picture.hpp"
#include "support/session_harness.hpp"

namespace zarn::testing {
namespace {

using namespace std::string_literals;
using Clock = std::chrono::steady_clock;

// How long any one run may take before it counts as hung.
constexpr auto kPatience = std::chrono::seconds(5);
const std::string kRecordName = "DORIVORC.DAT";

// ---------------------------------------------------------------------------------------
// The program as a child process on two pipes, with the limits and signals a test needs.

struct ChildOptions {
  // RLIMIT_FSIZE for the child (with SIGXFSZ ignored, so a write past it fails with EFBIG).
  std::optional<rlim_t> fileSizeLimit{};
  // Standard output opened on this file (made or emptied) instead of the pipe read back.
  std::optional<std::string> outputFile{};
};

struct Outcome {
  bool exited = false;  // ended through exit, not killed by a signal
  int status = -1;      // the exit status, or the number of the signal that killed it
  bool hung = false;    // still running at the deadline, then killed
  std::string output;
  std::string errors;  // what the program wrote to standard error
};

class Child {
 public:
  explicit Child(ChildOptions options = {}) {
    ::signal(SIGPIPE, SIG_IGN);  // writing to a child that has gone must not end the test
    int in[2];
    int out[2];
    int err[2];
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0)
      std::abort();
    pid_ = ::fork();
    if (pid_ < 0) std::abort();
    if (pid_ == 0) {
      ::dup2(in[0], STDIN_FILENO);
      if (options.outputFile) {
        const int file = ::open(options.outputFile->c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (file < 0) ::_exit(126);
        ::dup2(file, STDOUT_FILENO);
      } else {
        ::dup2(out[1], STDOUT_FILENO);
      }
      ::dup2(err[1], STDERR_FILENO);
      if (options.fileSizeLimit) {
        const rlimit limit{*options.fileSizeLimit, *options.fileSizeLimit};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::signal(SIGXFSZ, SIG_IGN);
      }
      ::signal(SIGPIPE, SIG_DFL);  // the program has to deal with a closed pipe itself
      sigset_t none;
      sigemptyset(&none);
      ::sigprocmask(SIG_SETMASK, &none, nullptr);
      ::execl(ZARN_BINARY, "zarn", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    in_ = in[1];
    out_ = out[0];
    err_ = err[0];
    if (options.outputFile) closeFd(out_);  // nothing comes through the pipe
    ::fcntl(in_, F_SETFL, O_NONBLOCK);
    if (out_ >= 0) ::fcntl(out_, F_SETFL, O_NONBLOCK);
    ::fcntl(err_, F_SETFL, O_NONBLOCK);
  }

  ~Child() {
    closeFd(in_);
    closeFd(out_);
    closeFd(err_);
    if (!reaped_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }

  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  pid_t pid() const { return pid_; }
  const std::string& output() const { return output_; }

  // Queues bytes for the program's standard input; they are written as it reads them.
  void send(const std::string& bytes) {
    pending_ += bytes;
    pump(0);
  }

  // Pumps input and output until the text has been written by the program.
  bool waitFor(const std::string& text) {
    const auto deadline = Clock::now() + kPatience;
    while (output_.find(text) == std::string::npos) {
      if (Clock::now() > deadline || out_ < 0) return false;
      pump(10);
    }
    return true;
  }

  // Closes the read end of the program's standard output: its next write fails.
  void closeOutput() { closeFd(out_); }

  // Writes what is queued, ends the input when asked (otherwise the write end stays open, so
  // the program would wait), reads the output to its end and reaps the process.
  Outcome finish(bool endInput = true) {
    endInput_ = endInput;
    const auto deadline = Clock::now() + kPatience;
    while ((out_ >= 0 || err_ >= 0) && Clock::now() < deadline) pump(20);
    Outcome outcome;
    int raw = 0;
    for (;;) {
      const pid_t r = ::waitpid(pid_, &raw, WNOHANG);
      if (r == pid_) break;
      if (Clock::now() > deadline) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &raw, 0);
        outcome.hung = true;
        break;
      }
      pump(10);
    }
    reaped_ = true;
    closeFd(in_);
    outcome.exited = WIFEXITED(raw);
    outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : WTERMSIG(raw);
    outcome.output = output_;
    outcome.errors = errors_;
    return outcome;
  }

 private:
  static void closeFd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }

  void pump(int timeoutMillis) {
    pollfd fds[3];
    nfds_t n = 0;
    if (in_ >= 0 && !pending_.empty()) fds[n++] = {in_, POLLOUT, 0};
    if (out_ >= 0) fds[n++] = {out_, POLLIN, 0};
    if (err_ >= 0) fds[n++] = {err_, POLLIN, 0};
    if (n == 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMillis));
    } else {
      ::poll(fds, n, timeoutMillis);
    }
    if (in_ >= 0 && !pending_.empty()) {
      const ssize_t w = ::write(in_, pending_.data(), pending_.size());
      if (w > 0) {
        pending_.erase(0, static_cast<std::size_t>(w));
      } else if (w < 0 && errno != EAGAIN && errno != EINTR) {
        pending_.clear();  // the program has stopped reading for good
        closeFd(in_);
      }
    }
    if (in_ >= 0 && pending_.empty() && endInput_) closeFd(in_);
    drain(out_, output_);
    drain(err_, errors_);
  }

  // Reads what the pipe holds now; at its end the pipe is closed.
  static void drain(int& fd, std::string& into) {
    while (fd >= 0) {
      char buf[4096];
      const ssize_t r = ::read(fd, buf, sizeof buf);
      if (r > 0) {
        into.append(buf, static_cast<std::size_t>(r));
      } else if (r == 0) {
        closeFd(fd);
      } else {
        break;  // nothing more for now
      }
    }
  }

  pid_t pid_ = -1;
  int in_ = -1;
  int out_ = -1;
  int err_ = -1;
  bool reaped_ = false;
  bool endInput_ = false;
  std::string pending_;
  std::string output_;
  std::string errors_;
};

Outcome run(const std::string& input, ChildOptions options = {}) {
  Child child(options);
  child.send(input);
  return child.finish();
}

// ---------------------------------------------------------------------------------------
// Expected texts and files, worked out by hand.

std::optional<std::string> recordOnDisk() {
  if (!std::filesystem::is_regular_file(kRecordName)) return std::nullopt;
  return readFile(kRecordName);
}

// Bytes shown with the line ends and other control bytes visible, for failure messages.
std::string shown(const std::optional<std::string>& bytes) {
  return bytes ? visible(*bytes) : "(no file)";
}

::testing::AssertionResult endsWith(const std::string& output, const std::string& tail) {
  if (output.size() >= tail.size() &&
      output.compare(output.size() - tail.size(), tail.size(), tail) == 0)
    return ::testing::AssertionSuccess();
  const std::size_t keep = std::min(output.size(), tail.size() + 40);
  return ::testing::AssertionFailure()
         << "\n  expected tail: " << shown(tail)
         << "\n  actual end:    " << shown(output.substr(output.size() - keep));
}

::testing::AssertionResult contains(const std::string& output, const std::string& part) {
  if (output.find(part) != std::string::npos) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "\n  missing: " << shown(part);
}

const std::string kBlanks32(32, ' ');
const std::string kMovePrompt = "YOUR MOVE IS FROM,TO (##,##)?  ";
// Row 24 of the starting position, where X's first move is asked.
const std::string kFirstMoveRow = "24  OO" + std::string(18, ' ') + "XX  1   " + kMovePrompt;
// A later step's question, on a fresh line at column 33.
const std::string kNextMove = kBlanks32 + kMovePrompt;
// A refused move: the message in columns 9..21, the question again at column 33.
const std::string kIllegal =
    std::string(8, ' ') + "ILLEGAL MOVE!" + std::string(11, ' ') + kMovePrompt;
// Row 22 of a board with points 22 and 3 empty, up to the dice question's name.
const std::string kDiceRow = "22" + std::string(26, ' ') + "3   ";

// Two people, SMITH (O) and JONES (X), who type their own dice; X goes first.
const std::string kSetup = "N\n42\nSMITH\nN\nJONES\nY\nN\nX\n";
// JONES rolls 4 and 2 and moves one man from 1 to 5 and on to 7.
const std::string kFirstTurn = "Y\n2,4\n1,5\n5,7\n";
// SMITH quits at once: JONES, who has just moved, wins one point.
const std::string kQuitLines =
    "SMITH, WANT TO CONTINUE (YES OR NO)?  N\r\n\r\nQUITTING, SMITH?\r\n\r\n"
    "JONES WINS 1 GAME POINT(S)!\r\n\r\n";

// ---------------------------------------------------------------------------------------
// The record file cannot be made.

TEST(RecordCannotBeMade, DirectoryInTheWayStopsTheFirstGameWithME) {
  ScratchDir dir;
  std::filesystem::create_directory(kRecordName);
  const Outcome out = run("N\n42\nSMITH\n");
  ASSERT_FALSE(out.hung);
  EXPECT_TRUE(out.exited);
  EXPECT_EQ(out.status, 1);
  // The report follows the answered question on a line of its own and ends the output.
  EXPECT_TRUE(std::regex_search(out.output, std::regex("ERROR ME AT IP [0-9A-F]{4}H$")))
      << shown(out.output);
  EXPECT_TRUE(endsWith(maskNotices(out.output),
                       "DO YOU WANT INSTRUCTIONS (YES OR NO)?  N\r\n\r\nERROR ME AT IP ####H"));
  EXPECT_TRUE(std::filesystem::is_directory(kRecordName));
  EXPECT_TRUE(std::filesystem::is_empty(kRecordName));
}

TEST(RecordCannotBeMade, DirectoryMadeBeforeTheNextGameStopsItWithME) {
  ScratchDir dir;
  Child child;
  child.send(kSetup + kFirstTurn + "N\nN\n");
  ASSERT_TRUE(child.waitFor("AGAIN (YES OR NO)?  ")) << shown(child.output());
  std::filesystem::remove(kRecordName);
  std::filesystem::create_directory(kRecordName);
  child.send("Y\n42\n");
  const Outcome out = child.finish();
  ASSERT_FALSE(out.hung);
  EXPECT_TRUE(out.exited);
  EXPECT_EQ(out.status, 1);
  EXPECT_TRUE(endsWith(maskNotices(out.output),
                       kQuitLines + "WANT A RECAP (YES OR NO)?  N\r\n" +
                           "AGAIN (YES OR NO)?  Y\r\n\r\n\r\nERROR ME AT IP ####H"));
  EXPECT_TRUE(std::filesystem::is_directory(kRecordName));
}

// ---------------------------------------------------------------------------------------
// A block of the record file cannot be written (a file size limit stands for a full disk).

// One turn of typed doubles 1 and 1: the same move four times, then yes at CONTINUE.
std::string doubleOnes(const std::string& move) {
  return "1,1\n" + move + "\n" + move + "\n" + move + "\n" + move + "\n";
}

const std::vector<std::string> kDoublesRecord = {
    "JO-19>20", "JO-19>20", "JO-19>20", "JO-19>20", "SM-6>5",   "SM-6>5",   "SM-6>5",
    "SM-6>5",   "JO-20>21", "JO-20>21", "JO-20>21", "JO-20>21", "SM-5>4",   "SM-5>4",
    "SM-5>4",   "SM-5>4",   "JO-21>22", "JO-21>22", "JO-21>22", "JO-21>22", "SM-4>3"};

struct WriteFault {
  std::string name;
  rlim_t limit;
  std::string input;
  std::string tail;        // the end of the output, the report's digits masked
  std::string fileOnDisk;  // only the blocks that could be written
};

void PrintTo(const WriteFault& c, std::ostream* os) {
  *os << c.name;
}

class RecordCannotBeWritten : public ::testing::TestWithParam<WriteFault> {};

TEST_P(RecordCannotBeWritten, StopsWithDWAndLeavesOnlyWholeBlocks) {
  ScratchDir dir;
  const WriteFault& c = GetParam();
  const Outcome out = run(c.input, ChildOptions{.fileSizeLimit = c.limit});
  ASSERT_FALSE(out.hung);
  EXPECT_TRUE(out.exited);
  EXPECT_EQ(out.status, 1);
  EXPECT_TRUE(std::regex_search(out.output, std::regex("ERROR DW AT IP [0-9A-F]{4}H$")));
  EXPECT_TRUE(endsWith(maskNotices(out.output), c.tail));
  const std::optional<std::string> file = recordOnDisk();
  ASSERT_TRUE(file.has_value());
  EXPECT_EQ(file->size() % 128, 0u);
  EXPECT_EQ(shown(file), shown(c.fileOnDisk));
}

// Six turns of doubles make 264 bytes of lines: the first block (bytes 1..128) reaches the
// disk during X's second turn; the second fills up at O's fourth move of its third turn,
// and writing it goes past a limit of 128 bytes.
const std::string kSixDoubleTurns = "Y\n" + doubleOnes("19,20") + "Y\n" + doubleOnes("6,5") +
                                    "Y\n" + doubleOnes("20,21") + "Y\n" + doubleOnes("5,4") +
                                    "Y\n" + doubleOnes("21,22") + "Y\n" + doubleOnes("4,3");
// Three turns of doubles (136 bytes) and SMITH quitting: the result line goes into the second
// block, which is written only at the close.
const std::string kThreeDoubleTurns =
    "Y\n" + doubleOnes("19,20") + "Y\n" + doubleOnes("6,5") + "Y\n" + doubleOnes("20,21");

INSTANTIATE_TEST_SUITE_P(Faults, RecordCannotBeWritten,
                         ::testing::Values(WriteFault{"SecondBlockDuringTheGame", 128,
                                                      kSetup + kSixDoubleTurns + "Y\nN\n",
                                                      kNextMove + "4,3\r\n\r\nERROR DW AT IP ####H",
                                                      recordLines(kDoublesRecord).substr(0, 128)},
                                           WriteFault{"SecondBlockAtTheClose", 128,
                                                      kSetup + kThreeDoubleTurns + "N\nN\nN\n",
                                                      kQuitLines + "\r\nERROR DW AT IP ####H",
                                                      recordLines(kDoublesRecord).substr(0, 128)},
                                           WriteFault{"FirstBlockAtTheClose", 0,
                                                      kSetup + kFirstTurn + "N\nN\nN\n",
                                                      kQuitLines + "\r\nERROR DW AT IP ####H", ""}),
                         [](const auto& info) { return info.param.name; });

// ---------------------------------------------------------------------------------------
// The input ends at a question.

struct InputEnd {
  std::string name;
  std::string input;
  std::string tail;                   // the end of the output
  std::optional<std::string> record;  // the record file afterwards, or none at all
};

void PrintTo(const InputEnd& c, std::ostream* os) {
  *os << c.name;
}

class InputEndsAtQuestion : public ::testing::TestWithParam<InputEnd> {};

TEST_P(InputEndsAtQuestion, EndsTheLineClosesTheRecordAndExitsZero) {
  ScratchDir dir;
  const InputEnd& c = GetParam();
  const Outcome out = run(c.input);
  ASSERT_FALSE(out.hung);
  EXPECT_TRUE(out.exited);
  EXPECT_EQ(out.status, 0);
  EXPECT_TRUE(endsWith(out.output, c.tail));
  EXPECT_EQ(shown(recordOnDisk()), shown(c.record));
}

const std::string kRecapLine = "JO-1>5:JO-5>7:JO-WINS 1 PTS:\r\n";

INSTANTIATE_TEST_SUITE_P(
    Faults, InputEndsAtQuestion,
    ::testing::Values(
        InputEnd{"InstructionsPause", "Y\n", "\r\nHIT RETURN TO CONTINUE.  \r\n", std::nullopt},
        InputEnd{"NameQuestion", "N\n42\n",
                 "ENTER ANY RANDOM NUMBER?  42\r\nWHAT'S YOUR NAME?  \r\n", ""},
        InputEnd{"LastLineWithoutLineEndStillCounts", "N\n42",
                 "ENTER ANY RANDOM NUMBER?  42\r\nWHAT'S YOUR NAME?  \r\n", ""},
        InputEnd{"SetupDialogueCompletion", "N\n42\nSMITH\nN\nJONES\nN\nY\n3\nX\n13\n",
                 "NUMBER OF MEN?  3\r\n  --  O OR X?  X\r\n  --  ON POINT #?  13\r\n\r\n"
                 "BOARD SET UP COMPLETE (YES OR NO)?  \r\n",
                 ""},
        InputEnd{"ReadyToStart", kSetup,
                 "WHO GOES FIRST (O'S OR X'S)?  X\r\nREADY TO START (YES OR NO)?  \r\n", ""},
        InputEnd{"Move", kSetup + "Y\n2,4\n1,5\n", kFirstMoveRow + "1,5\r\n" + kNextMove + "\r\n",
                 recordBytes({"JO-1>5"})},
        InputEnd{"TypedDice", kSetup + kFirstTurn + "Y\n",
                 kDiceRow + "SMITH'S DICE ROLL IS (#,#)?  \r\n", recordBytes({"JO-1>5", "JO-5>7"})},
        InputEnd{"Continue", kSetup + kFirstTurn,
                 kNextMove + "5,7\r\nSMITH, WANT TO CONTINUE (YES OR NO)?  \r\n",
                 recordBytes({"JO-1>5", "JO-5>7"})},
        InputEnd{"RecapOffer", kSetup + kFirstTurn + "N\n",
                 kQuitLines + "WANT A RECAP (YES OR NO)?  \r\n",
                 recordBytes({"JO-1>5", "JO-5>7", "JO-WINS 1 PTS"})},
        InputEnd{"RecapQuestion", kSetup + kFirstTurn + "N\nY\n",
                 "WANT A RECAP (YES OR NO)?  Y\r\n" + kRecapLine + "CONTINUE (Y/N)?  \r\n",
                 recordBytes({"JO-1>5", "JO-5>7", "JO-WINS 1 PTS"})},
        InputEnd{"Again", kSetup + kFirstTurn + "N\nY\nY\n",
                 kRecapLine + "CONTINUE (Y/N)?  Y\r\nOK!  AGAIN (YES OR NO)?  \r\n",
                 recordBytes({"JO-1>5", "JO-5>7", "JO-WINS 1 PTS"})},
        // The next game has replaced the record by an empty one.
        InputEnd{"NextGamesRandomNumber", kSetup + kFirstTurn + "N\nY\nY\nY\n",
                 "OK!  AGAIN (YES OR NO)?  Y\r\n\r\nENTER ANY RANDOM NUMBER?  \r\n", ""}),
    [](const auto& info) { return info.param.name; });

// ---------------------------------------------------------------------------------------
// A signal while the program waits at a question.

struct SignalCase {
  std::string name;
  int signal;
  std::string input;   // sent with the input left open
  std::string prompt;  // the output that shows the program waiting
  std::string record;
};

void PrintTo(const SignalCase& c, std::ostream* os) {
  *os << c.name;
}

class SignalAtQuestion : public ::testing::TestWithParam<SignalCase> {};

TEST_P(SignalAtQuestion, ClosesTheRecordEndsTheLineAndExitsWithTheSignal) {
  ScratchDir dir;
  const SignalCase& c = GetParam();
  Child child;
  child.send(c.input);
  ASSERT_TRUE(child.waitFor(c.prompt)) << shown(child.output());
  // Give the program a moment to settle in its read.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_EQ(::kill(child.pid(), c.signal), 0);
  const Outcome out = child.finish(/*endInput=*/false);
  ASSERT_FALSE(out.hung);
  EXPECT_TRUE(out.exited) << "killed by signal " << out.status;
  EXPECT_EQ(out.status, 128 + c.signal);
  errno = 0;
  EXPECT_EQ(::kill(child.pid(), 0), -1) << "the program is still there";
  EXPECT_EQ(errno, ESRCH);
  EXPECT_TRUE(endsWith(out.output, c.prompt + "\r\n"));
  EXPECT_EQ(shown(recordOnDisk()), shown(c.record));
}

INSTANTIATE_TEST_SUITE_P(
    Faults, SignalAtQuestion,
    ::testing::Values(SignalCase{"InterruptAtAMove", SIGINT, kSetup + "Y\n2,4\n1,5\n",
                                 "1,5\r\n" + kNextMove, recordBytes({"JO-1>5"})},
                      SignalCase{"TerminateAtReadyToStart", SIGTERM, kSetup,
                                 "X\r\nREADY TO START (YES OR NO)?  ", ""},
                      SignalCase{"HangUpAtContinue", SIGHUP, kSetup + kFirstTurn,
                                 "5,7\r\nSMITH, WANT TO CONTINUE (YES OR NO)?  ",
                                 recordBytes({"JO-1>5", "JO-5>7"})}),
    [](const auto& info) { return info.param.name; });

// ---------------------------------------------------------------------------------------
// Standard output closed while the program still writes.

TEST(OutputClosed, DuringTheInstructionsEndsTheProgramBeforeAnyGame) {
  ScratchDir dir;
  Child child;
  child.send("Y\n");
  ASSERT_TRUE(child.waitFor("DO YOU WANT INSTRUCTIONS (YES OR NO)?  "));
  child.closeOutput();
  // Everything for the pages and a whole game follows; none of it may be played.
  child.send(std::string(10, '\n') + "N\n" + kSetup + kFirstTurn + "N\nN\nN\n");
  const Outcome out = child.finish();
  ASSERT_FALSE(out.hung);
  EXPECT_TRUE(out.exited) << "killed by signal " << out.status;
  EXPECT_EQ(out.status, 0);
  EXPECT_EQ(shown(out.errors), shown("")) << "a reader that has gone is no failure";
  EXPECT_EQ(shown(recordOnDisk()), "(no file)");
}

TEST(OutputClosed, DuringAGameEndsTheProgramWithTheRecordClosed) {
  ScratchDir dir;
  Child child;
  child.send(kSetup + "Y\n2,4\n1,5\n");
  ASSERT_TRUE(child.waitFor("1,5\r\n" + kNextMove));
  child.closeOutput();
  // The second move is made and recorded; the CONTINUE question can no longer be written,
  // so the quit and its result line never happen.
  child.send("5,7\nN\nY\nY\nN\n");
  const Outcome out = child.finish();
  ASSERT_FALSE(out.hung);
  EXPECT_TRUE(out.exited) << "killed by signal " << out.status;
  EXPECT_EQ(out.status, 0);
  EXPECT_EQ(shown(out.errors), shown("")) << "a reader that has gone is no failure";
  EXPECT_EQ(shown(recordOnDisk()), shown(recordBytes({"JO-1>5", "JO-5>7"})));
}

// ---------------------------------------------------------------------------------------
// Standard output that cannot be written (a full device, or a file past the size limit): the
// program stops at the failed write as when its reader goes, closes the record with its
// layout, and tells the failure once, on standard error, with status 1.

struct WriteErrorCase {
  std::string name;
  std::string outputFile;
  std::optional<rlim_t> fileSizeLimit{};
  std::string input;
  std::string errors;                 // standard error, whole
  std::optional<std::string> record;  // the record file afterwards, or none at all
};

void PrintTo(const WriteErrorCase& c, std::ostream* os) {
  *os << c.name;
}

class OutputCannotBeWritten : public ::testing::TestWithParam<WriteErrorCase> {};

TEST_P(OutputCannotBeWritten, StopsThereClosesTheRecordAndSaysWhy) {
  ScratchDir dir;
  const WriteErrorCase& c = GetParam();
  const Outcome out =
      run(c.input, ChildOptions{.fileSizeLimit = c.fileSizeLimit, .outputFile = c.outputFile});
  ASSERT_FALSE(out.hung);
  EXPECT_TRUE(out.exited) << "killed by signal " << out.status;
  EXPECT_EQ(out.status, 1);
  EXPECT_EQ(shown(out.errors), shown(c.errors));
  const std::optional<std::string> record = recordOnDisk();
  if (record) {
    std::string why;
    EXPECT_TRUE(hasRecordLayout(*record, nullptr, &why)) << why;
  }
  EXPECT_EQ(shown(record), shown(c.record));
  if (c.fileSizeLimit) {
    // The output reaches the limit exactly, and the message is not in it.
    const std::string written = readFile(c.outputFile);
    EXPECT_EQ(written.size(), *c.fileSizeLimit);
    EXPECT_EQ(written.find("write error"), std::string::npos);
  }
}

// The board drawn again 150 times, some 640 bytes each: the output held for a file passes 64 kB
// among them and is written there, in the middle of the game.
std::string redraws(int times) {
  std::string lines;
  for (int i = 0; i < times; ++i) lines += "99,0\n";
  return lines;
}

INSTANTIATE_TEST_SUITE_P(
    Faults, OutputCannotBeWritten,
    ::testing::Values(
        // The title and the first question cannot go out: no game begins.
        WriteErrorCase{"FullDevice", "/dev/full", std::nullopt, kSetup + kFirstTurn + "N\nN\nN\n",
                       "zarn: write error: No space left on device\n", std::nullopt},
        // The first 1,024 bytes are the title and the dialogue up to the first board; the
        // write at 64 kB fails among the redraws, so JONES's second move is never made.
        WriteErrorCase{"FileTooLargeDuringAGame", "out.txt", 1024,
                       kSetup + "Y\n2,4\n1,5\n" + redraws(150) + "5,7\nN\nN\nN\n",
                       "zarn: write error: File too large\n", recordBytes({"JO-1>5"})},
        // A whole short game ended at AGAIN: its output goes out only as the program ends.
        WriteErrorCase{"FileTooLargeAtTheEnd", "out.txt", 1024, kSetup + kFirstTurn + "N\nN\nN\n",
                       "zarn: write error: File too large\n",
                       recordBytes({"JO-1>5", "JO-5>7", "JO-WINS 1 PTS"})}),
    [](const auto& info) { return info.param.name; });

// ---------------------------------------------------------------------------------------
// Output to a file, which the program writes in big pieces while the next answer is there
// already: at every way out, the same bytes as through a pipe, where each question goes out
// as it is asked.

struct KeptOutputCase {
  std::string name;
  bool recordInTheWay;  // a directory named like the record: the first game stops with ME
  std::string input;
  int status;
  std::string tail;  // the end of the output, notices masked
  std::optional<std::string> record;
};

void PrintTo(const KeptOutputCase& c, std::ostream* os) {
  *os << c.name;
}

class OutputToAFile : public ::testing::TestWithParam<KeptOutputCase> {};

TEST_P(OutputToAFile, IsWrittenWholeAtEveryWayOutAsThroughAPipe) {
  const KeptOutputCase& c = GetParam();
  Outcome piped;
  RunResult kept;
  for (const bool toAFile : {false, true}) {
    ScratchDir dir;
    if (c.recordInTheWay) std::filesystem::create_directory(kRecordName);
    if (toAFile) {
      kept = runBinary(c.input);
    } else {
      piped = run(c.input);
      ASSERT_FALSE(piped.hung);
    }
    EXPECT_EQ(shown(c.recordInTheWay ? std::nullopt : recordOnDisk()), shown(c.record))
        << (toAFile ? "to a file" : "through a pipe");
  }
  EXPECT_EQ(kept.status, c.status);
  EXPECT_EQ(piped.status, c.status);
  EXPECT_TRUE(endsWith(maskNotices(kept.output), c.tail));
  EXPECT_EQ(shown(kept.output), shown(piped.output));
}

INSTANTIATE_TEST_SUITE_P(
    Faults, OutputToAFile,
    ::testing::Values(
        KeptOutputCase{"EndOfInputAtContinue", false, kSetup + kFirstTurn, 0,
                       kNextMove + "5,7\r\nSMITH, WANT TO CONTINUE (YES OR NO)?  \r\n",
                       recordBytes({"JO-1>5", "JO-5>7"})},
        KeptOutputCase{"EndOfInputInTheNextGame", false, kSetup + kFirstTurn + "N\nY\nY\nY\n", 0,
                       "OK!  AGAIN (YES OR NO)?  Y\r\n\r\nENTER ANY RANDOM NUMBER?  \r\n", ""},
        KeptOutputCase{"FatalReport", true, "N\n42\nSMITH\n", 1,
                       "DO YOU WANT INSTRUCTIONS (YES OR NO)?  N\r\n\r\nERROR ME AT IP ####H",
                       std::nullopt}),
    [](const auto& info) { return info.param.name; });

// ---------------------------------------------------------------------------------------
// Hostile lines: each gets its answer, and the lines after it are read as usual.

struct HostileLine {
  std::string name;
  std::string input;
  std::string shows;  // consecutive output that must appear
  std::string tail;   // the end of the output
  std::string record;
};

void PrintTo(const HostileLine& c, std::ostream* os) {
  *os << c.name;
}

class HostileInput : public ::testing::TestWithParam<HostileLine> {};

TEST_P(HostileInput, GetsItsAnswerAndLosesNothing) {
  ScratchDir dir;
  const HostileLine& c = GetParam();
  const Outcome out = run(c.input);
  ASSERT_FALSE(out.hung);
  EXPECT_TRUE(out.exited);
  EXPECT_EQ(out.status, 0);
  EXPECT_TRUE(contains(out.output, c.shows));
  EXPECT_TRUE(endsWith(out.output, c.tail));
  EXPECT_EQ(shown(recordOnDisk()), shown(c.record));
}

const std::string kWhoFirstEnd = "WHO GOES FIRST (O'S OR X'S)?  \r\n";

INSTANTIATE_TEST_SUITE_P(
    Faults, HostileInput,
    ::testing::Values(
        HostileLine{"NulAndBytesAbove127InNames", "N\n42\nsm\0ith\nN\nj\xf6n\xe9s\nY\nN\n"s,
                    "WHAT'S YOUR NAME?  sm\0ith\r\n"
                    "WANT TO PLAY AGAINST THE COMPUTER (YES OR NO)?  N\r\n"
                    "WHAT'S YOUR OPPONENT'S NAME?  j\xf6n\xe9s\r\n"
                    "WANT COMPUTER TO SET UP BOARD (YES OR NO)?  Y\r\n"
                    "WANT COMPUTER TO TOSS DICE (YES OR NO)?  N\r\n"
                    "SM\0ITH IS THE O'S AND J\xf6N\xe9S IS THE X'S.\r\n"s,
                    kWhoFirstEnd, ""},
        // Every line ends in CR LF: the CR before LF goes, the lone CR in the name stays.
        HostileLine{"LoneCarriageReturnKept", "N\r\n42\r\nab\rcd\r\nN\r\nJONES\r\nY\r\nN\r\n",
                    "DO YOU WANT INSTRUCTIONS (YES OR NO)?  N\r\n"
                    "ENTER ANY RANDOM NUMBER?  42\r\n"
                    "WHAT'S YOUR NAME?  ab\rcd\r\n"
                    "WANT TO PLAY AGAINST THE COMPUTER (YES OR NO)?  N\r\n"
                    "WHAT'S YOUR OPPONENT'S NAME?  JONES\r\n"
                    "WANT COMPUTER TO SET UP BOARD (YES OR NO)?  Y\r\n"
                    "WANT COMPUTER TO TOSS DICE (YES OR NO)?  N\r\n"
                    "AB\rCD IS THE O'S AND JONES IS THE X'S.\r\n",
                    kWhoFirstEnd, ""},
        HostileLine{"UnclosedQuoteInAName", "N\n42\n\"SMITH\nSMITH\nN\n",
                    "WHAT'S YOUR NAME?  \"SMITH\r\nimproper input - reenter\r\nSMITH\r\n"
                    "WANT TO PLAY AGAINST THE COMPUTER (YES OR NO)?  N\r\n",
                    "WHAT'S YOUR OPPONENT'S NAME?  \r\n", ""},
        HostileLine{"UnclosedQuoteInAMove", kSetup + "Y\n2,4\n\"1,5\n1,\"5\n1,5\n",
                    kFirstMoveRow + "\"1,5\r\nimproper input - reenter\r\n"
                                    "1,\"5\r\nimproper input - reenter\r\n1,5\r\n",
                    kNextMove + "\r\n", recordBytes({"JO-1>5"})},
        HostileLine{"HugeExponentAtTheRandomNumber", "N\n1E99\nSMITH\n",
                    "ENTER ANY RANDOM NUMBER?  1E99\r\nWHAT'S YOUR NAME?  SMITH\r\n",
                    "WANT TO PLAY AGAINST THE COMPUTER (YES OR NO)?  \r\n", ""},
        HostileLine{"TinyNegativeExponentAtTheRandomNumber", "N\n-1E-99\nSMITH\n",
                    "ENTER ANY RANDOM NUMBER?  -1E-99\r\nWHAT'S YOUR NAME?  SMITH\r\n",
                    "WANT TO PLAY AGAINST THE COMPUTER (YES OR NO)?  \r\n", ""},
        HostileLine{"ExponentsFarOutOfRangeAsAMove",
                    kSetup + "Y\n2,4\n1E99,5\n-1E-99,5\n1,1E99\n1,5\n",
                    kFirstMoveRow + "1E99,5\r\n" + kIllegal + "-1E-99,5\r\n" + kIllegal +
                        "1,1E99\r\n" + kIllegal + "1,5\r\n",
                    kNextMove + "\r\n", recordBytes({"JO-1>5"})}),
    [](const auto& info) { return info.param.name; });

// Lines of 10,000 characters are cut to 254; the rest of each is dropped, not read as the
// next answer. Names of 254 characters are shown whole on the board and in the dialogue,
// and the record takes their first two characters.
TEST(HostileInput, LongLinesAreCutAndLongNamesShownWhole) {
  ScratchDir dir;
  std::string cycleUp;    // abc...z abc... as typed for X's name
  std::string cycleDown;  // zyx...a zyx... as typed for O's name
  for (int i = 0; i < 10000; ++i) {
    cycleUp += static_cast<char>('a' + i % 26);
    cycleDown += static_cast<char>('z' - i % 26);
  }
  const std::string digits(10000, '9');
  const std::string typedO = cycleDown.substr(0, 254);  // exactly the longest line
  std::string nameO = typedO;
  std::string nameX = cycleUp.substr(0, 254);
  for (char& ch : nameO) ch = static_cast<char>(ch - 'a' + 'A');
  for (char& ch : nameX) ch = static_cast<char>(ch - 'a' + 'A');
  const std::string longMove = "1,5" + std::string(9997, ' ');

  const Outcome out = run("N\n" + digits + "\n" + typedO + "\nN\n" + cycleUp + "\nY\nN\nX\nY\n" +
                          "2,4\n" + longMove + "\n5,7\nN\nY\nY\nN\n");
  ASSERT_FALSE(out.hung);
  EXPECT_TRUE(out.exited);
  EXPECT_EQ(out.status, 0);
  EXPECT_TRUE(contains(out.output, "ENTER ANY RANDOM NUMBER?  " + digits.substr(0, 254) +
                                       "\r\nWHAT'S YOUR NAME?  " + typedO + "\r\n"));
  EXPECT_TRUE(contains(out.output, "WHAT'S YOUR OPPONENT'S NAME?  " + cycleUp.substr(0, 254) +
                                       "\r\nWANT COMPUTER TO SET UP BOARD (YES OR NO)?  Y\r\n"));
  EXPECT_TRUE(contains(out.output, nameO + " IS THE O'S AND " + nameX + " IS THE X'S.\r\n"));
  EXPECT_TRUE(contains(out.output, "13  OOOOO            XXXXX  12  " + nameO +
                                       "'S O'S MOVE 25 TO 0\r\n14" + std::string(26, ' ') + "11  " +
                                       nameX + "'S X'S MOVE 0 TO 25\r\n"));
  EXPECT_TRUE(contains(out.output, kDiceRow + nameX + "'S DICE ROLL IS (#,#)?  2,4\r\n"));
  EXPECT_TRUE(contains(out.output, kFirstMoveRow + longMove.substr(0, 254) + "\r\n" + kNextMove +
                                       "5,7\r\n" + nameO +
                                       ", WANT TO CONTINUE (YES OR NO)?  N\r\n"));
  EXPECT_TRUE(contains(out.output,
                       "QUITTING, " + nameO + "?\r\n\r\n" + nameX + " WINS 1 GAME POINT(S)!\r\n"));
  EXPECT_TRUE(endsWith(out.output,
                       "WANT A RECAP (YES OR NO)?  Y\r\n"
                       "AB-1>5:AB-5>7:AB-WINS 1 PTS:\r\n"
                       "CONTINUE (Y/N)?  Y\r\nOK!  AGAIN (YES OR NO)?  N\r\n\r\n"));
  EXPECT_EQ(shown(recordOnDisk()), shown(recordBytes({"AB-1>5", "AB-5>7", "AB-WINS 1 PTS"})));
}

}  // namespace
}  // namespace zarn::testing
