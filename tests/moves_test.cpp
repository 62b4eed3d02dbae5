// SPDX-License-Identifier: GPL-3.0-or-later
// A single-die move: its lookup in the step's list, and playing it on the board (hits,
// entering, bearing off, the die slot used up).
#include "rules/moves.hpp"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>

#include "rules/game_state.hpp"

namespace zarn {
namespace {

using Entry = std::tuple<int, int, int>;  // from, to, die slot

Entry entryOf(const Move& m) {
  return {m.from, m.to, m.dieSlot};
}

// ---------------------------------------------------------------------------------------
// Lookup

TEST(FindMove, TakesTheFirstMatchingEntryAndNothingPastTheCount) {
  MoveList moves;
  moves.entries[0] = {23, 25, 0};
  moves.entries[1] = {23, 25, 1};
  moves.entries[2] = {5, 9, 0};  // stale, from an earlier step
  moves.count = 2;
  const std::optional<Move> first = findMove(moves, 23, 25);
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(entryOf(*first), (Entry{23, 25, 0}));
  EXPECT_FALSE(findMove(moves, 5, 9).has_value());
  EXPECT_FALSE(findMove(moves, 25, 23).has_value());
}

// ---------------------------------------------------------------------------------------
// Playing a move

struct ApplyCase {
  std::string name;
  Board before;
  Side mover;
  Move move;
  Board after;
  int oOff;  // from 2
  int xOff;  // from 4
};

void PrintTo(const ApplyCase& c, std::ostream* os) {
  *os << c.name;
}

Board menOn(std::initializer_list<std::pair<int, int>> placements) {
  Board b{};
  for (const auto& [point, count] : placements) b[point] = count;
  return b;
}

class ApplyMove : public ::testing::TestWithParam<ApplyCase> {};

TEST_P(ApplyMove, MovesTheManAndUsesTheSlot) {
  const ApplyCase& c = GetParam();
  Position p;
  p.board = c.before;
  p.oOff = 2;
  p.xOff = 4;
  Turn t;
  t.mover = c.mover;
  t.diceCount = 2;
  t.dieSlots = {6, 3, 0, 0};
  applyMove(p, t, c.move);
  EXPECT_EQ(p.board, c.after);
  EXPECT_EQ(p.oOff, c.oOff);
  EXPECT_EQ(p.xOff, c.xOff);
  DieSlots slots{6, 3, 0, 0};
  slots[static_cast<std::size_t>(c.move.dieSlot)] = 0;
  EXPECT_EQ(t.dieSlots, slots);
}

INSTANTIATE_TEST_SUITE_P(
    Moves, ApplyMove,
    ::testing::Values(
        ApplyCase{"XToAnEmptyPoint",
                  menOn({{4, 2}, {10, 0}}),
                  Side::X,
                  {4, 10, 0},
                  menOn({{4, 1}, {10, 1}}),
                  2,
                  4},
        ApplyCase{"XOntoOwnMen",
                  menOn({{4, 2}, {7, 3}}),
                  Side::X,
                  {4, 7, 1},
                  menOn({{4, 1}, {7, 4}}),
                  2,
                  4},
        // O's single man on 10 goes to O's bar, which already holds one.
        ApplyCase{"XHitsOsBlot",
                  menOn({{4, 2}, {10, -1}, {25, -1}}),
                  Side::X,
                  {4, 10, 0},
                  menOn({{4, 1}, {10, 1}, {25, -2}}),
                  2,
                  4},
        ApplyCase{"XEntersOntoOsBlot",
                  menOn({{0, 2}, {3, -1}}),
                  Side::X,
                  {0, 3, 1},
                  menOn({{0, 1}, {3, 1}, {25, -1}}),
                  2,
                  4},
        // O entering with the 3 onto X's single man on 22.
        ApplyCase{"OEntersOntoXsBlot",
                  menOn({{25, -1}, {22, 1}, {19, 2}}),
                  Side::O,
                  {25, 22, 1},
                  menOn({{0, 1}, {22, -1}, {19, 2}}),
                  2,
                  4},
        ApplyCase{"OHitsXsBlot",
                  menOn({{13, -3}, {7, 1}, {0, 1}}),
                  Side::O,
                  {13, 7, 0},
                  menOn({{13, -2}, {7, -1}, {0, 2}}),
                  2,
                  4},
        ApplyCase{"OOntoOwnMen",
                  menOn({{13, -3}, {10, -2}}),
                  Side::O,
                  {13, 10, 1},
                  menOn({{13, -2}, {10, -3}}),
                  2,
                  4},
        // Borne off: counted, nothing put on 25 or 0, where the other side's bar men stay.
        ApplyCase{"XBearsOff",
                  menOn({{22, 2}, {20, 1}, {25, -1}}),
                  Side::X,
                  {22, 25, 0},
                  menOn({{22, 1}, {20, 1}, {25, -1}}),
                  2,
                  5},
        ApplyCase{"OBearsOff",
                  menOn({{3, -2}, {0, 1}}),
                  Side::O,
                  {3, 0, 0},
                  menOn({{3, -1}, {0, 1}}),
                  3,
                  4},
        // O under AUTO, in the turned frame with X as the mover: X's man hit goes to 25
        // there.
        ApplyCase{"TurnedFrameHit",
                  menOn({{1, 2}, {7, -1}}),
                  Side::X,
                  {1, 7, 0},
                  menOn({{1, 1}, {7, 1}, {25, -1}}),
                  2,
                  4}),
    [](const ::testing::TestParamInfo<ApplyCase>& info) { return info.param.name; });

}  // namespace
}  // namespace zarn
