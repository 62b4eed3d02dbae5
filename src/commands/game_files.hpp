// SPDX-License-Identifier: GPL-3.0-or-later
// Where a run keeps its files: the record of the game and the position SVDK saves on disk,
// in the current folder unless the run is given another.
#pragma once

#include <string>

#include "commands/disk_save.hpp"
#include "commands/record_file.hpp"

namespace zarn {

struct GameFiles {
  std::string record = kRecordFileName;
  std::string diskSave = kDiskSaveFileName;

  // The two files in the folder given.
  static GameFiles in(const std::string& folder) {
    return {folder + "/" + kRecordFileName, folder + "/" + kDiskSaveFileName};
  }
};

}  // namespace zarn
