// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the SGF and .mat exports of a table of games into a folder, with what gnubg must
// read from each: NAME.sgf, NAME.mat (or NAME.mat-refused holding the sentence), NAME.json
// with the players, and for each game every action's player, dice, moves in the mover's own
// numbering and Position ID before it, the winner, the points and whether a side resigned,
// and the commands that replay the game through gnubg's strict `move`. The facts come from
// the game's account, not from the exports.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "game/program.hpp"
#include "review/export_common.hpp"
#include "review/export_mat.hpp"
#include "review/export_sgf.hpp"
#include "review/position_id.hpp"
#include "rules/board.hpp"
#include "support/scripted_players.hpp"
#include "support/session_harness.hpp"
#include "terminal/scripted_terminal.hpp"

namespace zarn::testing {
namespace {

struct Export {
  std::string name;
  std::vector<GameAccount> games;
  bool matRefused = false;  // the .mat cannot hold the games: a set-up
};

std::vector<GameAccount> played(const Case& c) {
  ScratchDir dir;
  return gamesPlayed(c);
}

std::string jsonText(const std::string& text) {
  std::string q = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') q += '\\';
    q += c;
  }
  return q + '"';
}

// A point of the mover in its own numbering: bar 25, off 0.
int own(Side side, int point) {
  return truePoint(side, point);
}

std::string ownText(int point) {
  return point == 25 ? "bar" : point == 0 ? "off" : std::to_string(point);
}

struct GameFacts {
  std::vector<std::string> actions;  // JSON objects
  std::vector<std::string> replay;   // gnubg commands
  bool strict = true;                // every turn within the usual rules, from the start
};

std::string moveFacts(const TurnPlayed& t, const Position& before, GameFacts& facts) {
  std::string moves, command;
  for (const PlayedMove& m : t.moves) {
    if (!moves.empty()) moves += ',';
    moves += '[';
    moves += std::to_string(own(t.side, m.from));
    moves += ',';
    moves += std::to_string(own(t.side, m.to));
    moves += ']';
    if (!command.empty()) command += ' ';
    command += ownText(own(t.side, m.from));
    command += '/';
    command += ownText(own(t.side, m.to));
  }
  const bool usual = !beyondUsualRules(before, t).has_value();
  facts.strict = facts.strict && usual;
  facts.replay.push_back("set dice " + std::to_string(t.die1) + " " + std::to_string(t.die2));
  // A roll with no move is passed by `move` alone.
  facts.replay.push_back(t.moves.empty() ? std::string("move") : "move " + command);
  return "{\"action\":\"move\",\"player\":" + std::to_string(gnubgPlayer(t.side)) + ",\"dice\":[" +
         std::to_string(t.die1) + "," + std::to_string(t.die2) + "],\"move\":[" + moves +
         "],\"board\":" + jsonText(positionId(before, t.side)) +
         ",\"usual\":" + (usual ? "true" : "false") + "}";
}

// The side that doubles is on roll in gnubg when it offers; the answer has no board.
std::string cubeFacts(const CubeActed& c, const Position& now, GameFacts& facts) {
  static constexpr const char* kActions[] = {"double", "take", "drop", "drop"};
  const std::string action = kActions[static_cast<int>(c.action)];
  facts.replay.push_back(action);
  std::string json =
      "{\"action\":\"" + action + "\",\"player\":" + std::to_string(gnubgPlayer(c.side));
  if (c.action == CubeAction::Doubles) json += ",\"board\":" + jsonText(positionId(now, c.side));
  return json + "}";
}

std::string gameJson(const GameAccount& game) {
  GameFacts facts;
  Position now = game.start;
  Position standard;
  standard.board = kStartingPosition;
  facts.strict = now.board == standard.board && now.oOff == 0 && now.xOff == 0;
  facts.replay = {"new game"};
  bool first = true;
  for (const GameEvent& e : game.events) {
    if (const auto* t = std::get_if<TurnPlayed>(&e)) {
      if (first) facts.replay.push_back("set turn " + std::to_string(gnubgPlayer(t->side)));
      first = false;
      facts.actions.push_back(moveFacts(*t, now, facts));
      now = t->after;
    } else if (const auto* c = std::get_if<CubeActed>(&e)) {
      facts.actions.push_back(cubeFacts(*c, now, facts));
    } else if (const auto* edit = std::get_if<PositionEdited>(&e)) {
      facts.strict = false;
      now = edit->after;
    }
  }
  std::string json = "{\"actions\":[";
  for (std::size_t i = 0; i < facts.actions.size(); ++i) {
    json += i > 0 ? ",\n  " : "\n  ";
    json += facts.actions[i];
  }
  json += "],\n \"winner\":";
  const auto& r = game.result;
  json += r ? std::to_string(gnubgPlayer(r->winner)) : "null";
  json += ",\"points\":" + std::to_string(r ? static_cast<long long>(r->points) : 0);
  json += std::string(",\"resigned\":") + (r && r->how == ResultKind::Quit ? "true" : "false");
  json += ",\"replay\":[";
  if (facts.strict)
    for (std::size_t i = 0; i < facts.replay.size(); ++i) {
      if (i > 0) json += ',';
      json += jsonText(facts.replay[i]);
    }
  return json + "]}";
}

std::string factsJson(const Export& x) {
  std::string json = "{\"name\":" + jsonText(x.name) + ",\"players\":[" +
                     jsonText(x.games.front().nameO) + "," + jsonText(x.games.front().nameX) +
                     "],\"mat\":" + (x.matRefused ? "false" : "true") + ",\"games\":[\n";
  for (std::size_t i = 0; i < x.games.size(); ++i) {
    if (i > 0) json += ",\n";
    json += gameJson(x.games[i]);
  }
  return json + "]}\n";
}

bool writeWhole(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  return static_cast<bool>(out.flush());
}

// A game's first turns up to an X turn that is the `turns`th or later, as the game flow tells
// them.
GameAccount firstTurns(GameAccount game, std::size_t turns) {
  std::size_t kept = 0, seen = 0;
  bool lastByX = false;
  while (kept < game.events.size() && (seen < turns || !lastByX)) {
    if (const auto* t = std::get_if<TurnPlayed>(&game.events[kept])) {
      ++seen;
      lastByX = t->side == Side::X;
    }
    ++kept;
  }
  game.events.resize(kept);
  game.result.reset();
  return game;
}

// After an X turn, the eighth or later, O doubles with DOUB and the computer gives up, as the game
// log tells it: O's double to 2, X giving up, O winning the cube's 1 point.
GameAccount computerGivesUp(const GameAccount& game) {
  GameAccount given = firstTurns(game, 8);
  given.events.emplace_back(CubeActed{Side::O, CubeAction::Doubles, 2});
  given.events.emplace_back(CubeActed{Side::X, CubeAction::GivesUp, 2});
  given.result = GameResult{Side::O, given.nameO, 1, ResultKind::Declined};
  return given;
}

// X opens 65 from the start and plays the 5 alone, 12 to 17, as ZARN's steps allow where the
// usual rules want both dice; then O quits.
GameAccount smallerDieAlone() {
  GameAccount game;
  game.nameO = "ANN";
  game.nameX = "BOB";
  game.start.board = kStartingPosition;
  TurnPlayed t;
  t.side = Side::X;
  t.die1 = 6;
  t.die2 = 5;
  t.origin = DiceOrigin::RollOff;
  t.moves = {{12, 17, false}};
  t.after = game.start;
  t.finished = true;
  t.after.board[12] -= 1;
  t.after.board[17] += 1;
  game.events.emplace_back(t);
  game.events.emplace_back(Quitted{Side::O});
  game.result = GameResult{Side::X, "BOB", 1, ResultKind::Quit};
  return game;
}

std::vector<Export> table() {
  std::vector<Export> t;
  t.push_back({"example03", exampleGames("03-two-people-typed-dice-game")});
  t.push_back({"example04", exampleGames("04-against-the-computer-level-2")});
  t.push_back({"auto-level1-doubles-taken", played(named("a").against(1))});
  t.push_back({"auto-level2-double-dropped", played(named("b").against(2).declining())});
  t.push_back({"person-doubles", played(named("c").against(2).continuing(
                                     {"DOUB", "Y", "DOUB", "Y", "DOUB", "Y", "DOUB", "Y"}))});
  t.push_back({"person-quits", played(named("d").against(1).continuing({"Y", "Y", "Y", "N"}))});
  t.push_back({"computer-gives-up", {computerGivesUp(played(named("j").against(1)).front())}});
  t.push_back({"smaller-die-alone", {smallerDieAlone()}});
  t.push_back({"two-people-typed-dice", played(named("e").withTypedDice())});
  t.push_back({"several-games", played(named("f").against(2).playing(3))});
  t.push_back({"two-people-several", played(named("g").playing(2))});
  t.push_back({"set-up-at-continue",
               played(named("h")
                          .continuing({"SETU", "Y"})
                          .setUp({"N", "4", "O", "6", "N", "1", "O", "5", "Y"}, false)),
               true});
  t.push_back(
      {"switched-and-turned", played(named("i").continuing({"SWIT", "Y", "TURN", "Y"})), true});
  return t;
}

}  // namespace
}  // namespace zarn::testing

int main(int argc, char** argv) {
  using namespace zarn;
  using namespace zarn::testing;
  if (argc != 2) {
    std::cerr << "usage: " << argv[0] << " FOLDER\n";
    return 2;
  }
  const std::filesystem::path folder = std::filesystem::absolute(argv[1]);
  std::filesystem::create_directories(folder);
  int faults = 0;
  for (const Export& x : table()) {
    std::string why;
    const auto sgf = sgfOf(x.games, why);
    if (!sgf) {
      std::cerr << x.name << ": no SGF: " << why << "\n";
      ++faults;
      continue;
    }
    std::string whyMat;
    const auto mat = matOf(x.games, whyMat);
    if (mat.has_value() == x.matRefused) {
      std::cerr << x.name << ": the .mat was " << (mat ? "written" : "refused: " + whyMat) << "\n";
      ++faults;
    }
    writeWhole(folder / (x.name + ".sgf"), *sgf);
    if (mat)
      writeWhole(folder / (x.name + ".mat"), *mat);
    else
      writeWhole(folder / (x.name + ".mat-refused"), whyMat + "\n");
    writeWhole(folder / (x.name + ".json"), factsJson(x));
  }
  return faults == 0 ? 0 : 1;
}
