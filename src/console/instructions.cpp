// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/instructions.hpp"

#include "text/fields.hpp"

namespace zarn {
namespace {

// Shows the instructions once, from the title block through the pages to the closing notice, then
// asks whether to repeat them. The answer goes back to the caller, so a repeat means calling
// showInstructions again.
constexpr std::string_view kNotice = "A GAME OF BACKGAMMON AT THE CONSOLE, ONE DIE AT A TIME";
constexpr std::array<std::string_view, 3> kClosingNotice = {
    "THE COMMAND WORDS WORK AT READY TO START AND AT EVERY",
    "WANT TO CONTINUE QUESTION.  EACH GAME IS RECORDED IN",
    "DORIVORC.DAT IN THE CURRENT DIRECTORY.",
};

void printLine(Console& console, std::string_view text) {
  console.printText(text);
  console.endLine();
}

void pauseForReturn(Console& console) {
  console.endLine();
  // askLine takes whatever is typed, so a bare return is enough; askText would refuse the empty
  // line as improper input.
  console.askLine("HIT RETURN TO CONTINUE. ");
  console.endLine();
}

void printTitleBlock(Console& console) {
  console.endLine();
  console.tabToZone(20);
  printLine(console, "ZARN BACKGAMMON 2.1");
  console.tabTo(10);
  printLine(console, kNotice);
  console.tabTo(22);
  printLine(console, "INSTRUCTIONS");
  console.endLine();
}

}  // namespace

std::string showInstructions(Console& console) {
  printTitleBlock(console);
  for (std::size_t page = 0; page < kInstructionPages.size(); ++page) {
    for (std::string_view line : kInstructionPages[page]) printLine(console, line);
    // The last page has no pause: with 11 pages, only indexes 0 to 9 are followed by one.
    if (page + 1 < kInstructionPages.size()) pauseForReturn(console);
  }
  console.endLine();
  for (std::string_view line : kClosingNotice) printLine(console, line);
  console.endLine();
  return judged(console.askText("REPEAT INSTRUCTIONS (YES OR NO)? "));
}

}  // namespace zarn
