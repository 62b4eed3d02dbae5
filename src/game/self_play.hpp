// SPDX-License-Identifier: GPL-3.0-or-later
// Answers the program's questions the way players who let the computer play both sides
// would: two people, the computer's board and dice, AUTO at READY TO START, yes at every
// CONTINUE and a recap after every game. Drives self-play games in-process (benchmarks,
// the soak test's checks) and through a pipe.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "terminal/terminal.hpp"

namespace zarn {

// The answer to the question at the end of the output so far, or nothing when the output
// does not end in a question this player answers. gamesLeft counts the games still to be
// started after the current one: AGAIN is answered no when it is 0.
std::optional<std::string> selfPlayAnswer(std::string_view output, int gamesLeft);

// An in-memory terminal that answers by selfPlayAnswer and plays a given number of games.
class SelfPlayTerminal : public Terminal {
 public:
  explicit SelfPlayTerminal(int games) : gamesLeft_(games - 1) {}

  void write(std::string_view bytes) override;
  void flush() override {}
  std::uint32_t waitForFirstKey() override { return 1; }
  std::optional<std::string> readLine() override;

  std::size_t bytesWritten() const { return bytesWritten_; }
  // The output since the last answer: the question that waits ends it.
  const std::string& sinceLastAnswer() const { return tail_; }

 private:
  std::string tail_;  // output since the last answer
  std::size_t bytesWritten_ = 0;
  int gamesLeft_;
};

// FNV-1a of bytes, continued from an earlier signature: the signature of a run's output.
inline constexpr std::uint64_t kSignatureStart = 1469598103934665603ull;
std::uint64_t signatureOf(std::string_view bytes, std::uint64_t from = kSignatureStart);

// The signature of all the output of a run of self-play games, in-process. The bench's fixed
// workload is 100 games: any change of what the program does shows as another number.
std::uint64_t selfPlaySignature(int games);

// The answers of a run of self-play games, one a line: piped or typed ahead into the real
// program they play the same games (each answer makes one key check, as in-process). The
// games write their record file in the current folder.
std::string selfPlayScript(int games);

}  // namespace zarn
