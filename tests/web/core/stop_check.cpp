// SPDX-License-Identifier: GPL-3.0-or-later
// The web edition's program under Node, built with the page's exceptions and Asyncify: runs
// that end in a stop of the program (the input ending at a question, a fatal report) and one
// that plays to its end. Prints a line of JSON for each: its name, its exit status and the
// end of its output, which core.test.mjs checks. Only one function of the web edition catches
// the stop; a build where it no longer can would end this program at the first stop.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>

#include "game/program.hpp"
#include "terminal/scripted_terminal.hpp"

namespace {

std::string json(std::string_view bytes) {
  std::string out = "\"";
  for (const unsigned char c : bytes) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char esc[8];
      std::snprintf(esc, sizeof esc, "\\u%04x", c);
      out += esc;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

void run(const char* name, const std::string& input) {
  zarn::ScriptedTerminal terminal(input);
  const int status = zarn::runProgram(terminal);
  const std::string& output = terminal.output();
  const std::size_t keep = std::min<std::size_t>(output.size(), 80);
  std::printf("{\"run\": %s, \"status\": %d, \"end\": %s}\n", json(name).c_str(), status,
              json(std::string_view(output).substr(output.size() - keep)).c_str());
}

}  // namespace

int main() {
  const std::string setup = "N\n42\nSMITH\nN\nJONES\nY\nN\nX\n";
  run("input ends at a question", "N\n42\nSMITH\n");
  run("played to the end", setup + "Y\n2,4\n1,5\n5,7\nN\nN\nN\n");
  // A folder where the record file goes: it cannot be made.
  ::unlink("DORIVORC.DAT");
  ::mkdir("DORIVORC.DAT", 0755);
  run("fatal report", "N\n42\n");
  return 0;
}
