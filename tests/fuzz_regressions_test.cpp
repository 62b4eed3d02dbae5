// SPDX-License-Identifier: GPL-3.0-or-later
// Replays the inputs the fuzzer has found, and the session scripts it starts from, with the
// fuzz target's own checks: bounded dialogue, exit status, record layout, no other files.
#include <gtest/gtest.h>

#include <filesystem>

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

}  // namespace
}  // namespace zarn::testing
