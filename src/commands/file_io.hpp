// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a small file of the current directory whole, making a file beside another to take its
// place, and writing bytes whole to a file.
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

// The prefix followed by six random letters and digits: a name no other file is likely to have.
std::string randomName(std::string_view prefix);

// A new file beside the path, named the path and a dot and six random letters so that no other
// file has the name, open for writing with mode 0666 as the umask leaves it (as a plain file
// is made); its descriptor with its name in `temp`, or -1.
int createBeside(const std::string& path, std::string& temp);

// Writes every byte to the open file, going on after an interrupted or partial write; false
// at the first error.
bool writeAll(int fd, std::string_view bytes);

}  // namespace zarn
