// SPDX-License-Identifier: GPL-3.0-or-later
// The column writer: the column as the console counts it (1 at a line's start, one byte, so
// that it wraps to 0 after 255 characters), the tab to a column and to a zone, the line end,
// the two number formats, room placed for the caller, and the bytes kept until taken.
#include "text/column_writer.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace zarn {
namespace {

std::string blanks(int n) {
  return std::string(static_cast<std::size_t>(n), ' ');
}

// A writer that has written `before` characters on its line, its bytes taken.
ColumnWriter writerAfter(int before) {
  ColumnWriter w;
  w.text(std::string(static_cast<std::size_t>(before), 'x'));
  w.taken();
  return w;
}

// ---------------------------------------------------------------------------------------
// The column's count

TEST(Column, StartsAtOneAndWrapsToZeroAfter255Characters) {
  // Column 1 + n, held in one byte.
  const std::vector<std::pair<int, int>> cases = {{0, 1},   {1, 2},    {254, 255}, {255, 0},
                                                  {256, 1}, {300, 45}, {511, 0},   {512, 1}};
  for (const auto& [n, column] : cases) {
    SCOPED_TRACE(n);
    const std::size_t size = static_cast<std::size_t>(n);
    ColumnWriter byText;
    byText.text(std::string(size, 'x'));
    EXPECT_EQ(byText.column(), column);
    EXPECT_EQ(byText.pending(), std::string(size, 'x'));
    ColumnWriter byBlanks;
    byBlanks.blanks(size);
    EXPECT_EQ(byBlanks.column(), column);
    EXPECT_EQ(byBlanks.pending(), blanks(n));
    // In pieces, the count runs on the same way.
    ColumnWriter inPieces;
    for (int i = 0; i < n; ++i) inPieces.text("x");
    EXPECT_EQ(inPieces.column(), column);
  }
}

TEST(Column, EndLineWritesTheLineEndAndLineEndedOnlyCounts) {
  ColumnWriter w;
  w.text("ABC");
  w.text("");
  EXPECT_EQ(w.column(), 4);
  w.endLine();
  EXPECT_EQ(w.column(), 1);
  EXPECT_EQ(w.pending(), "ABC\r\n");
  w.text("DE");
  EXPECT_EQ(w.column(), 3);
  // A line ended by the echo of an answer: no byte, the count back to 1.
  w.lineEnded();
  EXPECT_EQ(w.column(), 1);
  EXPECT_EQ(w.pending(), "ABC\r\nDE");
  // A wrapped count is set back as well.
  ColumnWriter wrapped = writerAfter(255);
  ASSERT_EQ(wrapped.column(), 0);
  wrapped.endLine();
  EXPECT_EQ(wrapped.column(), 1);
  EXPECT_EQ(wrapped.pending(), "\r\n");
}

// ---------------------------------------------------------------------------------------
// Tabs

struct TabCase {
  int before;  // characters already on the line: the column is 1 + before, in one byte
  int to;
  bool done;
  std::string written;
  int after;
};

void PrintTo(const TabCase& c, std::ostream* os) {
  *os << "after " << c.before << " characters to " << c.to;
}

class TabTo : public ::testing::TestWithParam<TabCase> {};

TEST_P(TabTo, BlanksToTheColumnOrANewLine) {
  const TabCase& c = GetParam();
  ColumnWriter w = writerAfter(c.before);
  EXPECT_EQ(w.tabTo(c.to), c.done);
  EXPECT_EQ(w.pending(), c.written);
  EXPECT_EQ(w.column(), c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TabTo,
    ::testing::Values(TabCase{4, 10, true, blanks(5), 10},   // forward: blanks up to it
                      TabCase{32, 33, true, blanks(0), 33},  // the same column: nothing
                      TabCase{0, 1, true, "", 1},            //
                      TabCase{39, 33, true, "\r\n" + blanks(32),
                              33},  // passed: a new line, column-1 blanks
                      TabCase{33, 33, true, "\r\n" + blanks(32), 33},  // one past
                      TabCase{9, 1, true, "\r\n", 1},  // to 1 when past it: the line end only
                      TabCase{0, 255, true, blanks(254), 255},  // the last column
                      TabCase{254, 1, true, "\r\n", 1},         // from the last column
                      // The wrapped count is what the tab sees: column 0 lies before every column,
                      // column 11 (after 266 characters) past column 5.
                      TabCase{255, 5, true, blanks(5), 5},
                      TabCase{266, 5, true, "\r\n" + blanks(4), 5},
                      TabCase{266, 20, true, blanks(9), 20},
                      // Outside 1..255: refused, nothing written, the column as it was.
                      TabCase{19, 0, false, "", 20}, TabCase{19, 256, false, "", 20},
                      TabCase{19, -1, false, "", 20}, TabCase{0, 1000, false, "", 1}));

class TabToZone : public ::testing::TestWithParam<TabCase> {};

TEST_P(TabToZone, ThenBlanksUpToAMultipleOfTwenty) {
  const TabCase& c = GetParam();
  ColumnWriter w = writerAfter(c.before);
  EXPECT_EQ(w.tabToZone(c.to), c.done);
  EXPECT_EQ(w.pending(), c.written);
  EXPECT_EQ(w.column(), c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TabToZone,
    ::testing::Values(TabCase{0, 20, true, blanks(19), 20},  // already a multiple: no more
                      TabCase{0, 21, true, blanks(39), 40}, TabCase{0, 1, true, blanks(19), 20},
                      TabCase{29, 5, true, "\r\n" + blanks(4 + 15), 20},
                      TabCase{39, 40, true, "", 40}, TabCase{40, 40, true, "\r\n" + blanks(39), 40},
                      TabCase{44, 50, true, blanks(5 + 10), 60},
                      // From 250 the next multiple is the wrapped 0: 249 + 5 + 1 blanks.
                      TabCase{0, 250, true, blanks(255), 0}, TabCase{5, 0, false, "", 6},
                      TabCase{5, 256, false, "", 6}));

// ---------------------------------------------------------------------------------------
// Numbers

struct NumberCase {
  double value;
  bool twoCharacters;  // number2 rather than number
  std::string written;
};

void PrintTo(const NumberCase& c, std::ostream* os) {
  *os << (c.twoCharacters ? "number2(" : "number(") << c.value << ")";
}

class Numbers : public ::testing::TestWithParam<NumberCase> {};

TEST_P(Numbers, WrittenInTheirFormatAndCounted) {
  const NumberCase& c = GetParam();
  ColumnWriter w;
  w.text("AT");
  if (c.twoCharacters) {
    w.number2(c.value);
  } else {
    w.number(c.value);
  }
  EXPECT_EQ(w.pending(), "AT" + c.written);
  EXPECT_EQ(w.column(), 3 + static_cast<int>(c.written.size()));
}

INSTANTIATE_TEST_SUITE_P(
    FreeFormatAndABlank, Numbers,
    ::testing::Values(NumberCase{5, false, " 5 "}, NumberCase{-3, false, "-3 "},
                      NumberCase{0, false, " 0 "}, NumberCase{24, false, " 24 "},
                      NumberCase{100, false, " 100 "}, NumberCase{0.5, false, " 0.5 "},
                      NumberCase{-2.75, false, "-2.75 "}, NumberCase{1e12, false, " 1E 12 "}));

INSTANTIATE_TEST_SUITE_P(TwoCharactersRightAligned, Numbers,
                         ::testing::Values(NumberCase{0, true, " 0"}, NumberCase{7, true, " 7"},
                                           NumberCase{24, true, "24"}, NumberCase{99, true, "99"},
                                           NumberCase{-1, true, "-1"},
                                           // too wide for two: "%" and the free format
                                           NumberCase{100, true, "% 100"},
                                           NumberCase{-10, true, "%-10"},
                                           NumberCase{0.5, true, "% 0.5"}));

// ---------------------------------------------------------------------------------------
// Room placed for the caller, and the bytes kept until taken

TEST(Place, GivesRoomAtTheEndAndAdvancesThatManyColumns) {
  ColumnWriter w;
  w.text("ab");
  char* room = w.place(3);
  std::memcpy(room, "XYZ", 3);
  EXPECT_EQ(w.column(), 6);
  w.text("c");
  EXPECT_EQ(w.pending(), "abXYZc");
  EXPECT_EQ(w.column(), 7);
  w.place(0);
  EXPECT_EQ(w.column(), 7);
  EXPECT_EQ(w.pending(), "abXYZc");
  // Room past column 255 wraps the count as text does.
  ColumnWriter wide;
  std::memset(wide.place(300), 'O', 300);
  EXPECT_EQ(wide.column(), 45);
  EXPECT_EQ(wide.pending(), std::string(300, 'O'));
}

TEST(Pending, KeepsTheBytesUntilTakenAndTheColumnGoesOn) {
  ColumnWriter w;
  EXPECT_EQ(w.pending(), "");
  w.text("AB");
  w.tabTo(6);
  EXPECT_EQ(w.pending(), "AB   ");
  w.taken();
  EXPECT_EQ(w.pending(), "");
  EXPECT_EQ(w.column(), 6);  // taking the bytes does not end the line
  w.text("C");
  w.endLine();
  EXPECT_EQ(w.pending(), "C\r\n");
  w.taken();
  w.taken();
  EXPECT_EQ(w.pending(), "");
  EXPECT_EQ(w.column(), 1);
}

}  // namespace
}  // namespace zarn
