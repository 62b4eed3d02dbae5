// SPDX-License-Identifier: GPL-3.0-or-later
// The recap: the texts of the game record listed on one line.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "commands/record_file.hpp"
#include "console/console.hpp"
#include "rules/game_state.hpp"

namespace zarn {

// Reads record texts back from the bytes of a record file.
class RecordReader {
 public:
  explicit RecordReader(std::string_view bytes) : bytes_(bytes) {}
  // The next record text, or nothing at the end of the data or at a byte of value 26.
  std::optional<std::string> readRecord();

 private:
  int next();  // the next byte with line feeds skipped; -1 at the end
  std::string_view bytes_;
  std::size_t pos_ = 0;
};

// Lists the record: from the file when the game has ended, and from what has been recorded
// so far while the game is still being written. Ends with "CONTINUE (Y/N)? " and "OK!  ".
void showRecap(GameState& g, Console& console, const RecordFile& record);

}  // namespace zarn
