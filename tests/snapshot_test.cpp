// SPDX-License-Identifier: GPL-3.0-or-later
// The position snapshot behind SAVE/LOAD and SVDK/LDDK: which number of the 37 holds which
// part of the state, what restoring it sets and leaves, the round trip of every value a mode
// can hold, and which numbers a sound snapshot may hold.
#include "commands/snapshot.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <string>
#include <vector>

#include "rules/board.hpp"
#include "rules/game_state.hpp"

namespace zarn {
namespace {

// The slots after the 26 board indexes.
constexpr std::size_t kOpponentSlot = 26;
constexpr std::size_t kMenOutsideHomeSlot = 27;
constexpr std::size_t kSideToMoveSlot = 28;
constexpr std::size_t kCubeOwnerSlot = 29;
constexpr std::size_t kLevelSlot = 30;
constexpr std::size_t kAutoPlaySlot = 31;
constexpr std::size_t kDiceModeSlot = 32;
constexpr std::size_t kCubeValueSlot = 33;
constexpr std::size_t kOOffSlot = 34;
constexpr std::size_t kXOffSlot = 35;
constexpr std::size_t kTurnNumberSlot = 36;

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Two states with legal values only, and the snapshot each must give. The modes have two or
// three values each, so one state cannot give all 37 slots different numbers; each pair of
// slots that holds the same number in one state holds different numbers in the other (checked
// below), so that any two slots mixed up show in one of them.
struct KnownState {
  const char* name;
  GameState g;
  Snapshot expected;
};

// The board's 26 numbers followed by the other eleven.
Snapshot snapshotFrom(const Board& board, const std::array<double, 11>& rest) {
  Snapshot s{};
  for (std::size_t p = 0; p < board.size(); ++p) s[p] = board[p];
  for (std::size_t i = 0; i < rest.size(); ++i) s[board.size() + i] = rest[i];
  return s;
}

// X's bar 3, X men 4..15 on points 1..12, O men 4..15 on points 13..24, O's bar 3.
constexpr Board kBoardA = {3,  4,  5,  6,  7,  8,  9,   10,  11,  12,  13,  14,  15,
                           -4, -5, -6, -7, -8, -9, -10, -11, -12, -13, -14, -15, -3};
// The same seen from O's side: X men 15..4 on points 1..12, O men 15..4 on 13..24.
constexpr Board kBoardB = {3,   15,  14,  13,  12,  11,  10, 9,  8,  7,  6,  5,  4,
                           -15, -14, -13, -12, -11, -10, -9, -8, -7, -6, -5, -4, -3};

KnownState stateA() {
  KnownState k{"A", {}, {}};
  GameState& g = k.g;
  g.position.board = kBoardA;
  g.players.opponent = Opponent::Computer;
  g.turn.menOutsideHome = false;
  g.turn.sideToMove = Side::O;
  g.cube.owner = CubeOwner::Centred;
  g.modes.level = Level::Two;
  g.modes.autoPlay = AutoPlay::On;
  g.modes.dice = DiceMode::Tossed;
  g.cube.value = 16;
  g.position.oOff = 5;
  g.position.xOff = 11;
  g.turn.number = 12.5;
  k.expected = snapshotFrom(kBoardA, {1, 0, -1, 0, 2, -1, 1, 16, 5, 11, 12.5});
  return k;
}

KnownState stateB() {
  KnownState k{"B", {}, {}};
  GameState& g = k.g;
  g.position.board = mirrored(kBoardA);
  g.players.opponent = Opponent::Person;
  g.turn.menOutsideHome = true;
  g.turn.sideToMove = Side::X;
  g.cube.owner = CubeOwner::X;
  g.modes.level = Level::One;
  g.modes.autoPlay = AutoPlay::On;
  g.modes.dice = DiceMode::Typed;
  g.cube.value = 2;
  g.position.oOff = 9;
  g.position.xOff = 2;
  g.turn.number = 3;
  k.expected = snapshotFrom(kBoardB, {0, 1, 1, -1, 1, -1, -1, 2, 9, 2, 3});
  return k;
}

TEST(Snapshot, EachPartOfTheStateHasItsOwnSlot) {
  const std::vector<KnownState> states = {stateA(), stateB()};
  for (const KnownState& k : states) {
    SCOPED_TRACE(k.name);
    EXPECT_TRUE(isSound(k.expected));
    const Snapshot s = snapshotOf(k.g);
    for (std::size_t i = 0; i < kSnapshotSize; ++i) EXPECT_EQ(s[i], k.expected[i]) << "slot " << i;
  }
  // The two states together tell every pair of slots apart.
  for (std::size_t i = 0; i < kSnapshotSize; ++i)
    for (std::size_t j = i + 1; j < kSnapshotSize; ++j)
      EXPECT_TRUE(states[0].expected[i] != states[0].expected[j] ||
                  states[1].expected[i] != states[1].expected[j])
          << "slots " << i << " and " << j << " hold the same number in both states";
}

TEST(Snapshot, IsTakenFromTheStateAsItIsWhenTaken) {
  GameState g = stateA().g;
  const Snapshot first = snapshotOf(g);
  g.position.board = kStartingPosition;
  g.turn.number = 3;
  const Snapshot second = snapshotOf(g);
  g.position.board = Board{};
  g.turn.number = 9;
  restoreSnapshot(g, second);
  EXPECT_EQ(g.position.board, kStartingPosition);
  EXPECT_EQ(g.turn.number, 3);
  restoreSnapshot(g, first);
  EXPECT_EQ(g.position.board, kBoardA);
  EXPECT_EQ(g.turn.number, 12.5);
}

TEST(Snapshot, RestoreSetsTheSnapshotFieldsAndLeavesTheOthers) {
  const KnownState a = stateA();
  // Every field differs from A's, the snapshot's and the others.
  GameState g = stateB().g;
  g.modes.autoPlay = AutoPlay::Off;
  g.players.nameO = "JONES";
  g.players.nameX = "BROWN";
  g.turn.mover = Side::X;
  g.turn.moverName = "BROWN";
  g.turn.die1 = 6;
  g.turn.die2 = 3;
  g.turn.diceCount = 4;
  g.turn.dieSlots = {6, 0, 6, 6};
  g.turn.step = 1;
  g.turn.moves.entries[0] = Move{17, 23, 0};
  g.turn.moves.entries[1] = Move{19, 25, 2};
  g.turn.moves.count = 2;
  g.turn.bookSmallNext = true;
  restoreSnapshot(g, a.expected);

  EXPECT_EQ(g.position.board, a.g.position.board);
  EXPECT_EQ(g.players.opponent, Opponent::Computer);
  EXPECT_FALSE(g.turn.menOutsideHome);
  EXPECT_EQ(g.turn.sideToMove, Side::O);
  EXPECT_EQ(g.cube.owner, CubeOwner::Centred);
  EXPECT_EQ(g.modes.level, Level::Two);
  EXPECT_EQ(g.modes.autoPlay, AutoPlay::On);
  EXPECT_EQ(g.modes.dice, DiceMode::Tossed);
  EXPECT_EQ(g.cube.value, 16);
  EXPECT_EQ(g.position.oOff, 5);
  EXPECT_EQ(g.position.xOff, 11);
  EXPECT_EQ(g.turn.number, 12.5);
  EXPECT_EQ(snapshotOf(g), a.expected);

  // Not in the snapshot: kept as they are now.
  EXPECT_EQ(g.players.nameO, "JONES");
  EXPECT_EQ(g.players.nameX, "BROWN");
  EXPECT_EQ(g.turn.mover, Side::X);
  EXPECT_EQ(g.turn.moverName, "BROWN");
  EXPECT_EQ(g.turn.die1, 6);
  EXPECT_EQ(g.turn.die2, 3);
  EXPECT_EQ(g.turn.diceCount, 4);
  EXPECT_EQ(g.turn.dieSlots, (DieSlots{6, 0, 6, 6}));
  EXPECT_EQ(g.turn.step, 1);
  ASSERT_EQ(g.turn.moves.count, 2);
  EXPECT_EQ(g.turn.moves[0].from, 17);
  EXPECT_EQ(g.turn.moves[0].to, 23);
  EXPECT_EQ(g.turn.moves[0].dieSlot, 0);
  EXPECT_EQ(g.turn.moves[1].from, 19);
  EXPECT_EQ(g.turn.moves[1].to, 25);
  EXPECT_EQ(g.turn.moves[1].dieSlot, 2);
  EXPECT_TRUE(g.turn.bookSmallNext);
}

TEST(Snapshot, RestoreOfAnEmptyBoardEmptiesTheBoard) {
  GameState g;
  g.position.board = kStartingPosition;
  g.position.oOff = 4;
  g.position.xOff = 6;
  g.turn.sideToMove = Side::X;
  g.modes.autoPlay = AutoPlay::Off;
  g.modes.dice = DiceMode::Tossed;
  g.cube.value = 2;
  g.turn.number = 4;
  // No man on the board or off it, O to move, AUTO on, typed dice, cube 1, turn 0.
  Snapshot s{};
  s[kSideToMoveSlot] = -1;
  s[kAutoPlaySlot] = -1;
  s[kDiceModeSlot] = -1;
  s[kCubeValueSlot] = 1;
  ASSERT_TRUE(isSound(s));
  restoreSnapshot(g, s);
  EXPECT_EQ(g.position.board, Board{});
  EXPECT_EQ(g.position.oOff, 0);
  EXPECT_EQ(g.position.xOff, 0);
  EXPECT_EQ(g.turn.sideToMove, Side::O);
  EXPECT_EQ(g.modes.autoPlay, AutoPlay::On);
  EXPECT_EQ(g.modes.dice, DiceMode::Typed);
  EXPECT_EQ(g.cube.value, 1);
  EXPECT_EQ(g.turn.number, 0);
}

// ---------------------------------------------------------------------------------------
// The round trip of every value

// One value of one part of the state: its slot and the number kept for it.
struct ValueCase {
  std::string name;
  void (*set)(GameState&);
  std::size_t slot;
  double number;
  bool (*same)(const GameState&, const GameState&);  // the part holds the same value
};

bool sameSide(const GameState& a, const GameState& b) {
  return a.turn.sideToMove == b.turn.sideToMove;
}
bool sameOpponent(const GameState& a, const GameState& b) {
  return a.players.opponent == b.players.opponent;
}
bool sameLevel(const GameState& a, const GameState& b) {
  return a.modes.level == b.modes.level;
}
bool sameAutoPlay(const GameState& a, const GameState& b) {
  return a.modes.autoPlay == b.modes.autoPlay;
}
bool sameDice(const GameState& a, const GameState& b) {
  return a.modes.dice == b.modes.dice;
}
bool sameOwner(const GameState& a, const GameState& b) {
  return a.cube.owner == b.cube.owner;
}
bool sameMenOutsideHome(const GameState& a, const GameState& b) {
  return a.turn.menOutsideHome == b.turn.menOutsideHome;
}
bool sameTurnNumber(const GameState& a, const GameState& b) {
  return a.turn.number == b.turn.number;
}
bool sameCubeValue(const GameState& a, const GameState& b) {
  return a.cube.value == b.cube.value;
}

// 2^60: a cube doubled sixty times, still exactly a whole number.
const double kLargeCube = std::ldexp(1.0, 60);

std::vector<ValueCase> valueCases() {
  return {
      {"SideX", [](GameState& g) { g.turn.sideToMove = Side::X; }, kSideToMoveSlot, 1, sameSide},
      {"SideO", [](GameState& g) { g.turn.sideToMove = Side::O; }, kSideToMoveSlot, -1, sameSide},
      {"OpponentPerson", [](GameState& g) { g.players.opponent = Opponent::Person; }, kOpponentSlot,
       0, sameOpponent},
      {"OpponentComputer", [](GameState& g) { g.players.opponent = Opponent::Computer; },
       kOpponentSlot, 1, sameOpponent},
      {"LevelNotAsked", [](GameState& g) { g.modes.level = Level::NotAsked; }, kLevelSlot, 0,
       sameLevel},
      {"LevelOne", [](GameState& g) { g.modes.level = Level::One; }, kLevelSlot, 1, sameLevel},
      {"LevelTwo", [](GameState& g) { g.modes.level = Level::Two; }, kLevelSlot, 2, sameLevel},
      {"AutoOff", [](GameState& g) { g.modes.autoPlay = AutoPlay::Off; }, kAutoPlaySlot, 1,
       sameAutoPlay},
      {"AutoOn", [](GameState& g) { g.modes.autoPlay = AutoPlay::On; }, kAutoPlaySlot, -1,
       sameAutoPlay},
      {"DiceTossed", [](GameState& g) { g.modes.dice = DiceMode::Tossed; }, kDiceModeSlot, 1,
       sameDice},
      {"DiceTyped", [](GameState& g) { g.modes.dice = DiceMode::Typed; }, kDiceModeSlot, -1,
       sameDice},
      {"CubeCentred", [](GameState& g) { g.cube.owner = CubeOwner::Centred; }, kCubeOwnerSlot, 0,
       sameOwner},
      {"CubeOwnedByO", [](GameState& g) { g.cube.owner = CubeOwner::O; }, kCubeOwnerSlot, 1,
       sameOwner},
      {"CubeOwnedByX", [](GameState& g) { g.cube.owner = CubeOwner::X; }, kCubeOwnerSlot, -1,
       sameOwner},
      {"AllHome", [](GameState& g) { g.turn.menOutsideHome = false; }, kMenOutsideHomeSlot, 0,
       sameMenOutsideHome},
      {"MenOutsideHome", [](GameState& g) { g.turn.menOutsideHome = true; }, kMenOutsideHomeSlot, 1,
       sameMenOutsideHome},
      {"HalfTurn", [](GameState& g) { g.turn.number = 7.5; }, kTurnNumberSlot, 7.5, sameTurnNumber},
      {"LargeCube", [](GameState& g) { g.cube.value = kLargeCube; }, kCubeValueSlot, kLargeCube,
       sameCubeValue},
  };
}

// Two sound states whose every mode differs: each value above differs from it in one of
// them at least, so that a restore which leaves the part alone shows.
GameState firstStart() {
  GameState g;
  g.position.board = kStartingPosition;
  g.turn.number = 1;
  return g;  // X to move, two people, level not asked, AUTO off, tossed dice, cube centred
}

GameState secondStart() {
  GameState g = firstStart();
  g.turn.sideToMove = Side::O;
  g.players.opponent = Opponent::Computer;
  g.modes.level = Level::Two;
  g.modes.autoPlay = AutoPlay::On;
  g.modes.dice = DiceMode::Typed;
  g.cube.owner = CubeOwner::X;
  g.cube.value = 4;
  g.turn.menOutsideHome = true;
  g.turn.number = 2;
  return g;
}

class SnapshotValue : public ::testing::TestWithParam<ValueCase> {};

TEST_P(SnapshotValue, IsKeptInItsSlotAndComesBack) {
  const ValueCase& c = GetParam();
  for (const GameState& start : {firstStart(), secondStart()}) {
    GameState g = start;
    c.set(g);
    const Snapshot s = snapshotOf(g);
    // Its own slot holds its number; every other slot is as it was.
    Snapshot expected = snapshotOf(start);
    expected[c.slot] = c.number;
    EXPECT_EQ(s, expected);
    EXPECT_TRUE(isSound(s));

    for (const GameState& into : {firstStart(), secondStart()}) {
      GameState back = into;
      restoreSnapshot(back, s);
      EXPECT_TRUE(c.same(back, g));
      EXPECT_EQ(snapshotOf(back), s);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryValue, SnapshotValue, ::testing::ValuesIn(valueCases()),
                         [](const auto& info) { return info.param.name; });

// ---------------------------------------------------------------------------------------
// Soundness

// The starting position, X to move on turn 1: a sound snapshot that each case below changes
// in one slot.
Snapshot soundSnapshot() {
  return snapshotOf(firstStart());
}

struct SlotCase {
  std::string name;
  std::size_t slot;
  double number;
};

std::vector<SlotCase> refusedCases() {
  return {
      {"HalfAMan", 3, 2.5},
      {"NaNMen", 6, kNaN},
      {"InfiniteMen", 6, kInfinity},
      {"OManOnXsBar", 0, -1},
      {"XManOnOsBar", 25, 1},
      {"OpponentTwo", kOpponentSlot, 2},
      {"OpponentMinusOne", kOpponentSlot, -1},
      {"MenOutsideHomeTwo", kMenOutsideHomeSlot, 2},
      {"MenOutsideHomeHalf", kMenOutsideHomeSlot, 0.5},
      {"SideTwo", kSideToMoveSlot, 2},
      {"SideZero", kSideToMoveSlot, 0},
      {"SideNaN", kSideToMoveSlot, kNaN},
      {"CubeOwnerTwo", kCubeOwnerSlot, 2},
      {"CubeOwnerMinusTwo", kCubeOwnerSlot, -2},
      {"LevelThree", kLevelSlot, 3},
      {"LevelMinusOne", kLevelSlot, -1},
      {"LevelOneAndAHalf", kLevelSlot, 1.5},
      {"AutoMinusFour", kAutoPlaySlot, -4},
      {"AutoZero", kAutoPlaySlot, 0},
      {"DiceFive", kDiceModeSlot, 5},
      {"DiceZero", kDiceModeSlot, 0},
      {"CubeInfinite", kCubeValueSlot, kInfinity},
      {"CubeNaN", kCubeValueSlot, kNaN},
      {"CubeZero", kCubeValueSlot, 0},
      {"CubeHalf", kCubeValueSlot, 0.5},
      {"CubeOneAndAHalf", kCubeValueSlot, 1.5},
      {"CubeNegative", kCubeValueSlot, -2},
      {"OOffSixteen", kOOffSlot, 16},
      {"XOffSixteen", kXOffSlot, 16},
      {"OOffNegative", kOOffSlot, -1},
      {"XOffHalf", kXOffSlot, 2.5},
      {"TurnQuarter", kTurnNumberSlot, 0.25},
      {"TurnNegativeHalf", kTurnNumberSlot, -0.5},
      {"TurnInfinite", kTurnNumberSlot, kInfinity},
      {"TurnNaN", kTurnNumberSlot, kNaN},
  };
}

// The edges of what each slot may hold.
std::vector<SlotCase> acceptedCases() {
  return {
      {"FifteenXMenOnAPoint", 12, 15},
      {"FifteenOMenOnAPoint", 13, -15},
      {"XMenOnXsBar", 0, 15},
      {"EmptyXBar", 0, 0},
      {"OMenOnOsBar", 25, -15},
      {"FifteenOOff", kOOffSlot, 15},
      {"FifteenXOff", kXOffSlot, 15},
      {"CubeOne", kCubeValueSlot, 1},
      {"CubeThree", kCubeValueSlot, 3},
      {"LargeCube", kCubeValueSlot, kLargeCube},
      {"TurnZero", kTurnNumberSlot, 0},
      {"TurnHalf", kTurnNumberSlot, 0.5},
      {"TurnLarge", kTurnNumberSlot, 1000.5},
  };
}

void PrintTo(const SlotCase& c, std::ostream* os) {
  *os << c.name;
}

TEST(SnapshotSound, TheUnchangedSnapshotIsSound) {
  EXPECT_TRUE(isSound(soundSnapshot()));
}

class RefusedNumber : public ::testing::TestWithParam<SlotCase> {};

TEST_P(RefusedNumber, MakesTheSnapshotUnsound) {
  Snapshot s = soundSnapshot();
  s[GetParam().slot] = GetParam().number;
  EXPECT_FALSE(isSound(s));
}

INSTANTIATE_TEST_SUITE_P(Numbers, RefusedNumber, ::testing::ValuesIn(refusedCases()),
                         [](const auto& info) { return info.param.name; });

class AcceptedNumber : public ::testing::TestWithParam<SlotCase> {};

TEST_P(AcceptedNumber, KeepsTheSnapshotSound) {
  Snapshot s = soundSnapshot();
  s[GetParam().slot] = GetParam().number;
  EXPECT_TRUE(isSound(s));
}

INSTANTIATE_TEST_SUITE_P(Numbers, AcceptedNumber, ::testing::ValuesIn(acceptedCases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace zarn
