// SPDX-License-Identifier: GPL-3.0-or-later
// The program at a Unix terminal or on a pipe.
#include <iostream>

#include "native/command_line.hpp"
#include "native/kept_run.hpp"
#include "native/posix_terminal.hpp"
#include "native/saved_game_review.hpp"

// Gives the exit status of whichever comes first: a command line already settled by its reader, a
// review, an export, or play.
int main(int argc, char* argv[]) {
  zarn::RunOptions options;
  if (std::optional<int> status = zarn::readCommandLine(argc, argv, std::cout, std::cerr, options))
    return *status;
  if (options.reviewFile) return zarn::reviewSavedGame(*options.reviewFile, std::cout, std::cerr);
  if (options.exportFile) {
    // Needs exportFormat set whenever exportFile is; any value but "sgf" selects Mat.
    const bool sgf = *options.exportFormat == "sgf";
    return zarn::exportSavedGame(*options.exportFile,
                                 sgf ? zarn::ExportFormat::Sgf : zarn::ExportFormat::Mat, std::cout,
                                 std::cerr);
  }
  // Made only for play, since constructing it installs signal handlers and can switch the terminal
  // to character mode.
  zarn::PosixTerminal terminal;
  return zarn::playKept(terminal, options, std::cerr);
}
