// SPDX-License-Identifier: GPL-3.0-or-later
// The console operations every prompt and message goes through: printing with the output
// column kept, the four questions with their field rules, and the fatal error report.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "terminal/terminal.hpp"
#include "text/column_writer.hpp"

namespace zarn {

class Console {
 public:
  explicit Console(Terminal& terminal) : terminal_(terminal) {}

  void printText(std::string_view text);
  void printNumber(double value);   // free format and one blank
  void printNumber2(double value);  // two characters, right-aligned
  void tabTo(int column);
  void tabToZone(int column);
  void endLine();
  int column() const { return out_.column(); }

  // The writer the console composes its output with, for output composed in one piece (the
  // board picture): what is written to it goes out with the console's next operation, or at
  // send().
  ColumnWriter& composer() { return out_; }
  void send();

  std::string askText(std::string_view prompt);
  double askNumber(std::string_view prompt);
  std::pair<double, double> askNumberPair(std::string_view prompt);
  std::string askLine(std::string_view prompt);

  // Hands the terminal a spoken description of what was just shown (no output byte), made
  // only for a terminal that reads descriptions.
  bool wantsDescriptions() const { return terminal_.readsDescriptions(); }
  void describe(std::string_view spoken);

  // Writes the report and stops the program with status 1.
  [[noreturn]] void fatalError(std::string_view code, unsigned place);

  std::uint16_t keyWaitCount = 0;

 private:
  std::vector<std::string> askFields(std::string_view prompt, std::size_t count);
  std::string readAnswer();

  Terminal& terminal_;
  ColumnWriter out_;
};

// Places of the fatal reports, shown as the four hexadecimal digits.
namespace fatal_place {
inline constexpr unsigned kColumnOutOfRange = 0x0C10;
inline constexpr unsigned kRecordCreate = 0x5A20;
inline constexpr unsigned kRecordWrite = 0x5A40;
inline constexpr unsigned kRecordClose = 0x5A60;
}  // namespace fatal_place

}  // namespace zarn
