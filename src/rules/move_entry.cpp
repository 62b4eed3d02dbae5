// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/move_entry.hpp"

#include <algorithm>
#include <array>
#include <string_view>

#include "console/board_display.hpp"
#include "console/fields.hpp"
#include "console/number_format.hpp"

namespace zarn {
namespace {

constexpr int kNoteColumn = 33;
constexpr int kRefusalColumn = 9;
// Lies outside 0 to 25, so it can't be mistaken for a point.
constexpr double kRedrawCode = 99;

void refuseMove(Console& console) {
  console.tabTo(kRefusalColumn);
  console.printText("ILLEGAL MOVE!");
  console.tabTo(kNoteColumn);
}

// Tested before the cast to int, which would otherwise turn 7.5 into point 7.
bool isPointNumber(double v) {
  return isWhole(v) && v >= 0 && v <= 25;
}

}  // namespace

int findMove(const GameState& g) noexcept {
  // Entries are numbered from 1, which leaves 0 free to mean that nothing matched.
  for (int i = 1; i <= g.moveCount; ++i)
    if (g.moveList[i].from == g.moveFrom && g.moveList[i].to == g.moveTo) return i;
  return 0;
}

int askMove(GameState& g, Console& console) {
  for (;;) {
    const auto [from, to] = console.askNumberPair("YOUR MOVE IS FROM,TO (##,##)? ");
    // Either number of the pair is enough to redraw the board; the question is then put again
    // without a refusal.
    if (from == kRedrawCode || to == kRedrawCode) {
      g.displayMode = 2;
      showBoard(g, console);
      g.displayMode = 0;
      continue;
    }
    if (isPointNumber(from) && isPointNumber(to)) {
      // Stored before the lookup because findMove reads the pair from the state; after a refusal
      // the next valid pair overwrites it.
      g.moveFrom = static_cast<int>(from);
      g.moveTo = static_cast<int>(to);
      if (const int entry = findMove(g)) return entry;
    }
    refuseMove(console);
  }
}

namespace {

// A move's text composed without allocating: its announcement, "<whose> MOVE IS FROM <from>
// TO <to>", written in one piece, or its record text.
class MoveText {
 public:
  // Does not check the room left: callers must keep their pieces within the size of chars_.
  void put(std::string_view text) noexcept {
    std::copy(text.begin(), text.end(), chars_.begin() + size_);
    size_ += text.size();
  }
  // Points into this object, so it must be used or copied while the MoveText lives.
  std::string_view view() const noexcept { return {chars_.data(), size_}; }

 private:
  // The longest fixed wording, "YOUR MOVE IS FROM " with " TO ", takes 22 characters, within the
  // 32 set aside beside the two numbers.
  std::array<char, 32 + 2 * NumberText::kRoom> chars_{};
  std::size_t size_ = 0;
};

}  // namespace

int announceMove(GameState& g, Console& console) {
  MoveText line;
  if (g.sideToMove == kO) {
    line.put("YOUR MOVE IS FROM");
    // Only the announcement is converted to O's numbers, 24 being told as 1; moveFrom and moveTo
    // stay as they are for the lookup below.
    line.put(twoCharFormatText(25 - g.moveFrom).view());
    line.put(" TO ");
    line.put(twoCharFormatText(25 - g.moveTo).view());
  } else {
    line.put(g.vsComputer == 1 ? "MY" : "YOUR");
    line.put(" MOVE IS FROM ");
    line.put(twoCharFormatText(g.moveFrom).view());
    line.put(" TO ");
    line.put(twoCharFormatText(g.moveTo).view());
  }
  console.printText(line.view());
  console.endLine();
  if (const int entry = findMove(g)) return entry;
  refuseMove(console);
  return askMove(g, console);
}

void applyMove(GameState& g, const Move& move) noexcept {
  const int sign = g.moverSign;
  g.dieSlots[move.dieSlot] = 0;
  g.board[move.from] -= sign;
  if (move.to == 0 || move.to == 25) {
    (sign == kO ? g.oOff : g.xOff) += 1;
    return;
  }
  int& target = g.board[move.to];
  // The product is negative only when the men on the target belong to the other side.
  if (target * sign < 0) {
    if (target < 0) {
      g.board[25] -= 1;
    } else {
      g.board[0] += 1;
    }
    // Emptied before the mover is added: X hitting a lone O goes from -1 to 0 to 1.
    target = 0;
  }
  target += sign;
}

// Reads moveFrom and moveTo, so it must be called before another move is asked for. A name shorter
// than two letters is used whole.
std::string moveRecordText(const GameState& g) {
  MoveText text;
  text.put(std::string_view(g.moverName).substr(0, 2));
  text.put("-");
  text.put(plainNumberText(g.moveFrom).view());
  text.put(">");
  text.put(plainNumberText(g.moveTo).view());
  return std::string(text.view());
}

}  // namespace zarn
