// SPDX-License-Identifier: GPL-3.0-or-later
#include "terminal/terminal.hpp"

namespace zarn {

// Buffers the fed bytes and hands them out line by line, moving a start offset past each line
// taken.
std::string takenLine(std::string_view typed) {
  if (!typed.empty() && typed.back() == '\r') typed.remove_suffix(1);
  return std::string(typed.substr(0, kMaxLineLength));
}

bool LineSplitter::ready() const {
  return ended_ || pending_.find('\n', start_) != std::string::npos;
}

std::optional<std::string> LineSplitter::take() {
  std::size_t end = pending_.find('\n', start_);
  // When no LF is found this wraps to 0, and the branch below replaces it.
  std::size_t next = end + 1;
  if (end == std::string::npos) {
    if (!ended_ || start_ >= pending_.size()) return std::nullopt;
    end = pending_.size();
    next = end;
  }
  std::string line = takenLine(std::string_view(pending_).substr(start_, end - start_));
  start_ = next;
  // Erasing only when the used part outweighs the rest keeps the copying small.
  if (start_ > 4096 && start_ * 2 > pending_.size()) {
    pending_.erase(0, start_);
    start_ = 0;
  }
  return line;
}

}  // namespace zarn
