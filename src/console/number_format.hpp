// SPDX-License-Identifier: GPL-3.0-or-later
// The free format of numbers and the two-character format.
#pragma once

#include <string>

namespace zarn {

// The sign position (blank or "-") and the digits; no trailing blank. Zero is " 0".
std::string freeFormat(double value);
// Right-aligned in two characters; a value that does not fit is "%" and its free format.
std::string twoCharFormat(double value);
// The free format with every blank removed: "5", "-3", "0".
std::string numberToText(double value);

// The same three formats added to the end of out, without a string of their own.
void appendFreeFormat(std::string& out, double value);
void appendTwoCharFormat(std::string& out, double value);
void appendNumberText(std::string& out, double value);

}  // namespace zarn
