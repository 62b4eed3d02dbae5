// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/fields.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace zarn {
namespace {

// Cuts a line into text fields and reads numbers with a tolerant scan that stops at the first
// character that does not fit. Digits are gathered as text beside a power of ten, and a single
// strtod call converts both together. No function here keeps state between calls.
constexpr int kSignificantDigits = 14;
constexpr int kExponentDigits = 2;
constexpr double kLargest = std::numeric_limits<double>::max();

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

// A field is stored before the end is checked, so an empty line gives one empty field and "4,"
// gives two. Blanks before a field are skipped; those after an unquoted one stay in it.
std::optional<std::vector<std::string>> cutFields(std::string_view line) {
  std::vector<std::string> fields;
  std::size_t i = 0;
  for (;;) {
    while (i < line.size() && line[i] == ' ') ++i;
    std::string text;
    if (i < line.size() && line[i] == '"') {
      ++i;
      for (;;) {
        if (i >= line.size()) return std::nullopt;
        if (line[i] == '"') {
          // A doubled quote inside quotes stands for one: "A""B" gives A"B.
          if (i + 1 < line.size() && line[i + 1] == '"') {
            text += '"';
            i += 2;
            continue;
          }
          // Whatever stands between the closing quote and the comma is dropped.
          ++i;
          break;
        }
        text += line[i++];
      }
      while (i < line.size() && line[i] != ',') ++i;
    } else {
      while (i < line.size() && line[i] != ',') text += line[i++];
    }
    fields.push_back(std::move(text));
    if (i >= line.size()) return fields;
    ++i;  // the comma
  }
}

// For "-1.5E2" the mantissa is "15" and the scale -1 + 2 = 1, so 15e1 gives -150.
double toNumber(std::string_view f) {
  std::size_t i = 0;
  while (i < f.size() && f[i] == ' ') ++i;
  bool negative = false;
  if (i < f.size() && (f[i] == '+' || f[i] == '-')) negative = f[i++] == '-';
  std::string mantissa;  // the significant digits taken
  int scale = 0;         // power of ten applied to the mantissa
  bool anyDigit = false;
  bool point = false;
  for (; i < f.size(); ++i) {
    const char c = f[i];
    if (c == '.' && !point) {
      point = true;
    } else if (isDigit(c)) {
      anyDigit = true;
      // Leading zeros take no room in the mantissa, but after the point they still lower the
      // scale: 0.05 becomes "5" and -2.
      if (mantissa.empty() && c == '0') {
        if (point) --scale;
      } else if (static_cast<int>(mantissa.size()) < kSignificantDigits) {
        mantissa += c;
        if (point) --scale;
      } else if (!point) {
        // Digits past the fourteenth are cut, not rounded; before the point each still counts as a
        // power of ten.
        ++scale;
      }
    } else {
      break;
    }
  }
  if (!anyDigit) return 0;
  if (i < f.size() && (f[i] == 'E' || f[i] == 'e')) {
    std::size_t j = i + 1;
    while (j < f.size() && f[j] == ' ') ++j;
    bool expNegative = false;
    if (j < f.size() && (f[j] == '+' || f[j] == '-')) expNegative = f[j++] == '-';
    int exponent = 0;
    int taken = 0;
    // Reading stops after two digits, so "1E123" is taken as 1E12. With no digit at all, as in
    // "5E", the scale is left alone.
    while (j < f.size() && taken < kExponentDigits && isDigit(f[j])) {
      exponent = exponent * 10 + (f[j++] - '0');
      ++taken;
    }
    if (taken > 0) scale += expNegative ? -exponent : exponent;
  }
  // Only zeros were typed; the sign goes too, so "-0" gives plain 0.
  if (mantissa.empty()) return 0;
  const std::string text = mantissa + "e" + std::to_string(scale);
  // Beyond the range of a double the value saturates, so that it stays an ordinary number.
  const double value = std::min(std::strtod(text.c_str(), nullptr), kLargest);
  return negative ? -value : value;
}

bool isWhole(double value) {
  return value == std::floor(value);
}

std::string toUpper(std::string_view text) {
  std::string s(text);
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

std::string leftOf(std::string_view text, std::size_t n) {
  return std::string(text.substr(0, std::min(n, text.size())));
}

std::string midOf(std::string_view text, std::size_t start, std::size_t n) {
  // Positions count from 1. This test also keeps substr from throwing when the start lies past the
  // end.
  if (start < 1 || start > text.size()) return {};
  return std::string(text.substr(start - 1, n));
}

std::string judged(std::string_view answer) {
  return toUpper(answer) + " ";
}
std::string commandForm(std::string_view answer) {
  return toUpper(answer) + "    ";
}

}  // namespace zarn
