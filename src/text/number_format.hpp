// SPDX-License-Identifier: GPL-3.0-or-later
// The free format of numbers and the two-character format.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace zarn {

// A number's text in a buffer of its own: made without allocating, and never longer than
// its room (a sign, twelve digits, a point and an exponent of three digits, with a "%").
class NumberText {
 public:
  static constexpr std::size_t kRoom = 32;
  std::string_view view() const noexcept { return {chars_.data(), size_}; }
  void put(char c) noexcept { chars_[size_++] = c; }
  void put(std::string_view s) noexcept {
    for (char c : s) put(c);
  }

 private:
  std::array<char, kRoom> chars_{};
  std::size_t size_ = 0;
};

// The sign position (blank or "-") and the digits; no trailing blank. Zero is " 0".
NumberText freeFormatText(double value) noexcept;
// Right-aligned in two characters; a value that does not fit is "%" and its free format.
NumberText twoCharFormatText(double value) noexcept;
// The free format with every blank removed: "5", "-3", "0".
NumberText plainNumberText(double value) noexcept;

// The same as strings.
std::string freeFormat(double value);
std::string twoCharFormat(double value);
std::string numberToText(double value);

}  // namespace zarn
