// SPDX-License-Identifier: GPL-3.0-or-later
// A terminal around another that keeps the run as its journal: every line taken, with the key
// waits its question counted and the digest of the output up to that question. Given the
// journal of an earlier run, it first replays it unseen (each question answered from the
// journal, every digest checked) and goes on live at the question where the journal ends,
// showing the last rows the replay wrote.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "terminal/terminal.hpp"

namespace zarn {

inline constexpr std::uint32_t kDigestStart = 2166136261u;
// FNV-1a, 32 bits, going on from `from`.
std::uint32_t digestOf(std::uint32_t from, std::string_view bytes) noexcept;

// Whether the line's echo is part of the program's output (typed ahead of its question) or
// the player's terminal showed it as it was typed.
enum class LineShown { Typed, Ahead };

struct JournalLine {
  std::uint32_t keyWaits = 1;  // the key waits its question counted, 1 up
  std::string line;            // at most kMaxLineLength bytes, no line end
  LineShown shown = LineShown::Typed;
  std::uint32_t digest = 0;  // of the output up to its question
  friend bool operator==(const JournalLine&, const JournalLine&) = default;
};

struct Journal {
  std::string build;  // the build that made it: printable ASCII characters
  // (name, bytes): the game's files the run began with, each at most once, in name order.
  std::vector<std::pair<std::string, std::string>> files;
  std::vector<JournalLine> lines;
  std::uint32_t digest = kDigestStart;  // at the question the run waits at
  std::optional<std::string> screen;    // what the page showed before the run; at most 1 MiB
  friend bool operator==(const Journal&, const Journal&) = default;
};

class JournalTerminal final : public Terminal {
 public:
  struct Hooks {
    // The journal as it stands, to be written out: called before the program waits for a key
    // that is not there yet, when lines were taken since it was last checkpointed.
    std::function<void(const Journal&)> checkpoint;
    // The replay has reached the question the run waits at, its digest checked; called once,
    // before the last rows are shown.
    std::function<void()> live;
  };

  // A new run's journal, the journal given holding its starting files.
  JournalTerminal(Terminal& inner, Journal journal, Hooks hooks);
  // A run resumed: every line of the journal is replayed first; `rows` is how many of the
  // replay's last rows are shown when the run goes live.
  JournalTerminal(Terminal& inner, Journal journal, int rows, Hooks hooks);

  void write(std::string_view bytes) override;
  void flush() override;
  std::uint32_t waitForFirstKey() override;
  std::optional<std::string> readLine() override;
  bool inputWaiting() override;
  bool readsDescriptions() const override;
  void describe(std::string_view spoken) override;

  bool replaying() const { return replaying_; }
  // The replay wrote otherwise than the journal says: the run was stopped there.
  bool replayDiffered() const { return differed_; }
  const Journal& journal() const { return journal_; }
  // The rows the replay wrote, as they would stand on a screen of `rows` rows.
  std::string lastRows() const;

 private:
  std::uint32_t replayedChecks();
  std::string replayedLine();
  [[noreturn]] void stopDiffering();
  void goLive();
  void keepShown(std::string_view bytes);

  Terminal& inner_;
  Journal journal_;
  int rows_;
  Hooks hooks_;
  bool replaying_;
  bool differed_ = false;
  std::size_t next_ = 0;  // the next line to replay
  std::uint32_t digest_ = kDigestStart;
  std::uint32_t keyWaits_ = 1;     // the key waits of the question being answered live
  std::uint32_t askedDigest_ = 0;  // the digest when that question waited
  bool unwritten_ = false;         // lines taken since the last checkpoint
  std::string shown_;              // the replay's output, its older part dropped
};

}  // namespace zarn
