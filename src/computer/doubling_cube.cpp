// SPDX-License-Identifier: GPL-3.0-or-later
#include "computer/doubling_cube.hpp"

namespace zarn {
namespace {

// The computer offers when it has fewer than this many pips left.
constexpr long long kOfferBelowPips = 8;
// ...or when the person has at least this many and the computer leads by a fifth.
constexpr long long kOfferPersonMinPips = 10;
// The computer takes only while the person has more than this many pips.
constexpr long long kAcceptPersonMinPips = 7;

}  // namespace

PipCounts countPips(const Board& board) {
  PipCounts p;
  for (int i = 0; i <= 25; ++i) {
    if (board[i] > 0) p.xPips += static_cast<long long>(25 - i) * board[i];
    if (board[i] < 0) p.oPips += static_cast<long long>(i) * -board[i];
  }
  return p;
}

bool computerOffers(const PipCounts& p) {
  return p.xPips < kOfferBelowPips ||
         (p.oPips >= kOfferPersonMinPips && 5 * p.xPips <= 4 * p.oPips);
}

bool computerTakes(const PipCounts& p) {
  return p.oPips > kAcceptPersonMinPips && 5 * p.xPips < 6 * p.oPips;
}

}  // namespace zarn
