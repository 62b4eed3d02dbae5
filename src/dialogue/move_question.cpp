// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogue/move_question.hpp"

#include <algorithm>
#include <array>
#include <optional>

#include "dialogue/board_picture.hpp"
#include "rules/moves.hpp"
#include "rules/vocabulary.hpp"
#include "text/fields.hpp"
#include "text/number_format.hpp"

namespace zarn {
namespace {

// Gets one single-die move, from a person or from a choice already made, and words moves for the
// screen and the game record. Either way the move must be found in g.turn.moves, and that entry is
// what is returned. A choice missing from the list is refused and handed to askMove, which loops
// until a listed move is typed.
constexpr int kRefusalColumn = 9;
constexpr double kRedrawCode = 99;

void refuseMove(Console& console) {
  console.tabTo(kRefusalColumn);
  console.printText("ILLEGAL MOVE!");
  console.tabTo(kNoteColumn);
}

// The bar indexes 0 and 25 pass too. askMove needs this test before its casts to int: 6.5 or 30 is
// refused, not cut to fit.
bool isPointNumber(double v) {
  return isWhole(v) && v >= 0 && v <= 25;
}

// A move's text composed without allocating: its announcement, "<whose> MOVE IS FROM <from>
// TO <to>", written in one piece, or its record text.
class MoveText {
 public:
  // Checks no bounds, so the pieces must fit chars_: the longest fixed words, "YOUR MOVE IS FROM "
  // and " TO ", take 22 of the 32 characters kept for words.
  void put(std::string_view text) noexcept {
    std::copy(text.begin(), text.end(), chars_.begin() + size_);
    size_ += text.size();
  }
  std::string_view view() const noexcept { return {chars_.data(), size_}; }

 private:
  std::array<char, 32 + 2 * NumberText::kRoom> chars_{};
  std::size_t size_ = 0;
};

}  // namespace

Move askMove(GameState& g, Console& console, BoardObserver* boards) {
  for (;;) {
    const auto [from, to] = console.askNumberPair("YOUR MOVE IS FROM,TO (##,##)? ");
    // Comes before the range check, which 99 would fail; one 99 of the pair is enough.
    if (from == kRedrawCode || to == kRedrawCode) {
      showBoard(g, console, DiceRow::Roll, boards);
      continue;
    }
    if (isPointNumber(from) && isPointNumber(to)) {
      const std::optional<Move> listed =
          findMove(g.turn.moves, static_cast<int>(from), static_cast<int>(to));
      if (listed) return *listed;
    }
    refuseMove(console);
  }
}

void announceMove(const GameState& g, Console& console, const Move& choice) {
  MoveText line;
  if (g.turn.sideToMove == Side::O) {
    line.put("YOUR MOVE IS FROM");
    // O's points are told from the other end: 24 to 18 reads 1 to 7. The choice itself is
    // unchanged.
    line.put(twoCharFormatText(25 - choice.from).view());
    line.put(" TO ");
    line.put(twoCharFormatText(25 - choice.to).view());
  } else {
    line.put(g.players.againstComputer() ? "MY" : "YOUR");
    line.put(" MOVE IS FROM ");
    line.put(twoCharFormatText(choice.from).view());
    line.put(" TO ");
    line.put(twoCharFormatText(choice.to).view());
  }
  console.printText(line.view());
  console.endLine();
}

Move listedOrAskedMove(GameState& g, Console& console, const Move& choice, BoardObserver* boards) {
  if (const std::optional<Move> listed = findMove(g.turn.moves, choice.from, choice.to))
    return *listed;
  refuseMove(console);
  return askMove(g, console, boards);
}

std::string moveRecordText(std::string_view moverName, const Move& move) {
  MoveText text;
  text.put(moverName.substr(0, 2));
  text.put("-");
  text.put(plainNumberText(move.from).view());
  text.put(">");
  text.put(plainNumberText(move.to).view());
  return std::string(text.view());
}

}  // namespace zarn
