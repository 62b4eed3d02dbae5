// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogue/board_picture.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <utility>
#include <vector>

#include "dialogue/position_words.hpp"
#include "rules/vocabulary.hpp"
#include "text/fields.hpp"

namespace zarn {
namespace {

constexpr int kRightMenEnd = 27;  // right-hand men end in the column before this one
constexpr int kRightNumberColumn = 28;
constexpr int kXBarColumn = 50;
constexpr std::string_view kBarLine = "    - - - -   BAR   - - - -";

// Each row's line with both its points empty, up to the note's column: the row's number in
// two characters and two blanks, room for 22 men, and the right-hand point's number in free
// format from column 28.
constexpr std::size_t kRowWidth = 32;
constexpr std::size_t kMenStart = 4;
constexpr int kMenRoom = 22;
constexpr std::size_t kRightLabelStart = 27;
constexpr std::array<std::string_view, 12> kBlankRows = {
    "13                          12  ", "14                          11  ",
    "15                          10  ", "16                          9   ",
    "17                          8   ", "18                          7   ",
    "19                          6   ", "20                          5   ",
    "21                          4   ", "22                          3   ",
    "23                          2   ", "24                          1   ",
};
static_assert(kBlankRows[0].size() == kRowWidth && kBlankRows[11].size() == kRowWidth);
static_assert(kRowWidth + 1 == kNoteColumn);

char manOf(int count) {
  return count < 0 ? 'O' : 'X';
}

void printMen(ColumnWriter& out, int count) {
  const std::size_t n = static_cast<std::size_t>(std::abs(count));
  std::fill_n(out.place(n), n, manOf(count));
}

bool isGoodDie(double d) {
  return isWhole(d) && d >= 1 && d <= 6;
}

// How many characters at the start of each line of a drawing are the picture's, for the
// observer (see BoardObserver): one count a line from where the counting starts, the last for
// the line being composed. Nothing is counted without an observer.
class PictureParts {
 public:
  PictureParts(const ColumnWriter& out, BoardObserver* observer) : out_(out), observer_(observer) {
    restart();
  }
  // The line being composed: its first `width` characters are the picture's.
  void current(int width) {
    if (observer_ == nullptr) return;
    catchUp();
    widths_.back() = width;
  }
  // Tells the observer the counts of the lines composed since the start or the last restart.
  void tell() {
    if (observer_ == nullptr) return;
    catchUp();
    observer_->pictureLines(widths_);
  }
  // Counting starts again at the line being composed.
  void restart() {
    if (observer_ == nullptr) return;
    widths_.assign(1, 0);
    start_ = out_.linesEnded();
  }

 private:
  // A count of none for every line ended since the last count was made.
  void catchUp() { widths_.resize(out_.linesEnded() - start_ + 1, 0); }

  const ColumnWriter& out_;
  BoardObserver* observer_;
  std::vector<int> widths_;
  std::size_t start_ = 0;
};

// The typed-dice question on the dice row; false when a die is bad and the picture must be
// drawn again. The observer learns the picture's part of the lines before the question and,
// after the answer, counts the rest.
bool askDice(GameState& g, Console& console, PictureParts& parts) {
  parts.tell();
  console.printText(g.turn.moverName);
  const auto [a, b] = console.askNumberPair("'S DICE ROLL IS (#,#)? ");
  parts.restart();
  if (!isGoodDie(a) || !isGoodDie(b)) return false;
  g.turn.die1 = static_cast<int>(a);
  g.turn.die2 = static_cast<int>(b);
  if (g.turn.die1 <= g.turn.die2) std::swap(g.turn.die1, g.turn.die2);
  return true;
}

// The note of a row; false when the typed dice were bad.
bool printNote(GameState& g, Console& console, DiceRow diceRow, int row, PictureParts& parts) {
  ColumnWriter& out = console.composer();
  switch (row) {
    case 13:
      out.text(g.players.nameO);
      out.text("'S O'S MOVE 25 TO 0");
      break;
    case 14:
      out.text(g.players.nameX);
      out.text("'S X'S MOVE 0 TO 25");
      break;
    case 16:
      out.text("**  ZARN BACKGAMMON 2.1   **");
      break;
    case 18:
      out.text("---- 25 ----     ---- 0 ----");
      break;
    case 21:
      out.text("TURN NO.");
      out.number(std::floor(g.turn.number));
      break;
    case 22:
      if (diceRow == DiceRow::Empty) break;
      if (diceRow == DiceRow::Roll || g.modes.dice == DiceMode::Tossed) {
        out.text(g.turn.moverName);
        out.text("'S ROLL IS");
        out.number2(g.turn.die1);
        out.text(" AND");
        out.number2(g.turn.die2);
        break;
      }
      return askDice(g, console, parts);
    default:
      break;
  }
  return true;
}

// The bar line is the picture's from end to end.
void printBarLine(const Board& b, ColumnWriter& out, PictureParts& parts) {
  out.text(kBarLine);
  out.tabTo(kNoteColumn);
  printMen(out, b[kOBar]);
  out.tabTo(kXBarColumn);
  printMen(out, b[kXBar]);
  parts.current(out.column() - 1);
  out.endLine();
}

// A row's two points and their numbers, up to the note's column. A row drawn on its line is
// the picture's up to the note's column; one whose men do not fit is read as it stands.
void printPoints(ColumnWriter& out, std::string_view blankRow, int left, int right,
                 PictureParts& parts) {
  const int l = std::abs(left);
  const int r = std::abs(right);
  if (out.column() == 1 && l + r <= kMenRoom) {  // the men fit on the row's line
    char* line = out.place(kRowWidth);
    std::copy(blankRow.begin(), blankRow.end(), line);
    std::fill_n(line + kMenStart, l, manOf(left));
    std::fill_n(line + kMenStart + kMenRoom - r, r, manOf(right));
    parts.current(static_cast<int>(kRowWidth));
    return;
  }
  out.text(blankRow.substr(0, kMenStart));
  printMen(out, left);
  // A point of 27 or more men starts at column 1 rather than off the line's left end.
  out.tabTo(std::max(1, kRightMenEnd - r));
  printMen(out, right);
  out.tabTo(kRightNumberColumn);
  out.text(blankRow.substr(kRightLabelStart, kRowWidth - 1 - kRightLabelStart));
  out.tabTo(kNoteColumn);
}

// One drawing of the picture; false when it must be drawn again for bad typed dice.
bool drawOnce(GameState& g, Console& console, DiceRow diceRow, BoardObserver* observer) {
  ColumnWriter& out = console.composer();
  PictureParts parts(out, observer);
  const Board& b = g.position.board;
  for (int i = 0; i < 4; ++i) out.endLine();
  for (int row = 13; row <= 24; ++row) {
    if (row == 19) printBarLine(b, out, parts);
    printPoints(out, kBlankRows[static_cast<std::size_t>(row - 13)], b[row], b[25 - row], parts);
    if (!printNote(g, console, diceRow, row, parts)) return false;
    if (row != 24) out.endLine();
  }
  parts.tell();
  return true;
}

void tellShown(const GameState& g, DiceRow diceRow, BoardObserver& observer) {
  ShownBoard shown;
  shown.position = g.position;
  shown.pips = countPips(g.position.board);
  shown.cube = g.cube;
  shown.diceShown = diceRow != DiceRow::Empty;
  if (shown.diceShown) {
    shown.die1 = g.turn.die1;
    shown.die2 = g.turn.die2;
  }
  shown.sideToMove = g.turn.sideToMove;
  shown.turnNumber = std::floor(g.turn.number);
  shown.nameO = g.players.nameO;
  shown.nameX = g.players.nameX;
  observer.boardShown(shown);
}

}  // namespace

// The picture is composed in the console's writer and goes out in one piece, or two when
// the typed-dice question comes between; the observer learns each piece's lines before it
// goes out.
void showBoard(GameState& g, Console& console, DiceRow diceRow, BoardObserver* observer) {
  while (!drawOnce(g, console, diceRow, observer)) {
  }
  console.send();
  if (console.wantsDescriptions()) console.describe(positionSummary(g.position));
  if (observer != nullptr) tellShown(g, diceRow, *observer);
}

}  // namespace zarn
