// SPDX-License-Identifier: GPL-3.0-or-later
// The journal of a run, in-process: a run kept line by line and cut off, then replayed from
// its journal and gone on with, gives the screen's last rows and the rest of the session as
// an uninterrupted run would, and the same record file; a replay that writes otherwise is
// stopped unseen; the journal is kept once before each wait for a key that is not there yet.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "game/program.hpp"
#include "support/session_harness.hpp"
#include "terminal/journal.hpp"
#include "terminal/scripted_terminal.hpp"

namespace zarn::testing {
namespace {

const std::string kExampleName = "04-against-the-computer-level-2";

const std::filesystem::path kExample =
    std::filesystem::path(ZARN_TEST_DATA) / "examples" / "04-against-the-computer-level-2";

// A run of the first `cut` lines on a journal, cut off at the next question: its journal.
Journal runCutOff(const std::vector<std::string>& lines, std::size_t cut) {
  ScriptedTerminal inner(answersBetween(lines, 0, cut));
  JournalTerminal journal(inner, Journal{}, {});
  runProgram(journal);
  return journal.journal();
}

struct Resumed {
  int status = -1;
  std::string output;
  bool differed = false;
  int wentLive = 0;
};

Resumed resume(const Journal& j, const std::string& rest, int rows = 24) {
  ScriptedTerminal inner(rest);
  Resumed r;
  JournalTerminal::Hooks hooks;
  hooks.live = [&r] { ++r.wentLive; };
  JournalTerminal journal(inner, j, rows, hooks);
  r.status = runProgram(journal);
  r.output = inner.output();
  r.differed = journal.replayDiffered();
  return r;
}

std::size_t rowsOf(const std::string& text) {
  std::size_t rows = 1;
  for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2))
    ++rows;
  return rows;
}

TEST(JournalTerminal, ACutOffGameResumesWhereItStoppedAndEndsAsPlayedStraightThrough) {
  const std::vector<std::string> lines = exampleAnswers(kExampleName);
  const std::string record = readFile(kExample / "expected-DORIVORC.DAT");
  // The session played straight through, as its worked-out transcript has it.
  std::string expected;
  {
    ScratchDir dir;
    expected = runInProcess(answersBetween(lines, 0, lines.size())).output;
    ASSERT_EQ(maskNotices(expected), maskNotices(readFile(kExample / "expected-output.txt")));
  }
  for (const std::size_t cut :
       {std::size_t{1}, std::size_t{9}, std::size_t{40}, lines.size() - 1}) {
    SCOPED_TRACE("cut after " + std::to_string(cut) + " lines");
    ScratchDir dir;
    const Journal j = runCutOff(lines, cut);
    ASSERT_EQ(j.lines.size(), cut);
    const Resumed r = resume(j, answersBetween(lines, cut, lines.size()));
    EXPECT_EQ(r.status, 0);
    EXPECT_FALSE(r.differed);
    EXPECT_EQ(r.wentLive, 1);
    // The last rows of the screen and then the rest: the end of the session played straight
    // through, from the start of a row.
    ASSERT_GE(expected.size(), r.output.size());
    const std::size_t from = expected.size() - r.output.size();
    EXPECT_EQ(firstDifference(expected.substr(from), r.output), "");
    EXPECT_TRUE(from == 0 || expected.compare(from - 2, 2, "\r\n") == 0);
    EXPECT_EQ(readFile("DORIVORC.DAT"), record);
  }
}

TEST(JournalTerminal, TheResumedScreenShowsAsManyRowsAsTheTerminalHas) {
  const std::vector<std::string> lines = exampleAnswers(kExampleName);
  ScratchDir dir;
  const Journal j = runCutOff(lines, 40);
  for (const int rows : {1, 5, 24, 60}) {
    SCOPED_TRACE(std::to_string(rows) + " rows");
    ScratchDir again;
    const Resumed r = resume(j, "", rows);  // the input ends at once: the screen, one line end
    const std::string screen = r.output.substr(0, r.output.size() - 2);
    EXPECT_EQ(rowsOf(screen), static_cast<std::size_t>(rows));
  }
}

TEST(JournalTerminal, AReplayThatWritesOtherwiseStopsUnseen) {
  const std::vector<std::string> lines = exampleAnswers(kExampleName);
  ScratchDir dir;
  const Journal good = runCutOff(lines, 40);
  std::vector<Journal> bad(3, good);
  bad[0].lines[20].digest ^= 1;  // the output differs at a question in the middle
  bad[1].digest ^= 1;            // ... at the question the run waits at
  bad[2].lines[9].line = "1,2";  // a move answered otherwise: what follows differs
  for (const Journal& j : bad) {
    ScratchDir again;
    const Resumed r = resume(j, "Y\n");
    EXPECT_TRUE(r.differed);
    EXPECT_EQ(r.wentLive, 0);
    EXPECT_EQ(r.output, "");
  }
}

// A terminal whose keys come in bursts: `waiting` says whether the next key is there.
class BurstTerminal final : public Terminal {
 public:
  explicit BurstTerminal(std::deque<std::string> lines, std::vector<bool> burst)
      : lines_(std::move(lines)), burst_(std::move(burst)) {}
  void write(std::string_view) override {}
  void flush() override {}
  std::uint32_t waitForFirstKey() override { return 1; }
  std::optional<std::string> readLine() override {
    if (lines_.empty()) return std::nullopt;
    std::string line = lines_.front();
    lines_.pop_front();
    ++taken_;
    return line;
  }
  bool inputWaiting() override { return taken_ < burst_.size() && burst_[taken_]; }

 private:
  std::deque<std::string> lines_;
  std::vector<bool> burst_;  // for each line: typed ahead of its question
  std::size_t taken_ = 0;
};

TEST(JournalTerminal, TheJournalIsKeptOnceBeforeEachWaitNotWithinABurstTypedAhead) {
  ScratchDir dir;
  // Three answers typed at once, then one, then two at once; the input then ends.
  BurstTerminal inner({"N", "1", "ann", "N", "bob", "Y"}, {false, true, true, false, false, true});
  std::vector<std::size_t> keptWith;
  JournalTerminal::Hooks hooks;
  hooks.checkpoint = [&keptWith](const Journal& j) { keptWith.push_back(j.lines.size()); };
  JournalTerminal journal(inner, Journal{}, hooks);
  runProgram(journal);
  EXPECT_EQ(keptWith, (std::vector<std::size_t>{3, 4, 6}));
}

}  // namespace
}  // namespace zarn::testing
