// SPDX-License-Identifier: GPL-3.0-or-later
// The legal single-die moves: the order of the list, the bar rule, blocked and hit points,
// bearing off (all men home, exact or from the rearmost point), doubles tried once per
// point, O's moves in its real numbers with the board left as it was, whether the mover has
// men outside his home board, and boards with more than fifteen men of a side.
#include "rules/move_generation.hpp"

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "rules/board.hpp"
#include "rules/game_state.hpp"

namespace zarn {
namespace {

using Entry = std::tuple<int, int, int>;  // from, to, die slot

constexpr int kRoom = static_cast<int>(MoveList::kRoom);

std::vector<Entry> listed(const GameState& g) {
  std::vector<Entry> entries;
  const MoveList& moves = g.turn.moves;
  for (int i = 0; i < moves.count && i < kRoom; ++i)
    entries.emplace_back(moves[i].from, moves[i].to, moves[i].dieSlot);
  return entries;
}

void generate(GameState& g) {
  generateMoves(g.position, g.turn);
}

// A board of the given (point, count) placements on an otherwise empty board.
Board menOn(std::initializer_list<std::pair<int, int>> placements) {
  Board b{};
  for (const auto& [point, count] : placements) b[point] = count;
  return b;
}

// The state of one die step: the board, the mover and the unplayed dice (0 = played).
GameState stepState(const Board& board, Side mover, DieSlots slots, int diceCount) {
  GameState g;
  g.position.board = board;
  g.position.oOff = 2;
  g.position.xOff = 5;
  g.turn.sideToMove = mover;
  g.turn.mover = mover;
  g.turn.moverName = mover == Side::X ? "BOB" : "ANN";
  g.turn.diceCount = diceCount;
  g.turn.dieSlots = slots;
  g.turn.moves.count = 7;  // left over from an earlier step; a generation starts the list afresh
  g.turn.moves.entries.fill(Move{99, 99, 9});
  return g;
}

struct GenerationCase {
  std::string name;
  Board board;
  Side mover;
  DieSlots slots;
  int diceCount;
  std::vector<Entry> expected;
};

void PrintTo(const GenerationCase& c, std::ostream* os) {
  *os << c.name;
}

class Generation : public ::testing::TestWithParam<GenerationCase> {};

TEST_P(Generation, ListsTheLegalMovesInOrder) {
  const GenerationCase& c = GetParam();
  GameState g = stepState(c.board, c.mover, c.slots, c.diceCount);
  generate(g);
  EXPECT_EQ(listed(g), c.expected);
  EXPECT_EQ(g.turn.moves.count, static_cast<int>(c.expected.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Steps, Generation,
    ::testing::Values(
        // From 1 the 5 meets O's five men on 6; from 19 the 5 meets O's two on 24 and the
        // 6 would bear off while X men are still outside the home board.
        GenerationCase{"StartXSixFive",
                       kStartingPosition,
                       Side::X,
                       {6, 5, 0, 0},
                       2,
                       {{1, 7, 0}, {12, 18, 0}, {12, 17, 1}, {17, 23, 0}, {17, 22, 1}}},
        // The same for O, in O's real numbers: from 24 the 5 meets X's five on 19, from 6
        // the 5 meets X's two on 1 and the 6 would bear off too early.
        GenerationCase{"StartOSixFive",
                       kStartingPosition,
                       Side::O,
                       {6, 5, 0, 0},
                       2,
                       {{24, 18, 0}, {13, 7, 0}, {13, 8, 1}, {8, 2, 0}, {8, 3, 1}}},
        // A man on the bar and both entry points held: nothing, although the men on 12
        // could move.
        GenerationCase{"BarManFacingTwoHeldPoints",
                       menOn({{0, 1}, {12, 5}, {3, -2}, {5, -2}}),
                       Side::X,
                       {5, 3, 0, 0},
                       2,
                       {}},
        // Two men on the bar, the 6 blocked by O on 6: only the 4 enters.
        GenerationCase{"TwoBarMenSixBlocked",
                       menOn({{0, 2}, {12, 3}, {6, -2}}),
                       Side::X,
                       {6, 4, 0, 0},
                       2,
                       {{0, 4, 1}}},
        // The step after that: one man still on the bar and only the 6 left.
        GenerationCase{"OneBarManLeftSixBlocked",
                       menOn({{0, 1}, {4, 1}, {12, 3}, {6, -2}}),
                       Side::X,
                       {6, 0, 0, 0},
                       2,
                       {}},
        // Entering onto a single opposing man hits it; onto two it cannot.
        GenerationCase{"XEntersOntoABlot",
                       menOn({{0, 1}, {12, 3}, {3, -1}, {5, -2}}),
                       Side::X,
                       {5, 3, 0, 0},
                       2,
                       {{0, 3, 1}}},
        GenerationCase{"OEntersOntoABlot",
                       menOn({{25, -1}, {6, -3}, {19, 2}, {22, 1}}),
                       Side::O,
                       {6, 3, 0, 0},
                       2,
                       {{25, 22, 1}}},
        // A double: each point once, with the first unplayed slot.
        GenerationCase{"DoubleFoursFirstSlot",
                       menOn({{1, 2}, {12, 1}}),
                       Side::X,
                       {4, 4, 4, 4},
                       4,
                       {{1, 5, 0}, {12, 16, 0}}},
        GenerationCase{"DoubleFoursSecondSlot",
                       menOn({{5, 1}, {1, 1}, {12, 1}}),
                       Side::X,
                       {0, 4, 4, 4},
                       4,
                       {{1, 5, 1}, {5, 9, 1}, {12, 16, 1}}},
        GenerationCase{"DoubleFoursThirdSlot",
                       menOn({{1, 2}, {12, 1}}),
                       Side::X,
                       {0, 0, 4, 4},
                       4,
                       {{1, 5, 2}, {12, 16, 2}}},
        GenerationCase{"DoubleFoursLastSlot",
                       menOn({{1, 2}, {12, 1}}),
                       Side::X,
                       {0, 0, 0, 4},
                       4,
                       {{1, 5, 3}, {12, 16, 3}}},
        // One man on 18 keeps every man from bearing off.
        GenerationCase{"NoBearOffWithAManOn18",
                       menOn({{18, 1}, {19, 3}, {23, 2}, {24, 2}}),
                       Side::X,
                       {6, 2, 0, 0},
                       2,
                       {{18, 24, 0}, {18, 20, 1}, {19, 21, 1}}},
        GenerationCase{"NoBearOffWithAManOnTheBar",
                       menOn({{0, 1}, {23, 2}, {24, 2}}),
                       Side::X,
                       {2, 1, 0, 0},
                       2,
                       {{0, 2, 0}, {0, 1, 1}}},
        GenerationCase{"ONoBearOffWithAManOn7",
                       menOn({{7, -1}, {1, -2}, {2, -2}}),
                       Side::O,
                       {2, 1, 0, 0},
                       2,
                       {{7, 5, 0}, {7, 6, 1}, {2, 1, 1}}},
        // A larger die bears off only from the rearmost occupied point.
        GenerationCase{"LargerDieFromTheRearmostOnly",
                       menOn({{20, 1}, {22, 1}}),
                       Side::X,
                       {6, 0, 0, 0},
                       2,
                       {{20, 25, 0}}},
        GenerationCase{"ExactBearOffNeedsNoRearmostTest",
                       menOn({{20, 1}, {22, 1}}),
                       Side::X,
                       {3, 0, 0, 0},
                       2,
                       {{20, 23, 0}, {22, 25, 0}}},
        GenerationCase{"OLargerDieFromTheRearmostOnly",
                       menOn({{5, -1}, {3, -1}}),
                       Side::O,
                       {6, 0, 0, 0},
                       2,
                       {{5, 0, 0}}},
        GenerationCase{"OExactBearOffNeedsNoRearmostTest",
                       menOn({{5, -1}, {3, -1}}),
                       Side::O,
                       {3, 0, 0, 0},
                       2,
                       {{5, 2, 0}, {3, 0, 0}}},
        // Both dice take the last man off: two entries with the same from and to.
        GenerationCase{"BothDiceBearOffTheSameMan",
                       menOn({{23, 2}}),
                       Side::X,
                       {5, 3, 0, 0},
                       2,
                       {{23, 25, 0}, {23, 25, 1}}},
        // A single opposing man may be landed on, two block, own men never do.
        GenerationCase{"BlotOpenPairBlocked",
                       menOn({{5, 1}, {8, -1}, {7, -2}}),
                       Side::X,
                       {3, 2, 0, 0},
                       2,
                       {{5, 8, 0}}},
        GenerationCase{"OwnMenNeverBlock",
                       menOn({{5, 1}, {7, 4}}),
                       Side::X,
                       {3, 2, 0, 0},
                       2,
                       {{5, 8, 0}, {5, 7, 1}, {7, 10, 0}, {7, 9, 1}}},
        GenerationCase{"OBlotOpenPairBlocked",
                       menOn({{20, -1}, {17, 1}, {18, 2}}),
                       Side::O,
                       {3, 2, 0, 0},
                       2,
                       {{20, 17, 0}}}),
    [](const ::testing::TestParamInfo<GenerationCase>& info) { return info.param.name; });

TEST(Generation, EntriesPastTheCountAreLeftAlone) {
  GameState g = stepState(menOn({{23, 2}}), Side::X, {5, 3, 0, 0}, 2);
  generate(g);
  ASSERT_EQ(g.turn.moves.count, 2);
  EXPECT_EQ(g.turn.moves.entries[2].from, 99);
  EXPECT_EQ(g.turn.moves.entries[2].dieSlot, 9);
}

TEST(Generation, OBoardIsTheSameAfterwards) {
  const Board before = menOn({{25, -1}, {6, -3}, {13, -4}, {19, 2}, {22, 1}, {0, 1}, {3, 2}});
  GameState g = stepState(before, Side::O, {6, 3, 0, 0}, 2);
  generate(g);
  EXPECT_EQ(g.position.board, before);
  EXPECT_EQ(g.position.oOff, 2);
  EXPECT_EQ(g.position.xOff, 5);
  EXPECT_EQ(g.turn.mover, Side::O);
}

TEST(Generation, XBoardIsTheSameAfterwards) {
  GameState g = stepState(kStartingPosition, Side::X, {6, 5, 0, 0}, 2);
  generate(g);
  EXPECT_EQ(g.position.board, kStartingPosition);
  EXPECT_EQ(g.position.oOff, 2);
  EXPECT_EQ(g.position.xOff, 5);
}

struct HomeCase {
  std::string name;
  Board board;
  Side mover;
  bool menOutsideHome;
};

void PrintTo(const HomeCase& c, std::ostream* os) {
  *os << c.name;
}

class MenOutsideHome : public ::testing::TestWithParam<HomeCase> {};

TEST_P(MenOutsideHome, SaysWhetherTheMoverHasAManOutsideHome) {
  const HomeCase& c = GetParam();
  GameState g = stepState(c.board, c.mover, {6, 5, 0, 0}, 2);
  g.turn.menOutsideHome = !c.menOutsideHome;  // recomputed, whatever it held
  generate(g);
  EXPECT_EQ(g.turn.menOutsideHome, c.menOutsideHome);
}

INSTANTIATE_TEST_SUITE_P(
    Boards, MenOutsideHome,
    ::testing::Values(HomeCase{"StartX", kStartingPosition, Side::X, true},
                      HomeCase{"StartO", kStartingPosition, Side::O, true},
                      HomeCase{"XAllHome", menOn({{19, 3}, {24, 2}, {3, -2}}), Side::X, false},
                      HomeCase{"XManOn18", menOn({{18, 1}, {24, 2}}), Side::X, true},
                      HomeCase{"XManOnTheBar", menOn({{0, 1}, {24, 2}}), Side::X, true},
                      HomeCase{"XOpponentOutsideDoesNotCount", menOn({{20, 2}, {12, -3}, {25, -1}}),
                               Side::X, false},
                      HomeCase{"OAllHome", menOn({{1, -3}, {6, -2}, {20, 2}}), Side::O, false},
                      HomeCase{"OManOn7", menOn({{7, -1}, {1, -2}}), Side::O, true},
                      HomeCase{"OManOnTheBar", menOn({{25, -1}, {1, -2}}), Side::O, true},
                      HomeCase{"OOpponentOutsideDoesNotCount", menOn({{3, -2}, {12, 3}, {0, 1}}),
                               Side::O, false}),
    [](const ::testing::TestParamInfo<HomeCase>& info) { return info.param.name; });

// More than fifteen men of a side, one or more on every point, which the setup dialogue can
// make. With 2-1 every point 1..22 moves with both dice and 23 with the 1 only; bearing off
// stays closed because men stand outside the home board: 45 entries.
TEST(CrowdedBoard, XOnEveryPointListsEachPointWithBothDice) {
  Board b{};
  for (int p = 1; p <= 24; ++p) b[p] = 1 + p % 3;
  GameState g = stepState(b, Side::X, {2, 1, 0, 0}, 2);
  generate(g);
  std::vector<Entry> expected;
  for (int f = 1; f <= 22; ++f) {
    expected.emplace_back(f, f + 2, 0);
    expected.emplace_back(f, f + 1, 1);
  }
  expected.emplace_back(23, 24, 1);
  ASSERT_LE(g.turn.moves.count, kRoom);
  EXPECT_EQ(g.turn.moves.count, 45);
  EXPECT_EQ(listed(g), expected);
  for (int i = 45; i < kRoom; ++i) EXPECT_EQ(g.turn.moves[i].from, 99) << "entry " << i;
}

TEST(CrowdedBoard, OOnEveryPointListsInItsRealNumbers) {
  Board b{};
  for (int p = 1; p <= 24; ++p) b[p] = -(1 + p % 2);
  GameState g = stepState(b, Side::O, {2, 1, 0, 0}, 2);
  generate(g);
  std::vector<Entry> expected;
  for (int f = 24; f >= 3; --f) {
    expected.emplace_back(f, f - 2, 0);
    expected.emplace_back(f, f - 1, 1);
  }
  expected.emplace_back(2, 1, 1);
  ASSERT_LE(g.turn.moves.count, kRoom);
  EXPECT_EQ(g.turn.moves.count, 45);
  EXPECT_EQ(listed(g), expected);
  EXPECT_EQ(g.position.board, b);
}

// Every one of the 25 from-points holds X men, the bar included: the bar rule leaves only
// the two entering moves.
TEST(CrowdedBoard, BarManOnAFullBoardStillEntersOnly) {
  Board b{};
  for (int p = 0; p <= 24; ++p) b[p] = 2;
  GameState g = stepState(b, Side::X, {6, 5, 0, 0}, 2);
  generate(g);
  EXPECT_EQ(listed(g), (std::vector<Entry>{{0, 6, 0}, {0, 5, 1}}));
}

// Fifteen men a point in X's home board, everything else empty, 6-5: each point bears off
// or moves with both dice while it may.
TEST(CrowdedBoard, HomeBoardOfBigStacks) {
  Board b{};
  for (int p = 19; p <= 24; ++p) b[p] = 15;
  GameState g = stepState(b, Side::X, {6, 5, 0, 0}, 2);
  generate(g);
  // 19: 6 exact off, 5 to 24; 20: 6 over (19 occupied), 5 exact off; 21..24: every die over
  // with a man behind.
  EXPECT_EQ(listed(g), (std::vector<Entry>{{19, 25, 0}, {19, 24, 1}, {20, 25, 1}}));
}

}  // namespace
}  // namespace zarn
