// SPDX-License-Identifier: GPL-3.0-or-later
// A long run of the real program: a thousand self-play games back to back in one process,
// answered through a pipe. Every game must end with a win line and a well-formed record,
// memory must not grow from game to game, and no file but the record may appear.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "commands/record_file.hpp"
#include "game/self_play.hpp"
#include "support/session_harness.hpp"

namespace zarn::testing {
namespace {

constexpr int kGames = 1000;
constexpr long kRssAllowanceKb = 256;

struct Child {
  pid_t pid = -1;
  int in = -1;   // the program's standard input
  int out = -1;  // the program's standard output
};

Child startProgram() {
  int toChild[2], fromChild[2];
  if (pipe(toChild) != 0 || pipe(fromChild) != 0) std::abort();
  Child c;
  c.pid = fork();
  if (c.pid == 0) {
    dup2(toChild[0], 0);
    dup2(fromChild[1], 1);
    close(toChild[0]), close(toChild[1]), close(fromChild[0]), close(fromChild[1]);
    // Under AddressSanitizer freed memory is held back for a while; let it go at once so that
    // resident memory shows what the program itself keeps.
    setenv("ASAN_OPTIONS", "quarantine_size_mb=0:thread_local_quarantine_size_kb=0", 1);
    execl(ZARN_BINARY, ZARN_BINARY, static_cast<char*>(nullptr));
    _exit(127);
  }
  close(toChild[0]);
  close(fromChild[1]);
  c.in = toChild[1];
  c.out = fromChild[0];
  return c;
}

// Kilobytes of resident memory at the peak (VmHWM) or now (VmRSS).
long memoryKb(pid_t pid, const std::string& field) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(field + ":", 0) == 0) return std::stol(line.substr(field.size() + 1));
  return -1;
}

TEST(Soak, AThousandSelfPlayGamesInOneRun) {
  ScratchDir dir;
  Child c = startProgram();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);
  std::string tail;
  int gamesLeft = kGames - 1;
  int gamesEnded = 0;
  int winLines = 0;
  long rssAfterFirstHundred = 0;
  char buf[65536];
  bool ended = false;
  while (!ended) {
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the run takes too long";
    pollfd pfd{c.out, POLLIN, 0};
    ASSERT_GT(poll(&pfd, 1, 10000), 0) << "no output for 10 s; last output: " << tail;
    const ssize_t n = read(c.out, buf, sizeof buf);
    if (n <= 0) break;
    tail.append(buf, static_cast<std::size_t>(n));
    // Echoed answers arrive with the output; each question is answered once it stands last.
    std::optional<std::string> answer = selfPlayAnswer(tail, gamesLeft);
    if (!answer) continue;
    if (tail.find(" GAME POINT(S)!") != std::string::npos) ++winLines;
    if (tail.find("AGAIN (YES OR NO)?  ") != std::string::npos) {
      ++gamesEnded;
      ASSERT_EQ(winLines, gamesEnded) << "game " << gamesEnded << " ended without a win line";
      std::vector<std::string> texts;
      std::string why;
      ASSERT_TRUE(hasRecordLayout(readFile("DORIVORC.DAT"), &texts, &why))
          << "game " << gamesEnded << ": " << why;
      ASSERT_FALSE(texts.empty());
      ASSERT_NE(texts.back().find("-WINS "), std::string::npos) << texts.back();
      if (gamesEnded == 100) rssAfterFirstHundred = memoryKb(c.pid, "VmRSS");
      if (gamesLeft == 0) ended = true;
      --gamesLeft;
    }
    tail.clear();
    const std::string line = *answer + "\n";
    ASSERT_EQ(write(c.in, line.data(), line.size()), static_cast<ssize_t>(line.size()));
  }
  const long rssAtEnd = memoryKb(c.pid, "VmRSS");
  const long peak = memoryKb(c.pid, "VmHWM");
  close(c.in);
  while (read(c.out, buf, sizeof buf) > 0) {
  }
  int status = 0;
  waitpid(c.pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(gamesEnded, kGames);
  // Memory after a hundred games and after a thousand: no growth from game to game. The
  // allowance is the allocator's own give and take (seen up to about 100 kB either way); a
  // game that kept 300 bytes or more would exceed it after the 900 games.
  EXPECT_GT(rssAfterFirstHundred, 0);
  EXPECT_LE(rssAtEnd, rssAfterFirstHundred + kRssAllowanceKb) << "peak " << peak << " kB";
  RecordProperty("peak_rss_kb", std::to_string(peak));
  std::vector<std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(dir.path()))
    files.push_back(e.path().filename().string());
  EXPECT_EQ(files, std::vector<std::string>{"DORIVORC.DAT"});
}

}  // namespace
}  // namespace zarn::testing
