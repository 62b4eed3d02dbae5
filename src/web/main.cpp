// SPDX-License-Identifier: GPL-3.0-or-later
// The web edition: no options; the page starts the program, is told of the record as it is
// written and of every board picture, and shows the run's end.
#include "game/program.hpp"
#include "web/browser_terminal.hpp"
#include "web/page_board.hpp"

int main() {
  zarn::BrowserTerminal terminal;
  zarn::PageRecordObserver record;
  zarn::PageBoardObserver boards(terminal);
  zarn::RunHooks hooks;
  hooks.recordObserver = &record;
  hooks.boardObserver = &boards;
  return terminal.finish(zarn::runProgram(terminal, hooks));
}
