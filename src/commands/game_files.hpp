// SPDX-License-Identifier: GPL-3.0-or-later
// Where a run's files are: the game record and the position SVDK keeps on disk.
#pragma once

#include <string>

#include "commands/disk_save.hpp"
#include "commands/record_file.hpp"

namespace zarn {

// The paths of the run's files, by default the current folder's. The run reads them whenever
// it opens or reads back a file, so that a front end may change them between two questions
// once it has moved the files there (a resumed run's scratch copies taking the files' place).
struct GameFiles {
  std::string record = kRecordFileName;
  std::string diskSave = kDiskSaveFileName;
};

}  // namespace zarn
