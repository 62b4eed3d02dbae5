// SPDX-License-Identifier: GPL-3.0-or-later
// The layout every record file must keep, whatever happened to the game: whole 128-byte
// blocks, lines of quote, text, quote, CR LF, then only the fill byte 26.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zarn::testing {

// The record texts when the bytes have the layout, or nothing (with the reason in why).
inline bool hasRecordLayout(std::string_view bytes, std::vector<std::string>* texts = nullptr,
                            std::string* why = nullptr) {
  auto fail = [why](const char* reason) {
    if (why) *why = reason;
    return false;
  };
  if (bytes.size() % 128 != 0) return fail("length not a multiple of 128");
  std::size_t pos = 0;
  while (pos < bytes.size() && bytes[pos] == '"') {
    // The text may hold quotes of its own (a name's first two characters), so the line ends
    // at the first quote followed by CR LF.
    const std::size_t end = bytes.find("\"\r\n", pos + 1);
    if (end == std::string_view::npos) return fail("a line without its closing quote and CR LF");
    if (texts) texts->emplace_back(bytes.substr(pos + 1, end - pos - 1));
    pos = end + 3;
  }
  for (; pos < bytes.size(); ++pos)
    if (bytes[pos] != 26) return fail("a byte other than 26 after the last line");
  return true;
}

}  // namespace zarn::testing
