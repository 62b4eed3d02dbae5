// SPDX-License-Identifier: GPL-3.0-or-later
// Cutting a typed line into comma-separated fields, numeric conversion, and the text
// operations the dialogue and the record lines are built with.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zarn {

// The fields of a line, or nothing when a quoted field is not closed.
std::optional<std::vector<std::string>> cutFields(std::string_view line);

// The number a field's first characters form; 0 when they form none. Never fails.
double toNumber(std::string_view field);

// True when the value is a whole number (it equals the absolute value of its whole part
// for the non-negative ones the callers test).
bool isWhole(double value);

std::string toUpper(std::string_view text);
std::string leftOf(std::string_view text, std::size_t n);
std::string midOf(std::string_view text, std::size_t start, std::size_t n);

// The yes/no form of an answer: upper-cased, one blank appended.
std::string judged(std::string_view answer);
// The prompt-command form: upper-cased, four blanks appended.
std::string commandForm(std::string_view answer);
inline bool beginsWith(std::string_view text, char c) {
  return !text.empty() && text[0] == c;
}

}  // namespace zarn
