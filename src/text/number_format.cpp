// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/number_format.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace zarn {
namespace {

// Formats doubles with at most twelve significant digits. Small whole numbers, zero, NaN and whole
// numbers below the limit take short paths; other values are first rounded to a digit string, then
// laid out in positional or exponent form. The two-character and plain forms build on the free
// format, so a change to it shows in them as well.
constexpr double kWholeLimit = 1e12;
constexpr int kSignificantDigits = 12;

// The magnitude's 12 significant digits (trailing zeros dropped) and its decimal exponent,
// so that magnitude = 0.d1d2d3... x 10^(exponent + 1).
struct Decimal {
  std::array<char, kSignificantDigits> digits{};
  int count = 0;  // digits in use, 1..12
  int exponent = 0;
};

// Rounds half up: the thirteenth significant digit decides, 5 or more rounding up.
Decimal roundTo12Digits(double magnitude) noexcept {
  // The longest text, with 40 decimals and a three-digit exponent, takes 47 characters and the
  // closing null.
  char text[64] = {};
  // The value's leading digits, exactly: d.ddd...de[+-]xx
  std::snprintf(text, sizeof text, "%.40e", magnitude);
  Decimal d;
  d.digits[0] = text[0];
  std::copy_n(text + 2, kSignificantDigits - 1, d.digits.begin() + 1);
  d.count = kSignificantDigits;
  // Skips the first digit, the point, the 40 decimals and the "e".
  d.exponent = std::atoi(text + 2 + 40 + 1);
  // The point takes index 1, so the thirteenth digit stands at index 13.
  if (text[kSignificantDigits + 1] >= '5') {
    int i = kSignificantDigits - 1;
    // The carry runs left through the nines: 1 and eleven nines become 2 and eleven zeros, which
    // are then dropped.
    for (; i >= 0 && d.digits[static_cast<std::size_t>(i)] == '9'; --i)
      d.digits[static_cast<std::size_t>(i)] = '0';
    if (i >= 0) {
      ++d.digits[static_cast<std::size_t>(i)];
    } else {
      d.digits[0] = '1';  // 9.99...9 became 10.00...0: one digit more, the last dropped
      ++d.exponent;
    }
  }
  while (d.count > 1 && d.digits[static_cast<std::size_t>(d.count - 1)] == '0') --d.count;
  return d;
}

std::string_view digitsOf(const Decimal& d, int from, int to) noexcept {
  return {d.digits.data() + from, static_cast<std::size_t>(to - from)};
}

void putScientific(NumberText& out, const Decimal& d) noexcept {
  out.put(d.digits[0]);
  if (d.count > 1) {
    out.put('.');
    out.put(digitsOf(d, 1, d.count));
  }
  out.put('E');
  out.put(d.exponent < 0 ? '-' : ' ');
  const int e = std::abs(d.exponent);
  // The exponent has at least two digits: 0.0015 is written 1.5E-03.
  if (e < 10) out.put('0');
  char buf[8];
  out.put(std::string_view(
      buf, static_cast<std::size_t>(std::to_chars(buf, buf + sizeof buf, e).ptr - buf)));
}

void putPositional(NumberText& out, const Decimal& d) noexcept {
  if (d.exponent < 0) {
    out.put("0.");
    // For 0.05 the digits are "5" and the exponent -2, so one zero goes between the point and the
    // 5.
    for (int i = 0; i < -d.exponent - 1; ++i) out.put('0');
    out.put(digitsOf(d, 0, d.count));
    return;
  }
  const int whole = d.exponent + 1;
  out.put(digitsOf(d, 0, std::min(whole, d.count)));
  // Puts back zeros dropped in rounding: 119.9999999999999 rounds to the digits "12" with three
  // places before the point, giving 120.
  for (int i = d.count; i < whole; ++i) out.put('0');
  if (d.count <= whole) return;
  out.put('.');
  out.put(digitsOf(d, whole, d.count));
}

// The digits of a whole number below 10^12, without a sign.
void putWhole(NumberText& out, long long whole) noexcept {
  char buf[16];
  const auto end = std::to_chars(buf, buf + sizeof buf, whole).ptr;
  out.put(std::string_view(buf, static_cast<std::size_t>(end - buf)));
}

// A whole number of fewer than four digits, as nearly every number shown is.
bool isSmallWhole(double value) noexcept {
  // The range tests must come first, since converting a double that does not fit an int is
  // undefined. NaN fails them too.
  return value > -1000 && value < 1000 && value == static_cast<int>(value);
}

void putFreeFormat(NumberText& out, double value) noexcept {
  if (value != 0 && isSmallWhole(value)) {
    const int v = static_cast<int>(value);
    out.put(v < 0 ? '-' : ' ');
    const int m = std::abs(v);
    if (m >= 100) out.put(static_cast<char>('0' + m / 100));
    // Tests the number, not the digit, so that 105 keeps its middle zero.
    if (m >= 10) out.put(static_cast<char>('0' + m / 10 % 10));
    out.put(static_cast<char>('0' + m % 10));
    return;
  }
  // NaN is shown as zero, and negative zero gets no sign.
  if (value == 0 || std::isnan(value)) {
    out.put(" 0");
    return;
  }
  out.put(value < 0 ? '-' : ' ');
  // An endless value (a cube doubled past all range) is shown as the largest one.
  const double magnitude = std::min(std::fabs(value), std::numeric_limits<double>::max());
  // These are written exactly; below the limit the conversion to long long cannot overflow.
  if (magnitude < kWholeLimit && magnitude == std::floor(magnitude)) {
    putWhole(out, static_cast<long long>(magnitude));
    return;
  }
  const Decimal d = roundTo12Digits(magnitude);
  // The exponent is judged after rounding: 999999999999.7 rounds up to exponent 12 and is shown as
  // 1E 12, while 0.01, with exponent -2, stays positional.
  const bool exponentForm = d.exponent >= 12 || d.exponent < -2;
  if (exponentForm) {
    putScientific(out, d);
  } else {
    putPositional(out, d);
  }
}

}  // namespace

NumberText freeFormatText(double value) noexcept {
  NumberText out;
  putFreeFormat(out, value);
  return out;
}

NumberText twoCharFormatText(double value) noexcept {
  NumberText out;
  // Whole numbers from -9 to 99 fit: 7 gives " 7" and -3 gives "-3", but 100 gives "% 100".
  if (isSmallWhole(value) && value > -10 && value < 100) {
    const int v = static_cast<int>(value);
    if (v >= 10) {
      out.put(static_cast<char>('0' + v / 10));
      out.put(static_cast<char>('0' + v % 10));
    } else {
      out.put(v < 0 ? '-' : ' ');
      out.put(static_cast<char>('0' + std::abs(v)));
    }
    return out;
  }
  out.put('%');
  putFreeFormat(out, value);
  return out;
}

NumberText plainNumberText(double value) noexcept {
  const NumberText free = freeFormatText(value);
  NumberText out;
  // This also removes the blank that stands for a positive exponent's sign, so " 1E 12" becomes
  // "1E12".
  for (char c : free.view())
    if (c != ' ') out.put(c);
  return out;
}

std::string freeFormat(double value) {
  // The view points into a temporary that lives only to the end of this statement, so the
  // characters must be copied here.
  return std::string(freeFormatText(value).view());
}

std::string twoCharFormat(double value) {
  return std::string(twoCharFormatText(value).view());
}

std::string numberToText(double value) {
  return std::string(plainNumberText(value).view());
}

}  // namespace zarn
