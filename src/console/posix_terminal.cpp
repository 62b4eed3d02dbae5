#include "console/posix_terminal.hpp"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace zarn {
namespace {

volatile std::sig_atomic_t caughtSignal = 0;
int signalPipe[2] = {-1, -1};  // the handler's wake-up for a wait in poll

extern "C" void noteSignal(int sig) {
  caughtSignal = sig;
  const int saved = errno;
  const char byte = 0;
  [[maybe_unused]] ssize_t n = ::write(signalPipe[1], &byte, 1);
  errno = saved;
}

void installSignalHandlers() {
  if (signalPipe[0] < 0 && ::pipe(signalPipe) == 0) {
    for (int fd : signalPipe) {
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
      ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
  }
  struct sigaction act {};
  act.sa_handler = noteSignal;
  sigemptyset(&act.sa_mask);
  act.sa_flags = 0;  // no SA_RESTART: a blocked write returns so that the stop can be made
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaction(sig, &act, nullptr);
  std::signal(SIGPIPE, SIG_IGN);
}

constexpr std::size_t kOutputBufferLimit = 8192;
constexpr int kKeyCheckMillis = 1;

// Waits up to the given time (-1: without end) for input or a signal; true when input
// (or its end) is there.
bool waitForInput(int millis) {
  pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {signalPipe[0], POLLIN, 0}};
  const int r = ::poll(fds, signalPipe[0] >= 0 ? 2 : 1, millis);
  return r > 0 && fds[0].revents != 0;
}

}  // namespace

PosixTerminal::PosixTerminal() : interactive_(isatty(STDIN_FILENO) == 1) {
  installSignalHandlers();
}

PosixTerminal::~PosixTerminal() {
  try {
    flush();
  } catch (const ProgramStop&) {
  }
}

void PosixTerminal::write(std::string_view bytes) {
  out_.append(bytes);
  if (out_.size() >= kOutputBufferLimit) flush();
}

void PosixTerminal::flush() {
  std::size_t done = 0;
  while (done < out_.size() && !outputGone_) {
    ssize_t n = ::write(STDOUT_FILENO, out_.data() + done, out_.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      if (caughtSignal != 0) break;
    } else {
      outputGone_ = true;
    }
  }
  out_.erase(0, done);
  if (outputGone_) {
    out_.clear();
    throw ProgramStop{0};
  }
  stopIfSignalled();
}

void PosixTerminal::stopIfSignalled() {
  if (caughtSignal == 0) return;
  const int sig = caughtSignal;
  caughtSignal = 0;
  // The interrupted line is ended, as a terminal shows it; what cannot be written is let go.
  out_.append("\r\n");
  try {
    flush();
  } catch (const ProgramStop&) {
  }
  throw ProgramStop{128 + sig};
}

void PosixTerminal::readMore() {
  char buf[4096];
  for (;;) {
    stopIfSignalled();
    if (!waitForInput(-1)) continue;
    stopIfSignalled();
    ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
    if (n > 0) {
      lines_.feed(std::string_view(buf, static_cast<std::size_t>(n)));
      return;
    }
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    lines_.endOfInput();
    return;
  }
}

bool PosixTerminal::keyWaiting() {
  flush();
  if (!interactive_ || lines_.ready()) return true;
  const bool ready = waitForInput(kKeyCheckMillis);
  stopIfSignalled();
  return ready;
}

std::optional<std::string> PosixTerminal::readLine() {
  flush();
  while (!lines_.ready()) readMore();
  std::optional<std::string> line = lines_.take();
  if (line && !interactive_) {
    out_.append(*line);
    out_.append("\r\n");
  }
  return line;
}

}  // namespace zarn
