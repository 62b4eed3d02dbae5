// SPDX-License-Identifier: GPL-3.0-or-later
// A terminal around another that keeps the run as its journal: every line taken, with the key
// checks its question counted and the digest of the output up to that question. Given the
// journal of an earlier run, it first replays it unseen (each question answered from the
// journal, every digest checked) and goes on live at the question where the journal ends,
// showing the last rows the replay wrote.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "terminal/journal_format.hpp"
#include "terminal/terminal.hpp"

namespace zarn {

class JournalTerminal final : public Terminal {
 public:
  struct Hooks {
    // The journal as it stands, to be kept: called before the program waits for a key that is
    // not there yet, when lines were taken since it was last kept.
    std::function<void(const Journal&)> keep;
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
  void recordPending(std::string_view bytes, bool open) override {
    inner_.recordPending(bytes, open);
  }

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
  std::uint32_t checks_ = 1;       // the checks of the question being answered live
  std::uint32_t askedDigest_ = 0;  // the digest when that question waited
  bool unkept_ = false;            // lines taken since the journal was last kept
  std::string shown_;              // the replay's output, its older part dropped
};

}  // namespace zarn
