// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/snapshot.hpp"

#include <cmath>
#include <initializer_list>

#include "rules/vocabulary.hpp"
#include "text/fields.hpp"

namespace zarn {
namespace {

// Where each part of the state stands among the numbers.
enum Slot : std::size_t {
  // Both the count of board indexes and, as kOpponent, the first slot after them; the slots below
  // count on from 26 to 36.
  kBoardEnd = 26,
  kOpponent = 26,
  kMenOutsideHome,
  kSideToMove,
  kCubeOwner,
  kLevel,
  kAutoPlay,
  kDiceMode,
  kCubeValue,
  kOOff,
  kXOff,
  kTurnNumber,
};
// A slot added or removed without changing kSnapshotSize stops the build here.
static_assert(kTurnNumber + 1 == kSnapshotSize);

constexpr double kMaxMenOnIndex = 999;

template <typename Mode>
double numberOf(Mode m) {
  return static_cast<double>(static_cast<int>(m));
}

// The value must have passed isSound: converting a NaN or a number beyond int's range to int is
// undefined.
template <typename Mode>
Mode modeOf(double v) {
  return static_cast<Mode>(static_cast<int>(v));
}

// Exact comparison is enough for these small whole numbers, and a NaN equals none of them, so it
// is refused.
bool isOneOf(double v, std::initializer_list<double> allowed) {
  for (double a : allowed)
    if (v == a) return true;
  return false;
}

bool inWholeRange(double v, double lo, double hi) {
  return isWhole(v) && v >= lo && v <= hi;
}

}  // namespace

Snapshot snapshotOf(const GameState& g) {
  Snapshot s{};
  for (std::size_t p = 0; p < kBoardEnd; ++p) s[p] = g.position.board[p];
  s[kOpponent] = numberOf(g.players.opponent);
  s[kMenOutsideHome] = g.turn.menOutsideHome ? 1 : 0;
  s[kSideToMove] = numberOf(g.turn.sideToMove);
  s[kCubeOwner] = numberOf(g.cube.owner);
  s[kLevel] = numberOf(g.modes.level);
  s[kAutoPlay] = numberOf(g.modes.autoPlay);
  s[kDiceMode] = numberOf(g.modes.dice);
  s[kCubeValue] = g.cube.value;
  s[kOOff] = g.position.oOff;
  s[kXOff] = g.position.xOff;
  s[kTurnNumber] = g.turn.number;
  return s;
}

bool isSound(const Snapshot& s) {
  for (std::size_t p = 0; p < kBoardEnd; ++p)
    if (!inWholeRange(s[p], -kMaxMenOnIndex, kMaxMenOnIndex)) return false;
  if (s[kXBar] < 0 || s[kOBar] > 0) return false;  // each bar holds its own side's men only
  // The cube's value and the turn number have no upper limit, since restoreSnapshot copies them
  // without a cast to int. Doubling the turn number admits halves: 7.5 gives 15 and passes, 7.25
  // gives 14.5 and fails.
  return isOneOf(s[kOpponent], {0, 1}) && isOneOf(s[kMenOutsideHome], {0, 1}) &&
         isOneOf(s[kSideToMove], {-1, 1}) && isOneOf(s[kCubeOwner], {-1, 0, 1}) &&
         isOneOf(s[kLevel], {0, 1, 2}) && isOneOf(s[kAutoPlay], {-1, 1}) &&
         isOneOf(s[kDiceMode], {-1, 1}) && std::isfinite(s[kCubeValue]) && isWhole(s[kCubeValue]) &&
         s[kCubeValue] >= 1 && inWholeRange(s[kOOff], 0, kAllMen) &&
         inWholeRange(s[kXOff], 0, kAllMen) && std::isfinite(s[kTurnNumber]) &&
         s[kTurnNumber] >= 0 && isWhole(2 * s[kTurnNumber]);
}

// Only the parts that have a slot are overwritten; the rest of g, such as the turn's dice and move
// list, stays as it was. The casts to int lose nothing, because isSound admits only whole numbers
// in those slots. A new slot has to be added here, in snapshotOf and in isSound alike.
void restoreSnapshot(GameState& g, const Snapshot& s) {
  for (std::size_t p = 0; p < kBoardEnd; ++p) g.position.board[p] = static_cast<int>(s[p]);
  g.players.opponent = modeOf<Opponent>(s[kOpponent]);
  g.turn.menOutsideHome = s[kMenOutsideHome] != 0;
  g.turn.sideToMove = modeOf<Side>(s[kSideToMove]);
  g.cube.owner = modeOf<CubeOwner>(s[kCubeOwner]);
  g.modes.level = modeOf<Level>(s[kLevel]);
  g.modes.autoPlay = modeOf<AutoPlay>(s[kAutoPlay]);
  g.modes.dice = modeOf<DiceMode>(s[kDiceMode]);
  g.cube.value = s[kCubeValue];
  g.position.oOff = static_cast<int>(s[kOOff]);
  g.position.xOff = static_cast<int>(s[kXOff]);
  g.turn.number = s[kTurnNumber];
}

}  // namespace zarn
