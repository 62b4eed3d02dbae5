// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/disk_save.hpp"

#include <unistd.h>

#include <cstdio>

#include "commands/file_io.hpp"
#include "text/fields.hpp"
#include "text/number_format.hpp"

namespace zarn {

// Turns the game state into text of one number a line and back, and keeps that text in a file.
// Saving fills a temporary file and renames it over the real one; loading reads, parses and checks
// the whole text before the state is touched. Parsing accepts only numbers spelled as the writer
// would spell them.
std::string diskSaveText(const GameState& g) {
  std::string text;
  for (double v : snapshotOf(g)) text += numberToText(v) + "\r\n";
  return text;
}

std::optional<Snapshot> parseDiskSave(std::string_view text) {
  Snapshot values{};
  std::size_t pos = 0;
  for (double& v : values) {
    const std::size_t end = text.find("\r\n", pos);
    if (end == std::string_view::npos) return std::nullopt;
    const std::string_view line = text.substr(pos, end - pos);
    v = toNumber(line);
    // The number must print back as the very same characters, so a spelling diskSaveText would not
    // produce is refused.
    if (line.empty() || numberToText(v) != line) return std::nullopt;
    pos = end + 2;
  }
  if (pos != text.size() || !isSound(values)) return std::nullopt;
  return values;
}

bool saveToDisk(const GameState& g, const std::string& path) {
  std::string temp;
  const int fd = createBeside(path, temp);
  if (fd < 0) return false;
  // The bytes are synced before the rename, so the real name is not given to a half-written file.
  const bool written = writeAll(fd, diskSaveText(g)) && ::fsync(fd) == 0;
  const bool closed = ::close(fd) == 0;
  if (written && closed && std::rename(temp.c_str(), path.c_str()) == 0) return true;
  ::unlink(temp.c_str());
  return false;
}

bool loadFromDisk(GameState& g, const std::string& path) {
  // A sound file has 37 short lines; anything much longer is refused unread.
  constexpr std::size_t kLongestSound = 64 * kSnapshotSize;
  const std::optional<std::string> text = readSmallFile(path, kLongestSound);
  if (!text) return false;
  const std::optional<Snapshot> values = parseDiskSave(*text);
  if (!values) return false;
  restoreSnapshot(g, *values);
  return true;
}

}  // namespace zarn
