// SPDX-License-Identifier: GPL-3.0-or-later
// The run: the title and the instructions once, then games until AGAIN is answered no.
#include "game/session.hpp"

namespace zarn {

int runProgram(Terminal& terminal) {
  Session s(terminal);
  int status = 0;
  try {
    showTitle(s);
    offerInstructions(s);
    do {
      resetForNewGame(s);
      askSetupQuestions(s);
      readyToStart(s);
    } while (finishGame(s, playTurns(s)));
  } catch (const ProgramStop& stop) {
    status = stop.status;
  }
  // Whatever stopped the run, the record file keeps its layout.
  try {
    s.record.closeRecord();
  } catch (const ProgramStop& stop) {
    status = stop.status;
  }
  try {
    terminal.flush();
  } catch (const ProgramStop&) {
  }
  return status;
}

}  // namespace zarn
