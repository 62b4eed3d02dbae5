// SPDX-License-Identifier: GPL-3.0-or-later
// The console's one narrow door to the outside: write bytes, tell whether a key is waiting,
// read one line. The real terminal and the in-memory one both stand behind it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zarn {

// Thrown to end the whole program from deep in the dialogue: end of input, a fatal report,
// a signal at a question, or standard output gone. main() closes the record and exits.
struct ProgramStop {
  int status;
};

// The longest line a question takes; further characters of that line are dropped.
inline constexpr std::size_t kMaxLineLength = 254;

class Terminal {
 public:
  virtual ~Terminal() = default;
  // Appends bytes to the output; they may be held in a buffer until the next read or flush.
  virtual void write(std::string_view bytes) = 0;
  virtual void flush() = 0;
  // Waits until the first key of the answer is there (or input has ended) and returns the
  // key waits it counts: one when the key is there already, plus one for every whole
  // millisecond waited for it. The dice are seeded from these counts.
  virtual std::uint32_t waitForFirstKey() = 0;
  // The next line without its line end, at most kMaxLineLength characters; nothing at the
  // end of input. Echoes the line when the input is not shown by a terminal of its own.
  virtual std::optional<std::string> readLine() = 0;
  // Whether the first key of the next answer (or the end of input) is there already, so
  // that waitForFirstKey would not wait.
  virtual bool inputWaiting() { return false; }
  // A spoken description of what was just shown, for a screen reader; it is no part of the
  // output. Only a terminal that reads descriptions is given them.
  virtual bool readsDescriptions() const { return false; }
  virtual void describe(std::string_view /*spoken*/) {}
};

// The line a question takes from what was typed before the line end: a CR right before the
// end is dropped, and characters past kMaxLineLength.
std::string takenLine(std::string_view typed);

// Cuts a byte stream into input lines: LF ends a line, a CR right before it is dropped,
// characters past kMaxLineLength are dropped, and a last line without LF still counts.
class LineSplitter {
 public:
  void feed(std::string_view bytes) { pending_.append(bytes); }
  void endOfInput() { ended_ = true; }
  bool ended() const { return ended_; }
  // True when a whole line, or the end of input, is ready.
  bool ready() const;
  // The next line, or nothing when input has ended and no characters remain.
  std::optional<std::string> take();

 private:
  std::string pending_;
  std::size_t start_ = 0;
  bool ended_ = false;
};

}  // namespace zarn
