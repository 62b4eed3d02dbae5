// SPDX-License-Identifier: GPL-3.0-or-later
// A saved game and the session's text, through the built program on a pipe: --resume goes on
// with a game saved midway to the session's end, whatever build saved it; a file that is not
// a saved game, or whose replay differs, is refused with one line and nothing touched;
// --transcript writes what the program wrote with LF line ends.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/program.hpp"
#include "saved_game/journal_format.hpp"
#include "support/session_harness.hpp"
#include "terminal/journal.hpp"
#include "terminal/scripted_terminal.hpp"

namespace zarn::testing {
namespace {

const std::string kExampleName = "04-against-the-computer-level-2";

namespace fs = std::filesystem;

const fs::path kExample = fs::path(ZARN_TEST_DATA) / "examples" / "04-against-the-computer-level-2";

// The example's first `cut` answers played in-process on a journal, the lines typed ahead as
// on a pipe: the game saved at the next question.
Journal savedAfter(std::size_t cut, const std::string& build = "zarn 2.1 web test") {
  // The game is played in a directory of its own, so the files it writes don't land beside those
  // the calling test checks.
  ScratchDir dir;
  // The input holds only the answers from index 0 up to but not including cut, so the program
  // meets the end of its input at the question after them, and that is what stops the run there.
  ScriptedTerminal inner(answersBetween(exampleAnswers(kExampleName), 0, cut));
  JournalTerminal journal(inner, Journal{}, {});
  runProgram(journal);
  Journal j = journal.journal();
  // The build name is set after play, so one and the same game can be saved under different
  // builds.
  j.build = build;
  return j;
}

using Ran = BinaryRun;

Ran run(const std::string& args, const std::string& input) {
  return runBinaryWith(args, input);
}

// Sorted because a directory iterator gives its entries in no set order, while the tests compare
// whole lists.
std::vector<std::string> folderNames() {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(".")) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(SavedGame, ResumedItGoesOnToTheSessionsEndWhateverBuildSavedIt) {
  const std::vector<std::string> lines = exampleAnswers(kExampleName);
  const std::string expected = readFile(kExample / "expected-output.txt");
  for (const std::size_t cut : {std::size_t{9}, std::size_t{60}}) {
    for (const char* build :
         {"zarn 2.1 native 0123456789abcdef", "zarn 2.0 web 9f86d081884c7d65"}) {
      SCOPED_TRACE(std::to_string(cut) + " lines, saved by " + build);
      ScratchDir dir;
      { std::ofstream("game.zarn", std::ios::binary) << journalText(savedAfter(cut, build)); }
      const Ran r = run("--resume game.zarn", answersBetween(lines, cut, lines.size()));
      EXPECT_EQ(r.status, 0);
      EXPECT_EQ(r.err, "zarn: game.zarn was resumed\n");
      // The screen's last rows, then the rest of the session as a pipe shows it.
      ASSERT_LE(r.out.size(), expected.size());
      // The resumed run shows only the session's end, so it is compared with as many bytes from
      // the end of the expected text: of 5000 expected bytes and 3000 written, those from 2000 on.
      // The size check before it keeps the unsigned subtraction from wrapping round.
      EXPECT_EQ(firstDifference(expected.substr(expected.size() - r.out.size()), r.out), "");
      // An empty output would match an empty tail, so the output must also be longer than the
      // answers still to be given.
      EXPECT_GT(r.out.size(), answersBetween(lines, cut, lines.size()).size());
      // The directory held no record file before the run, so the resumed program has to write all
      // of it, whatever was played before the save.
      EXPECT_EQ(readFile("DORIVORC.DAT"), readFile(kExample / "expected-DORIVORC.DAT"));
      EXPECT_EQ(folderNames(), (std::vector<std::string>{"DORIVORC.DAT", "game.zarn"}));
    }
  }
}

// A game kept by another front end: the example's first answers, then the rest on a pipe.
struct Fixture {
  const char* file;
  std::size_t lines;  // the example's answers it holds
};

TEST(SavedGame, AGameKeptByEitherFrontEndGoesOnToTheSessionsEnd) {
  const std::vector<std::string> lines = exampleAnswers(kExampleName);
  const std::string expected = readFile(kExample / "expected-output.txt");
  for (const Fixture& f :
       {Fixture{"terminal-first-move.zarn", 9}, Fixture{"page-first-move.zarn", 9}}) {
    SCOPED_TRACE(f.file);
    ScratchDir dir;
    fs::copy_file(fs::path(ZARN_TEST_DATA) / "journals" / f.file, "game.zarn");
    std::string why;
    const std::optional<Journal> j = readJournal(readFile("game.zarn"), why);
    ASSERT_TRUE(j.has_value()) << why;
    // Stops the test on a wrong count, since the loop below indexes the journal's lines up to
    // f.lines.
    ASSERT_EQ(j->lines.size(), f.lines);
    for (std::size_t i = 0; i < f.lines; ++i)
      EXPECT_EQ(j->lines[i].line + "\n", lines[i]) << "line " << i + 1;
    const Ran r = run("--resume game.zarn", answersBetween(lines, f.lines, lines.size()));
    EXPECT_EQ(r.status, 0);
    ASSERT_LE(r.out.size(), expected.size());
    EXPECT_EQ(firstDifference(expected.substr(expected.size() - r.out.size()), r.out), "");
    EXPECT_EQ(readFile("DORIVORC.DAT"), readFile(kExample / "expected-DORIVORC.DAT"));
  }
}

struct Refused {
  const char* name;
  std::string text;
  std::string why;
};

TEST(SavedGame, AFileThatCannotBeResumedIsRefusedWithOneLineAndNothingTouched) {
  const Journal good = savedAfter(9);
  const std::string text = journalText(good);
  auto replaced = [&text](const std::string& from, const std::string& to) {
    std::string t = text;
    t.replace(t.find(from), from.size(), to);
    return t;
  };
  Journal differs = good;
  differs.lines[5].digest ^= 1;
  Journal longLine = good;
  longLine.lines[2].line = std::string(255, 'A');
  std::string firstLine = std::to_string(good.lines[0].keyWaits);
  firstLine.insert(0, 1, '[').push_back(',');
  const std::vector<Refused> cases = {
      {"not JSON", "SVDK\r\n", "it is not a saved game (not JSON)"},
      {"another format", replaced("\"zarn-journal\"", "\"other\""),
       "it is not a saved game (another format)"},
      {"a later version", replaced("\"version\":1", "\"version\":2"),
       "it was made by a newer version of zarn"},
      {"too large", text + std::string(std::size_t{8} << 20, ' '), "it is larger than 8 MiB"},
      {"a file name with a path", replaced("\"files\":{}", "\"files\":{\"../DORIVOSV.DAT\":\"\"}"),
       "it names a file by a path: ../DORIVOSV.DAT"},
      {"a line too long", journalText(longLine), "line 3 is longer than 254 characters"},
      {"a negative check count", replaced(firstLine, "[-1,"),
       "line 1 has a key check count that is not a whole number from 1 up"},
      {"a fractional check count", replaced(firstLine, "[1.5,"),
       "line 1 has a key check count that is not a whole number from 1 up"},
      {"a replay that differs", journalText(differs), "its replay differs from the game saved"},
  };
  for (const Refused& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    { std::ofstream("game.zarn", std::ios::binary) << c.text; }
    { std::ofstream("DORIVOSV.DAT", std::ios::binary) << "kept\r\n"; }
    const Ran r = run("--resume game.zarn", "N\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "zarn: game.zarn cannot be resumed: " + c.why + "\n");
    EXPECT_EQ(folderNames(), (std::vector<std::string>{"DORIVOSV.DAT", "game.zarn"}));
    EXPECT_EQ(readFile("DORIVOSV.DAT"), "kept\r\n");
  }
}

TEST(Transcript, AFileThatCannotBeWrittenIsToldAndNoGameStarts) {
  ScratchDir dir;
  const Ran r = run("--transcript no/such/folder/session.txt", "N\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "zarn: the transcript cannot be written to no/such/folder/session.txt\n");
  EXPECT_TRUE(folderNames().empty());
}

TEST(Transcript, OnAPipeItIsTheOutputWithLfLineEnds) {
  ScratchDir dir;
  const Ran r = run("--transcript session.txt", readFile(kExample / "input.txt"));
  EXPECT_EQ(r.status, 0);
  std::string lf = r.out;
  // Drops the CR of each CR LF pair and searches on from the same index, where the LF now stands;
  // a CR without an LF after it stays.
  for (std::size_t at = lf.find("\r\n"); at != std::string::npos; at = lf.find("\r\n", at))
    lf.erase(at, 1);
  EXPECT_EQ(readFile("session.txt"), lf);
  // The transcript was compared with this run's own output, so that output is checked against the
  // example too; otherwise an error common to both would pass.
  EXPECT_EQ(maskNotices(r.out), maskNotices(readFile(kExample / "expected-output.txt")));
}

// Standard output shows the screen's last rows; the transcript holds the whole session, as the
// session played straight through wrote it. A replay refused leaves nothing in it.
TEST(Transcript, OfAResumedGameHoldsTheWholeSession) {
  const std::vector<std::string> lines = exampleAnswers(kExampleName);
  ScratchDir dir;
  { std::ofstream("game.zarn", std::ios::binary) << journalText(savedAfter(60)); }
  const Ran r =
      run("--resume game.zarn --transcript session.txt", answersBetween(lines, 60, lines.size()));
  EXPECT_EQ(r.status, 0);
  const std::string expected = readFile(kExample / "expected-output.txt");
  EXPECT_LT(r.out.size(), expected.size()) << "the output begins at the last rows";
  EXPECT_EQ(firstDifference(expected, maskNotices(withCrLf(readFile("session.txt")))), "");

  Journal differs = savedAfter(60);
  differs.lines[50].digest ^= 1;
  { std::ofstream("game.zarn", std::ios::binary) << journalText(differs); }
  const Ran refused = run("--resume game.zarn --transcript session.txt", "N\n");
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(readFile("session.txt"), "");
}

}  // namespace
}  // namespace zarn::testing
