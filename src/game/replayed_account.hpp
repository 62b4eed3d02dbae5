// SPDX-License-Identifier: GPL-3.0-or-later
// The account of a saved game's games, finished or not, made by replaying its journal: every
// question answered from the journal as the run answered it, every digest of the output
// checked, nothing shown. The replay is exact: its games are the games played.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "review/game_log.hpp"
#include "terminal/journal.hpp"

namespace zarn {

// Replays the journal with its starting files written to `folder` (an empty folder of the
// caller's, which the replay's own files are left in). Nothing, with the reason in whyNot,
// when the starting files cannot be written or the replay writes otherwise than the journal.
std::optional<std::vector<GameAccount>> replayedAccount(const Journal& journal,
                                                        const std::string& folder,
                                                        std::string& whyNot);

// The same for a saved game's document: read (saved_game/journal_format.hpp), then replayed.
// Nothing, with the reader's sentence or the replay's in whyNot, when the reader refuses the
// document or the replay cannot be made as above.
std::optional<std::vector<GameAccount>> replayedAccount(std::string_view document,
                                                        const std::string& folder,
                                                        std::string& whyNot);

}  // namespace zarn
