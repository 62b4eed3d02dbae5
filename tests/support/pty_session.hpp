// SPDX-License-Identifier: GPL-3.0-or-later
// The built program on a real terminal: a pseudo-terminal made with openpty, the program on
// its slave side as the session leader with it as controlling terminal, the test typing at
// the master side and reading everything the terminal shows.
//
// The terminal starts in canonical mode with echo, Enter read as a line end (CR to NL), the
// erase key 0x7F and the interrupt key 0x03, and with NL -> CR NL output mapping off, so that
// the bytes read are exactly those the program writes plus the echo of what is typed.
#pragma once

#include <sys/types.h>

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "support/questions.hpp"

namespace zarn::testing {

inline constexpr int kWaitMillis = 3000;  // the longest any single wait for output may take
inline constexpr char kInterruptKey = 0x03;
inline constexpr char kEraseKey = 0x7F;
inline constexpr char kEndOfInputKey = 0x04;

// Given with designated initializers, the fields named in their order here:
// PtySession s({.ownProcessGroup = true, .outputToPipe = true}).
struct PtyOptions {
  std::string term = "xterm";           // TERM in the program's environment; empty: unset
  std::vector<std::string> args{};      // the program's arguments
  bool outputToSecondTerminal = false;  // standard output on a pseudo-terminal of its own
  // The program in a process group of its own, in the foreground, below a parent that waits
  // for it and ends as it ended, as under a shell with job control: Ctrl-Z can then stop it.
  bool ownProcessGroup = false;
  // With ownProcessGroup: the parent ignores SIGHUP and outlives a hangup, so that the hangup
  // reaches the program only as the end of its terminal, with no signal.
  bool parentIgnoresHangup = false;
  // With ownProcessGroup: the program starts with SIGTTIN and SIGTTOU ignored, so that once
  // sent to the background (sendProgramToBackground) its reads from the terminal fail with EIO
  // instead of stopping it, and its changes of the settings pass.
  bool backgroundReadsFail = false;
  // The terminal in non-blocking mode when the program starts, as another program may leave it.
  bool nonBlockingTerminal = false;
  // Standard output into a pipe (read with pipedOutput): the terminal then edits and echoes
  // the line itself, and the program reads whole lines.
  bool outputToPipe = false;
  // Signals the program is started to ignore, as nohup ignores SIGHUP; every other signal
  // starts at its default action, none blocked, as from an interactive shell.
  std::vector<int> ignoredSignals{};
  // Standard descriptors the program starts without, as after `<&-` or `>&-` in a shell.
  std::vector<int> closedDescriptors{};
  // XDG_STATE_HOME in the program's environment, where its game in progress is kept; empty:
  // a folder of the session's own, removed with it, so that no run keeps anything elsewhere.
  std::string stateHome{};
  // Keys typed before the program starts: each answer then finds its first key there (one
  // check), as on a pipe. The terminal echoes them at once, before the program's output.
  std::string typedBeforeStart{};
};

class PtySession {
 public:
  explicit PtySession(const PtyOptions& options = {});
  ~PtySession();
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  bool started() const { return pid_ > 0 && master_ >= 0; }
  pid_t pid() const { return pid_; }
  // The terminal's foreground process group: the program's.
  pid_t foregroundGroup() const;
  // The window gets a new size; the terminal tells the program with SIGWINCH.
  void resize(unsigned short rows, unsigned short columns);

  // Types the bytes at the keyboard.
  void type(std::string_view keys);
  // Reads until the text has appeared after the mark; the mark then moves past it.
  bool waitFor(std::string_view text, int millis = kWaitMillis);
  // Reads whatever arrives during the given time.
  void settle(int millis);
  // Reads to the end of the output and reaps the child. Returns the exit status, 1000 plus
  // the signal number when the child was killed by a signal, or -1 when it did not end in
  // time (it is then killed).
  int finish(int millis = kWaitMillis);

  // `stty -g` of the input terminal: its settings, as a shell would save them; now, and as
  // they were before the program started.
  std::string terminalSettings() const;
  const std::string& settingsBeforeStart() const { return settingsBeforeStart_; }
  // `stty` of the input terminal with the given settings (as terminalSettings gave them), as
  // a shell does when it takes the terminal back; false when stty fails.
  bool setTerminalSettings(const std::string& settings) const;
  // With the output on a second terminal: that terminal goes away.
  void closeOutputTerminal();
  // The terminal goes away, as when its window is closed: the master side is closed, and
  // nothing more can be typed or read.
  void hangUp();
  // With backgroundReadsFail: the parent takes the terminal's foreground for its own process
  // group, as a shell does for a job sent to the background. False when that did not happen.
  bool sendProgramToBackground();

  // With outputToPipe: what the program has written, read to its end (up to the given time).
  std::string pipedOutput(int millis = kWaitMillis);

  const std::string& output() const { return out_; }
  // The output after the mark.
  std::string rest() const { return out_.substr(mark_); }
  std::size_t mark() const { return mark_; }

 private:
  bool readSome(long long deadlineMillis);

  int master_ = -1;
  int outputMaster_ = -1;
  int outputPipe_ = -1;
  std::string slaveName_;
  std::string settingsBeforeStart_;
  std::string ownStateHome_;
  pid_t pid_ = -1;
  bool reaped_ = false;
  bool ended_ = false;
  std::string out_;
  std::size_t mark_ = 0;
};

// Answers a question after it has appeared: the prompt is awaited, then the line is typed
// with the Enter key.
bool answer(PtySession& s, const std::string& prompt, const std::string& line);

// One answer of a scripted dialogue: the question awaited and the line typed at it.
struct Step {
  std::string prompt;
  std::string typed;
};
// Answers the steps in turn; false at the first question that does not come.
bool answerAll(PtySession& s, std::span<const Step> steps);

// Two people, ANN and BOB, on the computer's board: the answers up to the dice question.
inline const std::vector<Step> kTwoPeopleSetUp = {
    {kInstructionsQ, "N"}, {kRandomQ, "7"},     {kNameQ, "ann"},
    {kComputerQ, "N"},     {kOpponentQ, "bob"}, {kBoardQ, "Y"},
};
// Then the players type their dice and BOB (X) goes first with 3-1, playing 17-20 and
// 19-20; ANN is asked whether to continue next.
inline const std::vector<Step> kBobsFirstTurn = {
    {kTossQ, "N"},     {kFirstQ, "X"},    {kReadyQ, "Y"}, {"BOB'S DICE ROLL IS (#,#)?  ", "3,1"},
    {kMoveQ, "17,20"}, {kMoveQ, "19,20"},
};
inline const std::string kAnnContinueQ = "ANN, WANT TO CONTINUE (YES OR NO)?  ";
// The record file once BOB's two moves are in it: two lines of 12 bytes, then 104 fill bytes
// to the end of the block.
inline const std::string kBobsFirstTurnRecord =
    "\"BO-17>20\"\r\n\"BO-19>20\"\r\n" + std::string(104, '\x1a');

// The two people's set-up and BOB's first turn answered: ANN's continue question waits.
bool reachAnnsContinueQuestion(PtySession& s);

// The instructions declined and the random number given: the name question waits.
bool reachNameQuestion(PtySession& s);

// The state letter of /proc/<pid>/stat: R, S (asleep), T (stopped), ...
std::string processState(pid_t pid);
// Waits up to a second for the process to be stopped.
bool waitUntilStopped(pid_t pid);
// How often the process has gone to sleep of its own accord so far; -1 when unknown.
long voluntarySwitches(pid_t pid);

// Whole 128-byte blocks of quoted CR LF lines followed only by fill bytes.
bool isRecordLayout(const std::string& bytes);

}  // namespace zarn::testing
