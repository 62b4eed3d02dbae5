// SPDX-License-Identifier: GPL-3.0-or-later
// The console's output as it is composed: text, numbers in their formats, the tab to a
// column and the line end, with the column kept as the console counts it (1 at a line's
// start, wrapping after 255 characters). The bytes wait in the writer until they are taken.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zarn {

class ColumnWriter {
 public:
  static constexpr int kLastColumn = 255;

  ColumnWriter() { bytes_.reserve(4096); }

  void text(std::string_view t) {
    bytes_.append(t);
    advance(t.size());
  }
  void number(double value);   // free format and one blank
  void number2(double value);  // two characters, right-aligned
  void blanks(std::size_t n) {
    bytes_.append(n, ' ');
    advance(n);
  }
  // Room for n bytes that the caller fills, n columns on.
  char* place(std::size_t n) {
    const std::size_t at = bytes_.size();
    bytes_.resize(at + n);
    advance(n);
    return bytes_.data() + at;
  }
  // To the column; a column already passed starts a new line. False, and nothing written,
  // for a column outside 1..255.
  bool tabTo(int column);
  // To the column, then on to the next column that is a multiple of 20.
  bool tabToZone(int column);
  void endLine() {
    bytes_.append("\r\n");
    column_ = 1;
    ++linesEnded_;
  }
  // A line was ended by other means (the echo of an answer).
  void lineEnded() { column_ = 1; }

  int column() const { return column_; }
  // The lines ended here so far (an echo's line end is not counted).
  std::size_t linesEnded() const { return linesEnded_; }

  // The bytes composed since they were last taken.
  std::string_view pending() const { return bytes_; }
  void taken() { bytes_.clear(); }

 private:
  void advance(std::size_t n) { column_ = static_cast<std::uint8_t>(column_ + n); }

  std::string bytes_;
  std::uint8_t column_ = 1;
  std::size_t linesEnded_ = 0;
};

}  // namespace zarn
