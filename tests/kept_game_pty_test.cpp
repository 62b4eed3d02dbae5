// SPDX-License-Identifier: GPL-3.0-or-later
// The game in progress kept at a terminal, through the built program on a pseudo-terminal
// with a state folder of the test's own. A game against the computer cut off at a move
// question (a hang-up, SIGTERM) is resumed there at the next start in the same folder and
// ends as the session played straight through (the fourth example session); --fresh starts
// anew; a damaged journal, or one whose replay differs, is set aside and the folder left as
// it was; a second program in the folder keeps nothing; a session on a pipe keeps nothing.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "saved_game/journal_format.hpp"
#include "support/pty_session.hpp"
#include "support/session_harness.hpp"

namespace zarn::testing {
namespace {

const std::string kExampleName = "04-against-the-computer-level-2";

namespace fs = std::filesystem;

const fs::path kExample = fs::path(ZARN_TEST_DATA) / "examples" / "04-against-the-computer-level-2";
const std::string kResumed =
    "zarn: the game in progress was resumed (zarn --fresh starts a new one)\n";
// The example's first nine answers lead to the person's first move question.
constexpr std::size_t kToFirstMove = 9;

std::string lfOnly(std::string text) {
  for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at))
    text.erase(at, 1);
  return text;
}

bool endsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// The folder a test plays in and its own state folder.
struct Place {
  ScratchDir dir;
  fs::path state = dir.path() / "state";
  fs::path kept = state / "zarn";

  PtyOptions options(std::string typedAhead = {}, std::vector<std::string> args = {}) const {
    return {.args = std::move(args), .stateHome = state.string(), .typedBeforeStart = typedAhead};
  }
  std::vector<fs::path> keptFiles(std::string_view ending) const {
    std::vector<fs::path> found;
    if (!fs::exists(kept)) return found;
    for (const auto& e : fs::directory_iterator(kept))
      if (endsWith(e.path().filename().string(), ending)) found.push_back(e.path());
    return found;
  }
  std::optional<fs::path> journalPath() const {
    const std::vector<fs::path> found = keptFiles(".zarn");
    if (found.size() != 1) return std::nullopt;
    return found[0];
  }
  std::optional<Journal> journal() const {
    const std::optional<fs::path> path = journalPath();
    if (!path) return std::nullopt;
    std::string why;
    return readJournal(readFile(*path), why);
  }
};

// The example typed ahead to the first move question, then cut off there.
enum class Cut { HangUp, Terminated };

void playToFirstMoveAndCut(const Place& place, Cut cut) {
  const std::vector<std::string> lines = exampleAnswers(kExampleName);
  PtySession s(place.options(answersBetween(lines, 0, kToFirstMove)));
  ASSERT_TRUE(s.started());
  ASSERT_TRUE(s.waitFor("TURN NO. 1 ")) << visible(s.output());
  ASSERT_TRUE(s.waitFor(kMoveQ)) << visible(s.output());
  s.settle(100);
  if (cut == Cut::HangUp) {
    s.hangUp();
  } else {
    ::kill(s.pid(), SIGTERM);
  }
  const int status = s.finish();
  EXPECT_EQ(status, cut == Cut::HangUp ? 128 + SIGHUP : 128 + SIGTERM);
}

class CutOff : public ::testing::TestWithParam<Cut> {};

TEST_P(CutOff, TheNextStartResumesAtTheMoveQuestionAndEndsAsPlayedStraightThrough) {
  Place place;
  playToFirstMoveAndCut(place, GetParam());
  const std::optional<Journal> j = place.journal();
  ASSERT_TRUE(j.has_value());
  EXPECT_EQ(j->lines.size(), kToFirstMove);
  for (const JournalLine& line : j->lines) EXPECT_EQ(line.keyWaits, 1u);
  EXPECT_EQ(fs::status(place.kept).permissions() & fs::perms::all, fs::perms::owner_all);
  EXPECT_EQ(fs::status(*place.journalPath()).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);

  const std::vector<std::string> lines = exampleAnswers(kExampleName);
  const std::string rest = answersBetween(lines, kToFirstMove, lines.size());
  PtySession s(place.options(rest));
  ASSERT_TRUE(s.started());
  EXPECT_EQ(s.finish(), 0);
  // The typed keys echoed by the terminal before the program ran, the word on standard
  // error, then the screen's last rows and the rest of the session.
  std::string shown = s.output();
  ASSERT_EQ(shown.compare(0, rest.size(), rest), 0) << visible(shown.substr(0, 200));
  shown.erase(0, rest.size());
  ASSERT_EQ(shown.compare(0, kResumed.size(), kResumed), 0) << visible(shown.substr(0, 200));
  shown.erase(0, kResumed.size());
  // The terminal ends a line typed with LF alone (it maps no NL to CR NL here).
  const std::string expected = lfOnly(readFile(kExample / "expected-output.txt"));
  shown = lfOnly(shown);
  ASSERT_LE(shown.size(), expected.size());
  EXPECT_EQ(firstDifference(expected.substr(expected.size() - shown.size()), shown), "");
  EXPECT_GT(shown.size(), rest.size());
  EXPECT_EQ(readFile(place.dir.path() / "DORIVORC.DAT"),
            readFile(kExample / "expected-DORIVORC.DAT"));
  EXPECT_FALSE(place.journalPath().has_value()) << "a run that ended leaves no journal";
  EXPECT_EQ(place.keptFiles("").size(), 1u) << "only the lock stays";
}

INSTANTIATE_TEST_SUITE_P(Ways, CutOff, ::testing::Values(Cut::HangUp, Cut::Terminated),
                         [](const auto& info) {
                           return info.param == Cut::HangUp ? "HangUp" : "Sigterm";
                         });

TEST(KeptGame, FreshDropsTheGameInProgressAndStartsAtTheFirstQuestion) {
  Place place;
  playToFirstMoveAndCut(place, Cut::HangUp);
  ASSERT_TRUE(place.journalPath().has_value());
  PtySession s(place.options({}, {"--fresh"}));
  ASSERT_TRUE(s.waitFor(kInstructionsQ)) << visible(s.output());
  EXPECT_EQ(s.output().find("zarn:"), std::string::npos) << visible(s.output());
  s.type("N\n");
  ASSERT_TRUE(s.waitFor(kRandomQ));
  s.settle(100);
  const std::optional<Journal> j = place.journal();
  ASSERT_TRUE(j.has_value());
  EXPECT_EQ(j->lines.size(), 1u);
}

// A journal that is not one, and one whose replay writes otherwise: set aside with a word,
// a new game at the first question, and the folder's files as they were.
TEST(KeptGame, AJournalThatCannotBeResumedIsSetAsideAndTheFolderLeftAlone) {
  struct Damage {
    const char* name;
    std::string (*damaged)(const std::string& text);
    const char* said;
  };
  const Damage cases[] = {
      {"cut short", [](const std::string& t) { return t.substr(0, t.size() / 2); },
       "zarn: the game in progress cannot be resumed (it is not a saved game"},
      {"another digest",
       [](const std::string& t) {
         std::string d = t;
         const std::size_t at = d.rfind("\"digest\":") + 9;
         d[at] = d[at] == '1' ? '2' : '1';
         return d;
       },
       "zarn: the game in progress cannot be resumed (its replay differs from its journal); it "
       "was set aside as "},
  };
  for (const Damage& c : cases) {
    SCOPED_TRACE(c.name);
    Place place;
    playToFirstMoveAndCut(place, Cut::HangUp);
    const fs::path journal = *place.journalPath();
    const std::string damaged = c.damaged(readFile(journal));
    std::ofstream(journal, std::ios::binary | std::ios::trunc) << damaged;
    const std::string record = readFile(place.dir.path() / "DORIVORC.DAT");
    std::ofstream(place.dir.path() / "DORIVOSV.DAT", std::ios::binary) << "kept\r\n";
    PtySession s(place.options());
    ASSERT_TRUE(s.waitFor(kInstructionsQ)) << visible(s.output());
    EXPECT_NE(s.output().find(c.said), std::string::npos) << visible(s.output());
    EXPECT_EQ(readFile(place.dir.path() / "DORIVORC.DAT"), record);
    EXPECT_EQ(readFile(place.dir.path() / "DORIVOSV.DAT"), "kept\r\n");
    const std::vector<fs::path> aside = place.keptFiles(".zarn");
    EXPECT_TRUE(aside.empty()) << "the damaged journal is no longer the one resumed";
    std::size_t setAside = 0;
    for (const auto& e : fs::directory_iterator(place.kept))
      if (e.path().filename().string().find(".set-aside-") != std::string::npos) {
        ++setAside;
        EXPECT_EQ(readFile(e.path()), damaged);
      }
    EXPECT_EQ(setAside, 1u);
    std::vector<fs::path> left;
    for (const auto& e : fs::directory_iterator(place.dir.path())) left.push_back(e.path());
    EXPECT_EQ(left.size(), 3u) << "DORIVORC.DAT, DORIVOSV.DAT and the state folder only";
  }
}

TEST(KeptGame, ASecondProgramInTheFolderKeepsNothingAndSaysSo) {
  Place place;
  PtySession first(place.options("N\n1\n"));
  ASSERT_TRUE(first.waitFor(kNameQ)) << visible(first.output());
  first.settle(100);
  const std::string kept = readFile(*place.journalPath());
  PtySession second(place.options("N\n2\nbob\n"));
  ASSERT_TRUE(second.waitFor(kComputerQ)) << visible(second.output());
  EXPECT_NE(second.output().find(
                "zarn: this game is not kept (another zarn is playing in this folder)\n"),
            std::string::npos)
      << visible(second.output());
  second.settle(100);
  EXPECT_EQ(readFile(*place.journalPath()), kept);
}

// At a terminal the transcript holds each answer typed live after its question, as shown.
TEST(KeptGame, ATranscriptAtATerminalHoldsEachAnswerAfterItsQuestion) {
  Place place;
  PtySession s(place.options({}, {"--transcript", "session.txt"}));
  ASSERT_TRUE(answerAll(s, std::vector<Step>{{kInstructionsQ, "N"}, {kRandomQ, "42"}}));
  ASSERT_TRUE(s.waitFor(kNameQ));
  s.settle(50);
  const std::string text = readFile(place.dir.path() / "session.txt");
  EXPECT_NE(text.find("\n" + kInstructionsQ + "N\n" + kRandomQ + "42\n" + kNameQ),
            std::string::npos)
      << visible(text);
  EXPECT_EQ(text.find('\r'), std::string::npos) << visible(text);
  EXPECT_TRUE(endsWith(text, kNameQ)) << "flushed at the question";
}

// A resumed run's transcript, named from the folder, holds the whole session from its first
// line, the part replayed included: the same text as the session played straight through.
TEST(KeptGame, AResumedRunsTranscriptHoldsTheWholeSession) {
  Place place;
  playToFirstMoveAndCut(place, Cut::HangUp);
  const std::vector<std::string> lines = exampleAnswers(kExampleName);
  PtySession s(place.options(answersBetween(lines, kToFirstMove, lines.size()),
                             {"--transcript", "session.txt"}));
  ASSERT_TRUE(s.started());
  EXPECT_EQ(s.finish(), 0);
  EXPECT_NE(s.output().find(kResumed), std::string::npos) << visible(s.output());
  const std::string text = readFile(place.dir.path() / "session.txt");
  EXPECT_EQ(
      firstDifference(readFile(kExample / "expected-output.txt"), maskNotices(withCrLf(text))), "");
  EXPECT_EQ(text.compare(0, 7, "\n\n\n\n\n\n*"), 0) << "the title's six empty lines first";
}

TEST(KeptGame, ASessionOnAPipeKeepsNothing) {
  Place place;
  const std::string cmd = "XDG_STATE_HOME='" + place.state.string() + "' '" + ZARN_BINARY +
                          "' < '" + (kExample / "input.txt").string() + "' > out.txt";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  EXPECT_FALSE(fs::exists(place.state));
}

}  // namespace
}  // namespace zarn::testing
