// SPDX-License-Identifier: GPL-3.0-or-later
// The journal of a run as a document, the same at a terminal and in the page (a saved game):
// the build, the files the run began with, every line it took with the key checks its question
// counted and the digest of the output up to it, and the digest at the question it waits at.
// Its writer, and its reader, which takes any bytes: whatever is not such a document is
// refused with one sentence saying why.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zarn {

inline constexpr int kJournalVersion = 1;
inline constexpr std::size_t kLargestJournal = std::size_t{8} << 20;
inline constexpr std::size_t kLargestScreen = std::size_t{1} << 20;
inline constexpr std::size_t kMostJournalLines = 1'000'000;
inline constexpr std::size_t kLongestBuild = 200;
// Arrays and objects within one another; the document itself needs three.
inline constexpr std::size_t kDeepestNesting = 32;
// The files a run may begin with, in name order: the record and the position kept on disk.
inline constexpr std::array<std::string_view, 2> kJournalFileNames = {"DORIVORC.DAT",
                                                                      "DORIVOSV.DAT"};

inline constexpr std::uint32_t kDigestStart = 2166136261u;
// FNV-1a, 32 bits, going on from `from`.
std::uint32_t digestOf(std::uint32_t from, std::string_view bytes) noexcept;

// Whether the line's echo is part of the program's output (typed ahead of its question) or
// the player's terminal showed it as it was typed.
enum class LineShown { Typed, Ahead };

struct JournalLine {
  std::uint32_t checks = 1;  // the key checks its question counted, 1 up
  std::string line;          // at most kMaxLineLength bytes, no line end
  LineShown shown = LineShown::Typed;
  std::uint32_t digest = 0;  // of the output up to its question
  friend bool operator==(const JournalLine&, const JournalLine&) = default;
};

struct Journal {
  std::string build;  // 1..kLongestBuild printable ASCII characters
  // (name, bytes): names from kJournalFileNames only, each at most once, in name order.
  std::vector<std::pair<std::string, std::string>> files;
  std::vector<JournalLine> lines;
  std::uint32_t digest = kDigestStart;  // at the question the run waits at
  std::optional<std::string> screen;    // what the page showed before the run; at most 1 MiB
  friend bool operator==(const Journal&, const Journal&) = default;
};

// The document's text: deterministic, plain ASCII, a text line for every journal line. A
// journal as readJournal gives it is read back the same, as long as its text is at most
// kLargestJournal bytes (each byte 0x80..0xFF of a line is written in six).
std::string journalText(const Journal& j);

// The journal a document holds; or nothing, with `whyNot` set to why not, as a clause to
// follow the file's name ("it is not a saved game (not JSON)", "line 12 is longer than 254
// characters").
std::optional<Journal> readJournal(std::string_view text, std::string& whyNot);

}  // namespace zarn
