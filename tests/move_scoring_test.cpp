// SPDX-License-Identifier: GPL-3.0-or-later
// The computer's choice of a single-die move: the score of every listed candidate, worked
// out by hand term by term, and the move played from them, at both difficulty levels.
#include "computer/move_scoring.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "rules/board.hpp"
#include "rules/move_generation.hpp"
#include "rules/moves.hpp"

namespace zarn {
namespace {

struct Candidate {
  int from;
  int to;
  int score;
};

// X to move in the real frame on a turn after the first, with the die slots filled the way
// the turn cycle fills them: slot 0 the larger die, slot 1 the smaller, four slots for a double.
GameState stateFor(const Board& board, int die1, int die2, Level level) {
  GameState g;
  g.position.board = board;
  g.turn.sideToMove = Side::X;
  g.turn.mover = Side::X;
  g.players.opponent = Opponent::Computer;
  g.modes.level = level;
  g.turn.number = 2;
  g.turn.die1 = die1;
  g.turn.die2 = die2;
  g.turn.diceCount = die1 == die2 ? 4 : 2;
  const std::size_t half = static_cast<std::size_t>(g.turn.diceCount / 2);
  for (std::size_t k = 0; k < half; ++k) {
    g.turn.dieSlots[k] = die1;
    g.turn.dieSlots[half + k] = die2;
  }
  g.turn.step = 0;
  return g;
}

void generate(GameState& g) {
  generateMoves(g.position, g.turn);
}

std::pair<int, int> fromTo(const Move& m) {
  return {m.from, m.to};
}

// A board holding only the men listed: (point, signed count), X positive, O negative.
Board boardOf(std::initializer_list<std::pair<int, int>> men) {
  Board b{};
  for (const auto& [point, count] : men) b[point] = count;
  return b;
}

// Lists the step's moves, plays the first entry from..to as the turn cycle does, and moves on
// to the next step.
void play(GameState& g, int from, int to) {
  generate(g);
  const std::optional<Move> entry = findMove(g.turn.moves, from, to);
  ASSERT_TRUE(entry.has_value()) << from << "->" << to << " is not listed";
  applyMove(g.position, g.turn, *entry);
  ++g.turn.step;
}

// Generates the step's list, checks the candidates in list order with their scores, and
// checks the move the scorer plays.
void expectStep(GameState& g, const std::vector<Candidate>& expected, std::pair<int, int> played) {
  generate(g);
  const MoveList& moves = g.turn.moves;
  ASSERT_EQ(moves.count, static_cast<int>(expected.size()));
  for (int c = 0; c < moves.count; ++c) {
    const Candidate& e = expected[static_cast<std::size_t>(c)];
    SCOPED_TRACE("candidate " + std::to_string(c) + ": " + std::to_string(e.from) + "->" +
                 std::to_string(e.to));
    EXPECT_EQ(moves[c].from, e.from);
    EXPECT_EQ(moves[c].to, e.to);
    EXPECT_EQ(scoreCandidate(g, c), e.score);
  }
  EXPECT_EQ(fromTo(scoredMove(g)), played);
}

std::string levelName(const ::testing::TestParamInfo<Level>& info) {
  return "Level" + std::to_string(static_cast<int>(info.param));
}

// The full scorer is every level but 1: 2, and 0 when the level was never asked.
class FullLevel : public ::testing::TestWithParam<Level> {};

TEST_P(FullLevel, ThreeOneFromTheStartScoresTheSevenCandidatesAndPlaysTheEarlierTopScore) {
  GameState g = stateFor(kStartingPosition, 3, 1, GetParam());
  // 17->20 and 19->20 both make the 20 point with the other die; 17->20 is listed first.
  expectStep(g,
             {{1, 4, 1955},
              {1, 2, 2005},
              {12, 15, 1885},
              {17, 20, 4250},
              {17, 18, 1710},
              {19, 22, 1450},
              {19, 20, 4250}},
             {17, 20});
}

TEST_P(FullLevel, ThreeOneLastStepChargesEveryAttackerAndCoversTheBlot) {
  GameState g = stateFor(kStartingPosition, 3, 1, GetParam());
  play(g, 17, 20);
  // The blot on 20 left by 1->2 pays 25 x 20 plus 30 x 20 x 2 for the two men on 24.
  expectStep(g, {{1, 2, 305}, {17, 18, -2915}, {19, 20, 2800}, {20, 21, 215}}, {19, 20});
}

TEST_P(FullLevel, FourFourFromTheStartFollowsWithASecondManFromNineteen) {
  GameState g = stateFor(kStartingPosition, 4, 4, GetParam());
  // 17->21: no point-making (three men on 17) and the blot on 21 is charged 30 x 21 x 2
  // because 17 then holds exactly two men.
  expectStep(g, {{1, 5, 3430}, {12, 16, 3360}, {17, 21, 215}, {19, 23, 4175}}, {19, 23});
}

INSTANTIATE_TEST_SUITE_P(Levels, FullLevel, ::testing::Values(Level::Two, Level::NotAsked),
                         levelName);

TEST(LevelOne, ThreeOneFromTheStartHasNoPointMakingAndPlaysOneToTwo) {
  GameState g = stateFor(kStartingPosition, 3, 1, Level::One);
  expectStep(g,
             {{1, 4, 1955},
              {1, 2, 2005},
              {12, 15, 1885},
              {17, 20, 1500},
              {17, 18, 1710},
              {19, 22, 1450},
              {19, 20, 1500}},
             {1, 2});
}

TEST(LevelOne, FourFourFromTheStartHasNoShotPenaltyAndPlaysOneToFive) {
  GameState g = stateFor(kStartingPosition, 4, 4, Level::One);
  expectStep(g, {{1, 5, 1930}, {12, 16, 1860}, {17, 21, 1475}, {19, 23, 1425}}, {1, 5});
}

// Races score the same at every level.
class Race : public ::testing::TestWithParam<Level> {};

TEST_P(Race, WithAManOutsideTheHomeBoardOnlyTheDistanceCounts) {
  // X on 10 and two on 20, O's men all behind X's: a race with a man still outside 19..24.
  // 20->21 would gain 20 + 15 if the home-board terms were added, and beat 10->11.
  GameState g = stateFor(boardOf({{10, 1}, {20, 2}, {5, -2}}), 3, 1, GetParam());
  expectStep(g, {{10, 13, -13}, {10, 11, -11}, {20, 23, -23}, {20, 21, -21}}, {10, 11});
}

TEST_P(Race, WithAllMenHomeABearOffScores240Or260FromAPointOfTwo) {
  // 20->25: 250 - 25 + 20 (two men on 20, nothing on 25) + 15; 23->25: 250 - 25 + 15;
  // 20->22: -22 + 20. The 5 cannot bear off from 23 while a man stands on 20.
  GameState g = stateFor(boardOf({{20, 2}, {23, 1}, {3, -2}}), 5, 2, GetParam());
  expectStep(g, {{20, 25, 260}, {20, 22, -2}, {23, 25, 240}}, {20, 25});
}

INSTANTIATE_TEST_SUITE_P(Levels, Race, ::testing::Values(Level::One, Level::Two), levelName);

// The last die of a turn: slot 0 already played, only slot 1 left.
GameState lastStepState(const Board& board, int die, Level level) {
  GameState g = stateFor(board, 6, die, level);
  g.turn.dieSlots[0] = 0;
  g.turn.step = 1;
  return g;
}

TEST(ContactTerms, BearOffEarns250AndNoHitBonusWithOneOpposingManOnTheBar) {
  // One O man on O's bar keeps the position in contact. Bearing off from 22 gets 250 and
  // nothing for the lone man at index 25; that man attacks the blots on 19, 22 and 24:
  // 19: 475 + 570, 22: 550 + 660, 24: 600 + 720.
  GameState g =
      lastStepState(boardOf({{19, 1}, {22, 2}, {24, 1}, {3, -2}, {25, -1}}), 3, Level::Two);
  // 19->22: the blot on 24 pays 600 + 720; the three men on 22 are a home point, 800.
  expectStep(g, {{19, 22, -520}, {22, 25, -3325}}, {19, 22});
}

TEST(ContactTerms, AHitCountsTheHitManOnTheBarAgainstBlotsOnSixteenAndAbove) {
  // O's only man above X's rearmost is the blot on 14. Hitting it (900 + 300 advance) sends it
  // to O's bar, from where it attacks the blot left on 20 (500 + 600); the blot on 14 sees no
  // opposing man on 15..23 and pays 350; the two men on 22 earn 800.
  GameState g =
      lastStepState(boardOf({{10, 1}, {20, 1}, {22, 2}, {14, -1}, {3, -2}}), 4, Level::Two);
  // 20->24: the blot on 10 faces the man on 14 (250 + 300); the blot on 24 has nothing above
  // it up to the farthest opposing man (600).
  expectStep(g, {{10, 14, 550}, {20, 24, -350}}, {10, 14});
}

TEST(Selection, EveryCandidateBelowMinus9999PlaysTheBestListedMove) {
  // Four X blots on 12, 14, 16, 18 facing seven O men on 20 and eight on 22, with a 1 left.
  // Each blot pays 25 x bp + 30 x bp x (men within nine points above, up to 22):
  // 12: 2820, 13: 6175, 14: 6650, 15: 7125, 16: 7600, 17: 8075, 18: 8550, 19: 9025.
  // The advance bonus is 500 - 20 x from for the first three candidates.
  GameState g = lastStepState(boardOf({{12, 1}, {14, 1}, {16, 1}, {18, 1}, {20, -7}, {22, -8}}), 1,
                              Level::Two);
  expectStep(g, {{12, 13, -28715}, {14, 15, -25875}, {16, 17, -25915}, {18, 19, -26095}}, {14, 15});
}

TEST(Selection, TheSameStateGivesTheSameMoveAndTheScorerLeavesTheBoardAlone) {
  const GameState start = stateFor(kStartingPosition, 3, 1, Level::Two);
  std::vector<std::pair<int, int>> runs[2];
  for (auto& moves : runs) {
    GameState g = start;
    for (int step = 0; step < 2; ++step) {
      generate(g);
      const Board before = g.position.board;
      const std::pair<int, int> first = fromTo(scoredMove(g));
      EXPECT_EQ(g.position.board, before);
      EXPECT_EQ(fromTo(scoredMove(g)), first);
      moves.push_back(first);
      play(g, first.first, first.second);
    }
  }
  const std::vector<std::pair<int, int>> expected{{17, 20}, {19, 20}};
  EXPECT_EQ(runs[0], expected);
  EXPECT_EQ(runs[1], expected);
}

// The heuristic written out plainly: the board after the move is copied and every point of
// it scored again. The scorer must agree with it on every candidate of every position.
int wholeBoardScore(const GameState& g, const Move& m) {
  const Turn& turn = g.turn;
  const auto slot = [&turn](int i) { return turn.dieSlots[static_cast<std::size_t>(i)]; };
  Board b = g.position.board;
  int farOpp = 0, lowOwn = 25;
  for (int p = 0; p <= 25; ++p) {
    if (b[p] < 0) farOpp = p;
    if (lowOwn == 25 && b[p] > 0) lowOwn = p;
  }
  const int f = m.from, t = m.to;
  const bool full = g.modes.level != Level::One, last = turn.step == turn.diceCount - 1;
  const int otherDie = slot(turn.diceCount >= 3 ? 3 : (m.dieSlot == 0 ? 1 : 0));
  int score = t == 25 ? 250 : 0;
  if (farOpp < lowOwn) {
    score -= t;
    if (turn.menOutsideHome) return score;
    if (b[f] > 1 && b[t] < 1) score += 20;
    return score + (t % 2 == 1 ? 15 : 0);
  }
  if (t <= 24 && b[t] == -1) score += 1600 - 50 * t;
  if (t <= 18) score += 500 - 20 * f;
  if (!last && full) {
    const int reach = slot(turn.step) + f + slot(turn.step + 1);
    if (reach <= 24 && b[reach] == -1 && reach < 13) score += 1000;
    if (reach <= 24 && b[reach] > 0) score += 900 - 10 * reach;
    const bool leavesBlot =
        turn.diceCount > 3 ? (b[f] == 1 || b[f] == 3) : (turn.diceCount < 3 && b[f] == 2);
    bool joins = false;
    if (b[t] <= 1 && turn.step != 1 && !leavesBlot)
      for (int k = std::max(0, t - 6); k < t; ++k)
        joins = joins || (k + otherDie == t && b[k] >= 1 && (k == f || b[k] != 2));
    if (joins) score += 1500 + (t > 18 ? 1250 : 0);
  }
  b[f] -= 1;
  if (t <= 24) {
    if (b[t] <= -1) {
      b[t] = 0;
      b[25] -= 1;
      farOpp = 25;
    }
    b[t] += 1;
  }
  for (int bp = 1; bp <= 24; ++bp) {
    if (b[bp] >= 2) score += 400 + (bp > 18 ? 400 : 0);
    if (b[bp] != 1) continue;
    score -= 25 * bp;
    if (!full || bp < 10) continue;
    for (int hp = bp + 1; hp <= std::min(bp + 9, farOpp); ++hp)
      if (b[hp] <= -1 && (last || b[bp - otherDie] == 2)) score -= 30 * bp * -b[hp];
  }
  return score;
}

// Fifteen men a side dropped at random: X on its bar and points 1..24, O on 1..24 and its
// bar, never both on one point.
Board randomBoard(std::mt19937& rng) {
  Board b{};
  std::uniform_int_distribution<int> point(0, 25);
  for (Side side : {Side::X, Side::O})
    for (int placed = 0; placed < 15;) {
      const int p = point(rng);
      if ((side == Side::X && p == 25) || (side == Side::O && p == 0) || b[p] * signOf(side) < 0)
        continue;
      b[p] += signOf(side);
      ++placed;
    }
  return b;
}

TEST(WholeBoard, EveryCandidateOfRandomTurnsScoresAsTheWholeBoardAfterItsMove) {
  std::mt19937 rng(20261224);
  std::uniform_int_distribution<int> die(1, 6);
  int hits = 0, candidates = 0;
  for (int turn = 0; turn < 3000; ++turn) {
    const int d1 = die(rng), d2 = die(rng);
    GameState g = stateFor(randomBoard(rng), std::max(d1, d2), std::min(d1, d2),
                           static_cast<Level>(turn % 3));
    const MoveList& moves = g.turn.moves;
    for (g.turn.step = 0; g.turn.step < g.turn.diceCount; ++g.turn.step) {
      generate(g);
      if (moves.count == 0) break;
      int best = 0;
      for (int c = 0; c < moves.count; ++c) {
        const Move& m = moves[c];
        const int expected = wholeBoardScore(g, m);
        ASSERT_EQ(scoreCandidate(g, c), expected)
            << "turn " << turn << " step " << g.turn.step << " move " << m.from << "->" << m.to;
        if (expected > wholeBoardScore(g, moves[best])) best = c;
        hits += m.to <= 24 && g.position.board[m.to] < 0;
        ++candidates;
      }
      ASSERT_EQ(fromTo(scoredMove(g)), fromTo(moves[best]));
      applyMove(g.position, g.turn, moves[best]);
    }
  }
  // The positions reach both ways of scoring: hits and quiet moves.
  EXPECT_GT(hits, candidates / 20);
}

}  // namespace
}  // namespace zarn
