// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/export_common.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "review/position_id.hpp"

namespace zarn {
namespace {

constexpr int kMenASide = 15;
constexpr double kLargestCube = 4096;  // gnubg's largest cube, 2 to the 12th

char sideLetter(Side side) {
  return side == Side::X ? 'X' : 'O';
}

int menOf(const Position& p, Side side) {
  int men = side == Side::X ? p.xOff : p.oOff;
  for (const int count : p.board)
    if (count * signOf(side) > 0) men += count * signOf(side);
  return men;
}

std::optional<std::string> whyNotHeld(const Position& p) {
  for (const Side side : {Side::O, Side::X}) {
    const int men = menOf(p, side);
    if (men != kMenASide)
      return std::string("a position in it has ") + std::to_string(men) + " of " +
             sideLetter(side) + "'s men, and GNU Backgammon needs 15 a side on the board and off";
  }
  if (p.board[0] < 0 || p.board[25] > 0)
    return std::string("a position in it has men on the other side's bar");
  return std::nullopt;
}

bool powerOfTwoCube(double value) {
  if (value < 1 || value > kLargestCube || std::floor(value) != value) return false;
  const auto whole = static_cast<long long>(value);
  return (whole & (whole - 1)) == 0;
}

std::optional<std::string> whyNotHeld(const GameEvent& event) {
  if (const auto* edit = std::get_if<PositionEdited>(&event)) {
    if (auto why = whyNotHeld(edit->after)) return why;
    if (!powerOfTwoCube(edit->cube.value))
      return "its cube stands at a value that is no power of two";
  }
  if (const auto* cube = std::get_if<CubeActed>(&event); cube && !powerOfTwoCube(cube->value))
    return "its cube reaches a value that is no power of two";
  return std::nullopt;
}

// A side's men in its own numbering (1..24, its bar 25) and the other side's on the same
// points, for trying the single-die moves of a turn.
struct OwnView {
  std::array<int, 26> mine{};
  std::array<int, 25> theirs{};
  int off = 0;
};

OwnView viewOf(const Position& p, Side side) {
  OwnView v;
  for (int q = 1; q <= 25; ++q) v.mine[static_cast<std::size_t>(q)] = menOnOwnPoint(p, side, q);
  for (int q = 1; q <= 24; ++q)
    v.theirs[static_cast<std::size_t>(q)] =
        std::max(0, -p.board[static_cast<std::size_t>(truePoint(side, q))] * signOf(side));
  v.off = side == Side::X ? p.xOff : p.oOff;
  return v;
}

int men(const OwnView& v, int from, int to) {
  int n = 0;
  for (int q = from; q <= to; ++q) n += v.mine[static_cast<std::size_t>(q)];
  return n;
}

// The single-die move from `from` with die `die` under the rules of backgammon: entering
// first, no landing on two or more of the other side's men, bearing off only with all men
// home, with a larger die only from the rearmost point.
bool legal(const OwnView& v, int from, int die) {
  if (from < 1 || from > 25 || v.mine[static_cast<std::size_t>(from)] == 0) return false;
  if (from != 25 && v.mine[25] > 0) return false;
  const int to = from - die;
  if (to >= 1) return v.theirs[static_cast<std::size_t>(to)] < 2;
  if (men(v, 7, 25) > 0) return false;
  return to == 0 || men(v, from + 1, 6) == 0;
}

OwnView played(OwnView v, int from, int die) {
  const int to = std::max(0, from - die);
  --v.mine[static_cast<std::size_t>(from)];
  if (to == 0) {
    ++v.off;
  } else {
    v.theirs[static_cast<std::size_t>(to)] = 0;  // a man hit goes to the other side's bar
    ++v.mine[static_cast<std::size_t>(to)];
  }
  return v;
}

std::vector<int> without(std::vector<int> dice, int die) {
  dice.erase(std::find(dice.begin(), dice.end(), die));
  return dice;
}

// The most dice the roll allows to be played from here; bearing off the last man uses them all.
int usableDice(const OwnView& v, const std::vector<int>& dice) {
  if (v.off == kMenASide) return static_cast<int>(dice.size());
  int best = 0;
  for (std::size_t i = 0; i < dice.size(); ++i) {
    if (i > 0 && dice[i] == dice[i - 1]) continue;
    for (int from = 25; from >= 1; --from) {
      if (!legal(v, from, dice[i])) continue;
      best = std::max(best, 1 + usableDice(played(v, from, dice[i]), without(dice, dice[i])));
      if (best == static_cast<int>(dice.size())) return best;
    }
  }
  return best;
}

// The dice the turn's moves used (the game's end counting as using the rest), if the moves
// are single-die moves of the roll.
std::optional<int> diceUsed(const OwnView& v, const std::vector<int>& dice,
                            std::span<const PlayedMove> moves, Side side) {
  if (moves.empty()) return v.off == kMenASide ? static_cast<int>(dice.size()) : 0;
  const int from = truePoint(side, moves.front().from);
  const int to = truePoint(side, moves.front().to);
  for (std::size_t i = 0; i < dice.size(); ++i) {
    if (i > 0 && dice[i] == dice[i - 1]) continue;
    const int die = dice[i];
    if (from - die != to && !(to == 0 && from - die < 0)) continue;
    if (!legal(v, from, die)) continue;
    if (auto rest = diceUsed(played(v, from, die), without(dice, die), moves.subspan(1), side))
      return 1 + *rest;
  }
  return std::nullopt;
}

bool anyMoveWith(const OwnView& v, int die) {
  for (int from = 25; from >= 1; --from)
    if (legal(v, from, die)) return true;
  return false;
}

}  // namespace

std::optional<std::string> whyGnubgCannotHold(const GameAccount& game, int gameNumber) {
  std::optional<std::string> why = whyNotHeld(game.start);
  for (const GameEvent& event : game.events)
    if (!why) why = whyNotHeld(event);
  if (!why && game.result && std::floor(game.result->points) != game.result->points)
    why = "its points are not a whole number";
  if (!why) return std::nullopt;
  return "Game " + std::to_string(gameNumber) + " cannot be exported: " + *why + ".";
}

std::optional<std::string> whyGnubgCannotHold(std::span<const GameAccount> games) {
  for (std::size_t i = 0; i < games.size(); ++i)
    if (auto why = whyGnubgCannotHold(games[i], static_cast<int>(i) + 1)) return why;
  return std::nullopt;
}

std::optional<std::string> beyondUsualRules(const Position& before, const TurnPlayed& turn) {
  std::vector<int> dice = {turn.die1, turn.die2};
  if (turn.die1 == turn.die2) dice.assign(4, turn.die1);
  std::sort(dice.rbegin(), dice.rend());
  const OwnView v = viewOf(before, turn.side);
  const std::optional<int> used = diceUsed(v, dice, turn.moves, turn.side);
  if (!used) return "ZARN's rules allowed this play: its moves are not those of the roll";
  const int usable = usableDice(v, dice);
  if (*used < usable)
    return "ZARN's rules allowed this play: it plays " + std::to_string(*used) +
           " of the dice where " + std::to_string(usable) + " could be played";
  if (usable == 1 && dice.size() == 2 && dice[0] != dice[1] && turn.moves.size() == 1 &&
      anyMoveWith(v, dice[0]) && !diceUsed(v, {dice[0]}, turn.moves, turn.side))
    return "ZARN's rules allowed this play: it plays the smaller die where only one could be "
           "played "
           "and the larger could";
  return std::nullopt;
}

std::string pointsWord(long long points) {
  return std::to_string(points) + (points == 1 ? " point" : " points");
}

}  // namespace zarn
