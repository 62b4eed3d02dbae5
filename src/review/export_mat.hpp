// SPDX-License-Identifier: GPL-3.0-or-later
// The games of a run as the Jellyfish .mat match text that GNU Backgammon imports: a money
// session (" 0 point match"), one " Game N" a game, O in the left column (gnubg's player 0)
// and X in the right, each side's moves in its own numbering.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "review/game_log.hpp"

namespace zarn {

// The .mat text of the games, or nothing with one sentence in whyNot: a .mat file holds no
// edit of the position nor a game begun from another position, no name with ':' or longer
// than gnubg reads, and nothing gnubg cannot hold.
std::optional<std::string> matOf(std::span<const GameAccount> games, std::string& whyNot);

}  // namespace zarn
