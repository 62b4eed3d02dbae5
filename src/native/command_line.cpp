// SPDX-License-Identifier: GPL-3.0-or-later
#include "native/command_line.hpp"

#include <getopt.h>

#include <string>

namespace zarn {
namespace {

// Turns argv into RunOptions, or into an exit status when the program is to stop at once.
// readCommandLine loops over getopt_long, storing each option as it comes; help, version and
// refusals return from inside the loop. Rules about options given together are checked only when
// getopt_long reports the end, so the order of the options does not matter to them. Refusals go
// through refuse with status 2, while show gives 0, or 1 when the text cannot be written.
constexpr const char* kUsage =
    "Usage: zarn [OPTION]...\n"
    "ZARN BACKGAMMON 2.1: backgammon at a text console, against a second player or the\n"
    "computer. With no option the game starts; answers are typed a line at a time.\n"
    "At a terminal the game in progress is kept, and resumed at the next start in the\n"
    "same folder.\n"
    "\n"
    "      --fresh            drop the game in progress and start a new one\n"
    "      --resume FILE      go on with the game saved in FILE\n"
    "      --transcript FILE  write the session's text to FILE as it goes\n"
    "      --save-game FILE   keep the game in FILE as it goes, a saved game to resume\n"
    "      --review FILE      write the review of the games saved in FILE and exit\n"
    "      --export sgf|mat FILE\n"
    "                         write the games saved in FILE for GNU Backgammon and exit\n"
    "  -h, --help             show this help and exit\n"
    "      --version          show the version and the licence and exit\n"
    "\n"
    "Files written in the current directory:\n"
    "  DORIVORC.DAT   the record of the last game\n"
    "  DORIVOSV.DAT   the position kept by the SVDK command\n"
    "The game in progress: $XDG_STATE_HOME/zarn/ (else ~/.local/state/zarn/).\n"
    "\n"
    "The instructions are built in; see also 'man 6 zarn'.\n";

constexpr const char* kVersion =
    "zarn 2.1\n"
    "License GPL-3.0-or-later <https://www.gnu.org/licenses/gpl-3.0.html>: free software, "
    "without warranty.\n";

// The letters are only the values getopt_long returns for the long names. Of them just 'h' is also
// in the short option string, so -v is refused. The entry of nulls marks the end of the table for
// getopt_long.
constexpr option kOptions[] = {
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'v'},
    {"fresh", no_argument, nullptr, 'f'},
    {"resume", required_argument, nullptr, 'r'},
    {"transcript", required_argument, nullptr, 't'},
    {"save-game", required_argument, nullptr, 's'},
    {"review", required_argument, nullptr, 'w'},
    {"export", required_argument, nullptr, 'x'},
    {nullptr, 0, nullptr, 0},
};

// Whether an option of a game to be played is given.
bool playing(const RunOptions& o) {
  // Tests whether an option was given, not its text, so an empty file name counts too.
  return o.fresh || o.resumeFile || o.transcriptFile || o.saveGameFile;
}

int refuse(std::ostream& err, const std::string& what) {
  err << "zarn: " << what << "; try 'zarn --help' for more information\n";
  return 2;
}

// A notice that cannot be written (a full disk, a closed pipe) is a failure, not a success.
int show(std::ostream& out, std::ostream& err, const char* text) {
  // The flush belongs to the test: without it the text could wait in the buffer and a failed write
  // would go unseen.
  if (out << text << std::flush) return 0;
  err << "zarn: cannot write to standard output\n";
  return 1;
}

}  // namespace

std::optional<int> readCommandLine(int argc, char* argv[], std::ostream& out, std::ostream& err,
                                   RunOptions& options) {
  opterr = 0;  // the one line of refusal below is the only message
  optind = 1;
  for (;;) {
    // Kept from before the call, because getopt_long moves optind on and the refusals below name
    // the argument at the old place.
    const int at = optind;
    // The leading ':' tells an option whose file is missing from one getopt_long does not know.
    switch (getopt_long(argc, argv, "+:h", kOptions, nullptr)) {
      case -1:
        // getopt_long gives --export one argument, the format; the file is the first argument left
        // after the options. For "--export sgf GAME" the '+' stops the scan at GAME, which is
        // taken here, and anything after it is refused as unexpected.
        if (options.exportFormat && !options.exportFile) {
          if (optind >= argc) return refuse(err, "option '--export' needs a format and a file");
          options.exportFile = argv[optind++];
        }
        if (optind < argc)
          return refuse(err, std::string("unexpected argument '") + argv[optind] + "'");
        if (options.fresh && options.resumeFile)
          return refuse(err, "--fresh and --resume cannot be given together");
        if (options.reviewFile && (playing(options) || options.exportFormat))
          return refuse(err, "--review plays nothing and takes no other option");
        if (options.exportFormat && playing(options))
          return refuse(err, "--export plays nothing and takes no other option");
        // Reached for --review and --export as well, so the caller has to look at those fields
        // before it starts a game.
        return std::nullopt;
      case 'h':
        return show(out, err, kUsage);
      case 'v':
        return show(out, err, kVersion);
      case 'f':
        options.fresh = true;
        break;
      case 'r':
        options.resumeFile = optarg;
        break;
      case 't':
        options.transcriptFile = optarg;
        break;
      case 's':
        options.saveGameFile = optarg;
        break;
      case 'w':
        options.reviewFile = optarg;
        break;
      case 'x':
        // The match is exact, so "SGF" is refused. Checking here means exportFormat holds one of
        // the two names whenever it is set.
        if (std::string(optarg) != "sgf" && std::string(optarg) != "mat")
          return refuse(err, std::string("--export takes sgf or mat, not '") + optarg + "'");
        options.exportFormat = optarg;
        break;
      case ':':
        return refuse(err, std::string("option '") + argv[at] + "' needs a file");
      default:
        // getopt_long has moved past the wrong option; it is named as it was typed.
        return refuse(err, std::string("invalid option '") + argv[at] + "'");
    }
  }
}

}  // namespace zarn
