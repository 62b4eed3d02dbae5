// SPDX-License-Identifier: GPL-3.0-or-later
// The board picture: points 13..24 on the left, 12..1 on the right, the bar line, the notes,
// and the dice row, where typed dice are asked for.
#pragma once

#include <span>
#include <string_view>

#include "computer/doubling_cube.hpp"
#include "console/console.hpp"
#include "rules/game_state.hpp"

namespace zarn {

// What the picture's dice row holds.
enum class DiceRow : int {
  ByDiceMode = 0,  // the roll when the computer tosses, the typed-dice question otherwise
  Empty = 1,       // nothing: the picture redrawn at a command prompt
  Roll = 2,        // the roll: the picture redrawn at the move question
};

// What a board picture shows, for a front end that draws the board its own way: the board as
// it stands (so a board turned by SWIT turned, as the picture draws it), in the board's
// storage (index 0 X's bar, 25 O's; X's men positive, O's negative), the men off and the pips
// of that board, the cube, the dice of the dice row, the side to move, the turn number as the
// picture writes it, and the names. The names live as long as the call.
struct ShownBoard {
  Position position;
  PipCounts pips;
  Cube cube;
  bool diceShown = false;  // the dice row holds the roll (told, or typed); not on a redraw at a
                           // command prompt
  int die1 = 0;            // the larger
  int die2 = 0;
  Side sideToMove = Side::X;
  double turnNumber = 0;
  std::string_view nameO;
  std::string_view nameX;
};

// Told of every board picture drawn. Before a drawing's lines go out (and again after a typed
// roll, for the rest of them): how many characters at the start of each line are the
// picture's, the rest being its notes, the first count for the line the next output goes on:
// 32 on a point row drawn on its line, the whole bar line, none on the empty lines before the
// rows, on the lines of a row whose men do not fit (that row is read as it stands) and on the
// line a typed roll leaves. Once the picture is drawn: what it shows.
class BoardObserver {
 public:
  virtual ~BoardObserver() = default;
  virtual void pictureLines(std::span<const int> pictureWidths) = 0;
  virtual void boardShown(const ShownBoard& shown) = 0;
};

// Leaves the console on the last row's line at the note column, the line not ended. Typed
// dice are the turn's dice, the larger first. The observer, when there is one, is told of the
// picture.
void showBoard(GameState& g, Console& console, DiceRow diceRow, BoardObserver* observer = nullptr);

}  // namespace zarn
