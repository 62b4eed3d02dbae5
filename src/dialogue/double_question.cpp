// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogue/double_question.hpp"

#include "computer/doubling_cube.hpp"
#include "text/fields.hpp"

namespace zarn {

// Handles doubling between the person, who plays O, and the computer, who plays X. The computer's
// offer and its answer to the person both rest on pip counts of the current board. An accepted
// double doubles the cube's value and gives the cube to the side that accepted, which bars the
// other side from doubling next.
std::string doublingRecordText(const GameState& g) {
  const Players& p = g.players;
  const std::string& doubler = g.turn.moverName == p.nameO ? p.nameX : p.nameO;
  return leftOf(doubler, 2) + "-DOUB";
}

OfferResult offerDouble(GameState& g, Console& console) {
  if (g.turn.sideToMove == Side::X || !g.players.againstComputer() || g.cube.owner == CubeOwner::O)
    return OfferResult::NoOffer;
  if (!computerOffers(countPips(g.position.board))) return OfferResult::NoOffer;
  console.printText(g.players.nameX + " DOUBLES.");
  const std::string answer = judged(console.askText(" ACCEPT (YES OR NO)? "));
  // Declining returns before the cube is touched; a judged answer that does not begin with N
  // accepts.
  if (beginsWith(answer, 'N')) return OfferResult::Declined;
  g.cube.value *= 2;
  g.cube.owner = CubeOwner::O;
  return OfferResult::Accepted;
}

DoubleAnswer considerDouble(GameState& g, Console& console) {
  if (!g.players.againstComputer()) return DoubleAnswer::Ignored;
  // The turn number must have left 0, so no double is taken before play begins.
  if (!(g.cube.owner != CubeOwner::X && g.turn.sideToMove == Side::X && g.turn.number != 0)) {
    console.printText("YOU CAN'T DOUBLE NOW!");
    console.endLine();
    return DoubleAnswer::NotAllowed;
  }
  if (computerTakes(countPips(g.position.board))) {
    console.printText("I ACCEPT YOUR DOUBLE!");
    console.endLine();
    g.cube.value *= 2;
    g.cube.owner = CubeOwner::X;
    return DoubleAnswer::Accepted;
  }
  console.printText("COMPUTER GIVES UP!");
  console.endLine();
  return DoubleAnswer::GivesUp;
}

}  // namespace zarn
