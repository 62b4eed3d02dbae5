// SPDX-License-Identifier: GPL-3.0-or-later
// The review of a run's games as a JSON text, for a page to draw: for each game its heading and
// its steps (the line as the review prints it, the line without its pips, the pips as text and
// as numbers, the position after it as the board stores it, the cube, and a turn's side and
// dice), and the dice statistics of each game and of the whole run for each side, with what
// fair dice would give.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "dialogue/board_picture.hpp"
#include "review/game_log.hpp"

namespace zarn {

// {"games": [{"heading", "nameO", "nameX", "finished", "steps": [...], "dice": {"O", "X"}}],
//  "run": {"O", "X"}}. Every text is written a character a byte: bytes 0x80..0xFF and the
// control characters as \u00XX.
std::string reviewJson(std::span<const GameAccount> games);

// {"refused": why}: a review that could not be made.
std::string refusedReviewJson(std::string_view why);

// What a board picture shows, with a review step's keys for the position: {"board": 26
// values, "oOff", "xOff", "pipCounts": {"O", "X"}, "cube": {"value", "owner"}, "dice": [larger,
// smaller] or null, "side": the side to move, "turn": the picture's turn number, "nameO",
// "nameX"}.
std::string shownBoardJson(const ShownBoard& shown);

}  // namespace zarn
