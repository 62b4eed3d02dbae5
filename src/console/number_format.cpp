// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/number_format.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace zarn {
namespace {

// Turns doubles into text, with appendFreeFormat as the base the other forms build on. Whole
// magnitudes below the limit are written as integers; others are rounded to 12 significant digits,
// then laid out with a decimal point or an exponent.
constexpr double kWholeLimit = 1e12;
constexpr int kSignificantDigits = 12;

// The magnitude's 12 significant digits (trailing zeros dropped) and its decimal exponent,
// so that magnitude = 0.d1d2d3... x 10^(exponent + 1).
struct Decimal {
  std::string digits;
  int exponent;
};

// Rounds half up: the thirteenth significant digit decides, 5 or more rounding up.
Decimal roundTo12Digits(double magnitude) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.40e", magnitude);  // the value's leading digits, exactly
  const std::string text(buf);                         // d.ddd...de[+-]xx
  const std::size_t e = text.find('e');
  Decimal d{std::string(1, text[0]), std::atoi(text.c_str() + e + 1)};
  // Index 1 holds the point, so the other 11 digits start at index 2 and the thirteenth digit
  // stands at index 13.
  d.digits.append(text, 2, kSignificantDigits - 1);
  if (text[kSignificantDigits + 1] >= '5') {
    int i = kSignificantDigits - 1;
    for (; i >= 0 && d.digits[static_cast<std::size_t>(i)] == '9'; --i)
      d.digits[static_cast<std::size_t>(i)] = '0';
    if (i >= 0) {
      ++d.digits[static_cast<std::size_t>(i)];
    } else {
      // Every digit was 9 and is now 0, so the carry needs a new leading digit: 0.9999999999996
      // becomes digits 1 with exponent 0, shown as 1.
      d.digits.insert(d.digits.begin(), '1');
      d.digits.pop_back();
      ++d.exponent;
    }
  }
  while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
  return d;
}

std::string scientific(const Decimal& d) {
  std::string s(1, d.digits[0]);
  if (d.digits.size() > 1) {
    s += '.';
    s.append(d.digits, 1, std::string::npos);
  }
  s += 'E';
  s += d.exponent < 0 ? '-' : ' ';
  const int e = std::abs(d.exponent);
  if (e < 10) s += '0';
  return s + std::to_string(e);
}

// The digits of a whole number below 10^12, without a sign.
void appendWhole(std::string& out, long long whole) {
  char buf[16];
  const auto end = std::to_chars(buf, buf + sizeof buf, whole).ptr;
  out.append(buf, end);
}

std::string positional(const Decimal& d) {
  std::string s;
  if (d.exponent < 0) {
    s = "0.";
    // For 0.05 the digits are "5" and the exponent is -2, so one zero goes in after the point.
    s.append(static_cast<std::size_t>(-d.exponent - 1), '0');
    return s.append(d.digits);
  }
  const std::size_t whole = static_cast<std::size_t>(d.exponent) + 1;
  s = d.digits.substr(0, whole);
  // Dropped trailing zeros are put back up to the units place: 99.99999999996 rounds to digits "1"
  // with exponent 2 and becomes "100".
  if (d.digits.size() <= whole) return s.append(whole - d.digits.size(), '0');
  s += '.';
  return s.append(d.digits, whole, std::string::npos);
}

}  // namespace

void appendFreeFormat(std::string& out, double value) {
  // Negative zero also compares equal to 0, so it is shown without a minus.
  if (value == 0) {
    out += " 0";
    return;
  }
  out += value < 0 ? '-' : ' ';
  // An endless value (a cube doubled past all range) is shown as the largest one.
  const double magnitude = std::min(std::fabs(value), std::numeric_limits<double>::max());
  if (magnitude < kWholeLimit && magnitude == std::floor(magnitude)) {
    appendWhole(out, static_cast<long long>(magnitude));
    return;
  }
  const Decimal d = roundTo12Digits(magnitude);
  // The choice is made after rounding: 999999999999.9 rounds up to exponent 12 and is shown as "1E
  // 12".
  const bool exponentForm = d.exponent >= 12 || d.exponent < -2;
  out += exponentForm ? scientific(d) : positional(d);
}

void appendTwoCharFormat(std::string& out, double value) {
  // The whole numbers -9 to 99 fit, as in "-3", " 7" and "42"; 100 falls through and becomes "%
  // 100".
  if (value == std::floor(value) && value > -10 && value < 100) {
    const int v = static_cast<int>(value);
    if (v >= 10) {
      out += static_cast<char>('0' + v / 10);
      out += static_cast<char>('0' + v % 10);
    } else {
      out += v < 0 ? '-' : ' ';
      out += static_cast<char>('0' + std::abs(v));
    }
    return;
  }
  out += '%';
  appendFreeFormat(out, value);
}

std::string freeFormat(double value) {
  std::string out;
  appendFreeFormat(out, value);
  return out;
}

std::string twoCharFormat(double value) {
  std::string out;
  appendTwoCharFormat(out, value);
  return out;
}

std::string numberToText(double value) {
  std::string out;
  appendNumberText(out, value);
  return out;
}

void appendNumberText(std::string& out, double value) {
  // Only the part added here loses its blanks, the one inside "1E 12" included; text already in
  // out keeps its own.
  const std::size_t start = out.size();
  appendFreeFormat(out, value);
  out.erase(std::remove(out.begin() + static_cast<std::ptrdiff_t>(start), out.end(), ' '),
            out.end());
}

}  // namespace zarn
