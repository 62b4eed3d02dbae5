// SPDX-License-Identifier: GPL-3.0-or-later
#include "terminal/scripted_terminal.hpp"

namespace zarn {

// Feeds the whole input and ends it at once, so a last answer without LF still counts.
ScriptedTerminal::ScriptedTerminal(std::string input, bool echo) : echo_(echo) {
  lines_.feed(input);
  lines_.endOfInput();
}

// The delay serves one question: after delayNextAnswer(250) this returns 251, then 1.
std::uint32_t ScriptedTerminal::waitForFirstKey() {
  const auto keyWaits = static_cast<std::uint32_t>(1 + delay_);
  delay_ = 0;
  return keyWaits;
}

// At the end of input nothing is counted or echoed.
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
