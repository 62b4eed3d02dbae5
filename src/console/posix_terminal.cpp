#include "console/posix_terminal.hpp"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace zarn {
namespace {

volatile std::sig_atomic_t caughtSignal = 0;

extern "C" void noteSignal(int sig) {
  caughtSignal = sig;
}

void installSignalHandlers() {
  struct sigaction act {};
  act.sa_handler = noteSignal;
  sigemptyset(&act.sa_mask);
  act.sa_flags = 0;  // no SA_RESTART: a waiting read returns so the stop can be made
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaction(sig, &act, nullptr);
  std::signal(SIGPIPE, SIG_IGN);
}

constexpr std::size_t kOutputBufferLimit = 8192;
constexpr int kKeyCheckMillis = 1;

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
      continue;
    } else {
      outputGone_ = true;
    }
  }
  out_.clear();
  if (outputGone_) throw ProgramStop{0};
}

void PosixTerminal::stopIfSignalled() {
  if (caughtSignal == 0) return;
  const int sig = caughtSignal;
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
    ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
    if (n > 0) {
      lines_.feed(std::string_view(buf, static_cast<std::size_t>(n)));
      return;
    }
    if (n < 0 && errno == EINTR) continue;
    lines_.endOfInput();
    return;
  }
}

bool PosixTerminal::keyWaiting() {
  flush();
  stopIfSignalled();
  if (!interactive_ || lines_.ready()) return true;
  pollfd pfd{STDIN_FILENO, POLLIN, 0};
  int r = ::poll(&pfd, 1, kKeyCheckMillis);
  stopIfSignalled();
  return r > 0;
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
