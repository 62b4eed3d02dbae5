// SPDX-License-Identifier: GPL-3.0-or-later
// Replays the inputs the fuzzers have found, and the inputs they start from, with the fuzz
// targets' own checks: for the dialogue, bounded dialogue, exit status, record layout, no other
// files; for the journal document, a refusal's reason, and the round trip of what is accepted.
#include <gtest/gtest.h>

#include <filesystem>

#include "../fuzz/journal_checks.hpp"
#include "../fuzz/session_checks.hpp"
#include "support/session_harness.hpp"

namespace zarn::testing {
namespace {

std::vector<std::filesystem::path> replayInputs() {
  std::vector<std::filesystem::path> inputs;
  const std::filesystem::path data(ZARN_TEST_DATA);
  const std::filesystem::path fuzz = data / ".." / ".." / "fuzz";
  for (const auto& dir : {data / "examples", fuzz / "seeds", fuzz / "regressions"}) {
    if (!std::filesystem::exists(dir)) continue;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir))
      if (e.is_regular_file() && e.path().filename() != "about.txt" &&
          e.path().filename() != "README" &&
          e.path().filename().string().rfind("expected-", 0) != 0)
        inputs.push_back(e.path());
  }
  return inputs;
}

TEST(FuzzRegressions, EveryKeptInputPassesTheSessionChecks) {
  const std::vector<std::filesystem::path> inputs = replayInputs();
  ASSERT_FALSE(inputs.empty());
  for (const auto& path : inputs) {
    ScratchDir dir;
    EXPECT_EQ(fuzzing::runAndCheck(readFile(path)), "") << path;
  }
}

std::filesystem::path fuzzDirectory() {
  return std::filesystem::path(ZARN_TEST_DATA) / ".." / ".." / "fuzz";
}

// The files of a folder of kept inputs, without its README.
std::vector<std::filesystem::path> keptInputs(const std::filesystem::path& dir) {
  std::vector<std::filesystem::path> inputs;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    if (e.is_regular_file() && e.path().filename() != "README") inputs.push_back(e.path());
  return inputs;
}

TEST(FuzzRegressions, EveryJournalSeedIsASoundJournalThatPassesTheJournalChecks) {
  const std::vector<std::filesystem::path> seeds = keptInputs(fuzzDirectory() / "journal_seeds");
  ASSERT_FALSE(seeds.empty());
  for (const auto& path : seeds) {
    const std::string document = readFile(path);
    std::string why;
    EXPECT_TRUE(readJournal(document, why).has_value()) << path << ": " << why;
    EXPECT_EQ(fuzzing::journalFault(document), "") << path;
  }
}

TEST(FuzzRegressions, EveryKeptJournalDocumentPassesTheJournalChecks) {
  for (const auto& path : keptInputs(fuzzDirectory() / "journal_regressions"))
    EXPECT_EQ(fuzzing::journalFault(readFile(path)), "") << path;
}

}  // namespace
}  // namespace zarn::testing
