// SPDX-License-Identifier: GPL-3.0-or-later
// The review of a run's games as text: for each game a heading, a line for each turn (its
// number, the side, the roll and the move in the points the board picture shows, the pips
// after it), for each cube action and each edit of the position, and the result; then the
// dice statistics of each game and of the whole run.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "review/dice_stats.hpp"
#include "review/game_log.hpp"

namespace zarn {

// One step of a game's review: a line, and the position after it.
struct ReviewStep {
  std::string text;  // what happened: "  1  X  64: 1/7 7/11", "        O takes"
  Position after;
  std::string pips;        // "O 167  X 157"
  std::string positionId;  // GNU Backgammon's, the side to roll next on roll; or empty
  std::string line;        // as --review writes it: the text, the pips and the Position ID
};

// The steps of one game: its start first, then every turn, cube action, edit and the result.
std::vector<ReviewStep> reviewSteps(const GameAccount& game, int gameNumber);

// "O 167  X 157".
std::string pipsText(const Position& p);

// A turn's roll and move: "54: 8/4 6/1*"; a turn blocked from its start is the roll alone.
std::string moveText(const TurnPlayed& turn);

// The dice statistics of both sides, under a heading.
std::string diceStatsText(std::span<const GameAccount> games, const std::string& heading);

// The whole review, as --review writes it.
std::string reviewText(std::span<const GameAccount> games);

}  // namespace zarn
