// SPDX-License-Identifier: GPL-3.0-or-later
#include "terminal/transcript.hpp"

namespace zarn {

TranscriptTerminal::~TranscriptTerminal() {
  if (carriageReturn_) text_.put('\r');
  text_.flush();
}

// A CR is held back until the next byte shows whether it begins a CR LF.
void TranscriptTerminal::copy(std::string_view bytes) {
  for (const char c : bytes) {
    if (carriageReturn_ && c != '\n') text_.put('\r');
    carriageReturn_ = c == '\r';
    if (!carriageReturn_) text_.put(c);
  }
}

void TranscriptTerminal::write(std::string_view bytes) {
  copy(bytes);
  inner_.write(bytes);
}

void TranscriptTerminal::flush() {
  text_.flush();
  inner_.flush();
}

std::uint32_t TranscriptTerminal::waitForFirstKey() {
  text_.flush();
  return inner_.waitForFirstKey();
}

std::optional<std::string> TranscriptTerminal::readLine() {
  std::optional<std::string> line = inner_.readLine();
  if (line) {
    copy(*line);
    copy("\n");
  }
  return line;
}

}  // namespace zarn
