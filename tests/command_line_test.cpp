// SPDX-License-Identifier: GPL-3.0-or-later
// The program's options, through the built binary: --help and -h print the usage, --version
// the version and the licence, both to standard output with status 0; any other argument is
// refused on one line of standard error with status 2. None of them makes a file or reads
// standard input.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "support/session_harness.hpp"

namespace zarn::testing {
namespace {

struct Ran {
  int status = -1;
  std::string out;
  std::string err;
};

std::string drain(int fd) {
  std::string text;
  char buf[4096];
  for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) text.append(buf, n);
  close(fd);
  return text;
}

// Runs the program with the arguments, standard input a pipe holding a whole game's first
// answers (which must stay unread), standard output to a pipe or to the given file.
Ran runWith(const std::vector<std::string>& args, const char* outputFile = nullptr) {
  int in[2], out[2], err[2];
  if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) return {};
  // Written before the program starts: a program that refuses at once and exits can then not
  // leave this write to a pipe without a reader, which would end the test with SIGPIPE.
  [[maybe_unused]] ssize_t n = ::write(in[1], "N\n42\nANN\n", 9);
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(in[0], STDIN_FILENO);
    if (outputFile != nullptr) {
      dup2(open(outputFile, O_WRONLY), STDOUT_FILENO);
    } else {
      dup2(out[1], STDOUT_FILENO);
    }
    dup2(err[1], STDERR_FILENO);
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
    std::vector<std::string> all{"zarn"};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(ZARN_BINARY, argv.data());
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  close(err[1]);
  close(in[1]);
  Ran ran;
  ran.out = drain(out[0]);
  ran.err = drain(err[0]);
  int raw = 0;
  waitpid(pid, &raw, 0);
  ran.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 1000 + WTERMSIG(raw);
  return ran;
}

bool noFileMade(const ScratchDir& dir) {
  return std::filesystem::is_empty(dir.path());
}

TEST(HelpOption, PrintsTheUsageAndMakesNoFile) {
  for (const char* option : {"--help", "-h", "--he"}) {
    ScratchDir dir;
    const Ran ran = runWith({option});
    EXPECT_EQ(ran.status, 0) << option;
    EXPECT_EQ(ran.err, "") << option;
    EXPECT_EQ(ran.out.rfind("Usage: zarn [OPTION]...\n", 0), 0u) << option << ": " << ran.out;
    for (const char* part :
         {"backgammon", "--help", "--version", "--fresh", "--resume FILE", "--transcript FILE",
          "DORIVORC.DAT", "DORIVOSV.DAT", "XDG_STATE_HOME", "man 6 zarn"})
      EXPECT_NE(ran.out.find(part), std::string::npos) << option << " lacks " << part;
    EXPECT_EQ(ran.out.find('\r'), std::string::npos) << "the usage has plain Unix line ends";
    EXPECT_TRUE(noFileMade(dir)) << option;
  }
}

TEST(VersionOption, PrintsTheVersionAndTheLicence) {
  ScratchDir dir;
  const Ran ran = runWith({"--version"});
  EXPECT_EQ(ran.status, 0);
  EXPECT_EQ(ran.err, "");
  EXPECT_EQ(ran.out.substr(0, ran.out.find('\n') + 1), "zarn 2.1\n");
  EXPECT_NE(ran.out.find("GPL-3.0-or-later"), std::string::npos) << ran.out;
  EXPECT_TRUE(noFileMade(dir));
}

struct BadCase {
  const char* name;
  std::vector<std::string> args;
  std::string message;  // the whole of standard error
};

void PrintTo(const BadCase& c, std::ostream* os) {
  *os << c.name;
}

class BadArgument : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadArgument, IsNamedOnOneLineWithStatusTwo) {
  ScratchDir dir;
  const Ran ran = runWith(GetParam().args);
  EXPECT_EQ(ran.status, 2);
  EXPECT_EQ(ran.out, "") << "no game may start";
  EXPECT_EQ(ran.err, GetParam().message);
  EXPECT_TRUE(noFileMade(dir));
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, BadArgument,
    ::testing::Values(
        BadCase{"UnknownLongOption",
                {"--level=2"},
                "zarn: invalid option '--level=2'; try 'zarn --help' for more information\n"},
        BadCase{"UnknownShortOption",
                {"-x"},
                "zarn: invalid option '-x'; try 'zarn --help' for more information\n"},
        BadCase{"HelpWithAValue",
                {"--help=all"},
                "zarn: invalid option '--help=all'; try 'zarn --help' for more information\n"},
        BadCase{"ResumeWithoutAFile",
                {"--resume"},
                "zarn: option '--resume' needs a file; try 'zarn --help' for more information\n"},
        BadCase{"TranscriptWithoutAFile",
                {"--fresh", "--transcript"},
                "zarn: option '--transcript' needs a file; try 'zarn --help' for more "
                "information\n"},
        BadCase{"AnAbbreviationWithoutAFile",
                {"--res"},
                "zarn: option '--res' needs a file; try 'zarn --help' for more information\n"},
        BadCase{"FreshAndResume",
                {"--fresh", "--resume", "saved.zarn"},
                "zarn: --fresh and --resume cannot be given together; try 'zarn --help' for "
                "more information\n"},
        BadCase{"AFileName",
                {"DORIVOSV.DAT"},
                "zarn: unexpected argument 'DORIVOSV.DAT'; try 'zarn --help' for more "
                "information\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// A notice that cannot be written is not reported as done.
TEST(HelpOption, FullOutputIsAFailure) {
  ScratchDir dir;
  const Ran ran = runWith({"--help"}, "/dev/full");
  EXPECT_EQ(ran.status, 1);
  EXPECT_EQ(ran.err, "zarn: cannot write to standard output\n");
}

}  // namespace
}  // namespace zarn::testing
