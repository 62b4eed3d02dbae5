// SPDX-License-Identifier: GPL-3.0-or-later
// The review as JSON for the page: example 04's steps (their lines, pips, positions, cube and
// dice) as its transcript shows the game, its dice statistics as the review's text gives
// them, and texts of any bytes written as valid JSON.
#include "review/review_json.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <memory>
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

// A JSON value as far as these tests read one: null, true/false, numbers, strings (with
// \uXXXX below 0x100 read as that byte), arrays and objects. A text that is not JSON fails
// the test that reads it.
struct Json {
  enum Kind { Null, Bool, Number, String, Array, Object } kind = Null;
  bool boolean = false;
  double number = 0;
  std::string text;
  std::vector<Json> items;
  std::map<std::string, Json> members;

  const Json& operator[](const std::string& name) const {
    const auto it = members.find(name);
    if (it == members.end()) {
      ADD_FAILURE() << "no member " << name;
      static const Json none;
      return none;
    }
    return it->second;
  }
  const Json& operator[](std::size_t i) const {
    if (i >= items.size()) {
      ADD_FAILURE() << "no item " << i;
      static const Json none;
      return none;
    }
    return items[i];
  }
};

class JsonReader {
 public:
  explicit JsonReader(const std::string& text) : s_(text) {}

  bool read(Json& out) {
    if (!value(out)) return false;
    skip();
    return at_ == s_.size();
  }

 private:
  void skip() {
    while (at_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[at_]))) ++at_;
  }
  bool eat(char c) {
    skip();
    if (at_ < s_.size() && s_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }
  bool word(const char* w, Json& out, Json::Kind kind, bool b) {
    const std::string_view wv(w);
    if (s_.compare(at_, wv.size(), wv) != 0) return false;
    at_ += wv.size();
    out.kind = kind;
    out.boolean = b;
    return true;
  }
  bool string(std::string& out) {
    if (!eat('"')) return false;
    while (at_ < s_.size() && s_[at_] != '"') {
      const char c = s_[at_++];
      if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x80)
        return false;  // the writer escapes these
      if (c != '\\') {
        out += c;
        continue;
      }
      if (at_ >= s_.size()) return false;
      const char e = s_[at_++];
      if (e == 'u') {
        if (at_ + 4 > s_.size()) return false;
        const unsigned long code = std::stoul(s_.substr(at_, 4), nullptr, 16);
        if (code > 0xff) return false;
        out += static_cast<char>(code);
        at_ += 4;
      } else if (e == '"' || e == '\\' || e == '/') {
        out += e;
      } else {
        return false;
      }
    }
    return eat('"');
  }
  bool value(Json& out) {
    skip();
    if (at_ >= s_.size()) return false;
    const char c = s_[at_];
    if (c == 'n') return word("null", out, Json::Null, false);
    if (c == 't') return word("true", out, Json::Bool, true);
    if (c == 'f') return word("false", out, Json::Bool, false);
    if (c == '"') {
      out.kind = Json::String;
      return string(out.text);
    }
    if (c == '[') {
      ++at_;
      out.kind = Json::Array;
      if (eat(']')) return true;
      do {
        out.items.emplace_back();
        if (!value(out.items.back())) return false;
      } while (eat(','));
      return eat(']');
    }
    if (c == '{') {
      ++at_;
      out.kind = Json::Object;
      if (eat('}')) return true;
      do {
        std::string name;
        if (!string(name) || !eat(':') || out.members.count(name) != 0) return false;
        if (!value(out.members[name])) return false;
      } while (eat(','));
      return eat('}');
    }
    std::size_t used = 0;
    out.kind = Json::Number;
    out.number = std::stod(s_.substr(at_), &used);
    at_ += used;
    return used > 0;
  }

  const std::string& s_;
  std::size_t at_ = 0;
};

Json parsed(const std::string& text) {
  Json json;
  EXPECT_TRUE(JsonReader(text).read(json)) << text.substr(0, 200);
  return json;
}

std::vector<int> boardOf(const Json& step) {
  std::vector<int> board;
  for (const Json& men : step["board"].items) board.push_back(static_cast<int>(men.number));
  return board;
}

// Example 04's transcript: the computer (X) opens 64 from 1 to 7 to 11, leaving one man of the
// two on 1; ANN answers 54, 8 to 4 and 6 to 1 hitting that man, who stands on X's bar; the
// computer enters with 32 on 2 and goes on from 11 to 14.
TEST(ReviewJson, TheFirstStepsOfTheGameAgainstTheComputer) {
  const Json review = parsed(reviewJson(exampleGames("04-against-the-computer-level-2")));
  ASSERT_EQ(review["games"].items.size(), 1u);
  const Json& game = review["games"][0];
  EXPECT_EQ(game["heading"].text, "Game 1: ANN (O) against COMPUTER (X)");
  EXPECT_EQ(game["nameO"].text, "ANN");
  EXPECT_EQ(game["nameX"].text, "COMPUTER");
  EXPECT_TRUE(game["finished"].boolean);
  const Json& steps = game["steps"];
  ASSERT_GT(steps.items.size(), 4u);

  struct Expected {
    std::size_t step;
    std::string text;
    std::string pips;
    int o, x;
    std::string side;
    int die1, die2;
    std::string positionId;  // as GNU Backgammon gives it (tests/review_test.cpp)
  };
  const Expected cases[] = {
      {1, "  1  X  64: 1/7 7/11", "O 167  X 157", 167, 157, "X", 6, 4, "4HPwBSDgc/ABMA"},
      {2, "  2  O  54: 8/4 6/1*", "O 158  X 158", 158, 158, "O", 5, 4, "kWfwATDgc/AFQA"},
      {3, "  3  X  32: bar/2 11/14", "O 158  X 153", 158, 153, "X", 3, 2, "4HPkAxCRZ/ABMA"},
  };
  for (const Expected& c : cases) {
    SCOPED_TRACE(c.text);
    const Json& s = steps[c.step];
    EXPECT_EQ(s["text"].text, c.text);
    EXPECT_EQ(s["pips"].text, c.pips);
    EXPECT_EQ(s["positionId"].text, c.positionId);
    EXPECT_EQ(s["line"].text,
              c.text + std::string(40 - c.text.size(), ' ') + c.pips + "  " + c.positionId);
    EXPECT_EQ(s["pipCounts"]["O"].number, c.o);
    EXPECT_EQ(s["pipCounts"]["X"].number, c.x);
    EXPECT_EQ(s["turn"].number, static_cast<double>(c.step));
    EXPECT_EQ(s["side"].text, c.side);
    EXPECT_EQ(s["dice"][0].number, c.die1);
    EXPECT_EQ(s["dice"][1].number, c.die2);
    EXPECT_EQ(s["cube"]["value"].number, 1);
    EXPECT_EQ(s["cube"]["owner"].kind, Json::Null);
  }

  // The start: no turn, the men where a game begins (two of X on 1, five of O on 6).
  const std::vector<int> start = boardOf(steps[0]);
  ASSERT_EQ(start.size(), 26u);
  EXPECT_EQ(start[1], 2);
  EXPECT_EQ(start[6], -5);
  EXPECT_EQ(steps[0]["turn"].kind, Json::Null);
  EXPECT_EQ(steps[0]["dice"].kind, Json::Null);
  EXPECT_EQ(steps[0]["text"].text, game["heading"].text);

  const std::vector<int> first = boardOf(steps[1]);
  EXPECT_EQ((std::vector<int>{first[1], first[7], first[11]}), (std::vector<int>{1, 0, 1}));
  const std::vector<int> second = boardOf(steps[2]);
  EXPECT_EQ(second[0], 1) << "X's man hit on 1 stands on X's bar";
  EXPECT_EQ(second[1], -1);
  EXPECT_EQ(second[4], -1);
  EXPECT_EQ(second[8], -2);
  EXPECT_EQ(second[6], -4);
  const std::vector<int> third = boardOf(steps[3]);
  EXPECT_EQ((std::vector<int>{third[0], third[2], third[11], third[14]}),
            (std::vector<int>{0, 1, 0, 1}));
  for (std::size_t i : {1u, 2u, 3u}) {
    EXPECT_EQ(steps[i]["oOff"].number, 0);
    EXPECT_EQ(steps[i]["xOff"].number, 0);
  }
}

// The computer doubles at turn 17 and ANN takes: the cube stands at 2 on O's side from the take
// on, to the gammon's end; the lines are those of the review's text, one step each.
TEST(ReviewJson, TheCubeAndTheLinesOfTheReview) {
  const std::vector<GameAccount> games = exampleGames("04-against-the-computer-level-2");
  const Json review = parsed(reviewJson(games));
  const Json& steps = review["games"][0]["steps"];
  const std::vector<ReviewStep> expected = reviewSteps(games[0], 1);
  ASSERT_EQ(steps.items.size(), expected.size());
  std::size_t doubled = 0;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(steps[i]["line"].text, expected[i].line);
    if (expected[i].line == "        X doubles to 2") doubled = i;
  }
  ASSERT_GT(doubled, 0u);
  EXPECT_EQ(steps[doubled]["cube"]["value"].number, 1) << "offered, not yet taken";
  EXPECT_EQ(steps[doubled + 1]["text"].text, "        O takes");
  EXPECT_EQ(steps[doubled + 1]["cube"]["value"].number, 2);
  EXPECT_EQ(steps[doubled + 1]["cube"]["owner"].text, "O");
  const Json& last = steps[steps.items.size() - 1];
  EXPECT_EQ(last["text"].text, "COMPUTER (X) wins 4 points (gammon)");
  EXPECT_EQ(last["cube"]["value"].number, 2);
  EXPECT_EQ(last["xOff"].number, 15);
}

// The statistics are the account's, side by side for the game and for the run.
TEST(ReviewJson, DiceStatisticsOfTheGameAndTheRun) {
  const std::vector<GameAccount> games = exampleGames("04-against-the-computer-level-2");
  const Json review = parsed(reviewJson(games));
  for (const Side side : {Side::O, Side::X}) {
    const std::string name = side == Side::O ? "O" : "X";
    SCOPED_TRACE(name);
    const DiceStats s = diceStatsOf(games, side);
    for (const Json* j : {&review["games"][0]["dice"][name], &review["run"][name]}) {
      EXPECT_EQ((*j)["name"].text, side == Side::O ? "ANN" : "COMPUTER");
      EXPECT_EQ((*j)["rolls"].number, s.rolls);
      EXPECT_EQ((*j)["doubles"].number, s.doubles);
      EXPECT_EQ((*j)["rollOffTurns"].number, s.rollOffTurns);
      EXPECT_NEAR((*j)["expectedDoubles"].number, s.rolls / 6.0, 1e-9);
      ASSERT_EQ((*j)["faces"].items.size(), 6u);
      double faces = 0;
      for (int f = 0; f < 6; ++f) {
        EXPECT_EQ((*j)["faces"][static_cast<std::size_t>(f)].number,
                  s.faces[static_cast<std::size_t>(f)]);
        faces += (*j)["faces"][static_cast<std::size_t>(f)].number;
      }
      EXPECT_EQ(faces, 2 * s.rolls);
      ASSERT_EQ((*j)["byRoll"].items.size(), 21u);
      EXPECT_EQ((*j)["byRoll"][0]["roll"].text, "11");
      EXPECT_EQ((*j)["byRoll"][20]["roll"].text, "66");
      EXPECT_NEAR((*j)["byRoll"][1]["expected"].number, s.rolls * 2.0 / 36, 1e-9);
      EXPECT_NEAR((*j)["expectedPipsPerRoll"].number, 294.0 / 36, 1e-9);
      EXPECT_NEAR((*j)["pipsPerRoll"].number, s.pipsPerRoll(), 1e-9);
      if (s.chiSquare()) {
        EXPECT_NEAR((*j)["chiSquare"].number, *s.chiSquare(), 1e-9);
        EXPECT_NEAR((*j)["pValue"].number, *s.pValue(), 1e-9);
      } else {
        EXPECT_EQ((*j)["chiSquare"].kind, Json::Null);
        EXPECT_EQ((*j)["pValue"].kind, Json::Null);
      }
    }
  }
}

// Names and reasons of any bytes come out as JSON text, a character a byte; a game still
// being played is not finished and has no result step; a run of no game has no statistics.
TEST(ReviewJson, AnyBytesAndGamesUnfinished) {
  GameAccount game;
  game.nameO = std::string("A\"N\\N\x01\xe9", 7);
  game.nameX = "BOB";
  TurnPlayed turn;
  turn.side = Side::O;
  turn.die1 = 3;
  turn.die2 = 3;
  game.events.emplace_back(turn);
  const std::vector<GameAccount> games = {game};
  const Json review = parsed(reviewJson(games));
  const Json& g = review["games"][0];
  EXPECT_EQ(g["nameO"].text, game.nameO);
  EXPECT_FALSE(g["finished"].boolean);
  ASSERT_EQ(g["steps"].items.size(), 2u);
  EXPECT_EQ(g["steps"][1]["dice"][0].number, 3);
  EXPECT_EQ(g["dice"]["O"]["chiSquare"].kind, Json::Null);

  const Json none = parsed(reviewJson({}));
  EXPECT_TRUE(none["games"].items.empty());
  EXPECT_TRUE(none["run"].members.empty());

  EXPECT_EQ(parsed(refusedReviewJson("line 2 is \"bad\"\n"))["refused"].text,
            "line 2 is \"bad\"\n");
}

}  // namespace
}  // namespace zarn::testing
