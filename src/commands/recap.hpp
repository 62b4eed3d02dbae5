// SPDX-License-Identifier: GPL-3.0-or-later
// The recap: the texts of the game record listed on one line.
#pragma once

#include <string>

#include "commands/record_file.hpp"
#include "console/console.hpp"

namespace zarn {

// Lists the record: from the file when the game has ended, and from what has been recorded
// so far while the game is still being written. Ends with "CONTINUE (Y/N)? " and "OK!  ";
// returns the answer to CONTINUE as typed.
std::string showRecap(Console& console, const RecordFile& record);

}  // namespace zarn
