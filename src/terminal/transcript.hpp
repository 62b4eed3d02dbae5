// SPDX-License-Identifier: GPL-3.0-or-later
// A terminal around another that writes the session's text as it goes: everything written,
// with LF for each CR LF, and after each question the line taken, as it stood on the screen
// (a line typed at a terminal, or echoed on a pipe). The text is flushed at every question.
#pragma once

#include <ostream>

#include "terminal/terminal.hpp"

namespace zarn {

class TranscriptTerminal final : public Terminal {
 public:
  TranscriptTerminal(Terminal& inner, std::ostream& text) : inner_(inner), text_(text) {}
  ~TranscriptTerminal() override;

  void write(std::string_view bytes) override;
  void flush() override;
  std::uint32_t waitForFirstKey() override;
  std::optional<std::string> readLine() override;
  bool inputWaiting() override { return inner_.inputWaiting(); }
  bool readsDescriptions() const override { return inner_.readsDescriptions(); }
  void describe(std::string_view spoken) override { inner_.describe(spoken); }

 private:
  void copy(std::string_view bytes);

  Terminal& inner_;
  std::ostream& text_;
  bool carriageReturn_ = false;  // the last byte copied was a CR, not yet written
};

}  // namespace zarn
