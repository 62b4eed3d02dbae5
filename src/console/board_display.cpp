// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/board_display.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "console/fields.hpp"
#include "console/number_format.hpp"
#include "console/position_summary.hpp"

namespace zarn {
namespace {

constexpr int kRightMenEnd = 27;  // right-hand men end in the column before this one
constexpr int kRightNumberColumn = 28;
constexpr int kNoteColumn = 33;
constexpr int kXBarColumn = 50;
constexpr const char* kBarLine = "    - - - -   BAR   - - - -";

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

// The picture composed in one buffer and written to the console in one piece, with the output
// column kept as the console keeps it: before the typed-dice question and at the end. The
// buffer is kept from picture to picture, so that composing allocates only while it grows.
class Picture {
 public:
  explicit Picture(Console& console)
      : buffer_(reusedBuffer()),
        at_(buffer_.data()),
        end_(buffer_.data() + buffer_.size()),
        console_(console),
        column_(console.outputColumn) {}

  void print(std::string_view text) {
    std::memcpy(room(text.size()), text.data(), text.size());
    advance(text.size());
  }
  int column() const { return column_; }
  // Room for n bytes that the caller fills.
  char* place(std::size_t n) {
    advance(n);
    return room(n);
  }
  void printMen(int count) {
    const std::size_t n = static_cast<std::size_t>(std::abs(count));
    std::fill_n(room(n), n, count < 0 ? 'O' : 'X');
    advance(n);
  }
  void printNumber(double value) {  // free format and one blank
    print(freeFormatText(value).view());
    print(" ");
  }
  void printNumber2(double value) {  // two characters, right-aligned
    print(twoCharFormatText(value).view());
  }
  // The console's tab: a column already passed starts a new line.
  void tabTo(int column) {
    if (column_ > column) {
      endLine();
      blanks(column - 1);
    } else if (column_ < column) {
      blanks(column - column_);
    }
  }
  void endLine() {
    print("\r\n");
    column_ = 1;
  }

  // Hands what is composed to the console; the console is at the picture's column after it.
  Console& console() {
    const std::size_t used = static_cast<std::size_t>(at_ - buffer_.data());
    if (used > 0) console_.printText(std::string_view(buffer_.data(), used));
    at_ = buffer_.data();
    console_.outputColumn = column_;
    return console_;
  }
  // Goes on from wherever the console is now (after a question, at the start of a line).
  void resume() { column_ = console_.outputColumn; }

 private:
  void blanks(int n) {
    std::fill_n(room(static_cast<std::size_t>(n)), n, ' ');
    advance(static_cast<std::size_t>(n));
  }
  // Where the next n bytes go; the buffer grows when they do not fit.
  char* room(std::size_t n) {
    if (static_cast<std::size_t>(end_ - at_) < n) grow(n);
    char* at = at_;
    at_ += n;
    return at;
  }
  void grow(std::size_t n) {
    const std::size_t used = static_cast<std::size_t>(at_ - buffer_.data());
    buffer_.resize(std::max(2 * buffer_.size(), used + n));
    at_ = buffer_.data() + used;
    end_ = buffer_.data() + buffer_.size();
  }
  void advance(std::size_t n) { column_ = static_cast<std::uint8_t>(column_ + n); }

  // The one buffer of the thread's pictures, which are drawn one at a time.
  static std::string& reusedBuffer() {
    thread_local std::string buffer(2048, ' ');
    return buffer;
  }

  std::string& buffer_;
  char* at_;   // where the next byte goes
  char* end_;  // the end of the buffer
  Console& console_;
  std::uint8_t column_;
};

bool isGoodDie(double d) {
  return isWhole(d) && d >= 1 && d <= 6;
}

// The typed-dice question on the dice row; false when a die is bad and the picture must be
// drawn again.
bool askDice(GameState& g, Picture& picture) {
  Console& console = picture.console();
  console.printText(g.moverName);
  const auto [a, b] = console.askNumberPair("'S DICE ROLL IS (#,#)? ");
  picture.resume();
  if (!isGoodDie(a) || !isGoodDie(b)) return false;
  g.die1 = static_cast<int>(a);
  g.die2 = static_cast<int>(b);
  if (g.die1 <= g.die2) std::swap(g.die1, g.die2);
  return true;
}

// The note of a row; false when the typed dice were bad.
bool printNote(GameState& g, Picture& picture, int row) {
  switch (row) {
    case 13:
      picture.print(g.nameO);
      picture.print("'S O'S MOVE 25 TO 0");
      break;
    case 14:
      picture.print(g.nameX);
      picture.print("'S X'S MOVE 0 TO 25");
      break;
    case 16:
      picture.print("**  ZARN BACKGAMMON 2.1   **");
      break;
    case 18:
      picture.print("---- 25 ----     ---- 0 ----");
      break;
    case 21:
      picture.print("TURN NO.");
      picture.printNumber(std::floor(g.turnNumber));
      break;
    case 22:
      if (g.displayMode == 1) break;
      if (g.displayMode == 2 || g.diceMode == 1) {
        picture.print(g.moverName);
        picture.print("'S ROLL IS");
        picture.printNumber2(g.die1);
        picture.print(" AND");
        picture.printNumber2(g.die2);
        break;
      }
      return askDice(g, picture);
    default:
      break;
  }
  return true;
}

void printBarLine(const GameState& g, Picture& picture) {
  picture.print(kBarLine);
  picture.tabTo(kNoteColumn);
  picture.printMen(g.board[25]);
  picture.tabTo(kXBarColumn);
  picture.printMen(g.board[0]);
  picture.endLine();
}

char manOf(int count) {
  return count < 0 ? 'O' : 'X';
}

// A row's two points and their numbers, up to the note's column.
void printPoints(Picture& picture, std::string_view blankRow, int left, int right) {
  const int l = std::abs(left);
  const int r = std::abs(right);
  if (picture.column() == 1 && l + r <= kMenRoom) {  // the men fit on the row's line
    char* line = picture.place(kRowWidth);
    std::copy(blankRow.begin(), blankRow.end(), line);
    std::fill_n(line + kMenStart, l, manOf(left));
    std::fill_n(line + kMenStart + kMenRoom - r, r, manOf(right));
    return;
  }
  picture.print(blankRow.substr(0, kMenStart));
  picture.printMen(left);
  // A point of 27 or more men starts at column 1 rather than off the line's left end.
  picture.tabTo(std::max(1, kRightMenEnd - r));
  picture.printMen(right);
  picture.tabTo(kRightNumberColumn);
  picture.print(blankRow.substr(kRightLabelStart, kRowWidth - 1 - kRightLabelStart));
  picture.tabTo(kNoteColumn);
}

// One drawing of the picture; false when it must be drawn again for bad typed dice.
bool drawOnce(GameState& g, Picture& picture) {
  for (int i = 0; i < 4; ++i) picture.endLine();
  for (int row = 13; row <= 24; ++row) {
    if (row == 19) printBarLine(g, picture);
    printPoints(picture, kBlankRows[static_cast<std::size_t>(row - 13)], g.board[row],
                g.board[25 - row]);
    if (!printNote(g, picture, row)) return false;
    if (row != 24) picture.endLine();
  }
  return true;
}

}  // namespace

void showBoard(GameState& g, Console& console) {
  Picture picture(console);
  while (!drawOnce(g, picture)) {
  }
  if (picture.console().wantsDescriptions()) picture.console().describe(positionSummary(g));
}

}  // namespace zarn
