// SPDX-License-Identifier: GPL-3.0-or-later
// The program's command line: --help and --version, or a game when nothing is given.
#pragma once

#include <optional>
#include <ostream>

namespace zarn {

// Reads the options. Returns the exit status when the program is to stop at once (after the
// usage or the version, or with 2 after naming a wrong argument on `err`); nothing when a
// game is to be played.
std::optional<int> readCommandLine(int argc, char* argv[], std::ostream& out, std::ostream& err);

}  // namespace zarn
