// SPDX-License-Identifier: GPL-3.0-or-later
// zarn --review FILE: the review of a saved game's games (the page's Save game, --save-game's
// file or a kept journal), written to standard output; nothing is played.
#pragma once

#include <ostream>
#include <string>

namespace zarn {

// Writes the review of the saved game in `file` to out and returns 0; or, when the file is
// missing or not a saved game whose replay holds, writes one sentence to err, nothing to
// out, and returns 1.
int reviewSavedGame(const std::string& file, std::ostream& out, std::ostream& err);

}  // namespace zarn
