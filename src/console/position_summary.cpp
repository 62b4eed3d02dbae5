// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/position_summary.hpp"

#include <cstdlib>
#include <string_view>

namespace zarn {
namespace {

constexpr int kXBar = 0;
constexpr int kOBar = 25;

// The men of side s on board index p (none when the point holds the other side's men).
int menOf(const GameState& g, Side s, int p) {
  const int count = g.board[static_cast<std::size_t>(p)];
  return count * s > 0 ? std::abs(count) : 0;
}

// One side's sentence: the parts after the side's name, separated by commas.
class Sentence {
 public:
  explicit Sentence(std::string& out) : out_(out) {}
  // "<men><where>", for a count other than zero.
  void add(int men, std::string_view where) {
    if (men == 0) return;
    out_ += parts_++ == 0 ? " " : ", ";
    out_ += std::to_string(men);
    out_ += where;
  }
  // "<men> ON <point>", for a count other than zero.
  void addPoint(int men, int point) {
    if (men == 0) return;
    add(men, " ON ");
    out_ += std::to_string(point);
  }
  void end() { out_ += parts_ == 0 ? " NO MEN." : "."; }

 private:
  std::string& out_;
  int parts_ = 0;
};

void tellSide(const GameState& g, Side s, std::string& out) {
  out += s == kO ? "O'S:" : "X'S:";
  Sentence sentence(out);
  // Either bar index holds a side's men in the picture's bar line; each side's own is the
  // one it enters from.
  sentence.add(menOf(g, s, kXBar) + menOf(g, s, kOBar), " ON THE BAR");
  if (s == kO) {
    for (int p = 24; p >= 1; --p) sentence.addPoint(menOf(g, s, p), p);
  } else {
    for (int p = 1; p <= 24; ++p) sentence.addPoint(menOf(g, s, p), p);
  }
  sentence.add(s == kO ? g.oOff : g.xOff, " BORNE OFF");
  sentence.end();
}

}  // namespace

std::string positionSummary(const GameState& g) {
  std::string out;
  out.reserve(160);
  tellSide(g, kO, out);
  out += ' ';
  tellSide(g, kX, out);
  return out;
}

}  // namespace zarn
