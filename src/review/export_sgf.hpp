// SPDX-License-Identifier: GPL-3.0-or-later
// The games of a run in GNU Backgammon's SGF (GM[6]): one game tree a game of a money session,
// O as White (gnubg's player 0) and X as Black, every turn's dice and moves, the cube's
// actions, each edit of the position as a set-up node and the result.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "review/game_log.hpp"

namespace zarn {

// The SGF text of the games, or nothing with one sentence in whyNot when gnubg cannot hold a
// position or the cube of one of them.
std::optional<std::string> sgfOf(std::span<const GameAccount> games, std::string& whyNot);

}  // namespace zarn
