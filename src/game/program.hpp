// SPDX-License-Identifier: GPL-3.0-or-later
// The whole program: the title and the instructions once, then games until AGAIN is
// answered no.
#pragma once

#include "game/session.hpp"
#include "terminal/terminal.hpp"

namespace zarn {

// The whole program on the given terminal; returns the exit status.
int runProgram(Terminal& terminal, const RunHooks& hooks = RunHooks());

}  // namespace zarn
