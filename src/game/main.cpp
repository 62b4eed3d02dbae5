#include "console/posix_terminal.hpp"
#include "game/session.hpp"

int main() {
  zarn::PosixTerminal terminal;
  return zarn::runProgram(terminal);
}
