// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/console.hpp"

#include <cstdio>

#include "text/fields.hpp"

namespace zarn {

// Keeps composed output and terminal traffic in step: text, numbers and tabs go into a
// column-keeping writer, and what is pending there is then handed to the terminal. Reads,
// descriptions and the fatal report send first too, so a picture left in the composer appears
// ahead of whatever follows it. Questions print a prompt and read lines until the fields fit.
void Console::send() {
  if (out_.pending().empty()) return;
  terminal_.write(out_.pending());
  out_.taken();
}

void Console::printText(std::string_view text) {
  out_.text(text);
  send();
}

void Console::printNumber(double value) {
  out_.number(value);
  send();
}

void Console::printNumber2(double value) {
  out_.number2(value);
  send();
}

void Console::tabTo(int column) {
  if (!out_.tabTo(column)) fatalError("TL", fatal_place::kColumnOutOfRange);
  send();
}

void Console::tabToZone(int column) {
  if (!out_.tabToZone(column)) fatalError("TL", fatal_place::kColumnOutOfRange);
  send();
}

void Console::endLine() {
  out_.endLine();
  send();
}

void Console::describe(std::string_view spoken) {
  send();
  terminal_.describe(spoken);
}

std::string Console::readAnswer() {
  send();
  // The cast wraps the 16-bit count: 65535 plus 1 becomes 0.
  keyWaitCount = static_cast<std::uint16_t>(keyWaitCount + terminal_.waitForFirstKey());
  std::optional<std::string> line = terminal_.readLine();
  out_.lineEnded();
  // With no more input the program stops with status 0; returning instead would leave askFields
  // asking forever.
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
    // An empty line, one that cannot be cut, or a wrong number of fields gets the message and
    // another read; the prompt is not repeated.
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
  send();
  char hex[8];
  std::snprintf(hex, sizeof hex, "%04X", place & 0xFFFFu);
  terminal_.write("\r\nERROR ");
  terminal_.write(code);
  terminal_.write(" AT IP ");
  terminal_.write(hex);
  terminal_.write("H");
  // A stop thrown by the flush is swallowed so that the program still ends with status 1.
  try {
    terminal_.flush();
  } catch (const ProgramStop&) {
  }
  throw ProgramStop{1};
}

}  // namespace zarn
