// SPDX-License-Identifier: GPL-3.0-or-later
// The turns of a game: dice, the board picture, one single-die move per step, the end of
// the turn with the computer's double offer, and the CONTINUE question.
#include "game/turn_cycle.hpp"

#include <optional>
#include <utility>

#include "commands/prompt_commands.hpp"
#include "computer/move_scoring.hpp"
#include "computer/opening_book.hpp"
#include "dialogue/board_picture.hpp"
#include "dialogue/double_question.hpp"
#include "dialogue/move_question.hpp"
#include "rules/board.hpp"
#include "rules/move_generation.hpp"
#include "rules/moves.hpp"
#include "rules/vocabulary.hpp"
#include "text/fields.hpp"

namespace zarn {
namespace {

// Dice, the picture, the AUTO frame and the die slots. True when the board was turned for
// the computer to play O in X's frame.
bool beginTurn(Session& s, bool keepDice) {
  GameState& g = s.g;
  Turn& t = g.turn;
  if (!keepDice && g.modes.dice == DiceMode::Tossed) {
    t.die1 = s.dice.rollDie();
    t.die2 = s.dice.rollDie();
  }
  if (t.die1 <= t.die2) std::swap(t.die1, t.die2);
  t.moverName = g.players.nameOf(t.sideToMove);
  t.mover = t.sideToMove;
  const DiceOrigin origin = keepDice                           ? DiceOrigin::RollOff
                            : g.modes.dice == DiceMode::Tossed ? DiceOrigin::Tossed
                                                               : DiceOrigin::Typed;
  showBoard(g, s.console, DiceRow::ByDiceMode, s.boards);
  if (s.log) s.log->turnBegins(g, origin);
  const bool turned = g.modes.autoPlay == AutoPlay::On && t.mover == Side::O;
  if (turned) {
    turnBoard(g.position);
    t.mover = Side::X;
  }
  fillDieSlots(t);
  return turned;
}

// The position in the board's true frame, from the frame it is played in.
Position trueFrame(Position p, bool turned) {
  if (turned) turnBoard(p);
  return p;
}

bool personTypesMove(const GameState& g) {
  return g.modes.autoPlay == AutoPlay::Off &&
         (!g.players.againstComputer() || g.turn.sideToMove == Side::O);
}

// This step's move, typed or chosen, as listed.
Move chooseMove(Session& s) {
  GameState& g = s.g;
  if (personTypesMove(g)) return askMove(g, s.console, s.boards);
  const Move choice = g.turn.number == 1 ? bookMove(g.turn) : scoredMove(g);
  announceMove(g, s.console, choice);
  return listedOrAskedMove(g, s.console, choice, s.boards);
}

// The die steps of one turn; true when fifteen men of a side are off.
bool playSteps(Session& s, bool turned) {
  GameState& g = s.g;
  Turn& t = g.turn;
  for (t.step = 0; t.step < t.diceCount; ++t.step) {
    generateMoves(g.position, t);
    s.console.tabTo(kNoteColumn);
    if (t.moves.count == 0) {
      s.console.printText("ALL LEGAL MOVES NOW BLOCKED");
      s.console.endLine();
      s.record.writeRecord(leftOf(t.moverName, 2) + "-BLKD");
      if (s.log) s.log->turnBlocked(t.step);
      return false;
    }
    const Move move = chooseMove(s);
    if (s.log) s.log->movePlayed(g.position, t, move, turned);
    applyMove(g.position, t, move);
    s.record.writeRecord(moveRecordText(t.moverName, move));
    if (g.position.oOff == kAllMen || g.position.xOff == kAllMen) return true;
  }
  return false;
}

// The frame turned back and the computer's double offer; the game's end when the person
// declines.
std::optional<GameEnd> endTurn(Session& s, bool turned) {
  GameState& g = s.g;
  if (turned) turnBoard(g.position);
  if (s.log) s.log->turnEnds(g.position);
  if (g.players.againstComputer() && g.turn.sideToMove == Side::O && g.cube.owner != CubeOwner::O) {
    const double offered = 2 * g.cube.value;
    const OfferResult offer = offerDouble(g, s.console);
    if (offer == OfferResult::NoOffer) return std::nullopt;
    if (s.log) s.log->cubeActed(Side::X, CubeAction::Doubles, offered);
    if (offer == OfferResult::Declined) {
      if (s.log) s.log->cubeActed(Side::O, CubeAction::Declines, offered);
      return GameEnd{Ending::Declined, g.players.nameX, Side::X};
    }
    if (s.log) s.log->cubeActed(Side::O, CubeAction::Takes, g.cube.value);
    s.record.writeRecord(doublingRecordText(g));
  }
  return std::nullopt;
}

// The CONTINUE question; the game's end, or nothing when the next turn is to be played.
std::optional<GameEnd> askContinue(Session& s, bool gaveUpBefore) {
  GameState& g = s.g;
  Console& c = s.console;
  const Players& p = g.players;
  // The player who is to move next, or always the person against the computer.
  const std::string promptName =
      p.againstComputer() ? p.nameO : p.nameOf(otherSide(g.turn.sideToMove));
  for (;;) {
    c.printText(promptName);
    const std::string answer = commandForm(c.askText(", WANT TO CONTINUE (YES OR NO)? "));
    const double cubeBefore = g.cube.value;
    const CommandOutcome done =
        dispatchCommand(answer, g, c, s.record, s.saved, s.files.diskSave, s.boards);
    if (s.log) s.log->commandPerformed(done, g, cubeBefore);
    if (gaveUpBefore || done.resigned) return GameEnd{Ending::GaveUp, p.nameO, Side::O};
    if (beginsWith(answer, 'Y')) {
      g.turn.number += 0.5;
      g.turn.sideToMove = otherSide(g.turn.sideToMove);
      return std::nullopt;
    }
    if (beginsWith(answer, 'N')) {
      c.endLine();
      c.printText("QUITTING, " + promptName + "?");
      c.endLine();
      const Side quitter = p.againstComputer() ? Side::O : otherSide(g.turn.sideToMove);
      if (s.log) s.log->quitted(quitter);
      if (p.againstComputer()) return GameEnd{Ending::Quit, p.nameX, Side::X};
      return GameEnd{Ending::Quit, g.turn.moverName, otherSide(quitter)};
    }
  }
}

}  // namespace

GameEnd playTurns(Session& s, bool gaveUpAtReady) {
  Turn& t = s.g.turn;
  t.number = 1;
  bool keepDice = s.rollOffDice.playFirstTurn();
  for (;;) {
    const bool turned = beginTurn(s, keepDice);
    keepDice = false;
    if (playSteps(s, turned)) {
      if (s.log) s.log->turnEnds(trueFrame(s.g.position, turned));
      return GameEnd{Ending::FifteenOff, t.moverName, t.sideToMove};
    }
    if (std::optional<GameEnd> end = endTurn(s, turned)) return *end;
    if (std::optional<GameEnd> end = askContinue(s, gaveUpAtReady)) return *end;
  }
}

}  // namespace zarn
