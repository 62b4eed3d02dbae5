// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/column_writer.hpp"

#include "text/number_format.hpp"

namespace zarn {

// Composes numbers and tabs through the inline writers, so that the one-byte column follows the
// bytes.
void ColumnWriter::number(double value) {
  text(freeFormatText(value).view());
  text(" ");
}

void ColumnWriter::number2(double value) {
  text(twoCharFormatText(value).view());
}

bool ColumnWriter::tabTo(int column) {
  if (column < 1 || column > kLastColumn) return false;
  // From column 40, a tab to 33 ends the line and writes 32 blanks.
  if (column_ > column) {
    endLine();
    blanks(static_cast<std::size_t>(column - 1));
  } else if (column_ < column) {
    blanks(static_cast<std::size_t>(column - column_));
  }
  return true;
}

bool ColumnWriter::tabToZone(int column) {
  // Past column 240 the count wraps to 0, which also ends the loop.
  if (!tabTo(column)) return false;
  while (column_ % 20 != 0) text(" ");
  return true;
}

}  // namespace zarn
