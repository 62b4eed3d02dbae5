// SPDX-License-Identifier: GPL-3.0-or-later
#include "terminal/scripted_terminal.hpp"

namespace zarn {

ScriptedTerminal::ScriptedTerminal(std::string input, bool echo) : echo_(echo) {
  lines_.feed(input);
  lines_.endOfInput();
}

bool ScriptedTerminal::keyWaiting() {
  if (delay_ > 0) {
    --delay_;
    return false;
  }
  return true;
}

std::optional<std::string> ScriptedTerminal::readLine() {
  std::optional<std::string> line = lines_.take();
  if (line) {
    ++linesRead_;
    if (echo_) {
      output_.append(*line);
      output_.append("\r\n");
    }
  }
  return line;
}

}  // namespace zarn
