// SPDX-License-Identifier: GPL-3.0-or-later
// The journal of a run as a document, the same at a terminal and in the page (a saved game):
// the build, the files the run began with, every line it took with the key waits its question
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

#include "commands/disk_save.hpp"
#include "commands/record_file.hpp"
#include "terminal/journal.hpp"

namespace zarn {

inline constexpr int kJournalVersion = 1;
inline constexpr std::size_t kLargestJournal = std::size_t{8} << 20;
inline constexpr std::size_t kLargestScreen = std::size_t{1} << 20;
inline constexpr std::size_t kMostJournalLines = 1'000'000;
inline constexpr std::size_t kLongestBuild = 200;
// Arrays and objects within one another; the document itself needs three.
inline constexpr std::size_t kDeepestNesting = 32;
// The files a run may begin with, in name order: the record and the position saved on disk.
inline constexpr std::array<std::string_view, 2> kJournalFileNames = {kRecordFileName,
                                                                      kDiskSaveFileName};
static_assert(kJournalFileNames[0] < kJournalFileNames[1]);

// The document's text: deterministic, plain ASCII, a text line for every journal line. A
// journal as readJournal gives it is read back the same, as long as its text is at most
// kLargestJournal bytes (each byte 0x80..0xFF of a line is written in six).
std::string journalText(const Journal& j);

// The journal a document holds; or nothing, with `whyNot` set to why not, as a clause to
// follow the file's name ("it is not a saved game (not JSON)", "line 12 is longer than 254
// characters"). The document is at most kLargestJournal bytes; one that begins with the UTF-8
// byte order mark (EF BB BF, as editors may save it) is read as the text after it.
std::optional<Journal> readJournal(std::string_view text, std::string& whyNot);

}  // namespace zarn
