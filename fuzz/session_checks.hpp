// SPDX-License-Identifier: GPL-3.0-or-later
// What must hold after any session, whatever was typed: the dialogue ended within bounds,
// and the record file left behind has its layout. Shared by the fuzz target and the replay
// of its findings in the tests.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "commands/record_file.hpp"
#include "game/program.hpp"
#include "terminal/scripted_terminal.hpp"

namespace zarn::fuzzing {

// Every answered line may add at most a few board pictures of output (a line that fills the
// men of a whole board, a setup line, a redraw); this bounds each line's share generously.
inline constexpr std::size_t kOutputPerLine = 64 * 1024;

// Runs one session on the input in the current directory; the reason for a failure, or
// empty when every check holds.
inline std::string runAndCheck(const std::string& input) {
  std::filesystem::remove("DORIVORC.DAT");
  std::filesystem::remove("DORIVOSV.DAT");
  ScriptedTerminal terminal(input);
  const int status = runProgram(terminal);
  if (status != 0 && status != 1) return "exit status " + std::to_string(status);
  const std::size_t lines = std::count(input.begin(), input.end(), '\n') + 1;
  if (terminal.linesRead() > lines) return "more lines read than given";
  if (terminal.output().size() > (lines + 1) * kOutputPerLine) return "output without bound";
  std::ifstream in("DORIVORC.DAT", std::ios::binary);
  if (in) {
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string why;
    if (!zarn::hasRecordLayout(bytes, nullptr, &why)) return "record file: " + why;
  }
  for (const auto& e : std::filesystem::directory_iterator("."))
    if (e.path().filename() != "DORIVORC.DAT" && e.path().filename() != "DORIVOSV.DAT")
      return "a file of another name: " + e.path().filename().string();
  return {};
}

}  // namespace zarn::fuzzing
