// SPDX-License-Identifier: GPL-3.0-or-later
// The whole program: the title and the instructions once, then games until AGAIN is
// answered no.
#pragma once

#include "commands/record_file.hpp"
#include "review/game_log.hpp"
#include "terminal/terminal.hpp"

namespace zarn {

// What a run may be given besides its terminal.
struct RunHooks {
  RecordObserver* recordObserver = nullptr;  // told of the record file's pending block
  GameLog* account = nullptr;                // told of every game, for its account
};

// The whole program on the given terminal; returns the exit status.
int runProgram(Terminal& terminal, const RunHooks& hooks = RunHooks());

}  // namespace zarn
