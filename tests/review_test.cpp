// SPDX-License-Identifier: GPL-3.0-or-later
// The review's lines and the dice statistics: the lines of example 04 as its transcript shows
// the game, and the figures of a fixture of known rolls worked out by hand.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "game/program.hpp"
#include "review/dice_stats.hpp"
#include "review/review_text.hpp"
#include "support/scripted_players.hpp"
#include "support/session_harness.hpp"
#include "terminal/scripted_terminal.hpp"

namespace zarn::testing {
namespace {

// Example 04: the computer opens 64 (1 to 7 to 11), ANN answers 54 (8 to 4, 6 to 1, hitting the
// man on 1), the computer enters with 32 (0 to 2, 11 to 14); the pips from the start's 167 a
// side. At turn 17 the computer doubles and ANN takes; the computer wins a gammon with the cube
// at 2. Each turn line ends in gnubg's Position ID of the position after it with the other
// side on roll, as gnubg named these positions when it read the game's export.
TEST(Review, LinesOfTheGameAgainstTheComputer) {
  const std::vector<GameAccount> games = exampleGames("04-against-the-computer-level-2");
  ASSERT_EQ(games.size(), 1u);
  const std::vector<std::string> lines = textLines(reviewText(games));
  ASSERT_GT(lines.size(), 5u);
  const std::vector<std::string> opening = {
      "Game 1: ANN (O) against COMPUTER (X)",
      "  1  X  64: 1/7 7/11                    O 167  X 157  4HPwBSDgc/ABMA",
      "  2  O  54: 8/4 6/1*                    O 158  X 158  kWfwATDgc/AFQA",
      "  3  X  32: bar/2 11/14                 O 158  X 153  4HPkAxCRZ/ABMA",
      "  4  O  21: 24/22 22/21                 O 155  X 153  kWfwASLgc+QDEA",
  };
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 5), opening);
  const auto at = [&lines](const std::string& line) {
    return static_cast<std::size_t>(std::find(lines.begin(), lines.end(), line) - lines.begin());
  };
  // A line's turn, roll and move, without the pips.
  const auto played = [](std::string line) {
    line.resize(std::min<std::size_t>(line.size(), 40));
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line;
  };
  const auto playedAt = [&](const std::string& start) {
    for (const std::string& line : lines)
      if (line.rfind(start, 0) == 0) return played(line);
    return std::string("none");
  };
  // ANN's 31 (7 to 4, 6 to 5) is the turn before the double.
  const std::size_t doubled = at("        X doubles to 2");
  ASSERT_LT(doubled, lines.size());
  EXPECT_EQ(played(lines[doubled - 1]), " 14  O  31: 7/4 6/5");
  EXPECT_EQ(lines[doubled + 1], "        O takes");
  // A turn blocked part way keeps the moves it played; one blocked from its start is the roll
  // alone.
  EXPECT_EQ(playedAt(" 18  "), " 18  O  61: bar/24");
  EXPECT_EQ(playedAt(" 20  "), " 20  O  31: bar/24");
  EXPECT_EQ(playedAt(" 22  "), " 22  O  52:");
  EXPECT_LT(at("COMPUTER (X) wins 4 points (gammon)"), lines.size());
  EXPECT_LT(at("Dice of game 1:"), lines.size());
}

TurnPlayed tossed(Side side, int high, int low, DiceOrigin origin = DiceOrigin::Tossed) {
  TurnPlayed t;
  t.side = side;
  t.die1 = high;
  t.die2 = low;
  t.origin = origin;
  return t;
}

// Fifteen tossed rolls of O whose 30 dice show the faces 8, 4, 5, 5, 3, 5 times: eight
// doubles (11 three times, 22, 33, 44, 66 twice), 144 pips; the chi-square is
// (9 + 1 + 0 + 0 + 4 + 0) / 5 = 2.8, whose p-value with 5 degrees of freedom is 0.7308. The
// roll-off's dice, typed dice and X's rolls are not counted among O's tossed rolls.
GameAccount knownRolls() {
  GameAccount game;
  game.nameO = "ANN";
  game.nameX = "BOB";
  const int rolls[15][2] = {{1, 1}, {1, 1}, {1, 1}, {2, 1}, {3, 1}, {2, 2}, {4, 2}, {3, 3},
                            {4, 3}, {5, 3}, {4, 4}, {5, 4}, {6, 5}, {6, 6}, {6, 6}};
  game.events.emplace_back(tossed(Side::O, 6, 5, DiceOrigin::RollOff));
  for (const auto& r : rolls) {
    game.events.emplace_back(tossed(Side::O, r[0], r[1]));
    game.events.emplace_back(tossed(Side::X, 2, 1));
  }
  game.events.emplace_back(tossed(Side::O, 3, 2, DiceOrigin::Typed));
  return game;
}

TEST(DiceStatistics, KnownRollsWorkedOutByHand) {
  const std::vector<GameAccount> games = {knownRolls()};
  const DiceStats o = diceStatsOf(games, Side::O);
  EXPECT_EQ(o.rolls, 15);
  EXPECT_EQ(o.rollOffTurns, 1);
  EXPECT_EQ(o.typedRolls, 1);
  EXPECT_EQ(o.doubles, 8);
  EXPECT_DOUBLE_EQ(o.expectedDoubles(), 2.5);
  EXPECT_EQ(o.faces, (std::array<int, 6>{8, 4, 5, 5, 3, 5}));
  EXPECT_DOUBLE_EQ(o.expectedFace(), 5);
  EXPECT_EQ(o.byRoll[static_cast<std::size_t>(rollIndex(1, 1))], 3);
  EXPECT_EQ(o.byRoll[static_cast<std::size_t>(rollIndex(6, 6))], 2);
  EXPECT_EQ(o.byRoll[static_cast<std::size_t>(rollIndex(6, 1))], 0);
  EXPECT_DOUBLE_EQ(o.expectedRoll(1, 1), 15.0 / 36);
  EXPECT_DOUBLE_EQ(o.expectedRoll(6, 1), 30.0 / 36);
  EXPECT_DOUBLE_EQ(o.pipsPerRoll(), 9.6);
  ASSERT_TRUE(o.chiSquare().has_value());
  EXPECT_NEAR(*o.chiSquare(), 2.8, 1e-12);
  EXPECT_NEAR(*o.pValue(), 0.7308, 5e-5);
  const DiceStats x = diceStatsOf(games, Side::X);
  EXPECT_EQ(x.rolls, 15);
  EXPECT_EQ(x.faces, (std::array<int, 6>{15, 15, 0, 0, 0, 0}));
}

// The 21 rolls each have their own index, and 294/36 pips a roll is fair dice's average.
TEST(DiceStatistics, RollIndexesAndTheFairAverage) {
  std::vector<int> seen;
  for (int high = 1; high <= 6; ++high)
    for (int low = 1; low <= high; ++low) seen.push_back(rollIndex(high, low));
  for (int i = 0; i < kDistinctRolls; ++i) EXPECT_EQ(seen[static_cast<std::size_t>(i)], i);
  EXPECT_NEAR(kExpectedPipsPerRoll, 8.17, 0.005);
}

// Under 15 rolls a face is expected fewer than 5 times: the test says nothing.
TEST(DiceStatistics, TooFewRollsForTheChiSquare) {
  GameAccount game = knownRolls();
  game.events.erase(game.events.begin() + 1);  // one of O's rolls fewer
  const std::vector<GameAccount> games = {game};
  const DiceStats o = diceStatsOf(games, Side::O);
  EXPECT_EQ(o.rolls, 14);
  EXPECT_FALSE(o.chiSquare().has_value());
  EXPECT_FALSE(o.pValue().has_value());
  EXPECT_NE(diceStatsText(games, "Dice:").find("chi-square of the faces: too few rolls"),
            std::string::npos);
}

// The p-value against values of the chi-square distribution's tables (5 degrees of freedom).
TEST(DiceStatistics, PValueAgainstTheTables) {
  EXPECT_NEAR(chiSquarePValue5(0), 1, 1e-12);
  EXPECT_NEAR(chiSquarePValue5(1.145), 0.95, 5e-4);
  EXPECT_NEAR(chiSquarePValue5(4.351), 0.50, 5e-4);
  EXPECT_NEAR(chiSquarePValue5(11.070), 0.05, 5e-5);
  EXPECT_NEAR(chiSquarePValue5(15.086), 0.01, 5e-5);
}

}  // namespace
}  // namespace zarn::testing
