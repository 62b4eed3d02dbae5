// SPDX-License-Identifier: GPL-3.0-or-later
// The game record file byte for byte (quoted lines, CR LF, 128-byte blocks and the fill of
// 26s), its replacement at every game, reading the texts back, and the recap's listing.
#include "commands/record_file.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "commands/recap.hpp"
#include "console/console.hpp"
#include "support/session_harness.hpp"
#include "terminal/scripted_terminal.hpp"

namespace zarn {
namespace {

using testing::readFile;
using testing::ScratchDir;
using Texts = std::vector<std::string>;

// A record file in a fresh directory, with a console on scripted input for the recap.
struct RecordFixture {
  explicit RecordFixture(std::string input = "") : terminal(std::move(input)), console(terminal) {}
  std::string fileBytes() const { return readFile(dir.path() / "DORIVORC.DAT"); }
  // One game's record: made, the texts written, closed.
  void writeGame(const Texts& texts) {
    record.createRecord();
    for (const std::string& t : texts) record.writeRecord(t);
    record.closeRecord();
  }
  ScratchDir dir;
  ScriptedTerminal terminal;
  Console console;
  RecordFile record{console};
};

std::string fill(std::size_t n) {
  return std::string(n, '\x1A');
}
std::string line(const std::string& text) {
  return "\"" + text + "\"\r\n";
}

TEST(RecordFile, OneLineFileIsOneBlockWithItsFill) {
  RecordFixture f;
  f.writeGame({"SM-24>18"});
  const std::string head = "\x22\x53\x4D\x2D\x32\x34\x3E\x31\x38\x22\x0D\x0A";
  EXPECT_EQ(f.fileBytes(), head + fill(116));
  EXPECT_EQ(f.fileBytes().size(), 128u);
  EXPECT_TRUE(std::filesystem::exists(f.dir.path() / "DORIVORC.DAT"));
}

TEST(RecordFile, LinesEndingOnABlockBoundaryGetNoFill) {
  RecordFixture f;
  Texts texts;
  std::string expected;
  for (int i = 0; i < 8; ++i) {  // 8 lines of 12 + 4 bytes
    texts.push_back(std::string(12, static_cast<char>('A' + i)));
    expected += line(texts.back());
  }
  ASSERT_EQ(expected.size(), 128u);
  f.writeGame(texts);
  EXPECT_EQ(f.fileBytes(), expected);
}

TEST(RecordFile, OneByteOverABlockFillsASecondBlock) {
  RecordFixture f;
  Texts texts;
  std::string expected;
  for (int i = 0; i < 7; ++i) {
    texts.push_back(std::string(12, static_cast<char>('A' + i)));
    expected += line(texts.back());
  }
  texts.push_back(std::string(13, 'Z'));
  expected += line(texts.back());
  ASSERT_EQ(expected.size(), 129u);
  f.writeGame(texts);
  EXPECT_EQ(f.fileBytes(), expected + fill(127));
  EXPECT_EQ(f.fileBytes().size(), 256u);
}

TEST(RecordFile, ManyBlocks) {
  RecordFixture f;
  Texts texts;
  std::string expected;
  for (int i = 0; i < 33; ++i) {  // 33 x 12 = 396 bytes: four blocks
    texts.push_back(i % 2 ? "CO-0>3" + std::string(2, 'a' + i % 26) : "SM-24>18");
    expected += line(texts.back());
  }
  texts.push_back("SM-WINS 2 PTS");
  expected += line(texts.back());
  ASSERT_EQ(expected.size(), 413u);
  f.writeGame(texts);
  EXPECT_EQ(f.fileBytes(), expected + fill(512 - 413));
}

// The file grows a whole block at a time while the game is recorded: a block reaches the
// disk when the byte after it is recorded, a text longer than a block spans blocks, and the
// last block with its fill when the record is closed.
TEST(RecordFile, BlocksReachTheDiskAsTheyFill) {
  RecordFixture f;
  f.record.createRecord();
  EXPECT_EQ(f.fileBytes(), "");
  const std::string first(124, 'A');  // with its quotes and line end exactly one block
  f.record.writeRecord(first);
  EXPECT_EQ(f.fileBytes(), "") << "a full block waits for the next byte";
  const std::string second(300, 'B');  // 304 bytes: two blocks and 48 bytes of a third
  f.record.writeRecord(second);
  EXPECT_EQ(f.fileBytes(), line(first) + line(second).substr(0, 256));
  EXPECT_EQ(f.record.linesSoFar(), line(first) + line(second));
  f.record.closeRecord();
  EXPECT_EQ(f.fileBytes(), line(first) + line(second) + fill(80));
}

// What the record file tells its observer of its pending block: at each call, the bytes
// told, whether the record is open, and the file as it stands then.
struct Told {
  std::string pending;
  bool open;
  std::string file;
  bool operator==(const Told&) const = default;
};

class PendingObserver : public RecordObserver {
 public:
  void pendingChanged(std::string_view bytes, bool open) override {
    const bool exists = std::filesystem::exists("DORIVORC.DAT");
    told.push_back({std::string(bytes), open, exists ? readFile("DORIVORC.DAT") : "?"});
  }
  std::vector<Told> told;
};

std::ostream& operator<<(std::ostream& out, const Told& t) {
  return out << "{" << ::testing::PrintToString(t.pending) << ", " << t.open << ", "
             << ::testing::PrintToString(t.file) << "}";
}

// The pending block is told at a new record, after each text, after a block is written and
// at the close: what the file holds then and the bytes told are every byte recorded so far.
TEST(RecordFile, TellsItsPendingBlockAtEveryChange) {
  ScratchDir dir;
  ScriptedTerminal terminal("");
  Console console(terminal);
  PendingObserver observer;
  RecordFile record(console, &observer);
  record.createRecord();
  record.writeRecord("SM-24>18");      // 12 bytes
  const std::string second(124, 'A');  // 128 more: the first block fills mid-text
  record.writeRecord(second);
  record.closeRecord();
  record.writeRecord("CO-0>3");  // closed: nothing is written or told
  const std::string bytes = line("SM-24>18") + line(second);
  ASSERT_EQ(bytes.size(), 140u);
  const std::vector<Told> expected = {
      {"", true, ""},                                   // the new record
      {line("SM-24>18"), true, ""},                     // the first text
      {"", true, bytes.substr(0, 128)},                 // the first block written
      {bytes.substr(128), true, bytes.substr(0, 128)},  // the rest of the second text
      {"", true, bytes + fill(116)},                    // the last block with its fill
      {"", false, bytes + fill(116)},                   // closed
  };
  EXPECT_EQ(observer.told, expected);
}

// A full block is held until the next byte, so the pending block may be a whole block; a
// record given up after a failed write (or replaced by a new one) is told closed.
TEST(RecordFile, TellsAFullPendingBlockAndARecordGivenUp) {
  ScratchDir dir;
  ScriptedTerminal terminal("");
  Console console(terminal);
  PendingObserver observer;
  RecordFile record(console, &observer);
  record.createRecord();
  const std::string full(124, 'B');
  record.writeRecord(full);
  record.abandon();
  record.createRecord();
  record.createRecord();
  const std::vector<Told> expected = {
      {"", true, ""}, {line(full), true, ""}, {"", false, ""},
      {"", true, ""}, {"", false, ""},        {"", true, ""},
  };
  EXPECT_EQ(observer.told, expected);
}

TEST(RecordFile, EmptyRecordClosesAsAnEmptyFile) {
  RecordFixture f;
  f.writeGame({});
  EXPECT_TRUE(std::filesystem::exists(f.dir.path() / "DORIVORC.DAT"));
  EXPECT_EQ(f.fileBytes(), "");
}

TEST(RecordFile, TextsAreWrittenWholeWithoutEscaping) {
  RecordFixture f;
  // First two characters of odd names: a comma, a quote, both, a 26, a single character.
  const Texts texts = {"S,-24>18",     "S\"-0>3",    "\",-BLKD", std::string("S\x1A-DOUB"),
                       "S-WINS 1 PTS", "-WINS 1 PTS"};
  f.writeGame(texts);
  const std::string expected =
      "\"S,-24>18\"\r\n"
      "\"S\"-0>3\"\r\n"
      "\"\",-BLKD\"\r\n"
      "\"S\x1A-DOUB\"\r\n"
      "\"S-WINS 1 PTS\"\r\n"
      "\"-WINS 1 PTS\"\r\n";
  EXPECT_EQ(f.fileBytes(), expected + fill(128 - expected.size()));
}

TEST(RecordFile, CreateReplacesAnOldFile) {
  RecordFixture f;
  {
    std::ofstream old("DORIVORC.DAT", std::ios::binary);
    old << std::string(300, 'J');
  }
  f.record.createRecord();
  EXPECT_EQ(std::filesystem::file_size(f.dir.path() / "DORIVORC.DAT"), 0u);
  f.record.writeRecord("CO-0>3");
  f.record.closeRecord();
  EXPECT_EQ(f.fileBytes(), line("CO-0>3") + fill(118));
}

TEST(RecordFile, NextGameReplacesThePreviousRecord) {
  RecordFixture f;
  Texts first;
  for (int i = 0; i < 20; ++i) first.push_back("SM-24>18");
  f.writeGame(first);
  ASSERT_EQ(f.fileBytes().size(), 256u);
  f.writeGame({"CO-WINS 1 PTS"});
  EXPECT_EQ(f.fileBytes(), line("CO-WINS 1 PTS") + fill(128 - 17));
}

TEST(RecordFile, FileThatCannotBeMadeIsAFatalError) {
  RecordFixture f;
  // A directory of that name, not empty, cannot be removed or replaced by a file.
  std::filesystem::create_directory("DORIVORC.DAT");
  std::ofstream(std::filesystem::path("DORIVORC.DAT") / "keep") << "x";
  int status = -1;
  try {
    f.record.createRecord();
  } catch (const ProgramStop& stop) {
    status = stop.status;
  }
  EXPECT_EQ(status, 1);
  EXPECT_TRUE(std::regex_match(f.terminal.output(), std::regex("\r\nERROR ME AT IP [0-9A-F]{4}H")))
      << f.terminal.output();
}

// ---------------------------------------------------------------------------------------
// Reading the texts back

// The next text on its own, or nothing at the end: appendRecord into an empty string.
std::optional<std::string> readRecord(RecordReader& reader) {
  std::string text;
  if (!reader.appendRecord(text)) return std::nullopt;
  return text;
}

Texts readAll(const std::string& bytes) {
  RecordReader reader(bytes);
  Texts texts;
  while (std::optional<std::string> t = readRecord(reader)) {
    texts.push_back(*t);
    if (texts.size() > 100) break;  // a reader that never reports the end
  }
  return texts;
}

struct ReadCase {
  std::string what;
  std::string bytes;
  Texts texts;
};

class ReadRecord : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadRecord, GivesTheTexts) {
  EXPECT_EQ(readAll(GetParam().bytes), GetParam().texts);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadRecord,
    ::testing::Values(
        ReadCase{"lines_and_fill", "\"AB\"\r\n\"CD-0>3\"\r\n" + fill(114), {"AB", "CD-0>3"}},
        ReadCase{"no_fill", "\"AB\"\r\n\"CD\"\r\n", {"AB", "CD"}}, ReadCase{"nothing", "", {}},
        ReadCase{"only_fill", fill(128), {}},
        ReadCase{"empty_text", "\"\"\r\n\"A\"\r\n", {"", "A"}},
        ReadCase{"comma_inside_quotes", "\"S,-0>3\"\r\n", {"S,-0>3"}},
        ReadCase{"quote_inside_text", "\"S\"-24>18\"\r\n\"SM-0>3\"\r\n", {"S", "SM-0>3"}},
        ReadCase{"comma_after_inner_quote", "\"\",-BLKD\"\r\n\"A\"\r\n", {"", "-BLKD\"", "A"}},
        ReadCase{"after_closing_quote_skipped", "\"AB\"xy\r\n\"CD\"\r\n", {"AB", "CD"}},
        ReadCase{"unquoted_line", "AB,CD\r\nEF\r\n", {"AB", "CD", "EF"}},
        ReadCase{"fill_inside_a_text", "\"AB\"\r\n\"S\x1A-0>3\"\r\n\"CD\"\r\n", {"AB"}},
        ReadCase{"fill_between_lines", "\"AB\"\r\n\x1A\"CD\"\r\n", {"AB"}},
        ReadCase{"line_feeds_skipped", "\"A\nB\"\r\n\n\"C\"\r\n", {"AB", "C"}},
        ReadCase{"carriage_return_alone", "\"AB\"\r\"CD\"\r", {"AB", "CD"}},
        ReadCase{"data_ends_inside_a_line", "\"AB\"\r\n\"CD", {"AB"}}),
    [](const auto& info) { return info.param.what; });

// ---------------------------------------------------------------------------------------
// The recap

TEST(Recap, ListsTheTextsOnOneLineThenAsksAndSaysOk) {
  RecordFixture f("n\n");
  f.writeGame({"SM-24>18", "CO-0>3", "CO-BLKD", "CO-DOUB", "SM-WINS 2 PTS"});
  const std::string answer = showRecap(f.console, f.record);
  EXPECT_EQ(f.terminal.output(),
            "SM-24>18:CO-0>3:CO-BLKD:CO-DOUB:SM-WINS 2 PTS:\r\n"
            "CONTINUE (Y/N)?  n\r\n"
            "OK!  ");
  EXPECT_EQ(answer, "n");  // as typed
  EXPECT_EQ(f.console.column(), 6);
}

TEST(Recap, AnswerIsIgnored) {
  for (const std::string answer : {"N", "Y", "maybe", "   "}) {
    RecordFixture f(answer + "\n");
    f.writeGame({"CO-WINS 1 PTS"});
    showRecap(f.console, f.record);
    EXPECT_EQ(f.terminal.output(), "CO-WINS 1 PTS:\r\nCONTINUE (Y/N)?  " + answer + "\r\nOK!  ");
  }
}

TEST(Recap, EmptyOrCommaAnswerIsAskedAgain) {
  RecordFixture f("\nA,B\nY\n");
  f.writeGame({"CO-WINS 1 PTS"});
  const std::string answer = showRecap(f.console, f.record);
  EXPECT_EQ(f.terminal.output(),
            testing::crlf({"CO-WINS 1 PTS:", "CONTINUE (Y/N)?  ", "improper input - reenter", "A,B",
                           "improper input - reenter", "Y"}) +
                "OK!  ");
  EXPECT_EQ(answer, "Y");
}

TEST(Recap, OddNamesAsTheListingShowsThem) {
  RecordFixture f("Y\n");
  f.writeGame({"SM-24>18", "S\"-24>18", "S,-0>3", "\",-BLKD", "SM-0>3",
               std::string("S\x1A-WINS 1 PTS"), "SM-24>18"});
  showRecap(f.console, f.record);
  // A quote cuts its text short, a comma after it starts a further text, a comma inside
  // the quotes is kept, and a 26 ends the listing.
  EXPECT_EQ(f.terminal.output(),
            "SM-24>18:S:S,-0>3::-BLKD\":SM-0>3:\r\nCONTINUE (Y/N)?  Y\r\nOK!  ");
}

// A record file gone before the recap (removed, or something else in its place) lists
// nothing: the line is ended and the question and "OK!  " follow as usual.
TEST(Recap, RecordThatCannotBeReadListsNothing) {
  for (const bool directoryInItsPlace : {false, true}) {
    RecordFixture f("Y\n");
    f.writeGame({"CO-WINS 1 PTS"});
    std::filesystem::remove(f.dir.path() / "DORIVORC.DAT");
    if (directoryInItsPlace) std::filesystem::create_directory(f.dir.path() / "DORIVORC.DAT");
    showRecap(f.console, f.record);
    EXPECT_EQ(f.terminal.output(), "\r\nCONTINUE (Y/N)?  Y\r\nOK!  ") << directoryInItsPlace;
  }
}

TEST(Recap, EndOfInputAtItsQuestion) {
  RecordFixture f("");
  f.writeGame({"CO-WINS 1 PTS"});
  int status = -1;
  try {
    showRecap(f.console, f.record);
  } catch (const ProgramStop& stop) {
    status = stop.status;
  }
  EXPECT_EQ(status, 0);
  EXPECT_EQ(f.terminal.output(), "CO-WINS 1 PTS:\r\nCONTINUE (Y/N)?  \r\n");
}

}  // namespace
}  // namespace zarn
