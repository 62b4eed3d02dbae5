// SPDX-License-Identifier: GPL-3.0-or-later
#include "saved_game/page_journal.hpp"

#include <algorithm>
#include <cstdint>

#include "saved_game/journal_format.hpp"
#include "terminal/terminal.hpp"

namespace zarn {
namespace {

// Reads the page's flat form from the front; once a read fails, every later one fails too.
class FlatReader {
 public:
  explicit FlatReader(std::string_view flat) : rest_(flat) {}

  // The top byte is folded in first, so 2C 01 00 00 gives 300 whatever the machine's own byte
  // order.
  std::optional<std::uint32_t> number() {
    if (failed_ || rest_.size() < 4) return fail<std::uint32_t>();
    std::uint32_t value = 0;
    for (std::size_t i = 4; i-- > 0;) value = (value << 8) | static_cast<unsigned char>(rest_[i]);
    rest_.remove_prefix(4);
    return value;
  }

  // The view points into the flat input and holds only while that does. The length is checked
  // against what is left before anything is taken, so an oversized one fails here.
  std::optional<std::string_view> bytes() {
    const std::optional<std::uint32_t> size = number();
    if (!size || rest_.size() < *size) return fail<std::string_view>();
    const std::string_view taken = rest_.substr(0, *size);
    rest_.remove_prefix(*size);
    return taken;
  }

  bool atEnd() const { return !failed_ && rest_.empty(); }

 private:
  // Failure is kept in the reader, so a caller may make several reads in a row and test only the
  // last.
  template <typename T>
  std::optional<T> fail() {
    failed_ = true;
    return std::nullopt;
  }

  std::string_view rest_;
  bool failed_ = false;
};

bool isJournalFileName(std::string_view name) {
  return std::find(kJournalFileNames.begin(), kJournalFileNames.end(), name) !=
         kJournalFileNames.end();
}

// The files: the game's own, each once, in name order.
bool readFiles(FlatReader& in, Journal& j) {
  const std::optional<std::uint32_t> count = in.number();
  // The count is not used to reserve memory: the first read past the end stops the loop, however
  // large the count.
  for (std::uint32_t i = 0; count && i < *count; ++i) {
    const std::optional<std::string_view> name = in.bytes();
    const std::optional<std::string_view> bytes = in.bytes();
    if (!name || !bytes) return false;
    // Only files already kept are compared, so a name outside kJournalFileNames may recur and is
    // skipped each time.
    const bool again = std::any_of(j.files.begin(), j.files.end(),
                                   [&](const auto& file) { return file.first == *name; });
    if (again) return false;
    if (isJournalFileName(*name)) j.files.emplace_back(*name, *bytes);
  }
  // Names are distinct by now, so the bytes never decide the order.
  std::sort(j.files.begin(), j.files.end());
  return count.has_value();
}

bool readLines(FlatReader& in, Journal& j) {
  const std::optional<std::uint32_t> count = in.number();
  for (std::uint32_t i = 0; count && i < *count; ++i) {
    const std::optional<std::uint32_t> keyWaits = in.number();
    const std::optional<std::string_view> bytes = in.bytes();
    const std::optional<std::uint32_t> ahead = in.number();
    const std::optional<std::uint32_t> digest = in.number();
    // A digest that was read means the three reads before it succeeded too, which makes the
    // dereferences here and below valid.
    if (!digest || *keyWaits < 1 || *ahead > 1) return false;
    j.lines.push_back(
        {*keyWaits, takenLine(*bytes), *ahead == 1 ? LineShown::Ahead : LineShown::Typed, *digest});
  }
  return count.has_value();
}

}  // namespace

std::string keptScreen(std::string_view screen) {
  if (screen.size() <= kLargestScreen) return std::string(screen);
  // The first CR LF that ends at or after where the last kLargestScreen bytes begin.
  const std::size_t from = screen.size() - kLargestScreen;
  // Starting two bytes early finds a CR LF ending exactly at `from`: with `from` 10, a match at 8
  // keeps exactly kLargestScreen bytes. The max stops the subtraction wrapping when `from` is 1.
  const std::size_t rowEnd = screen.find("\r\n", std::max<std::size_t>(from, 2) - 2);
  if (rowEnd == std::string_view::npos) return {};
  return std::string(screen.substr(rowEnd + 2));
}

std::optional<Journal> journalOfPage(std::string_view flat) {
  FlatReader in(flat);
  Journal j;
  const std::optional<std::string_view> build = in.bytes();
  const std::optional<std::uint32_t> digest = in.number();
  const std::optional<std::string_view> screen = in.bytes();
  // The order of these calls is the order of the form, and bytes left over after the last line
  // refuse the whole.
  if (!screen || !readFiles(in, j) || !readLines(in, j) || !in.atEnd()) return std::nullopt;
  j.build = *build;
  j.digest = *digest;
  if (!screen->empty()) j.screen = keptScreen(*screen);
  return j;
}

}  // namespace zarn
