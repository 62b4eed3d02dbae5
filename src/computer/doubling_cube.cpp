// SPDX-License-Identifier: GPL-3.0-or-later
#include "computer/doubling_cube.hpp"

#include "console/fields.hpp"

namespace zarn {
namespace {

// The computer offers when it has fewer than this many pips left.
constexpr long long kOfferBelowPips = 8;
// ...or when the person has at least this many and the computer leads by a fifth.
constexpr long long kOfferPersonMinPips = 10;
// The computer takes only while the person has more than this many pips.
constexpr long long kAcceptPersonMinPips = 7;

bool shouldOffer(const PipCounts& p) {
  return p.xPips < kOfferBelowPips ||
         (p.oPips >= kOfferPersonMinPips && 5 * p.xPips <= 4 * p.oPips);
}

bool shouldAccept(const PipCounts& p) {
  return p.oPips > kAcceptPersonMinPips && 5 * p.xPips < 6 * p.oPips;
}

}  // namespace

PipCounts countPips(const Board& board) {
  PipCounts p;
  for (int i = 0; i <= 25; ++i) {
    if (board[i] > 0) p.xPips += static_cast<long long>(25 - i) * board[i];
    if (board[i] < 0) p.oPips += static_cast<long long>(i) * -board[i];
  }
  return p;
}

std::string doublingRecordText(const GameState& g) {
  const std::string& doubler = g.moverName == g.nameO ? g.nameX : g.nameO;
  return leftOf(doubler, 2) + "-DOUB";
}

OfferResult offerDouble(GameState& g, Console& console) {
  if (g.sideToMove == kX || g.vsComputer == 0 || g.cubeOwner == 1) return OfferResult::NoOffer;
  if (!shouldOffer(countPips(g.board))) return OfferResult::NoOffer;
  console.printText(g.nameX + " DOUBLES.");
  g.answer = judged(console.askText(" ACCEPT (YES OR NO)? "));
  if (beginsWith(g.answer, 'N')) {
    g.winnerName = g.nameX;
    return OfferResult::Declined;
  }
  g.cubeValue *= 2;
  g.cubeOwner = 1;
  return OfferResult::Accepted;
}

DoubleAnswer considerDouble(GameState& g, Console& console) {
  if (g.vsComputer != 1) return DoubleAnswer::Ignored;
  if (!(g.cubeOwner > -1 && g.sideToMove == kX && g.turnNumber != 0)) {
    console.printText("YOU CAN'T DOUBLE NOW!");
    console.endLine();
    return DoubleAnswer::NotAllowed;
  }
  if (shouldAccept(countPips(g.board))) {
    console.printText("I ACCEPT YOUR DOUBLE!");
    console.endLine();
    g.cubeValue *= 2;
    g.cubeOwner = -1;
    return DoubleAnswer::Accepted;
  }
  console.printText("COMPUTER GIVES UP!");
  console.endLine();
  g.winnerName = g.nameO;
  g.resigned = 1;
  return DoubleAnswer::GivesUp;
}

}  // namespace zarn
