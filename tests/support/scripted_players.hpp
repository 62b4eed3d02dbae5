// SPDX-License-Identifier: GPL-3.0-or-later
// Scripted players for whole runs of the game: a case names what differs from two people
// under AUTO (the computer at a level, typed dice, set-ups, answers at CONTINUE, declining the
// computer's doubles, several games), and the players answer every question as it says.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/program.hpp"
#include "review/game_log.hpp"
#include "support/session_harness.hpp"
#include "terminal/journal.hpp"
#include "terminal/scripted_terminal.hpp"

namespace zarn::testing {

// Answers each question as the case's players would; the run ends at a question it has no
// answer for.
class ScriptedPlayers : public Terminal {
 public:
  using Answer = std::function<std::string(const std::string& tail)>;
  explicit ScriptedPlayers(Answer answer) : answer_(std::move(answer)) {}
  void write(std::string_view bytes) override {
    tail_.append(bytes);
    output_.append(bytes);
  }
  void flush() override {}
  std::uint32_t waitForFirstKey() override { return 1; }
  std::optional<std::string> readLine() override {
    if (++asked_ > 20000) return std::nullopt;
    std::string a = answer_(tail_);
    if (a.empty()) return std::nullopt;
    tail_.clear();
    write(a + "\r\n");
    tail_.clear();
    return a;
  }
  const std::string& output() const { return output_; }

 private:
  Answer answer_;
  std::string tail_, output_;
  int asked_ = 0;
};

inline bool endsWith(const std::string& s, std::string_view end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// A case of the table, built by naming what differs from two people under AUTO.
struct Case {
  std::string name;
  bool computer = false;
  int level = 1;
  bool typedDice = false;
  std::vector<std::string> setup;     // the set-up dialogue's answers, if any
  bool openingSetup = false;          // the dialogue before the first turn, or at SETU
  std::deque<std::string> continues;  // answers at CONTINUE, then Y
  std::string acceptDouble = "Y";     // at the computer's double
  int games = 1;
  std::function<void(const std::vector<GameAccount>&)> check;

  Case against(int computerLevel) && {
    computer = true;
    level = computerLevel;
    return std::move(*this);
  }
  Case withTypedDice() && {
    typedDice = true;
    return std::move(*this);
  }
  Case setUp(std::vector<std::string> answers, bool opening) && {
    setup = std::move(answers);
    openingSetup = opening;
    return std::move(*this);
  }
  Case continuing(std::deque<std::string> answers) && {
    continues = std::move(answers);
    return std::move(*this);
  }
  Case declining() && {
    acceptDouble = "N";
    return std::move(*this);
  }
  Case playing(int n) && {
    games = n;
    return std::move(*this);
  }
  Case checking(std::function<void(const std::vector<GameAccount>&)> f) && {
    check = std::move(f);
    return std::move(*this);
  }
};

inline Case named(std::string name) {
  Case c;
  c.name = std::move(name);
  return c;
}

inline ScriptedPlayers::Answer playersOf(const Case& c) {
  auto continues = std::make_shared<std::deque<std::string>>(c.continues);
  auto setup = std::make_shared<std::deque<std::string>>(c.setup.begin(), c.setup.end());
  auto gamesLeft = std::make_shared<int>(c.games - 1);
  auto dice = std::make_shared<int>(0);
  return [=](const std::string& tail) -> std::string {
    if (endsWith(tail, "DO YOU WANT INSTRUCTIONS (YES OR NO)?  ")) return "N";
    if (endsWith(tail, "ENTER ANY RANDOM NUMBER?  ")) return "7";
    if (endsWith(tail, "WHAT'S YOUR NAME?  ")) return "ann";
    if (endsWith(tail, "AGAINST THE COMPUTER (YES OR NO)?  ")) return c.computer ? "Y" : "N";
    if (endsWith(tail, "DIFFICULTY LEVEL (1 OR 2)?  ")) return std::to_string(c.level);
    if (endsWith(tail, "WHAT'S YOUR OPPONENT'S NAME?  ")) return "bob";
    if (endsWith(tail, "SET UP BOARD (YES OR NO)?  ")) return c.openingSetup ? "N" : "Y";
    if (endsWith(tail, "TOSS DICE (YES OR NO)?  ")) return c.typedDice ? "N" : "Y";
    if (endsWith(tail, "WHO GOES FIRST (O'S OR X'S)?  ")) return "X";
    if (endsWith(tail, "'S DICE ROLL IS (#,#)?  ")) {
      static constexpr int kDice[][2] = {{6, 4}, {3, 1}, {5, 5}, {2, 1}, {6, 6}, {4, 2},
                                         {5, 3}, {6, 1}, {4, 4}, {3, 2}, {6, 5}, {1, 1}};
      const auto& d = kDice[(*dice)++ % 12];
      return std::to_string(d[0]) + "," + std::to_string(d[1]);
    }
    if (endsWith(tail, "OK!  READY TO START (YES OR NO)?  ")) return "Y";
    if (endsWith(tail, "READY TO START (YES OR NO)?  ")) return "AUTO";
    if (endsWith(tail, ", WANT TO CONTINUE (YES OR NO)?  ")) {
      if (continues->empty()) return "Y";
      std::string a = continues->front();
      continues->pop_front();
      return a;
    }
    if (endsWith(tail, " ACCEPT (YES OR NO)?  ")) return c.acceptDouble;
    if (endsWith(tail, "WANT A RECAP (YES OR NO)?  ")) return "N";
    if (endsWith(tail, "AGAIN (YES OR NO)?  ")) return (*gamesLeft)-- > 0 ? "Y" : "N";
    if (!setup->empty() && (endsWith(tail, "? ") || endsWith(tail, "?  "))) {
      std::string a = setup->front();
      setup->pop_front();
      return a;
    }
    return "";
  };
}

// The accounts of the games the case's players play, with the journal of the run.
inline std::vector<GameAccount> gamesPlayed(const Case& c, Journal* journalOut = nullptr) {
  ScriptedPlayers players(playersOf(c));
  JournalTerminal journal(players, Journal{}, {});
  GameLog log;
  RunHooks hooks;
  hooks.account = &log;
  runProgram(journal, hooks);
  if (journalOut != nullptr) *journalOut = journal.journal();
  return log.games();
}

// The accounts of the games of an example session (tests/data/examples/NAME/input.txt),
// played in a scratch folder of their own.
inline std::vector<GameAccount> exampleGames(const std::string& name) {
  const std::string input =
      readFile(std::string(ZARN_TEST_DATA) + "/examples/" + name + "/input.txt");
  ScratchDir dir;
  ScriptedTerminal terminal(input);
  GameLog log;
  RunHooks hooks;
  hooks.account = &log;
  runProgram(terminal, hooks);
  return log.games();
}

}  // namespace zarn::testing
