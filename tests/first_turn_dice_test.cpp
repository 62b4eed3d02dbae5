// SPDX-License-Identifier: GPL-3.0-or-later
// The first turn's dice: the roll-off's two dice stand for it, unless an answer given at
// READY TO START after the roll-off drops them (a recap's CONTINUE not answered with Y); then
// they are rolled anew, as at any later turn. A game without a roll-off has no dice to keep.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/decimal_generator.hpp"
#include "support/session_harness.hpp"

namespace zarn::testing {
namespace {

// Two people, the computer tossing: two lines are read before the seed, so ANN rolls 4 and
// BOB 6 in the roll-off, and BOB goes first.
const std::string kRolledOff = "N\n42\nann\nN\nbob\nY\nY\n";

// The dice of the turn after the roll-off when they are rolled anew.
std::string rolledAnew(const std::string& mover) {
  DecimalGenerator g{2};
  g.next();
  EXPECT_EQ(g.die(), 4);
  EXPECT_EQ(g.die(), 6);
  const int a = g.die();
  const int b = g.die();
  return mover + "'S ROLL IS " + std::to_string(std::max(a, b)) + " AND " +
         std::to_string(std::min(a, b));
}

// The first dice row of the session's board pictures.
std::string firstTurnDice(const std::string& input) {
  ScratchDir dir;
  const RunResult r = runInProcess(input);
  EXPECT_EQ(r.status, 0);
  for (const std::string& e : dialogueEvents(r.output, {"ROLL IS"}))
    if (e.find(" AND ") != std::string::npos) return e;
  return "no dice row";
}

struct Case {
  const char* what;
  std::string atReady;  // the lines answered at READY TO START before its Y
  std::string dice;     // the first turn's dice row
};

TEST(FirstTurnDice, TheRollOffDiceStandUnlessAnAnswerAtReadyDropsThem) {
  const std::string kept = "BOB'S ROLL IS 6 AND 4";
  const std::string setup = "SETU\nN\n1\nX\n7\nY\n";  // one X man on point 7, complete
  const std::vector<Case> cases = {
      {"READY answered at once", "", kept},
      {"a recap, CONTINUE answered Y", "LIST\nY\n", kept},
      {"a recap, CONTINUE answered y", "LIST\ny\n", rolledAnew("BOB")},
      {"a recap, CONTINUE answered N", "LIST\nN\n", rolledAnew("BOB")},
      {"a recap answered N, then one answered YES", "LIST\nN\nLIST\nYES\n", kept},
      {"a set-up, which ends with a yes", setup, kept},
      {"a set-up whose last answer was not a yes, then complete",
       "SETU\nN\n1\nX\n7\nN\n1\nO\n24\nY\n", kept},
      {"a recap answered N, then a set-up", "LIST\nN\n" + setup, kept},
      {"commands that ask nothing", "DICE\nDICE\nAUTO\nAUTO\nSAVE\nLOAD\nLEVE\n1\n", kept},
      {"TURN: the other side plays the roll-off dice", "TURN\n", "ANN'S ROLL IS 6 AND 4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(firstTurnDice(kRolledOff + c.atReady + "Y\n"), c.dice);
  }
}

// The players type the dice, so there is no roll-off; DICE at READY TO START lets the
// computer toss them after all. Whatever was answered before, the first turn rolls its dice,
// the first two of the generator after its seed.
TEST(FirstTurnDice, WithoutARollOffTheFirstTurnRollsItsDice) {
  const std::vector<Case> cases = {
      {"O first, a set-up answered complete", "O\nSETU\nN\n1\nO\n24\nY\nDICE\n",
       "ANN'S ROLL IS 6 AND 4"},
      {"WHO GOES FIRST answered Y (X first)", "Y\nDICE\n", "BOB'S ROLL IS 6 AND 4"},
      {"a recap answered Y", "O\nLIST\nY\nDICE\n", "ANN'S ROLL IS 6 AND 4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    const RunResult r = runInProcess("N\n42\nann\nN\nbob\nY\nN\n" + c.atReady + "Y\n");
    EXPECT_EQ(r.status, 0);
    const std::vector<std::string> rows = dialogueEvents(r.output, {"ROLL IS", "BLOCKED"});
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0], c.dice);
    EXPECT_EQ(rows.size(), 1u) << rows.back();
  }
}

}  // namespace
}  // namespace zarn::testing
