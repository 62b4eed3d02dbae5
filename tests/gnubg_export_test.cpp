// SPDX-License-Identifier: GPL-3.0-or-later
// The exports for GNU Backgammon on small fixtures: Position IDs as gnubg gave them for the
// same positions, plays judged against the usual rules, the refusals with their sentences,
// the SGF's escapes and set-up nodes and the .mat's columns. (tests/gnubg/ has gnubg itself
// read the exports of whole games.)
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "review/export_common.hpp"
#include "review/export_mat.hpp"
#include "review/export_sgf.hpp"
#include "review/position_id.hpp"
#include "rules/board.hpp"

namespace zarn::testing {
namespace {

Position start() {
  Position p;
  p.board = kStartingPosition;
  return p;
}

TurnPlayed turn(Side side, int die1, int die2, std::vector<PlayedMove> moves, Position after) {
  TurnPlayed t;
  t.side = side;
  t.die1 = die1;
  t.die2 = die2;
  t.moves = std::move(moves);
  t.after = after;
  t.finished = true;
  return t;
}

// Example 04's opening: X 64 from 1 to 7 to 11, then O 54 from 8 to 4 and 6 to 1 hitting.
Position afterX64() {
  Position p = start();
  p.board[1] = 1;
  p.board[11] = 1;
  return p;
}
Position afterO54() {
  Position p = afterX64();
  p.board[8] = -2;
  p.board[4] = -1;
  p.board[6] = -4;
  p.board[1] = -1;
  p.board[0] = 1;  // X's man hit, on its bar
  return p;
}

// The IDs gnubg showed for these positions when it read example 04's export.
TEST(PositionId, AsGnubgGivesThem) {
  struct Case {
    Position p;
    Side onRoll;
    const char* id;
  };
  const Case cases[] = {
      {start(), Side::X, "4HPwATDgc/ABMA"},
      {start(), Side::O, "4HPwATDgc/ABMA"},
      {afterX64(), Side::O, "4HPwBSDgc/ABMA"},
      {afterO54(), Side::X, "kWfwATDgc/AFQA"},
  };
  for (const Case& c : cases) EXPECT_EQ(positionId(c.p, c.onRoll), c.id);
  // The side on roll matters once the position is not symmetric.
  EXPECT_NE(positionId(afterX64(), Side::X), positionId(afterX64(), Side::O));
}

TEST(UsualRules, PlaysJudged) {
  struct Case {
    const char* name;
    TurnPlayed t;
    Position before;
    bool usual;
  };
  Position x65 = start();
  x65.board[12] -= 1;
  x65.board[17] += 1;
  const Case cases[] = {
      {"both dice", turn(Side::X, 6, 4, {{1, 7}, {7, 11}}, afterX64()), start(), true},
      {"the five alone", turn(Side::X, 6, 5, {{12, 17}}, x65), start(), false},
      {"O's both dice with a hit", turn(Side::O, 5, 4, {{8, 4}, {6, 1, true}}, afterO54()),
       afterX64(), true},
      {"a move no die makes", turn(Side::X, 6, 5, {{1, 3}}, start()), start(), false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(!beyondUsualRules(c.before, c.t).has_value(), c.usual) << c.name;

  // X's last man on 18 with 14 off, O holding 22 and 24: neither the 6 nor the 4 moves, and
  // the roll alone is the whole play.
  Position p;
  p.board[18] = 1;
  p.board[22] = -2;
  p.board[24] = -2;
  p.board[7] = -11;
  p.xOff = 14;
  EXPECT_FALSE(beyondUsualRules(p, turn(Side::X, 6, 4, {}, p)).has_value());
  // With 22 open the 4 moves there and the 6 bears the man off from 22: both must be played.
  p.board[22] = 0;
  p.board[7] = -13;
  Position after4 = p;
  after4.board[18] = 0;
  after4.board[22] = 1;
  EXPECT_TRUE(beyondUsualRules(p, turn(Side::X, 6, 4, {{18, 22}}, after4)).has_value());
}

// O's last man on 13 with 14 off and X holding 4: a 6-3 moves it to 7 or to 10, and then the
// other die would land on 4. Only one die can be played, so it must be the 6.
TEST(UsualRules, TheLargerDieWhereOnlyOneCanBePlayed) {
  Position p;
  p.board[24] = 13;
  p.board[4] = 2;
  p.board[13] = -1;
  p.oOff = 14;
  const auto after = [&p](int to) {
    Position a = p;
    a.board[13] = 0;
    a.board[static_cast<std::size_t>(to)] = -1;
    return a;
  };
  EXPECT_FALSE(beyondUsualRules(p, turn(Side::O, 6, 3, {{13, 7}}, after(7))).has_value());
  const auto smaller = beyondUsualRules(p, turn(Side::O, 6, 3, {{13, 10}}, after(10)));
  ASSERT_TRUE(smaller.has_value());
  EXPECT_NE(smaller->find("the smaller die"), std::string::npos) << *smaller;
}

GameAccount openingGame() {
  GameAccount g;
  g.nameO = "ANN]\\";
  g.nameX = "COMPUTER";
  g.opponent = Opponent::Computer;
  g.start = start();
  g.events.emplace_back(turn(Side::X, 6, 4, {{1, 7}, {7, 11}}, afterX64()));
  g.events.emplace_back(turn(Side::O, 5, 4, {{8, 4}, {6, 1, true}}, afterO54()));
  g.events.emplace_back(CubeActed{Side::X, CubeAction::Doubles, 2});
  g.events.emplace_back(CubeActed{Side::O, CubeAction::Declines, 2});
  g.result = GameResult{Side::X, "COMPUTER", 1, ResultKind::Declined};
  return g;
}

TEST(SgfExport, LettersEscapesCubeAndResult) {
  std::vector<GameAccount> games = {openingGame()};
  std::string why;
  const auto sgf = sgfOf(games, why);
  ASSERT_TRUE(sgf.has_value()) << why;
  // As gnubg wrote the same opening: X's 64 from 1 is "aggk", O's 54 "hdfa".
  EXPECT_NE(sgf->find("PW[ANN\\]\\\\]PB[COMPUTER]RE[B+1]"), std::string::npos) << *sgf;
  EXPECT_NE(sgf->find(";B[64aggk]\n;W[54hdfa]\n;B[double]\n;W[drop]\n)"), std::string::npos)
      << *sgf;
  EXPECT_NE(sgf->find("MI[length:0][game:0][ws:0][bs:0]"), std::string::npos);
}

TEST(SgfExport, AnEditAsASetUpNode) {
  GameAccount g = openingGame();
  g.events.resize(1);
  g.result.reset();
  PositionEdited edit;
  edit.kind = EditKind::Swit;
  edit.after = afterX64();
  turnBoard(edit.after);
  edit.cube = {4, CubeOwner::O};
  g.events.emplace_back(edit);
  g.events.emplace_back(turn(Side::X, 2, 1, {}, edit.after));
  std::vector<GameAccount> games = {g};
  std::string why;
  const auto sgf = sgfOf(games, why);
  ASSERT_TRUE(sgf.has_value()) << why;
  // X's men switched to O: one on 24 and one on 14 among them; X rolls next.
  EXPECT_NE(sgf->find(";PL[B]AE[a:y]AW[f][f][f][f][f][h][h][h][m][m][m][m][m][n][x]AB"),
            std::string::npos)
      << *sgf;
  // X's 21 played nothing where both dice could move: a play beyond the usual rules, marked.
  EXPECT_NE(sgf->find(";CV[4]\n;CP[w]\n;B[21]C[ZARN's rules allowed this play: it plays 0 of "
                      "the dice where 2 could be played]\n"),
            std::string::npos)
      << *sgf;
  EXPECT_FALSE(matOf(games, why).has_value());
  EXPECT_EQ(why,
            "Game 1 cannot be written to a .mat file: its position was edited, and the "
            "format holds only play from the start.");
}

TEST(Refusals, PositionsAndNamesGnubgCannotHold) {
  std::string why;
  GameAccount fewMen = openingGame();
  fewMen.nameO = "ANN";
  PositionEdited edit;
  edit.after = start();
  edit.after.board[6] = -4;  // 14 of O's men
  fewMen.events.insert(fewMen.events.begin(), edit);
  std::vector<GameAccount> games = {openingGame(), fewMen};
  EXPECT_FALSE(sgfOf(games, why).has_value());
  EXPECT_EQ(why,
            "Game 2 cannot be exported: a position in it has 14 of O's men, and GNU "
            "Backgammon needs 15 a side on the board and off.");
  EXPECT_FALSE(matOf(games, why).has_value());
  EXPECT_EQ(why.rfind("Game 2 cannot be exported: ", 0), 0u);

  GameAccount colon = openingGame();
  colon.nameO = "A:N";
  games = {colon};
  EXPECT_FALSE(matOf(games, why).has_value());
  EXPECT_EQ(why,
            "Game 1 cannot be written to a .mat file: the name A:N holds a ':', which ends "
            "a name there.");
  EXPECT_TRUE(sgfOf(games, why).has_value());
}

TEST(MatExport, ColumnsCubeAndWins) {
  GameAccount g = openingGame();
  g.nameO = "ANN";
  std::vector<GameAccount> games = {g};
  std::string why;
  const auto mat = matOf(games, why);
  ASSERT_TRUE(mat.has_value()) << why;
  // X in the right column in its own numbering, the double before its roll, O's drop below,
  // the winner's points beside it.
  EXPECT_EQ(*mat,
            " 0 point match\n\n"
            " Game 1\n"
            " ANN : 0                       COMPUTER : 0\n"
            "  1)                             64: 24/18 18/14\n"
            "  2) 54: 8/4 6/1*                 Doubles => 2\n"
            "  3)  Drops                       Wins 1 point\n\n");
}

}  // namespace
}  // namespace zarn::testing
