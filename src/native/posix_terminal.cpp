// SPDX-License-Identifier: GPL-3.0-or-later
#include "native/posix_terminal.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>

namespace zarn {
namespace {

volatile std::sig_atomic_t caughtSignal = 0;   // a signal that stops the program
volatile std::sig_atomic_t windowResized = 0;  // SIGWINCH
volatile std::sig_atomic_t suspendAsked = 0;   // SIGTSTP, while lines are edited
volatile std::sig_atomic_t continued = 0;      // SIGCONT, while lines are edited
int signalPipe[2] = {-1, -1};                  // the handler's wake-up for a wait in poll

extern "C" void noteSignal(int sig) {
  if (sig == SIGWINCH) {
    windowResized = 1;
  } else if (sig == SIGTSTP) {
    suspendAsked = 1;
  } else if (sig == SIGCONT) {
    continued = 1;
  } else {
    caughtSignal = sig;
  }
  const int saved = errno;
  const char byte = 0;
  [[maybe_unused]] ssize_t n = ::write(signalPipe[1], &byte, 1);
  errno = saved;
}

// A signal the program was started to ignore (SIGHUP under nohup, say) stays ignored.
bool startedIgnoring(int sig) {
  struct sigaction previous {};
  return sigaction(sig, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN;
}

void catchSignals(std::initializer_list<int> signals) {
  struct sigaction act {};
  act.sa_handler = noteSignal;
  sigemptyset(&act.sa_mask);
  act.sa_flags = 0;  // no SA_RESTART: a blocked write returns so that the stop can be made
  for (int sig : signals)
    if (!startedIgnoring(sig)) sigaction(sig, &act, nullptr);
}

// Signals whose default action ends the program at once, Ctrl-\ (SIGQUIT) among them: while
// lines are edited the terminal gets its own settings back first, and then the signal ends the
// program as it would have.
constexpr int kEndingSignals[] = {SIGQUIT, SIGALRM, SIGUSR1, SIGUSR2};

extern "C" void endAfterGivingTerminalBack(int sig) {
  giveTerminalBackAtOnce();
  struct sigaction byDefault {};
  byDefault.sa_handler = SIG_DFL;
  sigemptyset(&byDefault.sa_mask);
  sigaction(sig, &byDefault, nullptr);
  sigset_t self;
  sigemptyset(&self);
  sigaddset(&self, sig);
  sigprocmask(SIG_UNBLOCK, &self, nullptr);
  raise(sig);
}

void catchEndingSignals() {
  struct sigaction act {};
  act.sa_handler = endAfterGivingTerminalBack;
  sigemptyset(&act.sa_mask);
  for (int sig : kEndingSignals)
    if (!startedIgnoring(sig)) sigaction(sig, &act, nullptr);
}

void installSignalHandlers() {
  if (signalPipe[0] < 0 && ::pipe(signalPipe) == 0) {
    for (int fd : signalPipe) {
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
      ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
  }
  catchSignals({SIGINT, SIGTERM, SIGHUP});
  std::signal(SIGPIPE, SIG_IGN);
}

void drainSignalPipe() {
  char buf[64];
  while (signalPipe[0] >= 0 && ::read(signalPipe[0], buf, sizeof buf) > 0) {
  }
}

constexpr std::size_t kOutputBufferLimit = 65536;

// Waits up to the given time (-1: without end) for input or a signal; true when the input has
// something to say: keys, its end, or an error (a hung-up terminal shows POLLHUP or POLLERR, a
// closed descriptor POLLNVAL), which the read that follows then meets. A poll that fails for
// any other reason than a signal leaves it to the read as well, rather than polling again.
bool waitForInput(int millis) {
  pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {signalPipe[0], POLLIN, 0}};
  const int r = ::poll(fds, signalPipe[0] >= 0 ? 2 : 1, millis);
  if (r < 0) return errno != EINTR;
  return r > 0 && fds[0].revents != 0;
}

// A terminal left in non-blocking mode (by a program that ran before on it) would refuse
// output while the screen is busy, and the line editor's output would be lost: the terminal
// is put back to blocking mode, as shells do.
void blockOnTerminal(int fd) {
  if (isatty(fd) != 1) return;
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0 && (flags & O_NONBLOCK) != 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
}

// Output that may not go now (a non-blocking pipe that is full): waits until it may, or until
// a signal comes.
void waitForOutputRoom() {
  pollfd out{STDOUT_FILENO, POLLOUT, 0};
  ::poll(&out, 1, -1);
}

// Whether a write of standard output that failed with the error did so because its reader has
// gone: a pipe or socket closed at the other end (EPIPE), or a terminal that has hung up, which
// refuses writes with EIO and shows the hangup in poll.
bool readerHasGone(int error) {
  if (error == EPIPE) return true;
  if (error != EIO) return false;
  pollfd out{STDOUT_FILENO, POLLOUT, 0};
  return ::poll(&out, 1, 0) == 1 && (out.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

// Writes the text whole to standard error, as far as it can be written.
void writeError(std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(STDERR_FILENO, text.data(), text.size());
    if (n > 0) {
      text.remove_prefix(static_cast<std::size_t>(n));
    } else if (!(n < 0 && errno == EINTR)) {
      return;
    }
  }
}

// A standard descriptor the program was started without (`zarn <&-`) is given /dev/null, so
// that no file or pipe the program opens takes its number: a closed input then reads as its
// end, and a closed output as output gone.
constexpr struct {
  int fd;
  int mode;
} kStandardDescriptors[] = {
    {STDIN_FILENO, O_RDONLY}, {STDOUT_FILENO, O_WRONLY}, {STDERR_FILENO, O_WRONLY}};

// True when the descriptor was closed (and now holds /dev/null).
bool fillIfClosed(int fd, int mode) {
  if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF) return false;
  const int opened = ::open("/dev/null", mode);
  if (opened >= 0 && opened != fd) {
    ::dup2(opened, fd);
    ::close(opened);
  }
  return true;
}

PosixTerminal::Input inputKind() {
  if (isatty(STDIN_FILENO) != 1) return PosixTerminal::Input::Piped;
  if (isatty(STDOUT_FILENO) != 1) return PosixTerminal::Input::Device;
  return PosixTerminal::Input::Edited;
}

// Whether the output is read as it comes, by a person or a program on the other end of a
// pipe, a socket or a terminal, rather than kept in a file or sent to a device like /dev/null.
bool outputIsReadAsItComes() {
  struct stat st {};
  if (::fstat(STDOUT_FILENO, &st) != 0) return true;
  return S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode) || isatty(STDOUT_FILENO) == 1;
}

}  // namespace

PosixTerminal::PosixTerminal() {
  fillClosedDescriptors();
  input_ = inputKind();
  holdsOutputForLinesHere_ = input_ == Input::Piped && !outputIsReadAsItComes();
  installSignalHandlers();
  blockOnTerminal(STDIN_FILENO);
  blockOnTerminal(STDOUT_FILENO);
  if (input_ == Input::Edited) {
    editor_ = std::make_unique<LineEditor>();
    catchSignals({SIGWINCH, SIGTSTP, SIGCONT});
    catchEndingSignals();
  }
}

void PosixTerminal::fillClosedDescriptors() {
  for (const auto& [fd, mode] : kStandardDescriptors)
    if (fillIfClosed(fd, mode) && fd == STDOUT_FILENO) outputGone_ = true;
}

PosixTerminal::~PosixTerminal() {
  try {
    flush();
  } catch (const ProgramStop&) {
  }
  if (editor_) editor_->restoreTerminal();
}

void PosixTerminal::write(std::string_view bytes) {
  out_.append(bytes);
  if (editor_) {
    const std::size_t lineEnd = bytes.rfind('\n');
    if (lineEnd == std::string_view::npos) {
      shownLine_.append(bytes);
    } else {
      shownLine_.assign(bytes.substr(lineEnd + 1));
      lineWritten_ = 0;
    }
  }
  if (out_.size() >= kOutputBufferLimit) writeOut(heldBack());
}

std::size_t PosixTerminal::heldBack() const {
  return editor_ ? shownLine_.size() - lineWritten_ : 0;
}

void PosixTerminal::flush() {
  writeOut(0);
}

void PosixTerminal::writeOut(std::size_t keep) {
  if (editor_) std::fflush(stdout);  // what the line editor has drawn goes first
  const std::size_t end = out_.size() - keep;
  std::size_t done = 0;
  while (done < end && !outputGone_) {
    ssize_t n = ::write(STDOUT_FILENO, out_.data() + done, end - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      if (caughtSignal != 0) break;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      waitForOutputRoom();
      if (caughtSignal != 0) break;
    } else {
      outputFailed(n < 0 ? errno : 0);
    }
  }
  out_.erase(0, done);
  if (outputGone_) stopForOutputGone();
  if (editor_) lineWritten_ = shownLine_.size() - std::min(out_.size(), shownLine_.size());
  if (caughtSignal != 0) stopOnSignal(caughtSignal);
}

void PosixTerminal::outputFailed(int error) {
  outputGone_ = true;
  if (error == 0 || readerHasGone(error)) return;  // 0: a write that took nothing, as before
  outputGoneStatus_ = 1;
  writeError(std::string("zarn: write error: ") + std::strerror(error) + "\n");
}

// The output is gone: the run stops, quietly when its reader went, with status 1 when a write
// failed otherwise.
void PosixTerminal::stopForOutputGone() {
  out_.clear();
  throw ProgramStop{outputGoneStatus_};
}

void PosixTerminal::stopOnSignal(int sig) {
  caughtSignal = 0;
  // The interrupted line is ended, as a terminal shows it; what cannot be written is let go.
  out_.append("\r\n");
  try {
    flush();
  } catch (const ProgramStop&) {
  }
  throw ProgramStop{128 + sig};
}

void PosixTerminal::handleSignals() {
  drainSignalPipe();
  if (caughtSignal != 0) stopOnSignal(caughtSignal);
  if (!editor_) return;
  if (windowResized != 0) {
    windowResized = 0;
    editor_->windowResized();
  }
  if (suspendAsked != 0) {
    suspendAsked = 0;
    editor_->suspend();
    continued = 0;  // the suspension has taken the terminal again itself
  }
  if (continued != 0) {
    continued = 0;
    editor_->resumeAfterStop();
  }
}

void PosixTerminal::readMore() {
  char buf[65536];
  for (;;) {
    handleSignals();
    if (!waitForInput(-1)) continue;
    handleSignals();
    ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
    if (n > 0) {
      lines_.feed(std::string_view(buf, static_cast<std::size_t>(n)));
      return;
    }
    // A signal is retried; any other error (EIO once the terminal has hung up) and a read of
    // nothing are the end of the input.
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    lines_.endOfInput();
    return;
  }
}

// Sleeps in poll until a key, a signal or the end of input comes: waiting costs nothing.
std::uint32_t PosixTerminal::waitForFirstKey() {
  if (input_ == Input::Piped) return 1;  // the line is read, and the output written, next
  if (editor_ && !editor_->reading()) beginEditedLine();
  flush();
  if (lines_.ready()) return 1;
  // A key typed ahead is found by the first check, which counts one however busy the machine
  // is; only a wait that sleeps is timed.
  handleSignals();
  if (waitForInput(0)) return 1;
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    handleSignals();
    if (waitForInput(-1)) break;
  }
  handleSignals();
  const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - start);
  return static_cast<std::uint32_t>(1 + waited.count());
}

// The line editor draws the question's line itself, so that it knows what stands there; the
// program holds that text back until now.
void PosixTerminal::beginEditedLine() {
  writeOut(heldBack());  // everything before the question's line
  out_.clear();
  if (lineWritten_ > 0) {  // part of the line is out already: it is drawn again from its start
    out_.push_back('\r');
    flush();
  }
  editor_->begin(shownLine_);
  lineWritten_ = shownLine_.size();
  stopIfEditorOutputGone();
}

// The line editor writes through stdio, which keeps no word of why a write failed: a
// terminal that has gone (hung up) or a closed pipe shows in poll.
void PosixTerminal::stopIfEditorOutputGone() {
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return;
  std::clearerr(stdout);
  pollfd out{STDOUT_FILENO, POLLOUT, 0};
  if (::poll(&out, 1, 0) == 1 && (out.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
    outputGone_ = true;
    stopForOutputGone();
  }
}

std::optional<std::string> PosixTerminal::readEditedLine() {
  if (!editor_->reading()) beginEditedLine();
  for (bool finished = false; !finished;) {
    handleSignals();
    while (!waitForInput(-1)) handleSignals();
    finished = editor_->takeKeys();
    stopIfEditorOutputGone();
  }
  shownLine_.clear();
  lineWritten_ = 0;
  std::optional<std::string> line = editor_->finishedLine();
  if (line) return takenLine(*line);
  return line;
}

std::optional<std::string> PosixTerminal::readLine() {
  if (editor_) return readEditedLine();
  if (!holdsOutputForLinesHere_ || !lines_.ready()) flush();
  while (!lines_.ready()) readMore();
  std::optional<std::string> line = lines_.take();
  if (line && input_ == Input::Piped) {
    out_.append(*line);
    out_.append("\r\n");
  }
  return line;
}

bool PosixTerminal::inputWaiting() {
  return input_ == Input::Piped || lines_.ready() || waitForInput(0);
}

bool PosixTerminal::inputHungUp() const {
  pollfd in{STDIN_FILENO, POLLIN, 0};
  return ::poll(&in, 1, 0) == 1 && (in.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

int PosixTerminal::rows() const {
  winsize size{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0) return size.ws_row;
  return kDefaultRows;
}

}  // namespace zarn
