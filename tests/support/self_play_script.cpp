// SPDX-License-Identifier: GPL-3.0-or-later
// Prints the answers of a run of self-play games, one a line:
//
//   zarn_self_play_script GAMES > answers.txt
//
// Piped or typed ahead into the program they play the same games (each answer makes one key
// check, as in-process). The games write their record file in a scratch folder, not in the
// caller's.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "game/self_play.hpp"

int main(int argc, char** argv) {
  const int games = argc == 2 ? std::atoi(argv[1]) : 0;
  if (games <= 0) {
    std::fprintf(stderr, "usage: zarn_self_play_script GAMES\n");
    return 2;
  }
  std::string dir = (std::filesystem::temp_directory_path() / "zarn-self-play-XXXXXX").string();
  if (!mkdtemp(dir.data())) return 1;
  std::filesystem::current_path(dir);
  const std::string script = zarn::selfPlayScript(games);
  std::filesystem::current_path("/");
  std::filesystem::remove_all(dir);
  const bool written = std::fwrite(script.data(), 1, script.size(), stdout) == script.size() &&
                       std::fflush(stdout) == 0;
  return written ? 0 : 1;
}
