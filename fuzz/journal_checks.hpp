// SPDX-License-Identifier: GPL-3.0-or-later
// What must hold of the journal reader on any bytes: a refusal says why in one short printable
// sentence, and an accepted journal is written as a text of bounded size that reads back the
// same journal. Shared by the fuzz target and the replay of its findings in the tests.
#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "saved_game/journal_format.hpp"

namespace zarn::fuzzing {

// A byte of a line or the screen takes one character of the document at least and six of the
// written text at most (\u007f); the text adds a line break to each entry of "lines", which
// takes seventeen characters of the document at least; the rest is written no longer.
inline constexpr std::size_t kTextGrowth = 6;
inline constexpr std::size_t kTextSlack = 64;
inline constexpr std::size_t kLongestRefusal = 120;

// Reads the document and checks what came of it; the fault found, or empty when none.
inline std::string journalFault(std::string_view document) {
  std::string why;
  const std::optional<Journal> journal = readJournal(document, why);
  if (!journal) {
    const auto printable = [](char c) { return c >= 0x20 && c <= 0x7E; };
    if (why.empty()) return "refused without a reason";
    if (why.size() > kLongestRefusal || !std::all_of(why.begin(), why.end(), printable))
      return "refused with a reason that is not one short printable sentence: " + why;
    return "";
  }
  if (!why.empty()) return "accepted, with a reason to refuse: " + why;
  const std::string text = journalText(*journal);
  if (text.size() > kTextGrowth * document.size() + kTextSlack) return "text without bound";
  std::string again;
  const std::optional<Journal> reread = readJournal(text, again);
  if (!reread) return "its text is refused: " + again;
  if (*reread != *journal) return "its text reads back another journal";
  if (journalText(*reread) != text) return "its text is not written the same again";
  return "";
}

}  // namespace zarn::fuzzing
