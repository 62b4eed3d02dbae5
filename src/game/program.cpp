// SPDX-License-Identifier: GPL-3.0-or-later
// The run: the title and the instructions once, then games until AGAIN is answered no.
#include "game/program.hpp"

#include <optional>

#include "game/game_end.hpp"
#include "game/session.hpp"
#include "game/setup.hpp"
#include "game/turn_cycle.hpp"

// The one place where the program's stop is caught: the status it carries, or -1 when the
// work ended without one. The web edition lets no other function catch an exception
// (EXCEPTION_CATCHING_ALLOWED in the top CMakeLists.txt), so that no other call pays for being
// able to unwind; hence a plain name.
extern "C" int zarn_catch_stop(void (*work)(void*), void* context) {
  try {
    work(context);
  } catch (const zarn::ProgramStop& stop) {
    return stop.status;
  }
  return -1;
}

namespace zarn {
namespace {

// The status of the stop that ended the work, or nothing when it ended without one.
template <typename Work>
std::optional<int> stopOf(Work work) {
  const int status = zarn_catch_stop([](void* w) { (*static_cast<Work*>(w))(); }, &work);
  if (status < 0) return std::nullopt;
  return status;
}

void playRun(Session& s) {
  showTitle(s);
  offerInstructions(s);
  bool again = true;
  while (again) {
    resetForNewGame(s);
    askSetupQuestions(s);
    const bool gaveUpAtReady = readyToStart(s);
    again = finishGame(s, playTurns(s, gaveUpAtReady));
  }
}

}  // namespace

int runProgram(Terminal& terminal, const RunHooks& hooks) {
  static const GameFiles kHere;  // the current folder's
  Session s(terminal, hooks.recordObserver, hooks.files ? *hooks.files : kHere, hooks.account,
            hooks.boardObserver);
  int status = stopOf([&s] { playRun(s); }).value_or(0);
  // Whatever stopped the run, the record file keeps its layout.
  status = stopOf([&s] { s.record.closeRecord(); }).value_or(status);
  // Output that cannot be written at the end still fails a run that ended well; a reader that
  // has gone does not.
  const int atLastFlush = stopOf([&terminal] { terminal.flush(); }).value_or(0);
  return status == 0 ? atLastFlush : status;
}

}  // namespace zarn
