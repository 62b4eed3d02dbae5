// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/board_setup.hpp"

#include <cmath>

#include "console/fields.hpp"

namespace zarn {
namespace {

constexpr int kMaxMenPerPlacement = 15;

// Stores the placement; false when the point is outside what the side can hold.
bool storePlacement(GameState& g, int men, double point) {
  if (men < 0 && point == 0) {
    g.oOff = -men;
  } else if (men > 0 && point == 25) {
    g.xOff = men;
  } else if (men >= 0 && point <= 24) {
    g.board[static_cast<int>(point)] = men;
  } else if (men < 0 && point >= 1 && point <= 25) {
    g.board[static_cast<int>(point)] = men;
  } else {
    return false;
  }
  return true;
}

}  // namespace

bool placeMen(GameState& g, Console& console) {
  const double count = console.askNumber("NUMBER OF MEN? ");
  if (!isWhole(count) || count < 0 || count > kMaxMenPerPlacement) return false;
  int men = static_cast<int>(count);
  g.answer = judged(console.askText("  --  O OR X? "));
  if (beginsWith(g.answer, 'O')) {
    men = -men;
  } else if (!beginsWith(g.answer, 'X')) {
    return false;
  }
  const double point = console.askNumber("  --  ON POINT #? ");
  if (!isWhole(point) || point < 0) return false;
  if (!storePlacement(g, men, point)) return false;
  console.endLine();
  return true;
}

void setupBoard(GameState& g, Console& console) {
  g.answer = judged(console.askText("CLEAR BOARD (YES OR NO)? "));
  if (beginsWith(g.answer, 'Y')) {
    g.board.fill(0);
    g.oOff = 0;
    g.xOff = 0;
  }
  for (;;) {
    while (!placeMen(g, console)) {
      console.endLine();
      console.printText("* * *  ERROR  * * *");
      console.endLine();
    }
    do {
      g.answer = judged(console.askText("BOARD SET UP COMPLETE (YES OR NO)? "));
    } while (!beginsWith(g.answer, 'Y') && !beginsWith(g.answer, 'N'));
    if (beginsWith(g.answer, 'Y')) return;
  }
}

}  // namespace zarn
