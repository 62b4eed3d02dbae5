// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/console.hpp"

#include <cstdio>

#include "console/fields.hpp"
#include "console/number_format.hpp"

namespace zarn {

void Console::printText(std::string_view text) {
  terminal_.write(text);
  outputColumn = static_cast<std::uint8_t>(outputColumn + text.size());
}

void Console::printNumber(double value) {
  printText(freeFormat(value) + " ");
}

void Console::printNumber2(double value) {
  printText(twoCharFormat(value));
}

namespace {

// Enough blanks to reach any column of a line.
constexpr std::string_view kBlanks =
    "                                                                                "
    "                                                                                "
    "                                                                                "
    "                ";
static_assert(kBlanks.size() >= 255);

}  // namespace

void Console::tabTo(int column) {
  if (column < 1 || column > 255) fatalError("TL", fatal_place::kColumnOutOfRange);
  if (outputColumn > column) {
    endLine();
    printText(kBlanks.substr(0, static_cast<std::size_t>(column - 1)));
  } else if (outputColumn < column) {
    printText(kBlanks.substr(0, static_cast<std::size_t>(column - outputColumn)));
  }
}

void Console::tabToZone(int column) {
  tabTo(column);
  while (outputColumn % 20 != 0) printText(" ");
}

void Console::endLine() {
  terminal_.write("\r\n");
  outputColumn = 1;
}

std::string Console::readAnswer() {
  keyWaitCount = static_cast<std::uint16_t>(keyWaitCount + terminal_.waitForFirstKey());
  std::optional<std::string> line = terminal_.readLine();
  outputColumn = 1;
  if (!line) {
    endLine();
    terminal_.flush();
    throw ProgramStop{0};
  }
  return *line;
}

std::vector<std::string> Console::askFields(std::string_view prompt, std::size_t count) {
  printText(prompt);
  printText(" ");
  for (;;) {
    const std::string line = readAnswer();
    if (!line.empty()) {
      std::optional<std::vector<std::string>> fields = cutFields(line);
      if (fields && fields->size() == count) return *fields;
    }
    printText("improper input - reenter");
    endLine();
  }
}

std::string Console::askText(std::string_view prompt) {
  return askFields(prompt, 1)[0];
}

double Console::askNumber(std::string_view prompt) {
  return toNumber(askFields(prompt, 1)[0]);
}

std::pair<double, double> Console::askNumberPair(std::string_view prompt) {
  const std::vector<std::string> f = askFields(prompt, 2);
  return {toNumber(f[0]), toNumber(f[1])};
}

std::string Console::askLine(std::string_view prompt) {
  printText(prompt);
  printText(" ");
  return readAnswer();
}

void Console::fatalError(std::string_view code, unsigned place) {
  char hex[8];
  std::snprintf(hex, sizeof hex, "%04X", place & 0xFFFFu);
  terminal_.write("\r\nERROR ");
  terminal_.write(code);
  terminal_.write(" AT IP ");
  terminal_.write(hex);
  terminal_.write("H");
  try {
    terminal_.flush();
  } catch (const ProgramStop&) {
  }
  throw ProgramStop{1};
}

}  // namespace zarn
