// SPDX-License-Identifier: GPL-3.0-or-later
// The console's text conventions: the free and two-character number formats, moving to a
// column, the output column's 8-bit count, cutting typed lines into fields, converting
// numeric fields, the text operations, the questions with their refusals and the key-wait
// count, and the fatal error report.
#include "console/console.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "support/session_harness.hpp"
#include "terminal/scripted_terminal.hpp"
#include "text/fields.hpp"
#include "text/number_format.hpp"

namespace zarn {
namespace {

using testing::crlf;

// A console on scripted input, answers given as a pipe would carry them.
struct Dialogue {
  // An empty script means end of input at the first question, so tests that only print can take
  // the default.
  explicit Dialogue(std::string input = "") : terminal(std::move(input)), console(terminal) {}
  // A reference to the terminal's own text, so it shows whatever the console has written since the
  // last clearOutput().
  const std::string& output() const { return terminal.output(); }
  // Must stay declared before console: members are built in declaration order, and the console's
  // constructor is handed this terminal.
  ScriptedTerminal terminal;
  Console console;
};

// The status the program stops with, or nothing when it went on.
template <class F>
std::optional<int> stopStatus(F&& f) {
  // Just ProgramStop is turned into a value. Another exception type leaves this function, and the
  // test framework reports it as a failure of the test.
  try {
    f();
  } catch (const ProgramStop& stop) {
    return stop.status;
  }
  // An empty optional compares unequal to each int, so a test expecting status 0 fails when the
  // program merely went on; "stopped with 0" and "did not stop" cannot be mixed up.
  return std::nullopt;
}

// Carries its own line end, because the expected outputs below are joined from it directly, and
// AskNumberPair counts refusals by searching for the whole line.
const std::string kImproper = "improper input - reenter\r\n";

// ---------------------------------------------------------------------------------------
// Free format

struct FreeCase {
  double value;
  std::string text;  // as printNumber writes it, without its trailing blank
};

// GoogleTest finds this by argument-dependent lookup when it names or reports a case. Seventeen
// significant digits are enough to tell two different doubles apart, which matters for values
// lying next to a rounding boundary.
void PrintTo(const FreeCase& c, std::ostream* os) {
  *os << std::setprecision(17) << c.value << " -> [" << c.text << "]";
}

class FreeFormat : public ::testing::TestWithParam<FreeCase> {};

TEST_P(FreeFormat, WritesSignPositionAndDigits) {
  // The first character is the sign position: a minus, or a blank for zero and positive values.
  // The blank after a printed number is not part of this text; printNumber adds it.
  EXPECT_EQ(freeFormat(GetParam().value), GetParam().text);
}

// Whole numbers are written out up to twelve digits, so 999999999999 is the largest here without
// an exponent; 1e12, one more, is found under ExponentForm.
INSTANTIATE_TEST_SUITE_P(WholeNumbers, FreeFormat,
                         ::testing::Values(FreeCase{0, " 0"}, FreeCase{5, " 5"}, FreeCase{-3, "-3"},
                                           FreeCase{24, " 24"}, FreeCase{-25, "-25"},
                                           FreeCase{100, " 100"},
                                           FreeCase{999999999999.0, " 999999999999"},
                                           FreeCase{-999999999999.0, "-999999999999"}));

// The zero before the point is written but is not a significant digit: 2/3 gives twelve sixes with
// the last rounded to 7. With twelve digits before the point, 100000000000.25 loses its fraction
// because the thirteenth digit is 2, while .5 carries into the last place. 0.01 is the smallest
// magnitude here that still gets the plain form.
INSTANTIATE_TEST_SUITE_P(
    Fractions, FreeFormat,
    ::testing::Values(
        FreeCase{0.5, " 0.5"}, FreeCase{-0.5, "-0.5"}, FreeCase{1.5, " 1.5"},
        FreeCase{2.75, " 2.75"}, FreeCase{0.015625, " 0.015625"}, FreeCase{0.01, " 0.01"},
        // twelve significant digits; a thirteenth of 5 or more rounds up
        FreeCase{1.0 / 3.0, " 0.333333333333"}, FreeCase{2.0 / 3.0, " 0.666666666667"},
        FreeCase{-2.0 / 3.0, "-0.666666666667"}, FreeCase{123.4567890123456, " 123.456789012"},
        FreeCase{100000000000.25, " 100000000000"}, FreeCase{100000000000.5, " 100000000001"}));

INSTANTIATE_TEST_SUITE_P(ExponentForm, FreeFormat,
                         ::testing::Values(FreeCase{1e12, " 1E 12"}, FreeCase{-1e12, "-1E 12"},
                                           FreeCase{2.5e13, " 2.5E 13"}, FreeCase{1e20, " 1E 20"},
                                           FreeCase{1234567890123.0, " 1.23456789012E 12"},
                                           FreeCase{1234567890125.0, " 1.23456789013E 12"},
                                           FreeCase{0.0078125, " 7.8125E-03"},
                                           FreeCase{-0.0078125, "-7.8125E-03"},
                                           FreeCase{0.001, " 1E-03"}, FreeCase{1e-5, " 1E-05"},
                                           FreeCase{1.0 / 3000.0, " 3.33333333333E-04"}));

// Both blanks of the free format go: the one in the sign position and the one inside the exponent,
// so " 1E 12" becomes "1E12". A minus in either place stays, as in "7.8125E-03".
TEST(NumberToText, DropsEveryBlank) {
  const std::vector<std::pair<double, std::string>> cases = {
      {25, "25"},   {0, "0"},       {4, "4"},     {-3, "-3"},
      {0.5, "0.5"}, {1e12, "1E12"}, {128, "128"}, {0.0078125, "7.8125E-03"}};
  for (const auto& [value, text] : cases) EXPECT_EQ(numberToText(value), text) << value;
}

// Two blanks separate -3 and 0 in the output: the first is the trailing blank of -3, the second
// the sign position of 0.
TEST(PrintNumber, WritesFreeFormatAndOneBlank) {
  Dialogue d;
  d.console.printText("TURN NO.");
  d.console.printNumber(5);
  d.console.printNumber(-3);
  d.console.printNumber(0);
  EXPECT_EQ(d.output(), "TURN NO. 5 -3  0 ");
  // The column names where the next character will go, so it starts at 1. Eight characters of text
  // and three numbers of three characters each lead to 18.
  EXPECT_EQ(d.console.column(), 1 + 8 + 3 + 3 + 3);
}

// ---------------------------------------------------------------------------------------
// Two-character format

TEST(TwoCharFormat, RightAlignsInTwoCharacters) {
  // A value whose text needs more than two characters is not cut. It appears as a percent sign
  // followed by its free format, which is why 100 gives "% 100" with the sign blank and -10 gives
  // "%-10" without one.
  const std::vector<std::pair<double, std::string>> cases = {
      {0, " 0"},  {7, " 7"},  {9, " 9"},  {10, "10"},     {24, "24"},    {25, "25"},
      {99, "99"}, {-1, "-1"}, {-9, "-9"}, {100, "% 100"}, {-10, "%-10"}, {12345, "% 12345"}};
  for (const auto& [value, text] : cases) EXPECT_EQ(twoCharFormat(value), text) << value;
}

// Unlike printNumber, printNumber2 adds no trailing blank, so the two numbers touch whatever
// stands beside them: 17 characters of text plus twice two leave the column at 22.
TEST(TwoCharFormat, PrintedWithNothingAfterIt) {
  Dialogue d;
  d.console.printText("YOUR MOVE IS FROM");
  d.console.printNumber2(24);
  d.console.printNumber2(7);
  EXPECT_EQ(d.output(), "YOUR MOVE IS FROM24 7");
  EXPECT_EQ(d.console.column(), 1 + 17 + 4);
}

// ---------------------------------------------------------------------------------------
// Moving to a column

struct TabCase {
  int from;  // the console's column before
  int to;    // the column asked for
  // Just what the move itself writes; the text that brought the console to the starting column is
  // cleared first.
  std::string written;
  int after;  // the console's column after
};

// n must not be negative: the cast would turn it into an enormous length and the string
// constructor would throw.
std::string blanks(int n) {
  return std::string(static_cast<std::size_t>(n), ' ');
}

// Works only on a console still at column 1, since it writes column - 1 characters; for column 40
// that is 39. ASSERT_EQ requires a function returning void, and on failure it leaves this helper
// but not the calling test.
void moveToColumn(Console& c, int column) {
  c.printText(std::string(static_cast<std::size_t>(column - 1), 'x'));
  ASSERT_EQ(c.column(), column);
}

void PrintTo(const TabCase& c, std::ostream* os) {
  *os << "from column " << c.from << " to " << c.to;
}

class TabTo : public ::testing::TestWithParam<TabCase> {};

TEST_P(TabTo, NextCharacterStandsAtTheColumn) {
  const TabCase& tc = GetParam();
  Dialogue d;
  moveToColumn(d.console, tc.from);
  // Forgets the filler text but not the position: the column is kept by the console, so the move
  // still starts from tc.from.
  d.terminal.clearOutput();
  d.console.tabTo(tc.to);
  EXPECT_EQ(d.output(), tc.written);
  EXPECT_EQ(d.console.column(), tc.after);
}

// Moving backwards costs a new line, which puts the column at 1, so reaching 33 from 40 takes a
// line end and 32 blanks. 255 is the highest column that may be asked for.
INSTANTIATE_TEST_SUITE_P(
    Cases, TabTo,
    ::testing::Values(TabCase{5, 10, blanks(5), 10},             // before: blanks up to it
                      TabCase{33, 33, "", 33},                   // equal: nothing
                      TabCase{40, 33, "\r\n" + blanks(32), 33},  // past: new line, then blanks
                      TabCase{34, 33, "\r\n" + blanks(32), 33},
                      TabCase{10, 1, "\r\n", 1},  // tabTo 1 past column 1: only the line end
                      TabCase{1, 1, "", 1}, TabCase{1, 255, blanks(254), 255}));

class TabToZone : public ::testing::TestWithParam<TabCase> {};

// The first part behaves like tabTo. From the column reached there, further blanks are written
// until the column is divisible by 20, and none if it already is.
TEST_P(TabToZone, ThenBlanksUpToAMultipleOfTwenty) {
  const TabCase& tc = GetParam();
  Dialogue d;
  moveToColumn(d.console, tc.from);
  d.terminal.clearOutput();
  d.console.tabToZone(tc.to);
  EXPECT_EQ(d.output(), tc.written);
  EXPECT_EQ(d.console.column(), tc.after);
}

// For target 21 from column 1, 20 blanks reach 21 and 19 more reach 40, together 39. From 30 to 5
// a new line comes first, then 4 blanks to column 5 and 15 to column 20. From 41 to 40 the new
// line and 39 blanks land on a multiple of 20, so nothing is added.
INSTANTIATE_TEST_SUITE_P(Cases, TabToZone,
                         ::testing::Values(TabCase{1, 20, blanks(19), 20},  // the title's use
                                           TabCase{1, 21, blanks(39), 40},
                                           TabCase{30, 5, "\r\n" + blanks(4 + 15), 20},
                                           TabCase{40, 40, "", 40},
                                           TabCase{41, 40, "\r\n" + blanks(39), 40}));

// A column outside 1..255 is a fault of the program: the report, no blank of the tab, and
// the stop with status 1.
TEST(TabOutOfRange, StopsWithTheColumnReport) {
  // The flag chooses between tabToZone (true) and tabTo (false). Both must refuse the values just
  // outside the range, 0 and 256.
  const std::vector<std::pair<bool, int>> cases = {
      {false, 0}, {false, 256}, {false, -1}, {true, 0}, {true, 256}};
  for (const auto& [zone, column] : cases) {
    SCOPED_TRACE((zone ? "tabToZone " : "tabTo ") + std::to_string(column));
    Dialogue d;
    d.console.printText("AB");
    EXPECT_EQ(stopStatus([&] {
                if (zone) {
                  d.console.tabToZone(column);
                } else {
                  d.console.tabTo(column);
                }
              }),
              1);
    EXPECT_EQ(d.output(), "AB\r\nERROR TL AT IP 0C10H");
    // "AB" moved the column from 1 to 3; neither the line end nor the text of the report changes
    // it afterwards.
    EXPECT_EQ(d.console.column(), 3);
  }
}

// The column is held modulo 256: 254 characters bring it from 1 to 255, and one more makes 256,
// held as 0.
TEST(OutputColumn, WrapsToZeroAfter255Characters) {
  Dialogue d;
  d.console.printText(std::string(254, 'x'));
  EXPECT_EQ(d.console.column(), 255);
  d.console.printText("x");
  EXPECT_EQ(d.console.column(), 0);
  // The wrapped count is what tabTo sees: column 0 is before column 5, so no line end.
  d.terminal.clearOutput();
  // Five blanks rather than four, because the count starts from 0 and not from 1.
  d.console.tabTo(5);
  EXPECT_EQ(d.output(), blanks(5));
  EXPECT_EQ(d.console.column(), 5);
}

TEST(OutputColumn, WrappedCountCanLieBeforeOrPastTheTarget) {
  Dialogue d;
  d.console.printText(std::string(266, 'x'));  // 1 + 266 = 267, held as 11
  EXPECT_EQ(d.console.column(), 11);
  d.terminal.clearOutput();
  // The held 11 is already past 5, so a new line is started and four blanks follow from column 1.
  // Here the wrapped count decides, as it did for column 0 above, but with the opposite outcome.
  d.console.tabTo(5);
  EXPECT_EQ(d.output(), "\r\n" + blanks(4));
}

TEST(OutputColumn, LineEndSetsItBackToOne) {
  Dialogue d;
  d.console.printText("ABC");
  // Printing an empty text must leave the column where it is.
  d.console.printText("");
  EXPECT_EQ(d.console.column(), 4);
  d.console.endLine();
  EXPECT_EQ(d.console.column(), 1);
  // At column 1 a line end is still written, which gives the empty line in the output.
  d.console.endLine();
  EXPECT_EQ(d.output(), "ABC\r\n\r\n");
}

// ---------------------------------------------------------------------------------------
// Cutting a line into fields

struct CutCase {
  std::string line;
  std::optional<std::vector<std::string>> fields;  // nothing: the line is improper
};

class CutFields : public ::testing::TestWithParam<CutCase> {};

TEST_P(CutFields, GivesTheFieldTexts) {
  // Comparing optionals keeps an improper line (no value) apart from a line with one empty field
  // (a value holding ""); callers must not treat these as the same.
  EXPECT_EQ(cutFields(GetParam().line), GetParam().fields) << "line: [" << GetParam().line << "]";
}

using Fields = std::vector<std::string>;

// Only commas separate, so a line with n of them gives n + 1 fields, empty ones included, and "24
// 18" stays a single field. In "24 , 18" the blank before the comma belongs to the first field,
// while the one after it leads the second and is dropped.
INSTANTIATE_TEST_SUITE_P(CommaCounts, CutFields,
                         ::testing::Values(CutCase{"24,18", Fields{"24", "18"}},
                                           CutCase{"24,", Fields{"24", ""}},
                                           CutCase{",18", Fields{"", "18"}},
                                           CutCase{",,", Fields{"", "", ""}},
                                           CutCase{"24 18", Fields{"24 18"}},
                                           CutCase{"24,18,3", Fields{"24", "18", "3"}},
                                           CutCase{"24 , 18", Fields{"24 ", "18"}}));

// Dropping of leading blanks starts afresh in each field, not just at the beginning of the line: "
// A ,  B " gives "A " and "B ".
INSTANTIATE_TEST_SUITE_P(
    Blanks, CutFields,
    ::testing::Values(CutCase{"  SMITH  ", Fields{"SMITH  "}},  // leading dropped, trailing kept
                      CutCase{"   ", Fields{""}},               // blanks alone: one empty field
                      CutCase{"JOHN SMITH", Fields{"JOHN SMITH"}},
                      CutCase{"  A ,  B ", Fields{"A ", "B "}}, CutCase{" , ", Fields{"", ""}}));

// A quote opens a quoted field only as its first character after leading blanks. Four quotes in a
// row are read as opening, a doubled one and closing, hence a single quote as the text. After the
// closing quote the rest is dropped only up to the next comma, so "AB"CD,EF still yields its
// second field.
INSTANTIATE_TEST_SUITE_P(
    Quotes, CutFields,
    ::testing::Values(
        CutCase{"\"SMITH, JOHN\"", Fields{"SMITH, JOHN"}},  // comma inside quotes
        CutCase{"  \"  YES\"", Fields{"  YES"}},            // blanks inside quotes are kept
        CutCase{"\"A\"\"B\"", Fields{"A\"B"}},              // doubled quote stands for one
        CutCase{"\"\"\"\"", Fields{"\""}}, CutCase{"\"\"", Fields{""}},
        CutCase{"\"AB\"CD,EF", Fields{"AB", "EF"}},  // text after the closing quote dropped
        CutCase{"\"AB\"  ", Fields{"AB"}}, CutCase{"\"A,B\",C", Fields{"A,B", "C"}},
        CutCase{",\"A,B\"", Fields{"", "A,B"}},
        CutCase{"A\"B", Fields{"A\"B"}},  // a quote not first is an ordinary character
        CutCase{"AB\"", Fields{"AB\""}}));

// One open quote spoils the whole line, even when an earlier field was complete, as in 1,"2. In
// "A"" the last two quotes are taken as a doubled one, so nothing is left to close the field.
INSTANTIATE_TEST_SUITE_P(UnclosedQuotes, CutFields,
                         ::testing::Values(CutCase{"\"SMITH", std::nullopt},
                                           CutCase{"\"A,B", std::nullopt},
                                           CutCase{"1,\"2", std::nullopt},
                                           CutCase{"\"A\"\"", std::nullopt},
                                           CutCase{"  \"", std::nullopt}));

// ---------------------------------------------------------------------------------------
// Converting a numeric field

struct NumberCase {
  std::string field;
  double value;
};

void PrintTo(const NumberCase& c, std::ostream* os) {
  *os << "[" << c.field << "] -> " << std::setprecision(17) << c.value;
}

class ToNumber : public ::testing::TestWithParam<NumberCase> {};

// The comparison allows a few units in the last place, since a decimal fraction or a power of ten
// need not come out as the identical double. That is far finer than the fourteen digits being
// tested.
TEST_P(ToNumber, ReadsTheLeadingNumber) {
  EXPECT_DOUBLE_EQ(toNumber(GetParam().field), GetParam().value)
      << "field: [" << GetParam().field << "]";
}

// Reading stops at the first character that cannot continue the number, and what follows is
// ignored without complaint. If no digit was read by then the result is 0: "- 5" stops at the
// blank after the sign, and "E5" has no digits in front of its exponent.
INSTANTIATE_TEST_SUITE_P(Examples, ToNumber,
                         ::testing::Values(NumberCase{"12", 12}, NumberCase{" 7 ", 7},
                                           NumberCase{"3.5", 3.5}, NumberCase{"-2", -2},
                                           NumberCase{".5", 0.5}, NumberCase{"12AB", 12},
                                           NumberCase{"1 2", 1}, NumberCase{"1E2", 100},
                                           NumberCase{"YES", 0}, NumberCase{"- 5", 0},
                                           NumberCase{"E5", 0}, NumberCase{".", 0},
                                           NumberCase{"", 0}));

// A second point ends the number, so "1.5.3" is 1.5. A sign with nothing after it counts as 0.
INSTANTIATE_TEST_SUITE_P(SignsAndPoints, ToNumber,
                         ::testing::Values(NumberCase{"+4", 4}, NumberCase{"   -3", -3},
                                           NumberCase{"-.5", -0.5}, NumberCase{"1.5.3", 1.5},
                                           NumberCase{"007", 7}, NumberCase{"24 ", 24},
                                           NumberCase{"+", 0}, NumberCase{"-", 0}));

// Blanks between the E and its digits are skipped, so "1E 12", the form freeFormat writes, can be
// read back. An E without digits after it leaves the number as it stood: "5E" is 5.
INSTANTIATE_TEST_SUITE_P(
    Exponents, ToNumber,
    ::testing::Values(NumberCase{"1e2", 100}, NumberCase{"1E 2", 100}, NumberCase{"1E   2", 100},
                      NumberCase{"1E+2", 100}, NumberCase{"1E-2", 0.01}, NumberCase{"2.5E-1", 0.25},
                      NumberCase{"1E 12", 1e12}, NumberCase{"3E05", 300000},
                      NumberCase{"-4E1", -40},
                      NumberCase{"2E123", 2e12},  // a third exponent digit is not read
                      NumberCase{"1E2X", 100}, NumberCase{"5E", 5}, NumberCase{"5EX", 5}));

// Digits beyond the fourteenth are cut, not rounded. Seventeen nines become fourteen nines and
// three zeros; rounding would have given 1 followed by seventeen zeros.
INSTANTIATE_TEST_SUITE_P(
    FourteenSignificantDigits, ToNumber,
    ::testing::Values(NumberCase{"12345678901234", 12345678901234.0},
                      // further digits before the point count toward the magnitude only
                      NumberCase{"123456789012345", 123456789012340.0},
                      NumberCase{"12345678901234567", 12345678901234000.0},
                      NumberCase{"99999999999999999", 99999999999999000.0},
                      // further digits after the point are ignored, not rounded
                      NumberCase{"1.23456789012345", 1.2345678901234},
                      NumberCase{"12345678901234.56", 12345678901234.0},
                      NumberCase{"1234567890123456.7", 1234567890123400.0},
                      // leading zeros do not count
                      NumberCase{"00000000000000000012", 12},
                      NumberCase{"0.000123456789012345", 0.00012345678901234}));

// ---------------------------------------------------------------------------------------
// Text operations and judging answers

TEST(TextOperations, ToUpperChangesOnlyLettersAToZ) {
  EXPECT_EQ(toUpper("smith, john"), "SMITH, JOHN");
  // The backquote and the opening brace are the neighbours of a and z in ASCII, and @ and [ those
  // of A and Z, so a range check that is off by one shows up here.
  EXPECT_EQ(toUpper("aZ09`{@[ z"), "AZ09`{@[ Z");
  // Bytes above ASCII must pass through unchanged; the result may not depend on a locale's idea of
  // a letter.
  EXPECT_EQ(toUpper("\xe9t\xe9"), "\xe9T\xe9");
  EXPECT_EQ(toUpper(""), "");
}

// A text shorter than n comes back as it is, without padding. commandForm supplies blanks for
// callers that need a fixed width.
TEST(TextOperations, LeftOfTakesAtMostNCharacters) {
  EXPECT_EQ(leftOf("SMITH", 2), "SM");
  EXPECT_EQ(leftOf("S", 2), "S");
  EXPECT_EQ(leftOf("", 2), "");
  EXPECT_EQ(leftOf("SMITH", 0), "");
  EXPECT_EQ(leftOf("SMITH", 5), "SMITH");
}

// Arguments are text, first position, length. A length reaching past the end is shortened, and a
// start past the end gives an empty text instead of an error: position 6 of a five-letter word is
// already outside.
TEST(TextOperations, MidOfCountsFromOne) {
  EXPECT_EQ(midOf("SMITH", 1, 1), "S");
  EXPECT_EQ(midOf("SMITH", 2, 3), "MIT");
  EXPECT_EQ(midOf("SMITH", 4, 10), "TH");
  EXPECT_EQ(midOf("SMITH", 5, 1), "H");
  EXPECT_EQ(midOf("SMITH", 6, 1), "");
  EXPECT_EQ(midOf("SMITH", 9, 2), "");
  EXPECT_EQ(midOf("SMITH", 2, 0), "");
  EXPECT_EQ(midOf("", 1, 1), "");
}

TEST(JudgingAnswers, YesNoFormIsUpperCasedWithOneBlank) {
  EXPECT_EQ(judged("yes"), "YES ");
  EXPECT_EQ(judged("Yeah"), "YEAH ");
  EXPECT_EQ(judged(""), " ");
  EXPECT_EQ(judged("   "), "    ");
  EXPECT_EQ(judged("n"), "N ");
  // Only the first character matters.
  for (const char* yes : {"y", "YES", "yeah", "Yx, z"}) EXPECT_TRUE(beginsWith(judged(yes), 'Y'));
  // The blank makes a first character exist: empty and blank answers are neither Y nor N.
  for (const char* other : {"", "  ", " yes", "no", "OK"}) {
    // " yes" is refused as a Y because judged keeps leading blanks; removing them is the job of
    // cutFields, before an answer gets here.
    EXPECT_FALSE(beginsWith(judged(other), 'Y')) << "[" << other << "]";
  }
  EXPECT_FALSE(beginsWith(judged(""), 'N'));
  // Without the blank added by judged the text can be empty, and beginsWith must then answer
  // false.
  EXPECT_FALSE(beginsWith("", 'Y'));
}

// With four blanks added, the text has at least four characters, so leftOf(..., 4) gives a word of
// fixed width to compare: "99" becomes "99  " and "Switch" becomes "SWIT".
TEST(JudgingAnswers, CommandFormHasFourBlanks) {
  EXPECT_EQ(commandForm("auto"), "AUTO    ");
  EXPECT_EQ(commandForm("99"), "99    ");
  EXPECT_EQ(leftOf(commandForm("99"), 4), "99  ");
  EXPECT_EQ(leftOf(commandForm("Switch"), 4), "SWIT");
  EXPECT_EQ(commandForm(""), "    ");
}

TEST(JudgingAnswers, LeadingBlanksCountOnlyInsideQuotes) {
  // Blanks before an unquoted answer are skipped when the line is cut; inside quotes they
  // stay, and the answer then begins with a blank.
  Dialogue d("   yes\n\"  yes\"\n");
  EXPECT_TRUE(beginsWith(judged(d.console.askText("READY? ")), 'Y'));
  const std::string quoted = judged(d.console.askText("READY? "));
  EXPECT_EQ(quoted, "  YES ");
  EXPECT_FALSE(beginsWith(quoted, 'Y'));
}

// ---------------------------------------------------------------------------------------
// Questions

TEST(Questions, PromptThenOneBlankThenTheEchoedAnswer) {
  Dialogue d("42\n");
  EXPECT_EQ(d.console.askText("ENTER ANY RANDOM NUMBER? "), "42");
  // Two blanks stand before the answer: one ends the prompt text itself, the other is written by
  // the question.
  EXPECT_EQ(d.output(), "ENTER ANY RANDOM NUMBER?  42\r\n");
  EXPECT_EQ(d.console.column(), 1);
  EXPECT_EQ(d.console.keyWaitCount, 1);
}

TEST(Questions, TextBeforeThePromptStaysInFrontOfIt) {
  Dialogue d("y\n");
  d.console.printText("SMITH");
  d.console.askText(", WANT TO CONTINUE (YES OR NO)? ");
  EXPECT_EQ(d.output(), "SMITH, WANT TO CONTINUE (YES OR NO)?  y\r\n");
  // The line end echoed with the answer resets the column, even though the prompt began in the
  // middle of a line.
  EXPECT_EQ(d.console.column(), 1);
}

struct AskCase {
  std::string input;
  std::string result;
  std::string afterPrompt;  // what follows "NAME?  " on the console
};

void PrintTo(const AskCase& c, std::ostream* os) {
  *os << "input [" << c.input << "]";
}

class AskText : public ::testing::TestWithParam<AskCase> {};

TEST_P(AskText, AcceptsOneFieldAndRefusesTheRest) {
  const AskCase& ac = GetParam();
  Dialogue d(ac.input);
  EXPECT_EQ(d.console.askText("NAME? "), ac.result);
  // The prompt is expected once, in front of everything; afterPrompt then holds the echo of each
  // line and the refusals between them.
  EXPECT_EQ(d.output(), "NAME?  " + ac.afterPrompt);
  // Every line read, refused or not, is one check for a waiting key.
  EXPECT_EQ(d.console.keyWaitCount, d.terminal.linesRead());
}

// An entirely empty line is refused, but a line of blanks is accepted as an empty answer, so
// callers must still be ready for "". A comma outside quotes makes two fields and an open quote
// makes the line improper; both lead to another read.
INSTANTIATE_TEST_SUITE_P(
    Cases, AskText,
    ::testing::Values(
        AskCase{"smith\n", "smith", "smith\r\n"},  // not upper-cased
        AskCase{"  SMITH  \n", "SMITH  ", "  SMITH  \r\n"},
        AskCase{"   \n", "", "   \r\n"},  // blanks alone: an empty answer, accepted
        AskCase{"\"SMITH, JOHN\"\n", "SMITH, JOHN", "\"SMITH, JOHN\"\r\n"},
        AskCase{"SMITH, JOHN\nJONES\n", "JONES", "SMITH, JOHN\r\n" + kImproper + "JONES\r\n"},
        AskCase{"\nJONES\n", "JONES", "\r\n" + kImproper + "JONES\r\n"},
        AskCase{"\"SMITH\nJONES\n", "JONES", "\"SMITH\r\n" + kImproper + "JONES\r\n"},
        AskCase{"\n,\na,b\nOK\n", "OK",
                "\r\n" + kImproper + ",\r\n" + kImproper + "a,b\r\n" + kImproper + "OK\r\n"},
        AskCase{"LAST", "LAST", "LAST\r\n"}));  // a last line without its line end

// A refusal depends on the number of fields, not on their content: "YES" is one field and is
// accepted as 0, while "1,2" is refused although both parts are numbers.
TEST(Questions, AskNumberConvertsTheField) {
  const std::vector<std::pair<std::string, double>> cases = {
      {"12AB\n", 12}, {"YES\n", 0}, {" 7 \n", 7}, {"1E 2\n", 100}, {"\n5\n", 5}, {"1,2\n3\n", 3}};
  for (const auto& [input, value] : cases) {
    Dialogue d(input);
    EXPECT_DOUBLE_EQ(d.console.askNumber("ENTER ANY RANDOM NUMBER? "), value) << input;
  }
}

TEST(Questions, AskNumberRefusesAnEmptyLineWithoutRepeatingThePrompt) {
  Dialogue d("\n5\n");
  EXPECT_DOUBLE_EQ(d.console.askNumber("NUMBER? "), 5);
  EXPECT_EQ(d.output(), crlf({"NUMBER?  ", "improper input - reenter", "5"}));
}

struct PairCase {
  std::string input;
  int refusals;
  double first;
  double second;
};

void PrintTo(const PairCase& c, std::ostream* os) {
  *os << "input [" << c.input << "]";
}

class AskNumberPair : public ::testing::TestWithParam<PairCase> {};

TEST_P(AskNumberPair, WantsExactlyTwoFields) {
  const PairCase& pc = GetParam();
  Dialogue d(pc.input);
  const auto [a, b] = d.console.askNumberPair("FROM, TO? ");
  EXPECT_DOUBLE_EQ(a, pc.first);
  EXPECT_DOUBLE_EQ(b, pc.second);
  std::size_t refusals = 0;
  // Each search starts one character after the previous hit; starting at the hit itself would find
  // it again and loop without end.
  for (std::size_t at = d.output().find(kImproper); at != std::string::npos;
       at = d.output().find(kImproper, at + 1))
    ++refusals;
  EXPECT_EQ(refusals, static_cast<std::size_t>(pc.refusals));
  // With position 0, rfind can match only at the start, so this checks that the output begins with
  // the prompt. The next check searches from 1 to skip that first prompt.
  EXPECT_EQ(d.output().rfind("FROM, TO?  ", 0), 0u);
  EXPECT_EQ(d.output().find("FROM, TO?", 1), std::string::npos) << "prompt written again";
}

// A field may be empty and then counts as 0, so "24," is a valid pair of 24 and 0. The last case
// is refused three times, for an empty line, for one field and for three fields, before "6,5" is
// taken.
INSTANTIATE_TEST_SUITE_P(
    Cases, AskNumberPair,
    ::testing::Values(PairCase{"24,18\n", 0, 24, 18}, PairCase{"24,\n", 0, 24, 0},
                      PairCase{",18\n", 0, 0, 18}, PairCase{"24 , 18\n", 0, 24, 18},
                      PairCase{"\"24\", \"18\"\n", 0, 24, 18}, PairCase{"24 18\n1,2\n", 1, 1, 2},
                      PairCase{"99\n1,2\n", 1, 1, 2}, PairCase{"24,18,3\n1,2\n", 1, 1, 2},
                      PairCase{"\n24 18\n,,\n6,5\n", 3, 6, 5}));

TEST(Questions, AskNumberPairShowsTheRefusalOnItsOwnLine) {
  Dialogue d("24 18\n24,18\n");
  d.console.askNumberPair("FROM, TO? ");
  EXPECT_EQ(d.output(), crlf({"FROM, TO?  24 18", "improper input - reenter", "24,18"}));
}

// The line is not cut into fields, so commas, open quotes and surrounding blanks reach the caller
// unchanged, and an empty line is an answer rather than a refusal. Each question therefore takes
// exactly one line.
TEST(Questions, AskLineTakesTheWholeLineWhateverItHolds) {
  const std::vector<std::string> lines = {"", "a,b", ",,", "\"open", "  x  "};
  for (const std::string& line : lines) {
    Dialogue d(line + "\n");
    EXPECT_EQ(d.console.askLine("HIT RETURN TO CONTINUE "), line);
    EXPECT_EQ(d.output(), "HIT RETURN TO CONTINUE  " + line + "\r\n");
    EXPECT_EQ(d.console.keyWaitCount, 1);
  }
}

// Of the 300 characters typed, the first 254 make up the answer and the other 46 do not appear in
// it.
TEST(Questions, AnswerLongerThanTheLineIsCut) {
  Dialogue d(std::string(300, 'A') + "\n");
  EXPECT_EQ(d.console.askText("NAME? "), std::string(254, 'A'));
}

// ---------------------------------------------------------------------------------------
// Key-wait count

TEST(KeyWaitCount, OnePerAnswerTypedAhead) {
  Dialogue d("1\nSMITH\n");
  d.console.askNumber("ENTER ANY RANDOM NUMBER? ");
  d.console.askText("NAME? ");
  EXPECT_EQ(d.console.keyWaitCount, 2);
}

// The successful check counts as well, so five misses give 6. The delay applies to one answer
// only, and the count runs on from question to question, so the second adds just 1.
TEST(KeyWaitCount, EveryCheckCountsWhileThePlayerWaits) {
  Dialogue d("1\n2\n");
  d.terminal.delayNextAnswer(5);  // five checks find no key, the sixth finds it
  d.console.askNumber("A? ");
  EXPECT_EQ(d.console.keyWaitCount, 6);
  d.console.askNumber("B? ");
  EXPECT_EQ(d.console.keyWaitCount, 7);
}

TEST(KeyWaitCount, RefusedLineAndItsReReadEachCount) {
  Dialogue d("\n3\n");
  d.terminal.delayNextAnswer(3);
  d.console.askNumber("A? ");
  // Three misses and one hit for the empty line, then one hit for the line read after the refusal.
  EXPECT_EQ(d.console.keyWaitCount, 4 + 1);
}

// The count behaves as a 16-bit number: the check after 65535 makes it 0, not 65536. It is a plain
// public member, so the test can set it close to the limit.
TEST(KeyWaitCount, WrapsFrom65535ToZero) {
  Dialogue d("1\n2\n");
  d.console.keyWaitCount = 65535;
  d.console.askNumber("A? ");
  EXPECT_EQ(d.console.keyWaitCount, 0);
  d.console.askNumber("B? ");
  EXPECT_EQ(d.console.keyWaitCount, 1);
}

// ---------------------------------------------------------------------------------------
// End of input

TEST(EndOfInput, StopsWithStatusZeroAfterOneLineEnd) {
  {
    Dialogue d("");
    // Status 0 marks this as an ordinary end, in contrast to the 1 of a fatal error. The question
    // does not return, so the caller gets no answer to work with.
    EXPECT_EQ(stopStatus([&] { d.console.askText("NAME? "); }), 0);
    EXPECT_EQ(d.output(), "NAME?  \r\n");
  }
  {
    Dialogue d("");
    EXPECT_EQ(stopStatus([&] { d.console.askNumber("NUMBER? "); }), 0);
    EXPECT_EQ(d.output(), "NUMBER?  \r\n");
  }
}

// The single field "24" is refused, and the read that follows finds no more lines. The empty last
// entry stands for the line end written before stopping.
TEST(EndOfInput, AtTheReReadAfterARefusal) {
  Dialogue d("24\n");
  EXPECT_EQ(stopStatus([&] { d.console.askNumberPair("FROM, TO? "); }), 0);
  EXPECT_EQ(d.output(), crlf({"FROM, TO?  24", "improper input - reenter", ""}));
}

// The script holds one empty line. The first question takes it as an answer of ""; the second
// finds nothing left and stops, so callers can rely on "" meaning that a line was really entered.
TEST(EndOfInput, IsNotAnEmptyLineForAskLine) {
  Dialogue d("\n");
  EXPECT_EQ(d.console.askLine("HIT RETURN TO CONTINUE "), "");
  EXPECT_EQ(stopStatus([&] { d.console.askLine("HIT RETURN TO CONTINUE "); }), 0);
  EXPECT_EQ(d.output(), crlf({"HIT RETURN TO CONTINUE  ", "HIT RETURN TO CONTINUE  "}));
}

// ---------------------------------------------------------------------------------------
// Fatal error report

TEST(FatalError, WritesTheReportAndStopsWithStatusOne) {
  Dialogue d;
  d.console.printText("ABC");
  EXPECT_EQ(stopStatus([&] { d.console.fatalError("ME", 0x0ABC); }), 1);
  // The report begins with a line end of its own and writes none after the H.
  EXPECT_EQ(d.output(), "ABC\r\nERROR ME AT IP 0ABCH");
  // The report does not pass through the output column.
  EXPECT_EQ(d.console.column(), 4);
}

// The place is padded with zeros to four digits, so 0x000F is shown as 000F. The leading line end
// appears even though nothing was printed before.
TEST(FatalError, FourUpperCaseHexadecimalDigits) {
  const std::vector<std::pair<unsigned, std::string>> cases = {
      {0x5A20, "5A20"}, {0x000F, "000F"}, {0xFFFF, "FFFF"}, {0x0, "0000"}};
  for (const auto& [place, digits] : cases) {
    Dialogue d;
    EXPECT_EQ(stopStatus([&] { d.console.fatalError("DW", place); }), 1);
    EXPECT_EQ(d.output(), "\r\nERROR DW AT IP " + digits + "H");
  }
}

}  // namespace
}  // namespace zarn
