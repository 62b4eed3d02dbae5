// SPDX-License-Identifier: GPL-3.0-or-later
// The command words of the READY TO START and WANT TO CONTINUE prompts.
#pragma once

#include "commands/record_file.hpp"
#include "console/console.hpp"
#include "rules/game_state.hpp"

namespace zarn {

// Asks "DIFFICULTY LEVEL (1 OR 2)? " until 1 or 2 is typed.
void askLevel(GameState& g, Console& console);

// Performs the command that the first four characters of cmdAnswer name, if any.
void dispatchCommand(GameState& g, Console& console, RecordFile& record);

}  // namespace zarn
