// SPDX-License-Identifier: GPL-3.0-or-later
// The web edition's terminal: the bytes go to the page, which shows them in xterm.js, and the
// lines come from the page's line editor. Waiting gives the browser its turn (Asyncify) until
// the first key of the answer comes. A line typed ahead of its
// question is echoed here, as on a pipe; a line typed at its question the page has shown.
#pragma once

#include <string>

#include "commands/record_file.hpp"
#include "terminal/terminal.hpp"

namespace zarn {

class BrowserTerminal : public Terminal {
 public:
  ~BrowserTerminal() override;

  void write(std::string_view bytes) override { out_.append(bytes); }
  void flush() override;
  std::uint32_t waitForFirstKey() override;
  std::optional<std::string> readLine() override;
  // Goes to the page after the output before it, which its screen reader mode speaks then.
  bool readsDescriptions() const override { return true; }
  void describe(std::string_view spoken) override;

  // Tells the page that the run is over (it keeps the files and says so); returns the status.
  int finish(int status);

 private:
  void beginQuestion();

  std::string out_;
  bool asking_ = false;  // the current question has made its first key check
};

// Tells the page the record's pending block, which it keeps for the download of the record so
// far.
class PageRecordObserver : public RecordObserver {
 public:
  void pendingChanged(std::string_view bytes, bool open) override;
};

}  // namespace zarn
