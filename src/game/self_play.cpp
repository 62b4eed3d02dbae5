// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/self_play.hpp"

#include <array>

#include "game/program.hpp"

namespace zarn {
namespace {

// Plays whole games without a person by matching the end of the program's output against known
// questions. SelfPlayTerminal gathers the output since the last answer and hands it to
// selfPlayAnswer whenever a line is wanted. The signature and script functions each run the
// program on a small subclass, one hooking write to hash the output, the other hooking readLine to
// collect the answers.
struct Reply {
  std::string_view question;
  std::string_view answer;
};

// Each question ends in its text, a blank and the blank the console adds.
constexpr std::array<Reply, 9> kReplies = {{
    {"DO YOU WANT INSTRUCTIONS (YES OR NO)?  ", "N"},
    {"ENTER ANY RANDOM NUMBER?  ", "1"},
    {"WHAT'S YOUR NAME?  ", "ANN"},
    {"WANT TO PLAY AGAINST THE COMPUTER (YES OR NO)?  ", "N"},
    {"WHAT'S YOUR OPPONENT'S NAME?  ", "BOB"},
    {"WANT COMPUTER TO SET UP BOARD (YES OR NO)?  ", "Y"},
    {"WANT COMPUTER TO TOSS DICE (YES OR NO)?  ", "Y"},
    {", WANT TO CONTINUE (YES OR NO)?  ", "Y"},
    {"WANT A RECAP (YES OR NO)?  ", "Y"},
}};

bool endsWith(std::string_view s, std::string_view end) {
  return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

}  // namespace

std::optional<std::string> selfPlayAnswer(std::string_view output, int gamesLeft) {
  for (const Reply& r : kReplies)
    if (endsWith(output, r.question)) return std::string(r.answer);
  // Must come before the next test, whose shorter text also ends this question and would answer
  // AUTO again.
  if (endsWith(output, "OK!  READY TO START (YES OR NO)?  ")) return "Y";
  if (endsWith(output, "READY TO START (YES OR NO)?  ")) return "AUTO";
  if (endsWith(output, "CONTINUE (Y/N)?  ")) return "Y";
  if (endsWith(output, "AGAIN (YES OR NO)?  ")) return gamesLeft > 0 ? "Y" : "N";
  return std::nullopt;
}

void SelfPlayTerminal::write(std::string_view bytes) {
  tail_.append(bytes);
  bytesWritten_ += bytes.size();
}

std::optional<std::string> SelfPlayTerminal::readLine() {
  std::optional<std::string> answer = selfPlayAnswer(tail_, gamesLeft_);
  if (!answer) return std::nullopt;  // an unexpected question ends the run
  // The count drops after the answer is chosen. With two games it starts at 1: the first AGAIN
  // gets Y and leaves 0, the second gets N.
  if (tail_.size() >= 20 && tail_.compare(tail_.size() - 20, 20, "AGAIN (YES OR NO)?  ") == 0)
    --gamesLeft_;
  tail_.clear();
  // The echo goes through the virtual write, so it is counted and, in Signing, hashed; the clear
  // after it keeps it out of the next question's text.
  write(*answer + "\r\n");
  tail_.clear();
  return answer;
}

std::uint64_t signatureOf(std::string_view bytes, std::uint64_t from) {
  std::uint64_t h = from;
  // The product wraps modulo 2^64. Since h carries over from call to call, the signature does not
  // depend on how the output is split into writes.
  for (const unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
  return h;
}

std::uint64_t selfPlaySignature(int games) {
  struct Signing : SelfPlayTerminal {
    using SelfPlayTerminal::SelfPlayTerminal;
    void write(std::string_view bytes) override {
      SelfPlayTerminal::write(bytes);
      signature = signatureOf(bytes, signature);
    }
    std::uint64_t signature = kSignatureStart;
  } terminal(games);
  runProgram(terminal);
  return terminal.signature;
}

std::string selfPlayScript(int games) {
  struct Capture : SelfPlayTerminal {
    using SelfPlayTerminal::SelfPlayTerminal;
    std::optional<std::string> readLine() override {
      std::optional<std::string> line = SelfPlayTerminal::readLine();
      if (line) script += *line + "\n";
      return line;
    }
    std::string script;
  } terminal(games);
  runProgram(terminal);
  return terminal.script;
}

}  // namespace zarn
