// SPDX-License-Identifier: GPL-3.0-or-later
#ifdef __EMSCRIPTEN__

#include "game/session.hpp"
#include "terminal/browser_terminal.hpp"

// The web edition: no options; the page starts the program and shows its end.
int main() {
  zarn::BrowserTerminal terminal;
  return terminal.finish(zarn::runProgram(terminal));
}

#else

#include <iostream>

#include "game/command_line.hpp"
#include "game/kept_run.hpp"
#include "terminal/posix_terminal.hpp"

int main(int argc, char* argv[]) {
  zarn::RunOptions options;
  if (std::optional<int> status = zarn::readCommandLine(argc, argv, std::cout, std::cerr, options))
    return *status;
  zarn::PosixTerminal terminal;
  return zarn::playKept(terminal, options, std::cerr);
}

#endif
