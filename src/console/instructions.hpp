// SPDX-License-Identifier: GPL-3.0-or-later
// The built-in instructions: the title block, eleven pages with pauses, the REPEAT question.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.hpp"

namespace zarn {

extern const std::array<std::vector<std::string_view>, 11> kInstructionPages;

// Shows the instructions once and returns the REPEAT answer in its yes/no form.
std::string showInstructions(Console& console);

}  // namespace zarn
