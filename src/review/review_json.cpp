// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/review_json.hpp"

#include <cmath>
#include <cstdio>
#include <optional>

#include "computer/doubling_cube.hpp"
#include "review/dice_stats.hpp"
#include "review/review_text.hpp"

namespace zarn {
namespace {

// Writes the review of a run, a refusal or a shown board as one JSON text without line breaks.
// Each is built front to back through one JsonWriter, whose fresh_ flag decides where commas go,
// so values must go through its methods and every open needs its matching close. reviewJson hands
// each game to writeGame, which pairs the steps from reviewSteps with the game's events and
// carries the cube and turn number along. writeStats then gives the dice figures, for that game
// and again for the whole run.
class JsonWriter {
 public:
  std::string text;

  JsonWriter& boolean(bool b) {
    separate();
    text += b ? "true" : "false";
    return *this;
  }

  // Writes the quoted text alone, with no comma: key and value call separate first, so other
  // callers should use those.
  JsonWriter& string(std::string_view s) {
    text += '"';
    for (const char c : s) {
      const auto byte = static_cast<unsigned char>(c);
      if (c == '"' || c == '\\') {
        text += '\\';
        text += c;
      } else if (byte < 0x20 || byte >= 0x7f) {
        // An escape is six characters and the closing zero, so eight are enough.
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
        text += escaped;
      } else {
        text += c;
      }
    }
    text += '"';
    return *this;
  }

  JsonWriter& key(std::string_view name) {
    separate();
    string(name);
    text += ':';
    // The value that follows the colon must get no comma; separate clears the flag again when that
    // value is written.
    fresh_ = true;
    return *this;
  }

  JsonWriter& number(long long n) {
    separate();
    text += std::to_string(n);
    return *this;
  }

  // A value that is not a number (a cube loaded from disk may hold anything) is null.
  JsonWriter& number(double x) {
    separate();
    if (!std::isfinite(x)) {
      text += "null";
      return *this;
    }
    char digits[32];
    // Fifteen significant digits keep 0.1 as 0.1 and print a whole 2 as 2, without a decimal
    // point.
    std::snprintf(digits, sizeof digits, "%.15g", x);
    text += digits;
    return *this;
  }

  JsonWriter& optional(const std::optional<double>& x) {
    if (x) return number(*x);
    separate();
    text += "null";
    return *this;
  }

  JsonWriter& value(std::string_view s) {
    separate();
    return string(s);
  }

  JsonWriter& null() {
    separate();
    text += "null";
    return *this;
  }

  // The bracket is itself a value of what encloses it, so it may need a comma before it, while the
  // first thing inside it does not. The kind of bracket is not remembered or checked.
  JsonWriter& open(char bracket) {
    separate();
    text += bracket;
    fresh_ = true;
    return *this;
  }

  JsonWriter& close(char bracket) {
    text += bracket;
    // Needed after an empty array or object, where fresh_ is still true: without it the next value
    // would follow the bracket with no comma.
    fresh_ = false;
    return *this;
  }

 private:
  // A comma before every value but the first of an array or object, and none after a key.
  void separate() {
    if (!fresh_) text += ',';
    fresh_ = false;
  }

  bool fresh_ = true;
};

const char* sideName(Side side) {
  return side == Side::X ? "X" : "O";
}

// The cube as it stands after each event: a new game's is 1 in the middle; a double taken
// gives it its new value and to the side that took it; an edit of the position sets it.
Cube cubeAfter(const GameEvent& event, Cube cube) {
  if (const auto* acted = std::get_if<CubeActed>(&event)) {
    // An offer alone changes nothing. With the cube at 1, the step of a double to 2 still shows 1,
    // and the step of the take shows 2 with the taker as owner.
    if (acted->action == CubeAction::Takes) {
      cube.value = acted->value;
      cube.owner = acted->side == Side::X ? CubeOwner::X : CubeOwner::O;
    }
  } else if (const auto* edit = std::get_if<PositionEdited>(&event)) {
    cube = edit->cube;
  }
  return cube;
}

void writeCube(JsonWriter& out, const Cube& cube) {
  // The value can come out as null when it is not finite, and the owner is null while the cube is
  // centred, so a reader must allow for both.
  out.key("cube").open('{').key("value").number(cube.value).key("owner");
  if (cube.owner == CubeOwner::Centred) {
    out.null();
  } else {
    out.value(cube.owner == CubeOwner::X ? "X" : "O");
  }
  out.close('}');
}

// The cube and the turn number come from the caller, which follows them through the events, as a
// step holds neither. A null turn marks a step that is not a turn.
void writeStep(JsonWriter& out, const ReviewStep& step, const Cube& cube, const TurnPlayed* turn,
               int turnNumber) {
  out.open('{');
  out.key("line").value(step.line);
  out.key("text").value(step.text);
  out.key("positionId").value(step.positionId);
  out.key("pips").value(step.pips);
  const PipCounts pips = countPips(step.after.board);
  out.key("pipCounts").open('{').key("O").number(static_cast<long long>(pips.oPips));
  out.key("X").number(static_cast<long long>(pips.xPips)).close('}');
  out.key("board").open('[');
  // The stored values in index order, signs included, so index 0 and index 25 are the two ends
  // that serve as bar and off.
  for (const int men : step.after.board) out.number(static_cast<long long>(men));
  out.close(']');
  out.key("oOff").number(static_cast<long long>(step.after.oOff));
  out.key("xOff").number(static_cast<long long>(step.after.xOff));
  writeCube(out, cube);
  if (turn != nullptr) {
    out.key("turn").number(static_cast<long long>(turnNumber));
    out.key("side").value(sideName(turn->side));
    out.key("dice").open('[').number(static_cast<long long>(turn->die1));
    out.number(static_cast<long long>(turn->die2)).close(']');
  } else {
    // The keys are written even without a turn, so that every step has the same set of keys.
    out.key("turn").null().key("side").null().key("dice").null();
  }
  out.close('}');
}

void writeSideStats(JsonWriter& out, const DiceStats& s, const std::string& name) {
  out.open('{');
  out.key("name").value(name);
  out.key("rolls").number(static_cast<long long>(s.rolls));
  out.key("doubles").number(static_cast<long long>(s.doubles));
  out.key("expectedDoubles").number(s.expectedDoubles());
  out.key("rollOffTurns").number(static_cast<long long>(s.rollOffTurns));
  out.key("typedRolls").number(static_cast<long long>(s.typedRolls));
  out.key("faces").open('[');
  for (const int count : s.faces) out.number(static_cast<long long>(count));
  out.close(']');
  out.key("expectedFace").number(s.expectedFace());
  out.key("byRoll").open('[');
  // Goes through the 21 different rolls as 11, 21, 22, 31 and so on to 66, the larger die first,
  // as rollIndex is called.
  for (int high = 1; high <= 6; ++high) {
    for (int low = 1; low <= high; ++low) {
      out.open('{').key("roll").value(std::to_string(high) + std::to_string(low));
      out.key("count").number(
          static_cast<long long>(s.byRoll[static_cast<std::size_t>(rollIndex(high, low))]));
      out.key("expected").number(s.expectedRoll(high, low)).close('}');
    }
  }
  out.close(']');
  out.key("pips").number(s.pips);
  out.key("pipsPerRoll").number(s.pipsPerRoll());
  out.key("expectedPipsPerRoll").number(kExpectedPipsPerRoll);
  // Null when there is no chi-square to give, and likewise for the p-value.
  out.key("chiSquare").optional(s.chiSquare());
  out.key("pValue").optional(s.pValue());
  out.close('}');
}

void writeStats(JsonWriter& out, std::span<const GameAccount> games) {
  out.open('{');
  // With no games there is no first game to take the names from, so the object stays empty. For a
  // whole run the names are those of the first game.
  if (!games.empty()) {
    out.key("O");
    writeSideStats(out, diceStatsOf(games, Side::O), games.front().nameO);
    out.key("X");
    writeSideStats(out, diceStatsOf(games, Side::X), games.front().nameX);
  }
  out.close('}');
}

void writeGame(JsonWriter& out, std::span<const GameAccount> games, std::size_t i) {
  const GameAccount& game = games[i];
  // The list holds at least the heading step, so front is valid even for a game without events.
  const std::vector<ReviewStep> steps = reviewSteps(game, static_cast<int>(i) + 1);
  out.open('{');
  out.key("heading").value(steps.front().line);
  out.key("nameO").value(game.nameO);
  out.key("nameX").value(game.nameX);
  out.key("finished").boolean(game.result.has_value());
  out.key("steps").open('[');
  // The steps are the start, one for each event, then the result.
  Cube cube;
  int turnNumber = 0;
  writeStep(out, steps.front(), cube, nullptr, 0);
  for (std::size_t e = 0; e < game.events.size(); ++e) {
    const GameEvent& event = game.events[e];
    // Done before the step is written, so that each step shows the cube as its event left it.
    cube = cubeAfter(event, cube);
    const auto* turn = std::get_if<TurnPlayed>(&event);
    // An unfinished turn is counted too, which keeps these numbers equal to those in the step's
    // line.
    if (turn != nullptr) ++turnNumber;
    // Step 0 is the start, so event e has step e + 1. This holds only while reviewSteps adds
    // exactly one step for each event.
    writeStep(out, steps[e + 1], cube, turn, turnNumber);
  }
  // The last step is the result's only when there is a result; otherwise it belongs to the last
  // event, or to the start, and is already written.
  if (game.result) writeStep(out, steps.back(), cube, nullptr, 0);
  out.close(']');
  out.key("dice");
  // A span of this one game lets the same function serve a game and the run.
  writeStats(out, games.subspan(i, 1));
  out.close('}');
}

}  // namespace

std::string reviewJson(std::span<const GameAccount> games) {
  JsonWriter out;
  out.open('{').key("games").open('[');
  for (std::size_t i = 0; i < games.size(); ++i) writeGame(out, games, i);
  out.close(']').key("run");
  writeStats(out, games);
  out.close('}');
  return out.text;
}

std::string refusedReviewJson(std::string_view why) {
  JsonWriter out;
  out.open('{').key("refused").value(why).close('}');
  return out.text;
}

std::string shownBoardJson(const ShownBoard& shown) {
  JsonWriter out;
  out.open('{').key("board").open('[');
  for (const int men : shown.position.board) out.number(static_cast<long long>(men));
  out.close(']');
  out.key("oOff").number(static_cast<long long>(shown.position.oOff));
  out.key("xOff").number(static_cast<long long>(shown.position.xOff));
  out.key("pipCounts").open('{').key("O").number(shown.pips.oPips);
  out.key("X").number(shown.pips.xPips).close('}');
  writeCube(out, shown.cube);
  out.key("dice");
  // The dice are null when the picture shows none, while the side and turn number are written
  // either way.
  if (shown.diceShown) {
    out.open('[').number(static_cast<long long>(shown.die1));
    out.number(static_cast<long long>(shown.die2)).close(']');
  } else {
    out.null();
  }
  out.key("side").value(sideName(shown.sideToMove));
  out.key("turn").number(shown.turnNumber);
  out.key("nameO").value(shown.nameO);
  out.key("nameX").value(shown.nameX);
  out.close('}');
  return out.text;
}

}  // namespace zarn
