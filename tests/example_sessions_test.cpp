// SPDX-License-Identifier: GPL-3.0-or-later
// The whole example sessions, run in-process and through the built binary: the transcript
// byte for byte (notice lines masked), the record file left behind and the exit status.
#include <gtest/gtest.h>

#include <string>

#include "support/session_harness.hpp"

namespace zarn::testing {
namespace {

// The trailing slash is needed because a case's name is appended directly; each case's directory
// holds input.txt, expected-output.txt and expected-DORIVORC.DAT.
const std::string kExamples = std::string(ZARN_TEST_DATA) + "/examples/";

struct Example {
  std::string name;
  int status;
};

class ExampleSession : public ::testing::TestWithParam<Example> {};

// Shared by both tests, so the in-process run and the binary are held to the same files; dir must
// outlive the call, since the record is read from it.
void checkRun(const Example& ex, const RunResult& run, const ScratchDir& dir) {
  const std::string base = kExamples + ex.name + "/";
  EXPECT_EQ(run.status, ex.status);
  const std::string expected = maskNotices(readFile(base + "expected-output.txt"));
  // An empty string means no difference; both sides are masked alike, while the record below is
  // compared unmasked.
  EXPECT_EQ(firstDifference(expected, maskNotices(run.output)), "");
  EXPECT_EQ(readFile(dir.path() / "DORIVORC.DAT"), readFile(base + "expected-DORIVORC.DAT"));
}

TEST_P(ExampleSession, InProcessMatchesTranscriptAndRecord) {
  // Made before the run, which is not handed the directory, yet must leave its record there.
  ScratchDir dir;
  const Example& ex = GetParam();
  checkRun(ex, runInProcess(readFile(kExamples + ex.name + "/input.txt")), dir);
}

TEST_P(ExampleSession, BinaryMatchesTranscriptAndRecord) {
  ScratchDir dir;
  const Example& ex = GetParam();
  checkRun(ex, runBinary(readFile(kExamples + ex.name + "/input.txt")), dir);
}

INSTANTIATE_TEST_SUITE_P(Examples, ExampleSession,
                         ::testing::Values(Example{"01-instructions-to-ready", 0},
                                           Example{"02-setup-dialogue-errors", 0},
                                           Example{"03-two-people-typed-dice-game", 0},
                                           Example{"04-against-the-computer-level-2", 0}),
                         [](const auto& info) {
                           // Drops the two-digit number and its hyphen, so
                           // "01-instructions-to-ready" ends as "instructions_to_ready";
                           // GoogleTest rejects hyphens, and the shortened names must stay unique.
                           std::string n = info.param.name.substr(3);
                           for (char& c : n)
                             if (c == '-') c = '_';
                           return n;
                         });

}  // namespace
}  // namespace zarn::testing
