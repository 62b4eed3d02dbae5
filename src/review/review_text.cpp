// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/review_text.hpp"

#include <cmath>
#include <cstdio>

#include "computer/doubling_cube.hpp"
#include "review/position_id.hpp"

namespace zarn {
namespace {

// The turn lines' pips stand in this column, or two blanks after a longer move.
constexpr std::size_t kPipsColumn = 40;

char sideLetter(Side side) {
  return side == Side::X ? 'X' : 'O';
}

// A point as the board picture numbers it, and the bar and off of the side that moves.
std::string pointText(Side side, int point) {
  // The two sides move in opposite directions, so one index has two meanings: 25 is the bar for O
  // and off for X.
  const int bar = side == Side::X ? 0 : 25;
  if (point == bar) return "bar";
  if (point == 25 - bar) return "off";
  return std::to_string(point);
}

std::string fixed(double value, int decimals) {
  char text[64];
  // A very large value can need more than 63 characters; snprintf then cuts the text instead of
  // writing past the buffer.
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// The cube's value and the game's points are whole numbers in play; a position loaded from
// disk may hold any.
std::string numberText(double value) {
  // The limit keeps the cast to long long in range. An infinity passes the floor test but fails
  // the limit, and a NaN fails the floor test, so both go to fixed. 2 gives "2" and 1.5 gives
  // "1.50".
  const bool whole = std::floor(value) == value && std::fabs(value) < 1e15;
  return whole ? std::to_string(static_cast<long long>(value)) : fixed(value, 2);
}

std::string pointsText(double points) {
  return numberText(points) + (points == 1 ? " point" : " points");
}

std::string withPips(std::string line, const Position& after) {
  // A line of 30 characters gets 10 blanks and one of 38 gets 2. From 39 on the pips move right of
  // the column, still 2 blanks away.
  line += line.size() + 2 <= kPipsColumn ? std::string(kPipsColumn - line.size(), ' ') : "  ";
  return line + pipsText(after);
}

// Indexed by the value of ResultKind, so the words must stay in the order of that enum.
constexpr const char* kResultWords[] = {"single", "gammon", "backgammon", "declined", "quit"};

std::string resultLine(const GameResult& r) {
  return r.winnerName + " (" + sideLetter(r.winner) + ") wins " + pointsText(r.points) + " (" +
         kResultWords[static_cast<int>(r.how)] + ")";
}

std::string cubeLine(const CubeActed& c) {
  const std::string side(1, sideLetter(c.side));
  switch (c.action) {
    case CubeAction::Doubles:
      return side + " doubles to " + numberText(c.value);
    case CubeAction::Takes:
      return side + " takes";
    case CubeAction::Declines:
      return side + " declines";
    case CubeAction::GivesUp:
      return side + " gives up";
  }
  // Reached only by a value outside the enum; the cases above cover each named action.
  return side;
}

std::string editLine(const PositionEdited& e) {
  switch (e.kind) {
    case EditKind::OpeningSetup:
      return "board set up";
    case EditKind::Setu:
      return "SETU: board set up";
    case EditKind::Swit:
      return "SWIT: board switched";
    case EditKind::Turn:
      return std::string("TURN: ") + sideLetter(e.sideToMove) + " to move";
    case EditKind::Load:
      return "LOAD: position loaded";
    case EditKind::Lddk:
      return "LDDK: position loaded from disk";
  }
  return "edited";
}

// The lines without a turn number stand under the turns' rolls.
const std::string kIndent(8, ' ');

}  // namespace

std::string pipsText(const Position& p) {
  const PipCounts pips = countPips(p.board);
  return "O " + std::to_string(pips.oPips) + "  X " + std::to_string(pips.xPips);
}

// O's 3 and 1 played from 8 to 5 and from 6 to 5 with a hit on the last gives "31: 8/5 6/5*". A
// turn with no moves leaves just "31:".
std::string moveText(const TurnPlayed& turn) {
  std::string text = std::to_string(turn.die1) + std::to_string(turn.die2) + ":";
  for (const PlayedMove& m : turn.moves) {
    text += ' ' + pointText(turn.side, m.from) + '/' + pointText(turn.side, m.to);
    if (m.hit) text += '*';
  }
  return text;
}

// Gives the heading first, then one step for each event in order, then the result if there is one.
// writeGame in the JSON review finds an event's step by its index, so an event must not be skipped
// or given two steps.
std::vector<ReviewStep> reviewSteps(const GameAccount& game, int gameNumber) {
  std::vector<ReviewStep> steps;
  // A step whose line shows the pips and, when it has one, the Position ID.
  const auto add = [&steps](std::string text, const Position& after, bool showsPips = false,
                            std::string id = {}) {
    // Built before the step is stored, because text and id are moved from there.
    std::string line = showsPips ? withPips(text, after) : text;
    if (!id.empty()) line += "  " + id;
    steps.push_back({std::move(text), after, pipsText(after), std::move(id), std::move(line)});
  };
  add("Game " + std::to_string(gameNumber) + ": " + game.nameO + " (O) against " + game.nameX +
          " (X)",
      game.start);
  Position now = game.start;
  int turnNumber = 0;
  for (const GameEvent& event : game.events) {
    if (const auto* turn = std::get_if<TurnPlayed>(&event)) {
      char number[24];
      // Three places for the number, two blanks, the side's letter and two blanks make eight
      // characters, the width of kIndent. From turn 1000 on the line moves one place right.
      std::snprintf(number, sizeof number, "%3d  %c  ", ++turnNumber, sideLetter(turn->side));
      if (!turn->finished) {  // the run stopped in it
        // The step keeps the position from before the turn, and shows neither pips nor an ID,
        // since the turn has no final position.
        add(number + moveText(*turn) + " (not played out)", now);
        continue;
      }
      now = turn->after;
      // The turn is over, so the ID is taken from the view of the other side.
      add(number + moveText(*turn), now, true, positionId(now, otherSide(turn->side)));
    } else if (const auto* cube = std::get_if<CubeActed>(&event)) {
      add(kIndent + cubeLine(*cube), now);
    } else if (const auto* edit = std::get_if<PositionEdited>(&event)) {
      now = edit->after;
      add(kIndent + editLine(*edit), now, true, positionId(now, edit->sideToMove));
    } else if (const auto* quit = std::get_if<Quitted>(&event)) {
      // Quitting moves no men, so the position carries over from the event before, as it does for
      // the cube's actions.
      add(kIndent + sideLetter(quit->side) + " quits", now);
    }
  }
  if (game.result) add(resultLine(*game.result), now);
  return steps;
}

namespace {

std::string counted(int n, const char* one, const char* many) {
  return std::to_string(n) + ' ' + (n == 1 ? one : many);
}

std::string countAgainst(int count, double expected) {
  return std::to_string(count) + " (" + fixed(expected, 2) + ")";
}

std::string sideStatsText(const DiceStats& s, const std::string& name, Side side) {
  std::string text =
      "  " + name + " (" + sideLetter(side) + "): " + counted(s.rolls, "roll", "rolls") + ", " +
      counted(s.doubles, "double", "doubles") + " (expected " + fixed(s.expectedDoubles(), 2) + ")";
  // The first turns and the typed rolls are mentioned only when there are some.
  if (s.rollOffTurns > 0)
    text +=
        "; " + counted(s.rollOffTurns, "first turn", "first turns") + " with the roll-off's dice";
  if (s.typedRolls > 0) text += "; " + counted(s.typedRolls, "roll", "rolls") + " typed";
  text += "\n    faces:";
  for (int f = 1; f <= 6; ++f)
    text += "  " + std::to_string(f) + ": " +
            countAgainst(s.faces[static_cast<std::size_t>(f - 1)], s.expectedFace());
  text += "\n    rolls:";
  for (int high = 1; high <= 6; ++high) {
    for (int low = 1; low <= high; ++low) {
      text += "  " + std::to_string(high) + std::to_string(low) + ": " +
              countAgainst(s.byRoll[static_cast<std::size_t>(rollIndex(high, low))],
                           s.expectedRoll(high, low));
    }
    // Breaks the 21 rolls into lines of 6, 4, 5 and 6: the rolls up to 33 share the first line,
    // then the fours, fives and sixes have one each.
    if (high >= 3 && high < 6) text += "\n          ";
  }
  text += "\n    average pips per roll: " + fixed(s.pipsPerRoll(), 2) + " (expected " +
          fixed(kExpectedPipsPerRoll, 2) + ")\n    chi-square of the faces: ";
  const std::optional<double> x = s.chiSquare();
  // The p-value is read without a test of its own, so pValue must hold a value whenever chiSquare
  // does. Six faces with a fixed total leave five degrees of freedom.
  text += x ? fixed(*x, 2) + ", 5 degrees of freedom, p = " + fixed(*s.pValue(), 3)
            : std::string("too few rolls");
  return text + '\n';
}

}  // namespace

std::string diceStatsText(std::span<const GameAccount> games, const std::string& heading) {
  // Without games there is no first game to name the players, so the heading stands alone.
  if (games.empty()) return heading + "\n";
  const GameAccount& first = games.front();
  // The names come from the first game even when the figures cover several.
  return heading + "\n" + sideStatsText(diceStatsOf(games, Side::O), first.nameO, Side::O) +
         sideStatsText(diceStatsOf(games, Side::X), first.nameX, Side::X);
}

std::string reviewText(std::span<const GameAccount> games) {
  std::string text;
  for (std::size_t i = 0; i < games.size(); ++i) {
    // Games are numbered from 1 here, as in the heading line that reviewSteps makes.
    const int number = static_cast<int>(i) + 1;
    for (const ReviewStep& step : reviewSteps(games[i], number)) text += step.line + '\n';
    text += '\n' +
            diceStatsText(games.subspan(i, 1), "Dice of game " + std::to_string(number) + ":") +
            '\n';
  }
  // For a single game these figures would repeat the ones just printed.
  if (games.size() > 1) text += diceStatsText(games, "Dice of the whole run:");
  return text;
}

}  // namespace zarn
