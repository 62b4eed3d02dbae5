// SPDX-License-Identifier: GPL-3.0-or-later
// The command words of the READY TO START and WANT TO CONTINUE prompts.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "commands/disk_save.hpp"
#include "commands/record_file.hpp"
#include "commands/snapshot.hpp"
#include "console/console.hpp"
#include "dialogue/board_picture.hpp"
#include "rules/game_state.hpp"

namespace zarn {

// What a command word leaves for the question that took it.
struct CommandOutcome {
  bool resigned = false;  // the computer gave up at DOUB: the person has won
  // A recap or a set-up ends on a yes-or-no answer: whether it began with Y.
  std::optional<bool> lastAnswerYes;
  std::optional<EditKind> edited;  // the position was changed by the command
  bool doubleTaken = false;        // the computer took the person's double
};

// Asks "DIFFICULTY LEVEL (1 OR 2)? " until 1 or 2 is typed.
Level askLevel(Console& console);

// Performs the command that the first four characters of the answer, in its command form,
// name, if any. SAVE puts the snapshot in `saved` for the run; LOAD restores it; SVDK and LDDK
// write and read the file at diskSavePath. The board picture 99 redraws is told to the
// observer, when there is one.
CommandOutcome dispatchCommand(std::string_view answer, GameState& g, Console& console,
                               RecordFile& record, std::optional<Snapshot>& saved,
                               const std::string& diskSavePath = kDiskSaveFileName,
                               BoardObserver* boards = nullptr);

}  // namespace zarn
