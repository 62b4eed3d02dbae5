// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogue/position_words.hpp"

#include <cstdlib>
#include <cstring>
#include <string_view>

#include "rules/vocabulary.hpp"

namespace zarn {
namespace {

// The men of side s on board index p (none when the point holds the other side's men).
unsigned menOf(const Position& pos, Side s, int p) {
  const int count = pos.board[static_cast<std::size_t>(p)];
  return count * signOf(s) > 0 ? static_cast<unsigned>(std::abs(count)) : 0;
}

// The summary composed in place: a side has at most 26 parts (the bar, 24 points, borne
// off), each at most ", " + ten digits + " ON THE BAR".
class Summary {
 public:
  void text(std::string_view t) {
    std::memcpy(buffer_ + size_, t.data(), t.size());
    size_ += t.size();
  }
  void number(unsigned n) {
    char digits[10];
    std::size_t count = 0;
    do {
      digits[count++] = static_cast<char>('0' + n % 10);
      n /= 10;
    } while (n != 0);
    while (count > 0) buffer_[size_++] = digits[--count];
  }
  // One side's part: "<men><where>", or "<men> ON <point>"; none for no men. The first part
  // follows the side's name after a blank, the others after a comma.
  void part(unsigned men, std::string_view where, int point = 0) {
    if (men == 0) return;
    text(parts_++ == 0 ? " " : ", ");
    number(men);
    text(where);
    if (point != 0) number(static_cast<unsigned>(point));
  }
  void beginSide(std::string_view name) {
    text(name);
    parts_ = 0;
  }
  void endSide() { text(parts_ == 0 ? " NO MEN." : "."); }
  std::string str() const { return std::string(buffer_, size_); }

 private:
  static constexpr std::size_t kLongestPart = 2 + 10 + 11;
  char buffer_[2 * (8 + 26 * kLongestPart) + 1];
  std::size_t size_ = 0;
  int parts_ = 0;
};

void tellSide(const Position& pos, Side s, Summary& out) {
  out.beginSide(s == Side::O ? "O'S:" : "X'S:");
  // Either bar index holds a side's men in the picture's bar line.
  out.part(menOf(pos, s, kXBar) + menOf(pos, s, kOBar), " ON THE BAR");
  if (s == Side::O) {
    for (int p = 24; p >= 1; --p) out.part(menOf(pos, s, p), " ON ", p);
  } else {
    for (int p = 1; p <= 24; ++p) out.part(menOf(pos, s, p), " ON ", p);
  }
  const int off = s == Side::O ? pos.oOff : pos.xOff;
  out.part(off > 0 ? static_cast<unsigned>(off) : 0, " BORNE OFF");
  out.endSide();
}

}  // namespace

std::string positionSummary(const Position& p) {
  Summary out;
  tellSide(p, Side::O, out);
  out.text(" ");
  tellSide(p, Side::X, out);
  return out.str();
}

}  // namespace zarn
