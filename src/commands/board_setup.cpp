// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/board_setup.hpp"

#include <cmath>
#include <string>

#include "text/fields.hpp"

namespace zarn {
namespace {

// Asks for men, side and point, and writes each checked placement straight into the position, O's
// men as negative counts and X's as positive. A refused placement prints an error and is asked
// again from the number of men, while the placements before it stay.
constexpr int kMaxMenPerPlacement = 15;

// Stores the placement; false when the point is outside what the side can hold.
bool storePlacement(Position& p, int men, double point) {
  // Point 0 holds O's men off the board and point 25 X's, both kept as positive counts: five O men
  // on point 0 set oOff to 5.
  if (men < 0 && point == 0) {
    p.oOff = -men;
  } else if (men > 0 && point == 25) {
    p.xOff = men;
  } else if (men >= 0 && point <= 24) {
    // A count of 0 empties points 0 to 24 whichever side was named; on point 25 it matches no case
    // and is refused.
    p.board[static_cast<int>(point)] = men;
  } else if (men < 0 && point >= 1 && point <= 25) {
    p.board[static_cast<int>(point)] = men;
  } else {
    return false;
  }
  return true;
}

}  // namespace

bool placeMen(Position& p, Console& console) {
  const double count = console.askNumber("NUMBER OF MEN? ");
  if (!isWhole(count) || count < 0 || count > kMaxMenPerPlacement) return false;
  int men = static_cast<int>(count);
  const std::string side = judged(console.askText("  --  O OR X? "));
  if (beginsWith(side, 'O')) {
    men = -men;
  } else if (!beginsWith(side, 'X')) {
    return false;
  }
  const double point = console.askNumber("  --  ON POINT #? ");
  if (!isWhole(point) || point < 0) return false;
  if (!storePlacement(p, men, point)) return false;
  console.endLine();
  return true;
}

void setupBoard(Position& p, Console& console) {
  if (beginsWith(judged(console.askText("CLEAR BOARD (YES OR NO)? ")), 'Y')) p = Position{};
  for (;;) {
    while (!placeMen(p, console)) {
      console.endLine();
      console.printText("* * *  ERROR  * * *");
      console.endLine();
    }
    std::string complete;
    do {
      complete = judged(console.askText("BOARD SET UP COMPLETE (YES OR NO)? "));
    } while (!beginsWith(complete, 'Y') && !beginsWith(complete, 'N'));
    if (beginsWith(complete, 'Y')) return;
  }
}

}  // namespace zarn
