// SPDX-License-Identifier: GPL-3.0-or-later
// The whole program: the title and the instructions once, then games until AGAIN is
// answered no.
#pragma once

#include "commands/game_files.hpp"
#include "commands/record_file.hpp"
#include "review/game_log.hpp"
#include "terminal/terminal.hpp"

namespace zarn {

// The whole program on the given terminal; returns the exit status. The observer, when there
// is one, is told of the record file's pending block as it changes. The files are where
// `files` says when they are opened or read back (see GameFiles). The account, when there is
// one, is told of every game as it is played.
int runProgram(Terminal& terminal, RecordObserver* recordObserver = nullptr,
               const GameFiles& files = GameFiles{}, GameLog* account = nullptr);

}  // namespace zarn
