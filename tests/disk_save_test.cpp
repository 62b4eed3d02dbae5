// SPDX-License-Identifier: GPL-3.0-or-later
// The position kept on disk: SVDK writes the 37 snapshot values to DORIVOSV.DAT, one a line
// with CR LF, and LDDK reads them back in a later run. A file that is missing, cut short,
// too long, damaged or holding a value its field cannot hold changes nothing and prints
// nothing; an SVDK that cannot write prints nothing and leaves the old file as it was.
#include "commands/disk_save.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "commands/prompt_commands.hpp"
#include "commands/record_file.hpp"
#include "rules/board.hpp"
#include "rules/game_state.hpp"
#include "support/command_bench.hpp"
#include "support/expected_picture.hpp"
#include "support/session_harness.hpp"
#include "terminal/scripted_terminal.hpp"

namespace zarn::testing {
namespace {

using Lines = std::vector<std::string>;

const std::string kFile = "DORIVOSV.DAT";

std::string typed(std::initializer_list<Lines> parts) {
  std::string in;
  for (const Lines& part : parts)
    for (const std::string& a : part) in += a + "\n";
  return in;
}

// Each value on a line of its own, each line ended by CR LF.
std::string fileText(const Lines& lines) {
  std::string text;
  for (const std::string& l : lines) text += l + "\r\n";
  return text;
}

Lines replaced(Lines lines, std::size_t slot, const std::string& text) {
  lines.at(slot) = text;
  return lines;
}

void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::vector<std::string> filesHere() {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator("."))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Two people, ANN (O) and BOB (X), typing their dice, BOB first.
const Lines kAnnBobBobFirst = {"N", "1", "ann", "N", "bob", "Y", "N", "X"};
// The same players in a later run under other names, O first.
const Lines kCyDiCyFirst = {"N", "2", "cy", "N", "di", "Y", "N", "O"};
// ANN against the computer at level 2, typed dice, ANN first.
const Lines kAnnVsComputerAnnFirst = {"N", "1", "ann", "Y", "2", "Y", "N", "O"};

// The file for the starting position at READY TO START of a game set up by kAnnBobBobFirst:
// the board 0..25, then two people, no move generated yet, X to move, the cube centred,
// level 0, AUTO off, typed dice, cube 1, none off, turn 0.
const Lines kStartFile = {"0",  "2", "0", "0", "0", "0", "-5", "0", "-3", "0", "0", "0",  "5",
                          "-5", "0", "0", "0", "3", "0", "5",  "0", "0",  "0", "0", "-2", "0",
                          "0",  "0", "1", "0", "0", "1", "-1", "1", "0",  "0", "0"};

// After BOB's 2-1 played as 1-3, 1-2, at ANN's CONTINUE question: his last step found men
// outside his home board, and it is turn 1.
const Lines kAfterBobOpensFile = {"0", "0", "1",  "1",  "0",  "0", "-5", "0", "-3", "0",
                                  "0", "0", "5",  "-5", "0",  "0", "0",  "3", "0",  "5",
                                  "0", "0", "0",  "0",  "-2", "0", "0",  "1", "1",  "0",
                                  "0", "1", "-1", "1",  "0",  "0", "1"};

constexpr Board kStart = {0,  2, 0, 0, 0, 0, -5, 0, -3, 0, 0, 0,  5,
                          -5, 0, 0, 0, 3, 0, 5,  0, 0,  0, 0, -2, 0};

const std::string kReady = "READY TO START (YES OR NO)?  ";
const std::string kAnnContinue = "ANN, WANT TO CONTINUE (YES OR NO)?  ";
const std::string kAskMove = "YOUR MOVE IS FROM,TO (##,##)?  ";

std::string from(const std::string& output, const std::string& marker) {
  const std::size_t at = output.find(marker);
  return at == std::string::npos ? std::string() : output.substr(at);
}

using Bench = CommandBench;

// ---------------------------------------------------------------------------------------
// The file's text

TEST(DiskSaveText, StartingPositionIsThirtySevenValuesOneALine) {
  GameState g;
  g.position.board = kStart;
  g.players.opponent = Opponent::Person;
  g.turn.sideToMove = Side::X;
  g.modes.autoPlay = AutoPlay::Off;
  g.modes.dice = DiceMode::Typed;
  g.cube.value = 1;
  EXPECT_EQ(diskSaveText(g), fileText(kStartFile));
}

TEST(DiskSaveText, HalfTurnsAndNegativeCountsAreWrittenWithoutBlanks) {
  GameState g;
  fillMidGame(g);
  const Lines expected = {"1",  "0", "1",  "1", "0", "0",  "-5", "0", "-3", "0", "0",  "0",  "5",
                          "-5", "0", "0",  "0", "3", "0",  "5",  "0", "0",  "0", "0",  "-2", "-2",
                          "1",  "1", "-1", "1", "1", "-1", "-1", "4", "2",  "3", "7.5"};
  EXPECT_EQ(diskSaveText(g), fileText(expected));
  const auto values = parseDiskSave(fileText(expected));
  ASSERT_TRUE(values.has_value());
  EXPECT_EQ((*values)[36], 7.5);
  EXPECT_EQ((*values)[25], -2);
}

TEST(SvdkCommand, AtReadyToStartWritesTheStartingPosition) {
  ScratchDir dir;
  const RunResult run = runInProcess(typed({kAnnVsComputerAnnFirst, {"SVDK"}}));
  EXPECT_EQ(from(run.output, kReady), kReady + "SVDK\r\nOK!  " + kReady + "\r\n");
  // Against the computer at level 2, O to move.
  Lines expected = kStartFile;
  expected[26] = "1";
  expected[28] = "-1";
  expected[30] = "2";
  EXPECT_EQ(readFile(kFile), fileText(expected));
}

// ---------------------------------------------------------------------------------------
// Saved in one run, loaded in the next

TEST(SvdkThenLddk, ALaterRunGetsThePositionBack) {
  ScratchDir dir;
  const RunResult first = runBinary(typed({kAnnBobBobFirst, {"Y", "2,1", "1,3", "1,2", "SVDK"}}));
  EXPECT_EQ(first.status, 0);
  EXPECT_EQ(from(first.output, kAnnContinue),
            kAnnContinue + "SVDK\r\nOK!  " + kAnnContinue + "\r\n");
  EXPECT_EQ(readFile(kFile), fileText(kAfterBobOpensFile));

  // The second run chose O first; the file brings back BOB's position, turn 1 and X to move.
  const RunResult second = runBinary(typed({kCyDiCyFirst, {"LDDK", "99", "Y", "2,1"}}));
  EXPECT_EQ(second.status, 0);
  const std::string expected =
      kReady + "LDDK\r\nOK!  " + kReady + "99\r\n" + picture(kAfterBobOpens, "CY", "DI", 1, "") +
      "\r\n" + kReady + "Y\r\n" + picture(kAfterBobOpens, "CY", "DI", 1, typedDice("DI", "2,1")) +
      kAskMove + "\r\n";
  EXPECT_EQ(firstDifference(expected, from(second.output, kReady)), "");
  // Loading leaves the file as it was.
  EXPECT_EQ(readFile(kFile), fileText(kAfterBobOpensFile));
}

TEST(LddkCommand, LoadsBarsBorneOffMenAHalfTurnAndTheSideToMove) {
  ScratchDir dir;
  const Board position = {1,  1, 0, 0, 0, 0, -4, 0, 0, 0, 0, 0,  3,
                          -5, 0, 0, 0, 0, 0, 5,  0, 0, 0, 0, -2, -2};
  Lines lines;
  for (int v : position) lines.push_back(std::to_string(v));
  // Two people, men outside home, O to move, the computer's cube at 2, level 1, AUTO off,
  // typed dice, 2 O men and 5 X men off, turn 2.5.
  lines.insert(lines.end(), {"0", "1", "-1", "-1", "1", "1", "-1", "2", "2", "5", "2.5"});
  writeFile(kFile, fileText(lines));
  const RunResult run = runInProcess(typed({kAnnBobBobFirst, {"LDDK", "99", "Y", "6,5"}}));
  const std::string expected = kReady + "LDDK\r\nOK!  " + kReady + "99\r\n" +
                               picture(position, "ANN", "BOB", 2, "") + "\r\n" + kReady + "Y\r\n" +
                               picture(position, "ANN", "BOB", 1, typedDice("ANN", "6,5")) +
                               kAskMove + "\r\n";
  EXPECT_EQ(firstDifference(expected, from(run.output, kReady)), "");
}

TEST(LddkCommand, RestoresTheSameFieldsAsLoadAndLeavesTheRest) {
  ScratchDir dir;
  Bench b;
  fillMidGame(b.g);
  EXPECT_EQ(b.dispatch("SVDK    "), "OK!  ");
  // The file holds exactly the values that SAVE keeps.
  Bench saved;
  fillMidGame(saved.g);
  saved.dispatch("SAVE    ");
  const auto values = parseDiskSave(readFile(kFile));
  ASSERT_TRUE(values.has_value());
  ASSERT_TRUE(saved.kept.has_value());
  EXPECT_EQ(*values, *saved.kept);

  GameState& g = b.g;
  fillOtherState(g, CubeOwner::Centred, 1, 0);
  EXPECT_EQ(b.dispatch("LDDK    "), "OK!  ");
  expectMidGameSnapshotFields(g);
  EXPECT_EQ(g.players.nameO, "CY");
  EXPECT_EQ(g.players.nameX, "DI");
  EXPECT_EQ(g.turn.moverName, "DI");
  EXPECT_TRUE(g.turn.bookSmallNext);
  // The disk commands leave the in-memory snapshot alone: no SAVE yet, so LOAD is silent.
  EXPECT_FALSE(b.kept.has_value());
  EXPECT_EQ(b.dispatch("LOAD    "), "");
  expectMidGameSnapshotFields(g);
}

// ---------------------------------------------------------------------------------------
// Bad files: nothing changes and nothing is printed

struct BadFile {
  std::string name;
  std::optional<std::string> text;  // nothing: no file at all
  bool directory = false;           // a directory of that name instead
};

std::string manyZeros() {
  std::string text;
  for (int i = 0; i < 100000; ++i) text += "0\r\n";
  return text;
}

std::vector<BadFile> badFiles() {
  const Lines s = kStartFile;
  const std::string good = fileText(s);
  std::string lfOnly;
  for (char c : good)
    if (c != '\r') lfOnly += c;
  return {
      {"Missing", std::nullopt},
      {"Directory", std::nullopt, true},
      {"Empty", ""},
      {"Short", fileText(Lines(s.begin(), s.end() - 1))},
      {"Long", fileText(s) + "0\r\n"},
      {"TrailingCharacter", good + "0"},
      {"LastLineWithoutLineEnd", good.substr(0, good.size() - 2)},
      {"LineFeedsOnly", lfOnly},
      {"VeryLong", manyZeros()},
      {"AllZeros", fileText(Lines(37, "0"))},
      {"EmptyLine", fileText(replaced(s, 5, ""))},
      {"DamagedNumber", fileText(replaced(s, 6, "-5x"))},
      {"Letters", fileText(replaced(s, 12, "FIVE"))},
      {"LeadingZero", fileText(replaced(s, 1, "02"))},
      {"PlusSign", fileText(replaced(s, 1, "+2"))},
      {"LeadingBlank", fileText(replaced(s, 1, " 2"))},
      {"TrailingBlank", fileText(replaced(s, 1, "2 "))},
      {"DecimalPoint", fileText(replaced(s, 12, "5.0"))},
      {"Exponent", fileText(replaced(s, 12, "5E0"))},
      {"MinusZero", fileText(replaced(s, 0, "-0"))},
      {"HalfAMan", fileText(replaced(s, 3, "2.5"))},
      {"OMenOnXsBar", fileText(replaced(s, 0, "-1"))},
      {"XMenOnOsBar", fileText(replaced(s, 25, "1"))},
      {"VsComputerTwo", fileText(replaced(s, 26, "2"))},
      {"NotAllHomeTwo", fileText(replaced(s, 27, "2"))},
      {"SideZero", fileText(replaced(s, 28, "0"))},
      {"SideTwo", fileText(replaced(s, 28, "2"))},
      {"CubeOwnerTwo", fileText(replaced(s, 29, "2"))},
      {"LevelThree", fileText(replaced(s, 30, "3"))},
      {"AutoZero", fileText(replaced(s, 31, "0"))},
      {"DiceModeZero", fileText(replaced(s, 32, "0"))},
      {"CubeZero", fileText(replaced(s, 33, "0"))},
      {"CubeNegative", fileText(replaced(s, 33, "-2"))},
      {"OOffSixteen", fileText(replaced(s, 34, "16"))},
      {"XOffNegative", fileText(replaced(s, 35, "-1"))},
      {"TurnQuarter", fileText(replaced(s, 36, "1.25"))},
      {"TurnNegative", fileText(replaced(s, 36, "-1"))},
  };
}

void PrintTo(const BadFile& bad, std::ostream* os) {
  *os << bad.name;
}

class BadDiskFile : public ::testing::TestWithParam<BadFile> {
 protected:
  void SetUp() override {
    const BadFile& bad = GetParam();
    if (bad.directory) {
      std::filesystem::create_directory(kFile);
    } else if (bad.text) {
      writeFile(kFile, *bad.text);
    }
  }
  void expectFileAsItWas() {
    const BadFile& bad = GetParam();
    if (bad.directory) {
      EXPECT_TRUE(std::filesystem::is_directory(kFile));
    } else if (bad.text) {
      EXPECT_EQ(readFile(kFile), *bad.text);
    } else {
      EXPECT_FALSE(std::filesystem::exists(kFile));
    }
  }
  ScratchDir dir_;
};

TEST_P(BadDiskFile, IsNotParsed) {
  if (!GetParam().text) GTEST_SKIP() << "no text to parse";
  EXPECT_FALSE(parseDiskSave(*GetParam().text).has_value());
}

TEST_P(BadDiskFile, LoadingChangesNoField) {
  GameState g;
  fillMidGame(g);
  const GameState before = g;
  EXPECT_FALSE(loadFromDisk(g));
  EXPECT_EQ(snapshotOf(g), snapshotOf(before));
  EXPECT_EQ(g.position.board, before.position.board);
  expectFileAsItWas();
}

TEST_P(BadDiskFile, LddkAtReadyToStartIsSilentAndTheBoardStays) {
  const RunResult run = runInProcess(typed({kAnnBobBobFirst, {"LDDK", "99", "Y", "2,1"}}));
  EXPECT_EQ(run.status, 0);
  const std::string expected = kReady + "LDDK\r\n" + kReady + "99\r\n" +
                               picture(kStart, "ANN", "BOB", 0, "") + "\r\n" + kReady + "Y\r\n" +
                               picture(kStart, "ANN", "BOB", 1, typedDice("BOB", "2,1")) +
                               kAskMove + "\r\n";
  EXPECT_EQ(firstDifference(expected, from(run.output, kReady)), "");
  expectFileAsItWas();
}

INSTANTIATE_TEST_SUITE_P(Files, BadDiskFile, ::testing::ValuesIn(badFiles()),
                         [](const auto& info) { return info.param.name; });

TEST(DiskSaveFile, TheGoodFileOfTheBadFileTableIsAccepted) {
  // The bad files above each differ from this one in one way only.
  const auto values = parseDiskSave(fileText(kStartFile));
  ASSERT_TRUE(values.has_value());
  EXPECT_EQ((*values)[6], -5);
  EXPECT_EQ((*values)[28], 1);
  EXPECT_EQ((*values)[32], -1);
}

// ---------------------------------------------------------------------------------------
// An SVDK that cannot write

TEST(SvdkFailure, ADirectoryInTheWayPrintsNothingAndStays) {
  ScratchDir dir;
  std::filesystem::create_directory(kFile);
  const RunResult run = runInProcess(typed({kAnnBobBobFirst, {"SVDK"}}));
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(from(run.output, kReady), kReady + "SVDK\r\n" + kReady + "\r\n");
  EXPECT_TRUE(std::filesystem::is_directory(kFile));
  EXPECT_TRUE(std::filesystem::is_empty(kFile));
  EXPECT_EQ(filesHere(), (std::vector<std::string>{"DORIVORC.DAT", "DORIVOSV.DAT"}));
}

TEST(SvdkFailure, AReadOnlyDirectoryPrintsNothingAndKeepsTheOldFile) {
  if (::geteuid() == 0) GTEST_SKIP() << "root may write into a read-only directory";
  ScratchDir dir;
  const std::string old = fileText(kStartFile);
  writeFile(kFile, old);
  ASSERT_EQ(::chmod(".", 0555), 0);
  Bench b;
  fillMidGame(b.g);
  const std::string out = b.dispatch("SVDK    ");
  ::chmod(".", 0755);
  EXPECT_EQ(out, "");
  EXPECT_EQ(readFile(kFile), old);
  EXPECT_EQ(filesHere(), std::vector<std::string>{kFile});
}

TEST(SvdkFailure, AWriteCutShortPrintsNothingAndKeepsTheOldFile) {
  // A file size limit of 16 bytes makes the new file's writing fail part way (root too).
  ScratchDir dir;
  const std::string old = fileText(kStartFile);
  writeFile(kFile, old);
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::close(fds[0]);
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = 16;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    ::signal(SIGXFSZ, SIG_IGN);
    Bench b;
    fillMidGame(b.g);
    const std::string out = b.dispatch("SVDK    ");
    const ssize_t n = ::write(fds[1], out.data(), out.size());
    ::_exit(n == static_cast<ssize_t>(out.size()) ? 0 : 2);
  }
  ::close(fds[1]);
  std::string out;
  char buf[256];
  for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, n);
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(out, "");
  EXPECT_EQ(readFile(kFile), old);
  EXPECT_EQ(filesHere(), std::vector<std::string>{kFile});
}

TEST(SvdkReplace, ANewFileTakesTheOldOnesPlace) {
  // A second name for the old file still shows the old text: the old file was not rewritten
  // in place but replaced by a new one.
  ScratchDir dir;
  writeFile(kFile, "OLD\r\n");
  ASSERT_EQ(::link(kFile.c_str(), "KEPT.DAT"), 0);
  Bench b;
  b.g.position.board = kStart;
  b.g.turn.sideToMove = Side::X;
  b.g.modes.autoPlay = AutoPlay::Off;
  b.g.modes.dice = DiceMode::Typed;
  b.g.cube.value = 1;
  EXPECT_EQ(b.dispatch("SVDK    "), "OK!  ");
  EXPECT_EQ(readFile(kFile), fileText(kStartFile));
  EXPECT_EQ(readFile("KEPT.DAT"), "OLD\r\n");
  EXPECT_EQ(filesHere(), (std::vector<std::string>{"DORIVOSV.DAT", "KEPT.DAT"}));
}

// ---------------------------------------------------------------------------------------
// The files' modes

// The process's umask for the life of the object.
class Umask {
 public:
  explicit Umask(mode_t mask) : previous_(::umask(mask)) {}
  ~Umask() { ::umask(previous_); }

 private:
  mode_t previous_;
};

mode_t modeOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 07777;
}

// The record and the position kept on disk are plain files: made with mode 0666 as the
// umask leaves it, the one as the other.
TEST(GameFiles, AreMadeWithTheModeTheUmaskLeaves) {
  struct Case {
    mode_t umask;
    mode_t mode;
  };
  for (const Case c : {Case{022, 0644}, Case{077, 0600}, Case{002, 0664}}) {
    SCOPED_TRACE("umask 0" + std::to_string(c.umask / 8) + std::to_string(c.umask % 8));
    ScratchDir dir;
    const Umask mask(c.umask);
    const RunResult run = runInProcess(typed({kAnnBobBobFirst, {"SVDK"}}));
    EXPECT_EQ(run.status, 0);
    ASSERT_EQ(filesHere(), (std::vector<std::string>{"DORIVORC.DAT", "DORIVOSV.DAT"}));
    EXPECT_EQ(modeOf("DORIVORC.DAT"), c.mode);
    EXPECT_EQ(modeOf(kFile), c.mode);
  }
}

}  // namespace
}  // namespace zarn::testing
