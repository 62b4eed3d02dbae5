// SPDX-License-Identifier: GPL-3.0-or-later
// What the SGF and .mat exports of a game's account share: whether GNU Backgammon can hold
// the game at all, whether a turn was played within the usual rules of backgammon, and the
// turn's events in the order gnubg plays them.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "review/game_log.hpp"

namespace zarn {

// gnubg's player 0 is O, player 1 is X.
constexpr int gnubgPlayer(Side side) {
  return side == Side::O ? 0 : 1;
}

// Why gnubg cannot hold a game: a position without 15 men a side on the board and off, a cube
// that is not a power of two, points that are not whole; nothing when it can.
std::optional<std::string> whyGnubgCannotHold(const GameAccount& game, int gameNumber);

// The same for every game.
std::optional<std::string> whyGnubgCannotHold(std::span<const GameAccount> games);

// How a turn's play goes beyond the usual rules, which ZARN's single-die steps allow: fewer
// dice played than the roll allows, or the smaller die where only one can be played and the
// larger could. Nothing for a play within the usual rules.
std::optional<std::string> beyondUsualRules(const Position& before, const TurnPlayed& turn);

// "1 point", "2 points".
std::string pointsWord(long long points);

}  // namespace zarn
