// SPDX-License-Identifier: GPL-3.0-or-later
// The program at a Unix terminal or on a pipe, with its game kept: at a terminal the run's
// journal is kept under the state folder, so that a run cut off (a hang-up, SIGTERM, a crash)
// is resumed at the next start in the same folder, and a second program there at the same
// time writes its record apart from the first's; a saved game is resumed with --resume; the
// session's text is written with --transcript.
#pragma once

#include <ostream>

#include "native/command_line.hpp"

namespace zarn {

class PosixTerminal;

// Plays on the terminal; returns the exit status. Messages go to `err`.
int playKept(PosixTerminal& terminal, const RunOptions& options, std::ostream& err);

}  // namespace zarn
