// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a small file of the current directory whole.
#pragma once

#include <optional>
#include <string>

namespace zarn {

// The file's bytes, or nothing when it cannot be read (missing, not a plain file, a read
// error) or holds more than maxBytes.
std::optional<std::string> readSmallFile(const std::string& path, std::size_t maxBytes);

}  // namespace zarn
