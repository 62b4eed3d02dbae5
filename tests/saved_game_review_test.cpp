// SPDX-License-Identifier: GPL-3.0-or-later
// --save-game and --review through the built program on a pipe: a run saved as it goes writes
// exactly what it writes without, and leaves the saved game whole; the review of a saved game,
// finished or not, is its games' lines; a missing or bad file gets one sentence and status 1.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "saved_game/journal_format.hpp"
#include "support/session_harness.hpp"

namespace zarn::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kExample = fs::path(ZARN_TEST_DATA) / "examples" / "04-against-the-computer-level-2";

using Ran = BinaryRun;

Ran run(const std::string& args, const std::string& input) {
  return runBinaryWith(args, input);
}

// Example 04's first turns as its transcript shows them, with the Position IDs GNU Backgammon
// gives those positions (see tests/review_test.cpp).
const std::vector<std::string> kOpening = {
    "Game 1: ANN (O) against COMPUTER (X)",
    "  1  X  64: 1/7 7/11                    O 167  X 157  4HPwBSDgc/ABMA",
    "  2  O  54: 8/4 6/1*                    O 158  X 158  kWfwATDgc/AFQA",
};

TEST(SaveGame, TheRunWritesTheSameAndLeavesTheGameWhole) {
  ScratchDir dir;
  const std::string input = readFile(kExample / "input.txt");
  const Ran saved = run("--save-game game.zarn", input);
  EXPECT_EQ(saved.status, 0);
  EXPECT_EQ(saved.err, "");
  EXPECT_EQ(firstDifference(maskNotices(readFile(kExample / "expected-output.txt")),
                            maskNotices(saved.out)),
            "");
  EXPECT_EQ(readFile("DORIVORC.DAT"), readFile(kExample / "expected-DORIVORC.DAT"));
  std::string whyNot;
  const std::optional<Journal> journal = readJournal(readFile("game.zarn"), whyNot);
  ASSERT_TRUE(journal.has_value()) << whyNot;
  EXPECT_EQ(journal->lines.size(), exampleAnswers("04-against-the-computer-level-2").size());
  EXPECT_EQ(journal->lines.front().line, "N");  // the instructions declined
  EXPECT_FALSE(fs::exists("game.zarn.new"));

  const Ran review = run("--review game.zarn", "");
  EXPECT_EQ(review.status, 0);
  EXPECT_EQ(review.err, "");
  const std::vector<std::string> lines = textLines(review.out);
  ASSERT_GT(lines.size(), kOpening.size());
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 3), kOpening);
  EXPECT_NE(review.out.find("\nCOMPUTER (X) wins 4 points (gammon)\n"), std::string::npos);
  EXPECT_NE(review.out.find("\nDice of game 1:\n"), std::string::npos);
  // The review plays nothing: the folder's record is the game's, untouched.
  EXPECT_EQ(readFile("DORIVORC.DAT"), readFile(kExample / "expected-DORIVORC.DAT"));
}

// A game saved before its end has its turns so far and no result.
TEST(SaveGame, AGameCutOffIsReviewedAsFarAsItWent) {
  ScratchDir dir;
  const std::vector<std::string> answers = exampleAnswers("04-against-the-computer-level-2");
  const Ran saved = run("--save-game game.zarn", answersBetween(answers, 0, 12));
  EXPECT_EQ(saved.status, 0);
  const Ran review = run("--review game.zarn", "");
  EXPECT_EQ(review.status, 0);
  const std::vector<std::string> lines = textLines(review.out);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 3), kOpening);
  EXPECT_EQ(review.out.find(" wins "), std::string::npos);
}

// The games exported for GNU Backgammon (whose reading of them the gnubg test proves); a
// .mat file cannot hold an edit of the position, which SGF holds as a set-up node, and a turn
// the run stopped in is not played out, so neither format has it.
TEST(Export, BothFormatsAndWhatAMatFileCannotHold) {
  ScratchDir dir;
  ASSERT_EQ(run("--save-game game.zarn", readFile(kExample / "input.txt")).status, 0);
  const Ran mat = run("--export mat game.zarn", "");
  EXPECT_EQ(mat.status, 0);
  EXPECT_EQ(mat.err, "");
  EXPECT_EQ(mat.out.rfind(" 0 point match\n\n Game 1\n ANN : 0 ", 0), 0u);
  EXPECT_NE(mat.out.find("  1)                             64: 24/18 18/14\n"), std::string::npos);
  const Ran sgf = run("--export sgf game.zarn", "");
  EXPECT_EQ(sgf.status, 0);
  EXPECT_EQ(sgf.out.rfind("(;FF[4]GM[6]", 0), 0u);
  EXPECT_NE(sgf.out.find("PW[ANN]PB[COMPUTER]"), std::string::npos);
  EXPECT_NE(sgf.out.find(";B[64aggk]"), std::string::npos);  // 1/7 7/11: a..x are 1..24

  // SWIT at READY TO START, then the first turn cut off at its move question.
  ASSERT_EQ(run("--save-game edited.zarn", "N\n1\nann\nN\nbob\nY\nY\nSWIT\nY\n").status, 0);
  const Ran refused = run("--export mat edited.zarn", "");
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(refused.err.rfind("zarn: edited.zarn cannot be exported: Game 1 ", 0), 0u)
      << refused.err;
  const Ran edited = run("--export sgf edited.zarn", "");
  EXPECT_EQ(edited.status, 0);
  EXPECT_NE(edited.out.find(";PL[B]AE[a:y]"), std::string::npos);
  EXPECT_EQ(edited.out.find(";B[64"), std::string::npos);
  const Ran review = run("--review edited.zarn", "");
  EXPECT_NE(
      review.out.find("\n        SWIT: board switched            O 167  X 167  4HPwATDgc/ABMA\n"),
      std::string::npos);
  EXPECT_NE(review.out.find("\n  1  X  64: (not played out)\n"), std::string::npos);
}

struct BadFile {
  std::string name;
  std::string bytes;  // nothing: no file at all
  bool exists;
  std::string why;
};

class ReviewRefuses : public ::testing::TestWithParam<BadFile> {};

TEST_P(ReviewRefuses, WithOneSentenceAndNothingWritten) {
  ScratchDir dir;
  const BadFile& f = GetParam();
  if (f.exists) std::ofstream("game.zarn", std::ios::binary) << f.bytes;
  const Ran r = run("--review game.zarn", "");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "zarn: game.zarn cannot be reviewed: " + f.why + "\n");
  EXPECT_FALSE(fs::exists("DORIVORC.DAT"));
}

INSTANTIATE_TEST_SUITE_P(
    Files, ReviewRefuses,
    ::testing::Values(
        BadFile{"Missing", "", false, "it cannot be read (No such file or directory)"},
        BadFile{"NotJson", "hello", true, "it is not a saved game (not JSON)"},
        // A saved game's line the game never asks for: its replay writes otherwise.
        BadFile{"ReplayDiffers",
                "{\"format\":\"zarn-journal\",\"version\":1,\"build\":\"zarn test\",\"files\":{},"
                "\"lines\":[[1,\"N\",\"ahead\",12345]],\"digest\":0}",
                true, "its replay differs from the game saved"}),
    [](const ::testing::TestParamInfo<BadFile>& info) { return info.param.name; });

TEST(ReviewOption, TakesNoOtherOption) {
  ScratchDir dir;
  for (const char* args : {"--review a.zarn --fresh", "--review a.zarn --save-game b.zarn",
                           "--transcript t.txt --review a.zarn"}) {
    const Ran r = run(args, "");
    EXPECT_EQ(r.status, 2) << args;
    EXPECT_EQ(r.out, "") << args;
    EXPECT_EQ(r.err,
              "zarn: --review plays nothing and takes no other option; try 'zarn --help' for "
              "more information\n")
        << args;
  }
  const Ran r = run("--review", "");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err,
            "zarn: option '--review' needs a file; try 'zarn --help' for more information\n");
}

}  // namespace
}  // namespace zarn::testing
