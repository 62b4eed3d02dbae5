// SPDX-License-Identifier: GPL-3.0-or-later
// zarn --review FILE and zarn --export sgf|mat FILE: the review of a saved game's games (the
// page's Save game, --save-game's file or a kept journal), or their export for GNU
// Backgammon, written to standard output; nothing is played.
#pragma once

#include <ostream>
#include <string>

namespace zarn {

// Writes the review of the saved game in `file` to out and returns 0; or, when the file is
// missing or not a saved game whose replay holds, writes one sentence to err, nothing to
// out, and returns 1.
int reviewSavedGame(const std::string& file, std::ostream& out, std::ostream& err);

// The formats the games are exported in.
enum class ExportFormat { Sgf, Mat };

// Writes the saved game's games in the format to out and returns 0; or one sentence to err,
// nothing to out, and 1, when the file is missing or bad or the format cannot hold a game.
int exportSavedGame(const std::string& file, ExportFormat format, std::ostream& out,
                    std::ostream& err);

}  // namespace zarn
