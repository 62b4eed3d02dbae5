// SPDX-License-Identifier: GPL-3.0-or-later
// The page's journal handed over flat to be saved: the journal it stands for (lines as the
// program took them, the game's files only, the screen's last rows), written as a document the
// reader takes back; bytes of any other form refused; and the screen's rows kept at its limit.
#include "saved_game/page_journal.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "saved_game/journal_format.hpp"

namespace zarn {
namespace {

// The flat form, laid out as web/page/game_file.js writes it.
class Flat {
 public:
  Flat& number(std::uint32_t n) {
    for (int i = 0; i < 4; ++i) bytes_ += static_cast<char>((n >> (8 * i)) & 0xFF);
    return *this;
  }
  Flat& string(std::string_view s) {
    number(static_cast<std::uint32_t>(s.size()));
    bytes_ += s;
    return *this;
  }
  Flat& line(std::uint32_t keyWaits, std::string_view bytes, bool ahead, std::uint32_t digest) {
    return number(keyWaits).string(bytes).number(ahead ? 1 : 0).number(digest);
  }
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

std::string allBytes() {
  std::string bytes;
  for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
  return bytes;
}

// A journal of every kind of part: files out of name order and one that is not the game's,
// lines with a CR at their end and longer than the program takes.
Flat pageJournal() {
  Flat flat;
  flat.string("zarn 2.1 web 3f9c").number(4294967295u).string("caf\xc3\xa9\r\nN ");
  flat.number(3)
      .string("DORIVOSV.DAT")
      .string(allBytes())
      .string("zarn.ini")
      .string("x")
      .string("DORIVORC.DAT")
      .string("");
  flat.number(3)
      .line(1, "N\r", false, 5)
      .line(4294967295u, std::string(300, 'x'), true, 0)
      .line(2, "a\tb\xe9", false, 7);
  return flat;
}

TEST(PageJournal, IsTheJournalItsFlatFormStandsFor) {
  Journal expected;
  expected.build = "zarn 2.1 web 3f9c";
  expected.files = {{"DORIVORC.DAT", ""}, {"DORIVOSV.DAT", allBytes()}};
  expected.lines = {{1, "N", LineShown::Typed, 5},
                    {4294967295u, std::string(254, 'x'), LineShown::Ahead, 0},
                    {2, "a\tb\xe9", LineShown::Typed, 7}};
  expected.digest = 4294967295u;
  expected.screen = "caf\xc3\xa9\r\nN ";
  const std::optional<Journal> journal = journalOfPage(pageJournal().bytes());
  ASSERT_TRUE(journal);
  EXPECT_EQ(*journal, expected);

  // Its document is one the reader takes back as it was.
  std::string why;
  EXPECT_EQ(readJournal(journalText(*journal), why), journal) << why;
}

TEST(PageJournal, HasNoScreenWhenThePageShowedNothing) {
  Flat flat;
  flat.string("b").number(9).string("").number(0).number(0);
  const std::optional<Journal> journal = journalOfPage(flat.bytes());
  ASSERT_TRUE(journal);
  EXPECT_EQ(journal->screen, std::nullopt);
  EXPECT_TRUE(journal->files.empty() && journal->lines.empty());
  EXPECT_EQ(journal->digest, 9u);
}

TEST(PageJournal, RefusesBytesOfAnyOtherForm) {
  const std::string whole = pageJournal().bytes();
  for (std::size_t size = 0; size < whole.size(); ++size)
    EXPECT_EQ(journalOfPage(whole.substr(0, size)), std::nullopt) << "cut to " << size;
  EXPECT_EQ(journalOfPage(whole + '\0'), std::nullopt) << "a byte after it";

  const auto withLine = [](std::uint32_t keyWaits, std::uint32_t ahead) {
    Flat flat;
    flat.string("b").number(0).string("").number(0).number(1);
    return flat.number(keyWaits).string("N").number(ahead).number(0).bytes();
  };
  Flat twice;
  twice.string("b").number(0).string("").number(2);
  twice.string("DORIVORC.DAT").string("a").string("DORIVORC.DAT").string("b").number(0);
  Flat beyond;
  beyond.string("b").number(0).number(4294967295u);
  const std::vector<std::pair<std::string_view, std::string>> cases = {
      {"no key wait", withLine(0, 0)},
      {"shown neither way", withLine(1, 2)},
      {"a file twice", twice.bytes()},
      {"a string longer than the rest", beyond.bytes()},
  };
  ASSERT_TRUE(journalOfPage(withLine(1, 1)));
  for (const auto& [what, flat] : cases) EXPECT_EQ(journalOfPage(flat), std::nullopt) << what;
}

TEST(KeptScreen, IsTheLastRowsThatFit) {
  const auto rows = [](std::size_t count, std::size_t size) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) text += std::string(size - 2, 'r') + "\r\n";
    return text;
  };
  const std::size_t most = kLargestScreen;
  static_assert(kLargestScreen % 64 == 0);
  struct Case {
    std::string_view what;
    std::string screen;
    std::size_t kept;  // its last bytes kept
  };
  const std::vector<Case> cases = {
      {"at the limit", std::string(most, 'a'), most},
      {"one more, no row's start", std::string(most + 1, 'a'), 0},
      {"rows, one row more", rows(most / 64 + 1, 64), most},
      {"rows, one byte more", "x" + rows(most / 64, 64), most - 64},
      {"a row ending where the limit begins", "xy\r\n" + std::string(most, 'a'), most},
      {"a row ending one byte after", "xyz\r\n" + std::string(most - 1, 'a'), most - 1},
      {"ending in CR LF, none before", std::string(most, 'a') + "\r\n", 0},
  };
  for (const Case& c : cases) {
    const std::string kept = keptScreen(c.screen);
    EXPECT_EQ(kept, c.screen.substr(c.screen.size() - c.kept)) << c.what;
  }
}

}  // namespace
}  // namespace zarn
