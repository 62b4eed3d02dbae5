// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/pty_session.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <utmp.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

namespace zarn::testing {
namespace {

using Clock = std::chrono::steady_clock;

long long nowMillis() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch())
      .count();
}

// Zeroing first leaves every flag and control character not named below switched off, so the
// settings don't depend on the tester's own terminal.
termios testTerminalSettings() {
  termios t;
  std::memset(&t, 0, sizeof t);
  t.c_iflag = ICRNL;
  t.c_oflag = OPOST;  // output processing on, but no ONLCR: the program's CR LF pass unchanged
  t.c_cflag = CS8 | CREAD | CLOCAL;
  t.c_lflag = ISIG | ICANON | ECHO | ECHOE | ECHOK;
  t.c_cc[VINTR] = kInterruptKey;
  t.c_cc[VQUIT] = 0x1C;
  t.c_cc[VERASE] = kEraseKey;
  t.c_cc[VKILL] = 0x15;
  t.c_cc[VEOF] = kEndOfInputKey;
  t.c_cc[VSUSP] = 0x1A;
  // VMIN and VTIME count only once canonical mode is off: a read then waits for at least one byte,
  // with no timer.
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  cfsetispeed(&t, B38400);
  cfsetospeed(&t, B38400);
  return t;
}

// In the child: every signal at its default action and none blocked, but for those to ignore.
void startWithSignals(const std::vector<int>& ignored) {
  // Ignored signals and the blocked mask both survive exec, so whatever the test runner had set
  // would otherwise reach the program. The defaults must come before the list to ignore, or they
  // would undo it.
  for (int sig = 1; sig < NSIG; ++sig)
    if (sig != SIGKILL && sig != SIGSTOP) signal(sig, SIG_DFL);
  for (int sig : ignored) signal(sig, SIG_IGN);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
}

// The parent's answer to SIGUSR1 under backgroundReadsFail: the foreground for its own group.
extern "C" void takeTheForeground(int) {
  tcsetpgrp(STDIN_FILENO, getpgrp());
}

// In the child: forks; the new process takes a process group of its own and the terminal's
// foreground and returns to run the program; this one waits for it and ends as it ended.
void runInOwnProcessGroup(const PtyOptions& options) {
  // Set before the fork, so that there is no moment at which a hangup could end the parent; the
  // child goes back to the default at once.
  if (options.parentIgnoresHangup) signal(SIGHUP, SIG_IGN);
  const pid_t program = fork();
  if (program == 0) {
    if (options.parentIgnoresHangup) signal(SIGHUP, SIG_DFL);
    setpgid(0, 0);
    // Changing the foreground from a background group raises SIGTTOU, which by default stops the
    // caller. It is ignored just for the call, since an ignored signal would stay ignored after
    // exec.
    signal(SIGTTOU, SIG_IGN);  // taking the foreground from the background
    tcsetpgrp(STDIN_FILENO, getpgrp());
    signal(SIGTTOU, SIG_DFL);
    if (options.backgroundReadsFail) {
      signal(SIGTTIN, SIG_IGN);
      signal(SIGTTOU, SIG_IGN);
    }
    // Back to the constructor's child branch, which goes on to execv; the waiting parent never
    // returns from here.
    return;
  }
  // Installed after the fork, so only the parent has the handler. It has no SA_RESTART, so SIGUSR1
  // interrupts waitpid below and the loop waits again.
  if (options.backgroundReadsFail) {
    signal(SIGTTOU, SIG_IGN);  // taking the foreground from the background
    struct sigaction act {};
    act.sa_handler = takeTheForeground;
    sigemptyset(&act.sa_mask);
    sigaction(SIGUSR1, &act, nullptr);
  }
  int raw = 0;
  while (waitpid(program, &raw, 0) < 0 && errno == EINTR) {
  }
  // The parent dies of the same signal, so that finish() sees it as if the program were its direct
  // child. The default action comes first because the signal may be ignored here, as SIGHUP is
  // with parentIgnoresHangup.
  if (WIFSIGNALED(raw)) {
    signal(WTERMSIG(raw), SIG_DFL);
    raise(WTERMSIG(raw));
  }
  _exit(WIFEXITED(raw) ? WEXITSTATUS(raw) : 125);
}

}  // namespace

// With ownProcessGroup, pid() is the waiting parent; while the program is in the foreground, this
// group number is the program's own pid.
pid_t PtySession::foregroundGroup() const {
  return tcgetpgrp(master_);
}

void PtySession::resize(unsigned short rows, unsigned short columns) {
  winsize size{};
  size.ws_row = rows;
  size.ws_col = columns;
  ioctl(master_, TIOCSWINSZ, &size);
}

// A failure on the way returns early with pid_ still -1, so started() is false; the destructor
// closes the descriptors already stored in members.
PtySession::PtySession(const PtyOptions& options) {
  termios settings = testTerminalSettings();
  winsize size{};
  size.ws_row = 24;
  size.ws_col = 80;
  int slave = -1;
  if (openpty(&master_, &slave, nullptr, &settings, &size) != 0) return;
  // terminalSettings() opens the terminal by this name, so it must be known before the settings
  // are read.
  slaveName_ = ttyname(slave);
  settingsBeforeStart_ = terminalSettings();
  int outputSlave = -1;
  if (options.outputToSecondTerminal &&
      openpty(&outputMaster_, &outputSlave, nullptr, &settings, &size) != 0)
    return;
  int pipeEnds[2] = {-1, -1};
  if (options.outputToPipe && pipe(pipeEnds) != 0) return;
  std::vector<std::string> args{"zarn"};
  args.insert(args.end(), options.args.begin(), options.args.end());
  std::string stateHome = options.stateHome;
  if (stateHome.empty()) {
    // mkdtemp writes the final name over the X's, hence a writable array. Only a folder made here
    // goes into ownStateHome_, so the destructor never removes one the test supplied.
    char own[] = "/tmp/zarn-pty-state-XXXXXX";
    if (mkdtemp(own) == nullptr) return;
    ownStateHome_ = stateHome = own;
  }
  if (!options.typedBeforeStart.empty()) type(options.typedBeforeStart);
  pid_ = fork();
  if (pid_ == 0) {
    // A master side left open in the child would keep the terminal alive after hangUp() closes the
    // parent's.
    close(master_);
    if (outputMaster_ >= 0) close(outputMaster_);
    // login_tty starts a new session with the slave as controlling terminal and puts it on
    // descriptors 0, 1 and 2, so redirections of standard output must come after it.
    if (login_tty(slave) != 0) _exit(126);
    if (pipeEnds[1] >= 0) {
      dup2(pipeEnds[1], STDOUT_FILENO);
      close(pipeEnds[0]);
      close(pipeEnds[1]);
    }
    if (outputSlave >= 0) dup2(outputSlave, STDOUT_FILENO);
    startWithSignals(options.ignoredSignals);
    for (int fd : options.closedDescriptors) close(fd);
    if (options.nonBlockingTerminal)
      fcntl(STDIN_FILENO, F_SETFL, fcntl(STDIN_FILENO, F_GETFL) | O_NONBLOCK);
    if (options.term.empty()) {
      unsetenv("TERM");
    } else {
      setenv("TERM", options.term.c_str(), 1);
    }
    setenv("INPUTRC", "/dev/null", 1);  // the tester's own key bindings stay out
    setenv("XDG_STATE_HOME", stateHome.c_str(), 1);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (options.ownProcessGroup) runInOwnProcessGroup(options);
    execv(ZARN_BINARY, argv.data());
    _exit(127);
  }
  // While the parent held the slave side open, reading the master would never report the end. The
  // same goes for the pipe's write end and pipedOutput().
  close(slave);
  if (outputSlave >= 0) close(outputSlave);
  if (pipeEnds[1] >= 0) close(pipeEnds[1]);
  outputPipe_ = pipeEnds[0];
}

PtySession::~PtySession() {
  // Once reaped, the pid may belong to another process and must not be signalled.
  if (pid_ > 0 && !reaped_) {
    kill(pid_, SIGKILL);
    int raw = 0;
    while (waitpid(pid_, &raw, 0) < 0 && errno == EINTR) {
    }
  }
  if (master_ >= 0) close(master_);
  if (outputMaster_ >= 0) close(outputMaster_);
  if (outputPipe_ >= 0) close(outputPipe_);
  if (!ownStateHome_.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(ownStateHome_, ignored);
  }
}

void PtySession::type(std::string_view keys) {
  while (!keys.empty()) {
    ssize_t n = ::write(master_, keys.data(), keys.size());
    if (n > 0) {
      keys.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      return;
    }
  }
}

// Text already read is searched before anything new is awaited. Each search restarts at the mark,
// so a text split over two reads is still found; on failure the mark stays put.
bool PtySession::waitFor(std::string_view text, int millis) {
  const long long deadline = nowMillis() + millis;
  for (;;) {
    const std::size_t at = out_.find(text, mark_);
    if (at != std::string::npos) {
      mark_ = at + text.size();
      return true;
    }
    if (ended_ || !readSome(deadline)) return false;
  }
}

void PtySession::settle(int millis) {
  const long long deadline = nowMillis() + millis;
  while (!ended_ && readSome(deadline)) {
  }
}

// The output is drained first, since a program blocked on a full terminal could not exit. Both
// phases share one deadline. A death by SIGINT (2) returns 1002.
int PtySession::finish(int millis) {
  const long long deadline = nowMillis() + millis;
  while (!ended_ && readSome(deadline)) {
  }
  for (;;) {
    int raw = 0;
    const pid_t r = waitpid(pid_, &raw, WNOHANG);
    if (r == pid_) {
      reaped_ = true;
      if (WIFEXITED(raw)) return WEXITSTATUS(raw);
      return 1000 + WTERMSIG(raw);
    }
    if (nowMillis() >= deadline) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

std::string PtySession::terminalSettings() const {
  const std::string command = "stty -g < " + slaveName_ + " 2>&1";
  FILE* p = popen(command.c_str(), "r");
  if (p == nullptr) return "popen failed";
  std::string text;
  char buf[256];
  while (std::fgets(buf, sizeof buf, p) != nullptr) text += buf;
  const int status = pclose(p);
  return status == 0 ? text : "stty failed: " + text;
}

bool PtySession::setTerminalSettings(const std::string& settings) const {
  // `stty -g` ends its output with a newline, which would cut the shell command in two before the
  // redirection.
  std::string saved = settings;
  while (!saved.empty() && (saved.back() == '\n' || saved.back() == '\r')) saved.pop_back();
  const std::string command = "stty " + saved + " < " + slaveName_ + " 2>/dev/null";
  return std::system(command.c_str()) == 0;
}

// Setting ended_ makes later waits search only what was already read; the -1 keeps the destructor
// from closing the descriptor again.
void PtySession::hangUp() {
  if (master_ >= 0) close(master_);
  master_ = -1;
  ended_ = true;
}

bool PtySession::sendProgramToBackground() {
  // pid_ is the waiting parent here, whose handler takes the foreground. kill only sends the
  // signal, so the change is polled for, up to 100 times 10 ms.
  if (kill(pid_, SIGUSR1) != 0) return false;
  for (int i = 0; i < 100; ++i) {
    if (foregroundGroup() == pid_) return true;  // the parent leads the session and its group
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

std::string PtySession::pipedOutput(int millis) {
  const long long deadline = nowMillis() + millis;
  std::string text;
  while (outputPipe_ >= 0) {
    const long long left = deadline - nowMillis();
    pollfd pfd{outputPipe_, POLLIN, 0};
    if (left <= 0 || ::poll(&pfd, 1, static_cast<int>(left)) <= 0) break;
    char buf[4096];
    const ssize_t n = ::read(outputPipe_, buf, sizeof buf);
    if (n > 0) {
      text.append(buf, static_cast<std::size_t>(n));
    } else if (!(n < 0 && errno == EINTR)) {
      break;
    }
  }
  return text;
}

void PtySession::closeOutputTerminal() {
  if (outputMaster_ >= 0) close(outputMaster_);
  outputMaster_ = -1;
}

// True means "try again", not that bytes came: an interrupted call also gives true. After false,
// ended_ tells the end of the terminal from a timeout.
bool PtySession::readSome(long long deadline) {
  const long long left = deadline - nowMillis();
  if (left <= 0) return false;
  pollfd pfd{master_, POLLIN, 0};
  const int r = ::poll(&pfd, 1, static_cast<int>(left));
  if (r < 0 && errno == EINTR) return true;
  if (r <= 0) return false;
  char buf[4096];
  const ssize_t n = ::read(master_, buf, sizeof buf);
  if (n > 0) {
    out_.append(buf, static_cast<std::size_t>(n));
    return true;
  }
  if (n < 0 && errno == EINTR) return true;
  ended_ = true;  // EIO once the program has closed the terminal
  return false;
}

bool answer(PtySession& s, const std::string& prompt, const std::string& line) {
  if (!s.waitFor(prompt)) return false;
  s.type(line + "\r");
  return true;
}

bool answerAll(PtySession& s, std::span<const Step> steps) {
  for (const Step& step : steps)
    if (!answer(s, step.prompt, step.typed)) return false;
  return true;
}

// The mark is already past the name question, so the caller types the name directly; answer() with
// kNameQ would wait for a second one.
bool reachNameQuestion(PtySession& s) {
  return answer(s, kInstructionsQ, "N") && answer(s, kRandomQ, "7") && s.waitFor(kNameQ);
}

bool reachAnnsContinueQuestion(PtySession& s) {
  return answerAll(s, kTwoPeopleSetUp) && answerAll(s, kBobsFirstTurn) && s.waitFor(kAnnContinueQ);
}

// Splits at blanks, so the program's name must contain none. A process that is gone gives an empty
// string.
std::string processState(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string number, name, state;
  stat >> number >> name >> state;
  return state;
}

bool waitUntilStopped(pid_t pid) {
  for (int i = 0; i < 100; ++i) {
    if (processState(pid) == "T") return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

long voluntarySwitches(pid_t pid) {
  const std::string key = "voluntary_ctxt_switches:";
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  // The key must stand at the start of the line, because "nonvoluntary_ctxt_switches:" contains it
  // too.
  for (std::string line; std::getline(status, line);)
    if (line.rfind(key, 0) == 0) return std::stol(line.substr(key.size()));
  return -1;
}

// For kBobsFirstTurnRecord, `at` goes 0, 12, 24, and the remaining 104 bytes must all be 26. Empty
// input passes as zero blocks.
bool isRecordLayout(const std::string& bytes) {
  if (bytes.size() % 128 != 0) return false;
  std::size_t at = 0;
  while (at < bytes.size() && bytes[at] == '"') {
    const std::size_t close = bytes.find('"', at + 1);
    if (close == std::string::npos || bytes.compare(close + 1, 2, "\r\n") != 0) return false;
    at = close + 3;
  }
  for (; at < bytes.size(); ++at)
    if (bytes[at] != 26) return false;
  return true;
}

}  // namespace zarn::testing
