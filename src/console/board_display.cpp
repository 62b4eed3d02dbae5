// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/board_display.hpp"

#include <cmath>
#include <cstdlib>
#include <string>

#include "console/fields.hpp"
#include "console/position_summary.hpp"

namespace zarn {
namespace {

constexpr int kRightMenEnd = 27;  // right-hand men end in the column before this one
constexpr int kRightNumberColumn = 28;
constexpr int kNoteColumn = 33;
constexpr int kXBarColumn = 50;
constexpr const char* kBarLine = "    - - - -   BAR   - - - -";

std::string menOf(int count) {
  return std::string(static_cast<std::size_t>(std::abs(count)), count < 0 ? 'O' : 'X');
}

bool isGoodDie(double d) {
  return isWhole(d) && d >= 1 && d <= 6;
}

// The typed-dice question on the dice row; false when a die is bad and the picture must be
// drawn again.
bool askDice(GameState& g, Console& console) {
  console.printText(g.moverName);
  const auto [a, b] = console.askNumberPair("'S DICE ROLL IS (#,#)? ");
  if (!isGoodDie(a) || !isGoodDie(b)) return false;
  g.die1 = static_cast<int>(a);
  g.die2 = static_cast<int>(b);
  if (g.die1 <= g.die2) std::swap(g.die1, g.die2);
  return true;
}

// The note of a row; false when the typed dice were bad.
bool printNote(GameState& g, Console& console, int row) {
  switch (row) {
    case 13:
      console.printText(g.nameO + "'S O'S MOVE 25 TO 0");
      break;
    case 14:
      console.printText(g.nameX + "'S X'S MOVE 0 TO 25");
      break;
    case 16:
      console.printText("**  ZARN BACKGAMMON 2.1   **");
      break;
    case 18:
      console.printText("---- 25 ----     ---- 0 ----");
      break;
    case 21:
      console.printText("TURN NO.");
      console.printNumber(std::floor(g.turnNumber));
      break;
    case 22:
      if (g.displayMode == 1) break;
      if (g.displayMode == 2 || g.diceMode == 1) {
        console.printText(g.moverName + "'S ROLL IS");
        console.printNumber2(g.die1);
        console.printText(" AND");
        console.printNumber2(g.die2);
        break;
      }
      return askDice(g, console);
    default:
      break;
  }
  return true;
}

void printBarLine(const GameState& g, Console& console) {
  console.printText(kBarLine);
  console.tabTo(kNoteColumn);
  console.printText(menOf(g.board[25]));
  console.tabTo(kXBarColumn);
  console.printText(menOf(g.board[0]));
  console.endLine();
}

// One drawing of the picture; false when it must be drawn again for bad typed dice.
bool drawOnce(GameState& g, Console& console) {
  for (int i = 0; i < 4; ++i) console.endLine();
  for (int row = 13; row <= 24; ++row) {
    if (row == 19) printBarLine(g, console);
    console.printNumber2(row);
    console.printText("  ");
    console.printText(menOf(g.board[row]));
    const int right = g.board[25 - row];
    const int n = std::abs(right);
    // A point of 27 or more men starts at column 1 rather than off the line's left end.
    console.tabTo(std::max(1, kRightMenEnd - n));
    console.printText(menOf(right));
    console.tabTo(kRightNumberColumn);
    console.printNumber(25 - row);
    console.tabTo(kNoteColumn);
    if (!printNote(g, console, row)) return false;
    if (row != 24) console.endLine();
  }
  return true;
}

}  // namespace

void showBoard(GameState& g, Console& console) {
  while (!drawOnce(g, console)) {
  }
  console.describe(positionSummary(g));
}

}  // namespace zarn
