// SPDX-License-Identifier: GPL-3.0-or-later
// The whole program: the title and the instructions once, then games until AGAIN is
// answered no.
#pragma once

#include "commands/game_files.hpp"
#include "commands/record_file.hpp"
#include "dialogue/board_picture.hpp"
#include "review/game_log.hpp"
#include "terminal/terminal.hpp"

namespace zarn {

// What a run is given besides its terminal; each may be left out.
struct RunHooks {
  // Told of the record file's pending block as it changes.
  RecordObserver* recordObserver = nullptr;
  // Where the files are when they are opened or read back (see GameFiles); the current
  // folder's when left out.
  const GameFiles* files = nullptr;
  // Told of every game as it is played, for its account.
  GameLog* account = nullptr;
  // Told of every board picture: its lines before they go out, and what it shows.
  BoardObserver* boardObserver = nullptr;
};

// The whole program on the given terminal; returns the exit status.
int runProgram(Terminal& terminal, const RunHooks& hooks = RunHooks());

}  // namespace zarn
