// SPDX-License-Identifier: GPL-3.0-or-later
// The position kept on disk between runs: the snapshot's 37 numbers in "DORIVOSV.DAT" in the
// current directory, one a line.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "commands/snapshot.hpp"

namespace zarn {

inline constexpr const char* kDiskSaveFileName = "DORIVOSV.DAT";

// The file's text for the state's snapshot.
std::string diskSaveText(const GameState& g);
// The snapshot of a file's text when every number of it is sound; nothing otherwise.
std::optional<Snapshot> parseDiskSave(std::string_view text);

// Replaces the file atomically; false (and the old file kept) when it cannot be written.
bool saveToDisk(const GameState& g, const std::string& path = kDiskSaveFileName);
// Loads the file into the state; false (and nothing changed) when it is missing or unsound.
bool loadFromDisk(GameState& g, const std::string& path = kDiskSaveFileName);

}  // namespace zarn
