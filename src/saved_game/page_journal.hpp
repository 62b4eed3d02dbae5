// SPDX-License-Identifier: GPL-3.0-or-later
// The journal of a run in the page, handed to the program to be written as a saved game. The
// page keeps a run's journal its own way (web/page/journal.js) and hands it over flat: each
// number in four bytes, least significant first, each byte string as its length (such a
// number) and then its bytes, in this order:
//
//   the build, the digest at the question the run waits at, the screen (UTF-8), the number of
//   files, each file's name and bytes, the number of lines, then each line's key waits, its
//   bytes as the page took them, 1 when it was typed ahead (else 0), and its digest.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "terminal/journal.hpp"

namespace zarn {

// The journal the page's flat form stands for: each line as the program took it (takenLine),
// only the game's own files (kJournalFileNames) in name order, the screen's last rows that fit
// in kLargestScreen (none when it is empty). Nothing when the bytes are not of that form.
std::optional<Journal> journalOfPage(std::string_view flat);

// The screen whole when it fits in kLargestScreen bytes, else its end from the start of the
// first row that leaves no more than that (a row starts after CR LF): nothing when none does.
std::string keptScreen(std::string_view screen);

}  // namespace zarn
