// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a small file of the current directory whole, and writing bytes whole to a file.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zarn {

// The file's bytes, or nothing when it cannot be read (missing, not a plain file, a read
// error) or holds more than maxBytes.
std::optional<std::string> readSmallFile(const std::string& path, std::size_t maxBytes);
// The same for a file named relative to an open folder.
std::optional<std::string> readSmallFileAt(int folder, const std::string& name,
                                           std::size_t maxBytes);

// Writes every byte to the open file, going on after an interrupted or partial write; false
// at the first error.
bool writeAll(int fd, std::string_view bytes);

}  // namespace zarn
