// SPDX-License-Identifier: GPL-3.0-or-later
// The program's command line: --help and --version, or a game with its options.
#pragma once

#include <optional>
#include <ostream>
#include <string>

namespace zarn {

// How the game is to be played.
struct RunOptions {
  bool fresh = false;                     // the folder's game in progress dropped
  std::optional<std::string> resumeFile;  // a saved game to go on with
  std::optional<std::string> transcriptFile;
  std::optional<std::string> saveGameFile;  // the run kept in this file as it goes
  std::optional<std::string> reviewFile;    // a saved game to review, nothing played
  std::optional<std::string> exportFormat;  // "sgf" or "mat": exportFile's games exported
  std::optional<std::string> exportFile;
};

// Reads the options into `options`. Returns the exit status when the program is to stop at
// once (after the usage or the version, or with 2 after naming a wrong argument on `err`);
// nothing when a game is to be played.
std::optional<int> readCommandLine(int argc, char* argv[], std::ostream& out, std::ostream& err,
                                   RunOptions& options);

}  // namespace zarn
