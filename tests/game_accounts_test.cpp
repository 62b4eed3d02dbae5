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
#include "support/session_harness.hpp"
#include "terminal/journal.hpp"

namespace zarn::testing {
namespace {

// Answers each question as the case's players would; the run ends at a question it has no
// answer for.
class ScriptedPlayers : public Terminal {
 public:
  using Answer = std::function<std::string(const std::string& tail)>;
  explicit ScriptedPlayers(Answer answer) : answer_(std::move(answer)) {}
  void write(std::string_view bytes) override {
    tail_.append(bytes);
    output_.append(bytes);
  }
  void flush() override {}
  std::uint32_t waitForFirstKey() override { return 1; }
  std::optional<std::string> readLine() override {
    if (++asked_ > 20000) return std::nullopt;
    std::string a = answer_(tail_);
    if (a.empty()) return std::nullopt;
    tail_.clear();
    write(a + "\r\n");
    tail_.clear();
    return a;
  }
  const std::string& output() const { return output_; }

 private:
  Answer answer_;
  std::string tail_, output_;
  int asked_ = 0;
};

bool endsWith(const std::string& s, std::string_view end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// A case of the table, built by naming what differs from two people under AUTO.
struct Case {
  std::string name;
  bool computer = false;
  int level = 1;
  bool typedDice = false;
  std::vector<std::string> setup;     // the set-up dialogue's answers, if any
  bool openingSetup = false;          // the dialogue before the first turn, or at SETU
  std::deque<std::string> continues;  // answers at CONTINUE, then Y
  std::string acceptDouble = "Y";     // at the computer's double
  int games = 1;
  std::function<void(const std::vector<GameAccount>&)> check;

  Case against(int computerLevel) && {
    computer = true;
    level = computerLevel;
    return std::move(*this);
  }
  Case withTypedDice() && {
    typedDice = true;
    return std::move(*this);
  }
  Case setUp(std::vector<std::string> answers, bool opening) && {
    setup = std::move(answers);
    openingSetup = opening;
    return std::move(*this);
  }
  Case continuing(std::deque<std::string> answers) && {
    continues = std::move(answers);
    return std::move(*this);
  }
  Case declining() && {
    acceptDouble = "N";
    return std::move(*this);
  }
  Case playing(int n) && {
    games = n;
    return std::move(*this);
  }
  Case checking(std::function<void(const std::vector<GameAccount>&)> f) && {
    check = std::move(f);
    return std::move(*this);
  }
};

Case named(std::string name) {
  Case c;
  c.name = std::move(name);
  return c;
}

ScriptedPlayers::Answer playersOf(const Case& c) {
  auto continues = std::make_shared<std::deque<std::string>>(c.continues);
  auto setup = std::make_shared<std::deque<std::string>>(c.setup.begin(), c.setup.end());
  auto gamesLeft = std::make_shared<int>(c.games - 1);
  auto dice = std::make_shared<int>(0);
  return [=](const std::string& tail) -> std::string {
    if (endsWith(tail, "DO YOU WANT INSTRUCTIONS (YES OR NO)?  ")) return "N";
    if (endsWith(tail, "ENTER ANY RANDOM NUMBER?  ")) return "7";
    if (endsWith(tail, "WHAT'S YOUR NAME?  ")) return "ann";
    if (endsWith(tail, "AGAINST THE COMPUTER (YES OR NO)?  ")) return c.computer ? "Y" : "N";
    if (endsWith(tail, "DIFFICULTY LEVEL (1 OR 2)?  ")) return std::to_string(c.level);
    if (endsWith(tail, "WHAT'S YOUR OPPONENT'S NAME?  ")) return "bob";
    if (endsWith(tail, "SET UP BOARD (YES OR NO)?  ")) return c.openingSetup ? "N" : "Y";
    if (endsWith(tail, "TOSS DICE (YES OR NO)?  ")) return c.typedDice ? "N" : "Y";
    if (endsWith(tail, "WHO GOES FIRST (O'S OR X'S)?  ")) return "X";
    if (endsWith(tail, "'S DICE ROLL IS (#,#)?  ")) {
      static constexpr int kDice[][2] = {{6, 4}, {3, 1}, {5, 5}, {2, 1}, {6, 6}, {4, 2},
                                         {5, 3}, {6, 1}, {4, 4}, {3, 2}, {6, 5}, {1, 1}};
      const auto& d = kDice[(*dice)++ % 12];
      return std::to_string(d[0]) + "," + std::to_string(d[1]);
    }
    if (endsWith(tail, "OK!  READY TO START (YES OR NO)?  ")) return "Y";
    if (endsWith(tail, "READY TO START (YES OR NO)?  ")) return "AUTO";
    if (endsWith(tail, ", WANT TO CONTINUE (YES OR NO)?  ")) {
      if (continues->empty()) return "Y";
      std::string a = continues->front();
      continues->pop_front();
      return a;
    }
    if (endsWith(tail, " ACCEPT (YES OR NO)?  ")) return c.acceptDouble;
    if (endsWith(tail, "WANT A RECAP (YES OR NO)?  ")) return "N";
    if (endsWith(tail, "AGAIN (YES OR NO)?  ")) return (*gamesLeft)-- > 0 ? "Y" : "N";
    if (!setup->empty() && (endsWith(tail, "? ") || endsWith(tail, "?  "))) {
      std::string a = setup->front();
      setup->pop_front();
      return a;
    }
    return "";
  };
}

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
  ScriptedPlayers players(playersOf(c));
  JournalTerminal journal(players, Journal{}, {});
  GameLog log;
  runProgram(journal, nullptr, GameFiles{}, &log);
  const std::vector<GameAccount>& games = log.games();
  ASSERT_EQ(games.size(), static_cast<std::size_t>(c.games));
  for (const GameAccount& game : games) {
    EXPECT_EQ(game.nameO, "ANN");
    EXPECT_EQ(game.nameX, c.computer ? "COMPUTER" : "BOB");
    checkHoldsTogether(game);
  }
  if (c.check) c.check(games);

  std::filesystem::create_directory("replay");
  std::string whyNot;
  const auto replayed = replayedAccount(journal.journal(), "replay", whyNot);
  ASSERT_TRUE(replayed.has_value()) << whyNot;
  ASSERT_EQ(replayed->size(), games.size());
  for (std::size_t i = 0; i < games.size(); ++i) {
    EXPECT_EQ(eventsOf<TurnPlayed>((*replayed)[i]).size(), eventsOf<TurnPlayed>(games[i]).size());
    EXPECT_EQ(reviewSteps((*replayed)[i], 1).back().line, reviewSteps(games[i], 1).back().line);
  }
  EXPECT_EQ(reviewText(*replayed), reviewText(games));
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
