// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/moves.hpp"

#include "rules/vocabulary.hpp"

namespace zarn {

std::optional<Move> findMove(const MoveList& moves, int from, int to) noexcept {
  for (const Move& m : moves)
    if (m.from == from && m.to == to) return m;
  return std::nullopt;
}

bool hits(const Position& p, Side mover, const Move& move) noexcept {
  // Indexes 0 and 25 double as the bars, so men waiting there must not be taken for a hit.
  if (move.to == 0 || move.to == 25) return false;  // borne off
  return p.board[move.to] * signOf(mover) < 0;
}

void applyMove(Position& p, Turn& t, const Move& move) noexcept {
  const int sign = signOf(t.mover);
  t.dieSlots[static_cast<std::size_t>(move.dieSlot)] = 0;
  p.board[move.from] -= sign;
  if (move.to == 0 || move.to == 25) {
    (t.mover == Side::O ? p.oOff : p.xOff) += 1;
    return;
  }
  int& target = p.board[move.to];
  if (target * sign < 0) {
    // The sign of the man hit picks the bar; O's is stored negative, so a second man there takes
    // it from -1 to -2.
    if (target < 0) {
      p.board[kOBar] -= 1;
    } else {
      p.board[kXBar] += 1;
    }
    // Emptied before the mover lands: X hitting -1 gives 0, then 1, where adding to -1 would leave
    // the point empty.
    target = 0;
  }
  target += sign;
}

}  // namespace zarn
