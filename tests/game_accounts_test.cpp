// SPDX-License-Identifier: GPL-3.0-or-later
// A table of games played by scripted players (AUTO, the computer's doubles taken and declined,
// the person's doubles, a quit, typed dice, set-ups and edits, several games): each account
// must hold together as a game of backgammon (every move played from the position before it
// gives the position after its turn, hits where a lone man of the other side stood, each move
// as long as a die), end as the dialogue said, and come out the same when the game's journal
// is replayed.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "game/program.hpp"
#include "game/replayed_account.hpp"
#include "review/review_text.hpp"
#include "saved_game/journal_format.hpp"
#include "support/scripted_players.hpp"
#include "support/session_harness.hpp"
#include "terminal/journal.hpp"

namespace zarn::testing {
namespace {

// The position after a move played in the board's true frame, checking the hit it claims.
void play(Position& p, Side side, const PlayedMove& m) {
  const int sign = signOf(side);
  ASSERT_GT(p.board[m.from] * sign, 0) << "no man of the side on " << m.from;
  p.board[m.from] -= sign;
  const int off = side == Side::X ? 25 : 0;
  if (m.to == off) {
    EXPECT_FALSE(m.hit);
    (side == Side::X ? p.xOff : p.oOff) += 1;
    return;
  }
  int& target = p.board[m.to];
  EXPECT_EQ(m.hit, target == -sign) << "the hit on " << m.to;
  ASSERT_GE(target * sign, -1) << "a point of the other side: " << m.to;
  if (target == -sign) {
    target = 0;
    p.board[side == Side::X ? 25 : 0] -= sign;  // to the other side's bar
  }
  target += sign;
}

bool samePosition(const Position& a, const Position& b) {
  return a.board == b.board && a.oOff == b.oOff && a.xOff == b.xOff;
}

// Each move as long as one of the turn's dice, or shorter when it bears off.
void checkDice(const TurnPlayed& t) {
  std::vector<int> dice = {t.die1, t.die2};
  if (t.die1 == t.die2) dice = {t.die1, t.die1, t.die1, t.die1};
  const int off = t.side == Side::X ? 25 : 0;
  for (const PlayedMove& m : t.moves) {
    const int length = std::abs(m.to - m.from);
    auto die = std::find(dice.begin(), dice.end(), length);
    if (die == dice.end() && m.to == off)
      die = std::find_if(dice.begin(), dice.end(), [length](int d) { return d > length; });
    ASSERT_NE(die, dice.end()) << "a move of " << length;
    dice.erase(die);
  }
}

// The account holds together: every turn's moves lead from the position before it to the one
// after it, and the result is where the game ended.
void checkHoldsTogether(const GameAccount& game) {
  Position now = game.start;
  double cube = 1;
  for (const GameEvent& e : game.events) {
    if (const auto* t = std::get_if<TurnPlayed>(&e)) {
      checkDice(*t);
      for (const PlayedMove& m : t->moves) play(now, t->side, m);
      EXPECT_TRUE(samePosition(now, t->after));
      now = t->after;
      if (t->blocked == Blocked::FromStart) {
        EXPECT_TRUE(t->moves.empty());
      }
    } else if (const auto* edit = std::get_if<PositionEdited>(&e)) {
      now = edit->after;
      cube = edit->cube.value;
    } else if (const auto* c = std::get_if<CubeActed>(&e)) {
      if (c->action == CubeAction::Doubles) {
        EXPECT_EQ(c->value, 2 * cube);
      }
      if (c->action == CubeAction::Takes) cube = c->value;
    }
  }
  ASSERT_TRUE(game.result.has_value());
  const GameResult& r = *game.result;
  const int winnerOff = r.winner == Side::X ? now.xOff : now.oOff;
  const int multiple = r.how == ResultKind::Gammon ? 2 : r.how == ResultKind::Backgammon ? 3 : 1;
  if (r.how == ResultKind::Single || r.how == ResultKind::Gammon ||
      r.how == ResultKind::Backgammon) {
    EXPECT_EQ(winnerOff, 15);
  }
  EXPECT_EQ(r.points, cube * multiple);
}

template <typename Event>
std::vector<Event> eventsOf(const GameAccount& game) {
  std::vector<Event> found;
  for (const GameEvent& e : game.events)
    if (const auto* x = std::get_if<Event>(&e)) found.push_back(*x);
  return found;
}

bool has(const std::vector<CubeActed>& cube, Side side, CubeAction action) {
  return std::any_of(cube.begin(), cube.end(),
                     [&](const CubeActed& c) { return c.side == side && c.action == action; });
}

class GameAccounts : public ::testing::TestWithParam<Case> {};

TEST_P(GameAccounts, HoldTogetherEndAsToldAndReplayTheSame) {
  const Case& c = GetParam();
  ScratchDir dir;
  Journal journal;
  const std::vector<GameAccount> games = gamesPlayed(c, &journal);
  ASSERT_EQ(games.size(), static_cast<std::size_t>(c.games));
  for (const GameAccount& game : games) {
    EXPECT_EQ(game.nameO, "ANN");
    EXPECT_EQ(game.nameX, c.computer ? "COMPUTER" : "BOB");
    checkHoldsTogether(game);
  }
  if (c.check) c.check(games);

  std::filesystem::create_directory("replay");
  std::string whyNot;
  const auto replayed = replayedAccount(journal, "replay", whyNot);
  ASSERT_TRUE(replayed.has_value()) << whyNot;
  ASSERT_EQ(replayed->size(), games.size());
  for (std::size_t i = 0; i < games.size(); ++i) {
    EXPECT_EQ(eventsOf<TurnPlayed>((*replayed)[i]).size(), eventsOf<TurnPlayed>(games[i]).size());
    EXPECT_EQ(reviewSteps((*replayed)[i], 1).back().line, reviewSteps(games[i], 1).back().line);
  }
  EXPECT_EQ(reviewText(*replayed), reviewText(games));

  // The same games from the saved game's document, as `zarn --review` and the page read it.
  std::filesystem::create_directory("from-document");
  Journal saved = journal;
  saved.build = "zarn test";
  const auto fromDocument = replayedAccount(journalText(saved), "from-document", whyNot);
  ASSERT_TRUE(fromDocument.has_value()) << whyNot;
  EXPECT_EQ(reviewText(*fromDocument), reviewText(games));
}

// A document the saved game's reader refuses is not replayed: its sentence is the reason.
TEST(ReplayedAccount, OfADocumentTheReaderRefuses) {
  ScratchDir dir;
  std::string whyNot;
  EXPECT_FALSE(replayedAccount(std::string_view("hello"), ".", whyNot).has_value());
  EXPECT_EQ(whyNot, "it is not a saved game (not JSON)");
  EXPECT_FALSE(std::filesystem::exists(kRecordFileName));
}

const GameResult& resultOf(const std::vector<GameAccount>& games) {
  return *games.back().result;
}

INSTANTIATE_TEST_SUITE_P(
    Table, GameAccounts,
    ::testing::Values(
        named("TwoPeopleUnderAuto"),
        named("ComputerLevel1DoublesTaken").against(1).checking([](const auto& games) {
          const auto cube = eventsOf<CubeActed>(games[0]);
          EXPECT_TRUE(has(cube, Side::X, CubeAction::Doubles));
          EXPECT_TRUE(has(cube, Side::O, CubeAction::Takes));
        }),
        named("ComputerLevel2DoubleDeclined")
            .against(2)
            .declining()
            .checking([](const auto& games) {
              EXPECT_TRUE(has(eventsOf<CubeActed>(games[0]), Side::O, CubeAction::Declines));
              EXPECT_EQ(resultOf(games).how, ResultKind::Declined);
              EXPECT_EQ(resultOf(games).winner, Side::X);
            }),
        named("PersonQuits")
            .against(1)
            .continuing({"Y", "Y", "Y", "Y", "N"})
            .checking([](const auto& games) {
              const auto quits = eventsOf<Quitted>(games[0]);
              ASSERT_EQ(quits.size(), 1u);
              EXPECT_EQ(quits[0].side, Side::O);
              EXPECT_EQ(resultOf(games).how, ResultKind::Quit);
              EXPECT_EQ(resultOf(games).winner, Side::X);
              EXPECT_EQ(eventsOf<TurnPlayed>(games[0]).size(), 5u);
            }),
        named("TwoPeopleQuit").continuing({"Y", "Y", "N"}).checking([](const auto& games) {
          const auto quits = eventsOf<Quitted>(games[0]);
          ASSERT_EQ(quits.size(), 1u);
          const auto turns = eventsOf<TurnPlayed>(games[0]);
          EXPECT_EQ(quits[0].side, otherSide(turns.back().side));
          EXPECT_EQ(resultOf(games).winner, turns.back().side);
        }),
        named("PersonDoublesTheComputer")
            .against(2)
            .continuing({"DOUB", "Y", "DOUB", "Y", "DOUB", "Y", "DOUB", "Y", "DOUB", "Y"})
            .checking([](const auto& games) {
              const auto cube = eventsOf<CubeActed>(games[0]);
              EXPECT_TRUE(has(cube, Side::O, CubeAction::Doubles));
              EXPECT_TRUE(has(cube, Side::X, CubeAction::Takes) ||
                          has(cube, Side::X, CubeAction::GivesUp));
            }),
        named("TypedDiceUnderAuto").withTypedDice().checking([](const auto& games) {
          for (const TurnPlayed& t : eventsOf<TurnPlayed>(games[0]))
            EXPECT_EQ(t.origin, DiceOrigin::Typed);
        }),
        named("EditsAtContinue")
            .continuing({"SWIT", "Y", "TURN", "Y", "Y"})
            .checking([](const auto& games) {
              const auto edits = eventsOf<PositionEdited>(games[0]);
              ASSERT_EQ(edits.size(), 2u);
              EXPECT_EQ(edits[0].kind, EditKind::Swit);
              EXPECT_EQ(edits[1].kind, EditKind::Turn);
            }),
        // The opening set-up puts X's two men back on 1: the position stands, and the opening
        // book's moves with it.
        named("OpeningSetUp")
            .setUp({"N", "2", "X", "1", "Y"}, true)
            .checking([](const auto& games) {
              const auto edits = eventsOf<PositionEdited>(games[0]);
              ASSERT_EQ(edits.size(), 1u);
              EXPECT_EQ(edits[0].kind, EditKind::OpeningSetup);
              EXPECT_EQ(edits[0].after.board, games[0].start.board);
            }),
        // After the first turn SETU puts one of O's men on 6 on 5.
        named("SetUpAtContinue")
            .continuing({"SETU", "Y"})
            .setUp({"N", "4", "O", "6", "N", "1", "O", "5", "Y"}, false)
            .checking([](const auto& games) {
              const auto edits = eventsOf<PositionEdited>(games[0]);
              ASSERT_EQ(edits.size(), 1u);
              EXPECT_EQ(edits[0].kind, EditKind::Setu);
              EXPECT_EQ(edits[0].after.board[6], -4);
              EXPECT_EQ(edits[0].after.board[5], -1);
            }),
        named("SeveralGames").against(2).playing(3)),
    [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

}  // namespace
}  // namespace zarn::testing
