// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/disk_save.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>

#include "commands/read_file.hpp"
#include "console/fields.hpp"
#include "console/number_format.hpp"
#include "rules/board.hpp"

namespace zarn {
namespace {

constexpr double kMaxMenOnIndex = 999;
constexpr double kMaxOff = 15;

bool isOneOf(double v, std::initializer_list<double> allowed) {
  for (double a : allowed)
    if (v == a) return true;
  return false;
}

bool inWholeRange(double v, double lo, double hi) {
  return isWhole(v) && v >= lo && v <= hi;
}

// Whether every value is one its field can hold.
bool isSound(const std::array<double, kSnapshotSize>& s) {
  for (int p = 0; p < 26; ++p)
    if (!inWholeRange(s[p], -kMaxMenOnIndex, kMaxMenOnIndex)) return false;
  if (s[0] < 0 || s[25] > 0) return false;  // each bar holds its own side's men only
  return isOneOf(s[26], {0, 1}) && isOneOf(s[27], {0, 1}) && isOneOf(s[28], {-1, 1}) &&
         isOneOf(s[29], {-1, 0, 1}) && isOneOf(s[30], {0, 1, 2}) && isOneOf(s[31], {-1, 1}) &&
         isOneOf(s[32], {-1, 1}) && std::isfinite(s[33]) && isWhole(s[33]) && s[33] >= 1 &&
         inWholeRange(s[34], 0, kMaxOff) && inWholeRange(s[35], 0, kMaxOff) &&
         std::isfinite(s[36]) && s[36] >= 0 && isWhole(2 * s[36]);
}

bool writeAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (!(n < 0 && errno == EINTR)) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::string diskSaveText(const GameState& g) {
  std::string text;
  for (double v : snapshotOf(g)) text += numberToText(v) + "\r\n";
  return text;
}

std::optional<std::array<double, kSnapshotSize>> parseDiskSave(std::string_view text) {
  std::array<double, kSnapshotSize> values{};
  std::size_t pos = 0;
  for (double& v : values) {
    const std::size_t end = text.find("\r\n", pos);
    if (end == std::string_view::npos) return std::nullopt;
    const std::string_view line = text.substr(pos, end - pos);
    v = toNumber(line);
    if (line.empty() || numberToText(v) != line) return std::nullopt;
    pos = end + 2;
  }
  if (pos != text.size() || !isSound(values)) return std::nullopt;
  return values;
}

bool saveToDisk(const GameState& g, const std::string& path) {
  std::string temp = path + ".XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return false;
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
  const auto values = parseDiskSave(*text);
  if (!values) return false;
  restoreSnapshot(g, *values);
  return true;
}

}  // namespace zarn
