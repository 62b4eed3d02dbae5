// SPDX-License-Identifier: GPL-3.0-or-later
// The game in progress kept at a terminal, through the built program on a pseudo-terminal
// with a state folder of the test's own. A game against the computer cut off at a move
// question (a hang-up, SIGTERM) is resumed there at the next start in the same folder and
// ends as the session played straight through (the fourth example session), its transcript
// the whole session; --fresh starts anew; a damaged journal, or one whose replay differs, is
// set aside and the folder left as it was, and a game set aside by --resume is named and
// taken up again with --resume; a second program in the folder keeps nothing and writes its
// record apart, and neither program's record is lost; a folder record of another game stays
// and the resumed one is kept apart; a state folder that cannot be written is told with the
// reason; a session on a pipe keeps nothing.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <utility>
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

// Waits until the folder's journal holds that many lines: it is written before the program
// waits for the first key of the next answer.
bool journalHolds(const Place& place, std::size_t lines) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMillis);
  while (std::chrono::steady_clock::now() < end) {
    const std::optional<Journal> j = place.journal();
    if (j && j->lines.size() == lines) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

ino_t fileNumber(const fs::path& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

std::string apartMessage(int seat) {
  return "zarn: this game is not kept and its record goes to DORIVORC-" + std::to_string(seat) +
         ".DAT (another zarn is playing in this folder, with DORIVORC.DAT)\n";
}

// A second pair, CAT and DAN, on the computer's board: SVDK at READY TO START, then DAN (X)
// goes first with 3-1, playing 17-20 and 19-20; CAT is asked whether to continue next.
const std::vector<Step> kCatAndDansFirstTurn = {
    {kInstructionsQ, "N"},
    {kRandomQ, "7"},
    {kNameQ, "cat"},
    {kComputerQ, "N"},
    {kOpponentQ, "dan"},
    {kBoardQ, "Y"},
    {kTossQ, "N"},
    {kFirstQ, "X"},
    {kReadyQ, "SVDK"},
    {kReadyQ, "Y"},
    {"DAN'S DICE ROLL IS (#,#)?  ", "3,1"},
    {kMoveQ, "17,20"},
    {kMoveQ, "19,20"},
};
const std::string kCatContinueQ = "CAT, WANT TO CONTINUE (YES OR NO)?  ";
const std::string kDansFirstTurnRecord =
    "\"DA-17>20\"\r\n\"DA-19>20\"\r\n" + std::string(104, '\x1a');

// Two programs at two terminals in one folder, as the README tells it: the first holds the
// folder's journal and DORIVORC.DAT; the second plays beside it, not kept, its record in
// DORIVORC-2.DAT and DORIVOSV.DAT shared. The first cut off by SIGTERM keeps its record
// whole and is resumed while the second plays on; neither record is lost or replaced.
TEST(TwoProgramsInOneFolder, NeitherLosesItsRecordThroughACutOffAndAResumption) {
  Place place;
  const fs::path folderRecord = place.dir.path() / "DORIVORC.DAT";
  const fs::path secondRecord = place.dir.path() / "DORIVORC-2.DAT";
  PtySession first(place.options());
  ASSERT_TRUE(reachAnnsContinueQuestion(first)) << visible(first.output());
  ASSERT_TRUE(journalHolds(place, kTwoPeopleSetUp.size() + kBobsFirstTurn.size()));
  const std::string kept = readFile(*place.journalPath());
  const ino_t firstsFile = fileNumber(folderRecord);

  PtySession second(place.options());
  ASSERT_TRUE(answerAll(second, kCatAndDansFirstTurn)) << visible(second.output());
  ASSERT_TRUE(second.waitFor(kCatContinueQ)) << visible(second.output());
  EXPECT_NE(second.output().find(apartMessage(2)), std::string::npos) << visible(second.output());
  EXPECT_EQ(readFile(*place.journalPath()), kept) << "the second keeps no journal";
  EXPECT_EQ(fileNumber(folderRecord), firstsFile) << "the first's record is not replaced";
  EXPECT_TRUE(fs::exists(secondRecord));
  EXPECT_TRUE(fs::exists(place.dir.path() / "DORIVOSV.DAT")) << "SVDK writes the folder's own";

  ::kill(first.pid(), SIGTERM);
  EXPECT_EQ(first.finish(), 128 + SIGTERM);
  EXPECT_EQ(readFile(folderRecord), kBobsFirstTurnRecord) << "closed whole at the signal";
  const ino_t secondsFile = fileNumber(secondRecord);

  PtySession resumed(place.options());
  ASSERT_TRUE(resumed.waitFor(kAnnContinueQ)) << visible(resumed.output());
  EXPECT_NE(resumed.output().find(kResumed), std::string::npos) << visible(resumed.output());
  EXPECT_EQ(fileNumber(secondRecord), secondsFile) << "the second's live record stays its own";

  // Both end at their questions (Ctrl-D), each record closed in a file of its own.
  resumed.type(std::string(1, kEndOfInputKey));
  EXPECT_EQ(resumed.finish(), 0);
  second.type(std::string(1, kEndOfInputKey));
  EXPECT_EQ(second.finish(), 0);
  EXPECT_EQ(readFile(folderRecord), kBobsFirstTurnRecord);
  EXPECT_EQ(readFile(secondRecord), kDansFirstTurnRecord);
  EXPECT_FALSE(place.journalPath().has_value()) << "the resumed run ended";
}

// Each program at once takes the first seat free: the second and third take 2 and 3, and
// once the second has ended the next takes 2 again.
TEST(TwoProgramsInOneFolder, EachTakesTheFirstSeatFree) {
  Place place;
  PtySession first(place.options());
  ASSERT_TRUE(first.waitFor(kInstructionsQ));
  std::optional<PtySession> second(std::in_place, place.options());
  ASSERT_TRUE(second->waitFor(kInstructionsQ));
  EXPECT_NE(second->output().find(apartMessage(2)), std::string::npos) << visible(second->output());
  PtySession third(place.options());
  ASSERT_TRUE(third.waitFor(kInstructionsQ));
  EXPECT_NE(third.output().find(apartMessage(3)), std::string::npos) << visible(third.output());
  second->type(std::string(1, kEndOfInputKey));
  EXPECT_EQ(second->finish(), 0);
  second.reset();
  PtySession fourth(place.options());
  ASSERT_TRUE(fourth.waitFor(kInstructionsQ));
  EXPECT_NE(fourth.output().find(apartMessage(2)), std::string::npos) << visible(fourth.output());
}

// --resume in a folder with a game in progress of its own: that game is set aside, the message
// names where and how to go on with it, and zarn --resume with that path does.
TEST(KeptGame, AGameSetAsideByResumeIsNamedAndGoesOnWithResumeOfItsPath) {
  Place place;
  playToFirstMoveAndCut(place, Cut::HangUp);
  const std::string inProgress = readFile(*place.journalPath());
  const std::string saved = (fs::path(ZARN_TEST_DATA) / "journals" / "terminal-first-move.zarn");
  PtySession other(place.options({}, {"--resume", saved}));
  ASSERT_TRUE(other.waitFor(kMoveQ)) << visible(other.output());
  const std::string told = "zarn: the game in progress here was set aside as ";
  const std::size_t at = other.output().find(told);
  ASSERT_NE(at, std::string::npos) << visible(other.output());
  const std::size_t end = other.output().find(" (zarn --resume ", at);
  ASSERT_NE(end, std::string::npos) << visible(other.output());
  const std::string aside = other.output().substr(at + told.size(), end - at - told.size());
  const std::string howToGoOn = " (zarn --resume " + aside + " goes on with it)\n";
  EXPECT_EQ(other.output().substr(end, howToGoOn.size()), howToGoOn);
  EXPECT_EQ(readFile(aside), inProgress);
  other.type(std::string(1, kEndOfInputKey));
  EXPECT_EQ(other.finish(), 0);

  const std::vector<std::string> lines = exampleAnswers(kExampleName);
  PtySession s(
      place.options(answersBetween(lines, kToFirstMove, lines.size()), {"--resume", aside}));
  EXPECT_EQ(s.finish(), 0);
  EXPECT_NE(s.output().find("zarn: " + aside + " was resumed\n"), std::string::npos)
      << visible(s.output());
  EXPECT_NE(s.output().find("CO-WINS 4 PTS:"), std::string::npos) << "played to its end";
}

// A state folder where nothing can be written, for root too: each message says why, in the
// system's words for the call that failed.
TEST(KeptGame, AStateFolderThatCannotBeWrittenIsToldWithTheReason) {
  {
    SCOPED_TRACE("the state folder's place is a plain file");
    Place place;
    std::ofstream(place.state, std::ios::binary) << "not a folder";
    PtySession s(place.options());
    ASSERT_TRUE(s.waitFor(kInstructionsQ)) << visible(s.output());
    EXPECT_NE(s.output().find("zarn: this game is not kept (" + place.kept.string() +
                              " cannot be made: Not a directory)\n"),
              std::string::npos)
        << visible(s.output());
  }
  {
    SCOPED_TRACE("a folder in the way of the journal's new version");
    Place place;
    PtySession s(place.options());
    ASSERT_TRUE(s.waitFor(kInstructionsQ)) << visible(s.output());
    const std::vector<fs::path> locks = place.keptFiles(".zarn.lock");
    ASSERT_EQ(locks.size(), 1u);
    const std::string journal = locks[0].string().substr(0, locks[0].string().size() - 5);
    fs::create_directory(journal + ".new");
    s.type("N\r");
    // Each answer is taken once the journal has been tried: the later failures are not told.
    ASSERT_TRUE(answerAll(s, std::vector<Step>{{kRandomQ, "42"}, {kNameQ, "ann"}}));
    ASSERT_TRUE(s.waitFor(kComputerQ)) << visible(s.output());
    const std::string told =
        "zarn: the game in progress cannot be kept in " + journal + ": Is a directory\n";
    const std::size_t at = s.output().find(told);
    EXPECT_NE(at, std::string::npos) << visible(s.output());
    EXPECT_EQ(s.output().find(told, at + 1), std::string::npos) << "told once";
    EXPECT_FALSE(fs::exists(journal));
  }
  {
    SCOPED_TRACE("a folder in the way of the second seat's lock");
    Place place;
    PtySession first(place.options());
    ASSERT_TRUE(first.waitFor(kInstructionsQ)) << visible(first.output());
    const std::vector<fs::path> locks = place.keptFiles(".zarn.lock");
    ASSERT_EQ(locks.size(), 1u);
    const std::string digest = locks[0].filename().string().substr(0, 16);
    fs::create_directory(place.kept / (digest + ".seat-2.lock"));
    PtySession second(place.options());
    EXPECT_EQ(second.finish(), 1);
    EXPECT_NE(second.output().find("zarn: another zarn is playing in this folder, and this "
                                   "game's record cannot be kept apart (" +
                                   (place.kept / (digest + ".seat-2.lock")).string() +
                                   " cannot be opened: Is a directory)\n"),
              std::string::npos)
        << visible(second.output());
    EXPECT_EQ(second.output().find(kInstructionsQ), std::string::npos) << "no game starts";
  }
}

// The folder's record is another game's when the run goes live (written by a program that
// keeps nothing since the run was cut off, or older than a saved game resumed): it stays,
// and the replay's record goes on in DORIVORC-2.DAT, told on standard error, which the
// recap at the game's end lists.
TEST(KeptGame, AFolderRecordOfAnotherGameStaysAndTheResumedOneIsKeptApart) {
  const std::string other = "\"OT-WINS 1 PTS\"\r\n" + std::string(111, '\x1a');
  const std::vector<std::string> lines = exampleAnswers(kExampleName);
  const std::string rest = answersBetween(lines, kToFirstMove, lines.size());
  for (const bool saved : {false, true}) {
    SCOPED_TRACE(saved ? "--resume of a saved game" : "the folder's game in progress");
    std::string savedGame;
    if (saved) {
      Place elsewhere;
      playToFirstMoveAndCut(elsewhere, Cut::HangUp);
      ASSERT_TRUE(elsewhere.journalPath().has_value());
      savedGame = readFile(*elsewhere.journalPath());
    }
    Place place;
    if (saved) {
      std::ofstream(place.dir.path() / "game.zarn", std::ios::binary) << savedGame;
    } else {
      playToFirstMoveAndCut(place, Cut::HangUp);
    }
    std::ofstream(place.dir.path() / "DORIVORC.DAT", std::ios::binary | std::ios::trunc) << other;
    PtySession s(place.options(rest, saved ? std::vector<std::string>{"--resume", "game.zarn"}
                                           : std::vector<std::string>{}));
    ASSERT_TRUE(s.started());
    EXPECT_EQ(s.finish(), 0);
    EXPECT_NE(s.output().find("zarn: DORIVORC.DAT here is another game's, so this game's record "
                              "goes to DORIVORC-2.DAT\n"),
              std::string::npos)
        << visible(s.output());
    EXPECT_NE(s.output().find("CO-WINS 4 PTS:"), std::string::npos) << "the recap of this game";
    EXPECT_EQ(readFile(place.dir.path() / "DORIVORC.DAT"), other);
    EXPECT_EQ(readFile(place.dir.path() / "DORIVORC-2.DAT"),
              readFile(kExample / "expected-DORIVORC.DAT"));
  }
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
