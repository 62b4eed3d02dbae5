// SPDX-License-Identifier: GPL-3.0-or-later
#include "terminal/journal.hpp"

#include <utility>

namespace zarn {

std::uint32_t digestOf(std::uint32_t from, std::string_view bytes) noexcept {
  constexpr std::uint32_t kPrime = 16777619u;
  for (const char c : bytes) from = (from ^ static_cast<unsigned char>(c)) * kPrime;
  return from;
}

namespace {

// The replay's output is retained back to at least this many bytes: more than any screen's rows.
constexpr std::size_t kShownRetained = std::size_t{1} << 16;

}  // namespace

JournalTerminal::JournalTerminal(Terminal& inner, Journal journal, Hooks hooks)
    : inner_(inner),
      journal_(std::move(journal)),
      rows_(0),
      hooks_(std::move(hooks)),
      replaying_(false) {
  journal_.lines.clear();
  journal_.digest = kDigestStart;
}

JournalTerminal::JournalTerminal(Terminal& inner, Journal journal, int rows, Hooks hooks)
    : inner_(inner),
      journal_(std::move(journal)),
      rows_(rows),
      hooks_(std::move(hooks)),
      replaying_(true) {}

void JournalTerminal::write(std::string_view bytes) {
  digest_ = digestOf(digest_, bytes);
  if (replaying_) {
    keepShown(bytes);
  } else {
    inner_.write(bytes);
  }
}

void JournalTerminal::flush() {
  if (!replaying_) inner_.flush();
}

void JournalTerminal::keepShown(std::string_view bytes) {
  shown_.append(bytes);
  if (shown_.size() < 2 * kShownRetained) return;
  // Dropped up to a line's start, so that what is retained begins a row.
  const std::size_t cut = shown_.find("\r\n", shown_.size() - kShownRetained);
  if (cut != std::string::npos) shown_.erase(0, cut + 2);
}

// The last row is the one being written (the question); each row before it ends in CR LF.
std::string JournalTerminal::lastRows() const {
  std::size_t start = shown_.size();
  std::size_t searchFrom = shown_.size();
  for (int row = 0; row < rows_; ++row) {
    const std::size_t end =
        searchFrom == 0 ? std::string::npos : shown_.rfind("\r\n", searchFrom - 1);
    if (end == std::string::npos) return shown_;
    start = end + 2;
    searchFrom = end;
  }
  return shown_.substr(start);
}

void JournalTerminal::stopDiffering() {
  differed_ = true;
  throw ProgramStop{0};
}

void JournalTerminal::goLive() {
  if (digest_ != journal_.digest) stopDiffering();
  replaying_ = false;
  if (hooks_.live) hooks_.live();
  inner_.write(lastRows());
  shown_.clear();
  shown_.shrink_to_fit();
}

std::uint32_t JournalTerminal::replayedChecks() {
  const JournalLine& line = journal_.lines[next_];
  if (digest_ != line.digest) stopDiffering();
  return line.keyWaits;
}

std::string JournalTerminal::replayedLine() {
  const JournalLine& line = journal_.lines[next_++];
  if (line.shown == LineShown::Ahead) {
    write(line.line);  // the program's echo, part of its output
    write("\r\n");
  } else {
    keepShown(line.line);  // shown by the player's terminal as it was typed
    keepShown("\r\n");
  }
  return line.line;
}

std::uint32_t JournalTerminal::waitForFirstKey() {
  if (replaying_ && next_ < journal_.lines.size()) return replayedChecks();
  if (replaying_) goLive();
  askedDigest_ = digest_;
  journal_.digest = digest_;
  if (unwritten_ && !inner_.inputWaiting()) {
    if (hooks_.checkpoint) hooks_.checkpoint(journal_);
    unwritten_ = false;
  }
  keyWaits_ = inner_.waitForFirstKey();
  return keyWaits_;
}

std::optional<std::string> JournalTerminal::readLine() {
  if (replaying_) return replayedLine();
  std::optional<std::string> line = inner_.readLine();
  if (line) {
    journal_.lines.push_back(JournalLine{keyWaits_, *line, LineShown::Typed, askedDigest_});
    unwritten_ = true;
  }
  return line;
}

bool JournalTerminal::inputWaiting() {
  return replaying_ || inner_.inputWaiting();
}

bool JournalTerminal::readsDescriptions() const {
  return inner_.readsDescriptions();
}

void JournalTerminal::describe(std::string_view spoken) {
  if (!replaying_) inner_.describe(spoken);
}

}  // namespace zarn
