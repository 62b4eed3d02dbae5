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
  const std::string text(buf);                          // d.ddd...de[+-]xx
  const std::size_t e = text.find('e');
  Decimal d{std::string(1, text[0]), std::atoi(text.c_str() + e + 1)};
  d.digits.append(text, 2, kSignificantDigits - 1);
  if (text[kSignificantDigits + 1] >= '5') {
    int i = kSignificantDigits - 1;
    for (; i >= 0 && d.digits[static_cast<std::size_t>(i)] == '9'; --i)
      d.digits[static_cast<std::size_t>(i)] = '0';
    if (i >= 0) {
      ++d.digits[static_cast<std::size_t>(i)];
    } else {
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

std::string positional(const Decimal& d) {
  std::string s;
  if (d.exponent < 0) {
    s = "0.";
    s.append(static_cast<std::size_t>(-d.exponent - 1), '0');
    return s.append(d.digits);
  }
  const std::size_t whole = static_cast<std::size_t>(d.exponent) + 1;
  s = d.digits.substr(0, whole);
  if (d.digits.size() <= whole) return s.append(whole - d.digits.size(), '0');
  s += '.';
  return s.append(d.digits, whole, std::string::npos);
}

}  // namespace

std::string freeFormat(double value) {
  if (value == 0) return " 0";
  std::string out(1, value < 0 ? '-' : ' ');
  // An endless value (a cube doubled past all range) is shown as the largest one.
  const double magnitude = std::min(std::fabs(value), std::numeric_limits<double>::max());
  if (magnitude < kWholeLimit && magnitude == std::floor(magnitude)) {
    char buf[16];
    const auto end = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(magnitude)).ptr;
    return out.append(buf, end);
  }
  const Decimal d = roundTo12Digits(magnitude);
  const bool exponentForm = d.exponent >= 12 || d.exponent < -2;
  return out.append(exponentForm ? scientific(d) : positional(d));
}

std::string twoCharFormat(double value) {
  if (value == std::floor(value) && value > -10 && value < 100) {
    const int v = static_cast<int>(value);
    if (v >= 10) return std::to_string(v);
    return {v < 0 ? '-' : ' ', static_cast<char>('0' + std::abs(v))};
  }
  return std::string(1, '%').append(freeFormat(value));
}

std::string numberToText(double value) {
  std::string s = freeFormat(value);
  std::string out;
  for (char c : s)
    if (c != ' ') out += c;
  return out;
}

}  // namespace zarn
