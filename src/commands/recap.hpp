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
  // The same, added to the end of out; false (out as it was) at the end.
  bool appendRecord(std::string& out);

 private:
  int next();  // the next byte with line feeds skipped; -1 at the end
  // Copies the bytes up to the first stop byte, line feeds left out, to out when there is
  // one; returns the stop byte, which is passed, or -1 at the end.
  int copyUntil(std::string* out, char stop1, char stop2);
  std::string_view bytes_;
  std::size_t pos_ = 0;
};

// Lists the record: from the file when the game has ended, and from what has been recorded
// so far while the game is still being written. Ends with "CONTINUE (Y/N)? " and "OK!  ".
void showRecap(GameState& g, Console& console, const RecordFile& record);

}  // namespace zarn
