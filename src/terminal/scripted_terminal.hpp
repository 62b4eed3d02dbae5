// SPDX-License-Identifier: GPL-3.0-or-later
// An in-memory terminal: the answers are given as the bytes a pipe would carry, and every
// byte written is kept. It behaves as the real terminal does on a pipe, echo included.
#pragma once

#include <string>

#include "terminal/terminal.hpp"

namespace zarn {

class ScriptedTerminal : public Terminal {
 public:
  explicit ScriptedTerminal(std::string input, bool echo = true);

  void write(std::string_view bytes) override { output_.append(bytes); }
  void flush() override {}
  std::uint32_t waitForFirstKey() override;
  std::optional<std::string> readLine() override;
  bool inputWaiting() override { return true; }  // every answer is there from the start

  const std::string& output() const { return output_; }
  void clearOutput() { output_.clear(); }
  std::size_t linesRead() const { return linesRead_; }
  // Makes the next question wait this many milliseconds for its first key, as a
  // player who takes time to type would.
  void delayNextAnswer(int millis) { delay_ = millis; }

 private:
  LineSplitter lines_;
  std::string output_;
  bool echo_;
  int delay_ = 0;
  std::size_t linesRead_ = 0;
};

}  // namespace zarn
