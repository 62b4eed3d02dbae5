// SPDX-License-Identifier: GPL-3.0-or-later
// The game's own types: the sides, the modes a game is played in, the board and a move.
// Each mode's values are the numbers the position snapshot keeps for it.
#pragma once

#include <array>
#include <cstddef>

namespace zarn {

// A side's men are stored on the board with its sign: X positive, O negative.
enum class Side : int { X = 1, O = -1 };

constexpr int signOf(Side s) noexcept {
  return static_cast<int>(s);
}
constexpr Side otherSide(Side s) noexcept {
  return s == Side::X ? Side::O : Side::X;
}

// Who plays X: a second person or the computer.
enum class Opponent : int { Person = 0, Computer = 1 };

// The computer's level; not asked in a game between two people.
enum class Level : int { NotAsked = 0, One = 1, Two = 2 };

// AUTO on: the computer plays both sides.
enum class AutoPlay : int { Off = 1, On = -1 };

// Whether the computer tosses the dice or the players type them.
enum class DiceMode : int { Tossed = 1, Typed = -1 };

// Who may double next. O, the person against the computer, owns the cube as +1.
enum class CubeOwner : int { Centred = 0, O = 1, X = -1 };

// What changed the position outside play: the set-up dialogue before the first turn, or a
// command word.
enum class EditKind { OpeningSetup, Setu, Swit, Turn, Load, Lddk };

// Points 1..24 are the board; index 0 is X's bar, index 25 O's bar (stored negative).
using Board = std::array<int, 26>;

// One legal single-die move, in the numbers of the board frame in use, and the die slot it
// plays.
struct Move {
  int from = 0;
  int to = 0;
  int dieSlot = 0;
};

// A turn's dice, one slot a die to play: two for a roll, four for a double; a played die's
// slot is 0.
using DieSlots = std::array<int, 4>;

// The legal moves of a step, in the order they were found: ties go to the first entry. Each
// from-point yields at most two entries (one per unplayed die value), so 25 from-points give
// at most 50: room for every board the setup dialogue can make.
struct MoveList {
  static constexpr std::size_t kRoom = 50;
  std::array<Move, kRoom> entries{};
  int count = 0;

  const Move* begin() const noexcept { return entries.data(); }
  const Move* end() const noexcept { return entries.data() + count; }
  const Move& operator[](int i) const noexcept { return entries[static_cast<std::size_t>(i)]; }
};

}  // namespace zarn
