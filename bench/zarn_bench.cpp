// SPDX-License-Identifier: GPL-3.0-or-later
// The cost of the program's work: move generation, the computer's scoring of one step, and
// whole self-play games in-process against the floor of only writing their bytes. Ends
// with a signature of a fixed workload, so that any change of behaviour shows as a changed
// number.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "computer/move_scoring.hpp"
#include "game/session.hpp"
#include "rules/board.hpp"
#include "rules/move_generation.hpp"
#include "support/self_play.hpp"

namespace {

using zarn::Board;
using zarn::GameState;

struct Position {
  const char* name;
  Board board;
  int die1;
  int die2;
};

// Positions in X's frame (the mover plays upward): start, contact, bar, bear-off, doubles.
const std::vector<Position> kPositions = {
    {"start", zarn::kStartingPosition, 6, 5},
    {"contact",
     {0, 2, 0, 0, 0, -2, -4, 0, -2, 0, 0, 0, 4, -4, 0, 0, 1, 3, 0, 4, -1, 0, 1, 0, -2, 0},
     4,
     2},
    {"bar",
     {2, 0, -2, 0, -2, 0, -4, 0, -3, 0, 0, 0, 4, -4, 0, 0, 0, 3, 0, 4, 0, 0, 2, 0, 0, 0},
     5,
     3},
    {"bearoff",
     {0, -2, -3, -2, 0, -3, -3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 2, 4, 3, 2, 1, 0},
     6,
     3},
    {"doubles", zarn::kStartingPosition, 3, 3},
};

GameState stateFor(const Position& p, int level) {
  GameState g;
  g.board = p.board;
  g.moverSign = zarn::kX;
  g.sideToMove = zarn::kX;
  g.level = level;
  g.die1 = p.die1;
  g.die2 = p.die2;
  zarn::fillDieSlots(g);
  g.step = 1;
  return g;
}

void BM_GenerateMoves(benchmark::State& state) {
  const Position& p = kPositions[static_cast<std::size_t>(state.range(0))];
  GameState g = stateFor(p, 2);
  for (auto _ : state) {
    zarn::generateMoves(g);
    benchmark::DoNotOptimize(g.moveCount);
  }
  state.SetLabel(p.name);
}
BENCHMARK(BM_GenerateMoves)->DenseRange(0, 4);

// One computer move: generation and scoring of one step.
void BM_ComputerStep(benchmark::State& state) {
  const Position& p = kPositions[static_cast<std::size_t>(state.range(0))];
  GameState g = stateFor(p, static_cast<int>(state.range(1)));
  zarn::generateMoves(g);
  const int candidates = g.moveCount;
  for (auto _ : state) {
    zarn::generateMoves(g);
    zarn::scoredMove(g);
    benchmark::DoNotOptimize(g.moveFrom);
  }
  state.counters["candidates"] = candidates;
  state.counters["ns_per_candidate"] = benchmark::Counter(
      static_cast<double>(candidates),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.SetLabel(std::string(p.name) + " level " + std::to_string(state.range(1)));
}
BENCHMARK(BM_ComputerStep)->ArgsProduct({{0, 1, 2, 3, 4}, {1, 2}});

// Whole self-play games in one run of the program, in-process.
constexpr int kGamesPerRun = 100;

struct RunOutput {
  std::vector<std::string> writes;  // every write the program made, in order
  std::size_t bytes = 0;
};

class RecordingTerminal : public zarn::testing::SelfPlayTerminal {
 public:
  using SelfPlayTerminal::SelfPlayTerminal;
  void write(std::string_view bytes) override {
    SelfPlayTerminal::write(bytes);
    if (recording) out.writes.emplace_back(bytes);
    out.bytes += bytes.size();
  }
  bool recording = false;
  RunOutput out;
};

void BM_SelfPlayGames(benchmark::State& state) {
  std::size_t bytes = 0;
  for (auto _ : state) {
    zarn::testing::SelfPlayTerminal terminal(kGamesPerRun);
    zarn::runProgram(terminal);
    bytes = terminal.bytesWritten();
  }
  state.counters["games_per_s"] = benchmark::Counter(static_cast<double>(kGamesPerRun),
                                                     benchmark::Counter::kIsIterationInvariantRate);
  state.counters["bytes_per_game"] = static_cast<double>(bytes) / kGamesPerRun;
}
BENCHMARK(BM_SelfPlayGames)->Unit(benchmark::kMillisecond);

RunOutput recordedRun() {
  RecordingTerminal terminal(kGamesPerRun);
  terminal.recording = true;
  zarn::runProgram(terminal);
  return terminal.out;
}

// The floor of a game: only writing the same bytes, in the same pieces, to memory.
void BM_OutputFloor(benchmark::State& state) {
  const RunOutput run = recordedRun();
  for (auto _ : state) {
    std::string sink;
    for (const std::string& w : run.writes) sink.append(w);
    benchmark::DoNotOptimize(sink.data());
  }
  state.counters["games_per_s"] = benchmark::Counter(static_cast<double>(kGamesPerRun),
                                                     benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_OutputFloor)->Unit(benchmark::kMillisecond);

double secondsFor(auto&& work, int repeats) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < repeats; ++i) work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / repeats;
}

// FNV-1a of every byte of the fixed workload's output.
std::uint64_t signatureOf(const RunOutput& run) {
  std::uint64_t h = 1469598103934665603ull;
  for (const std::string& w : run.writes)
    for (unsigned char c : w) h = (h ^ c) * 1099511628211ull;
  return h;
}

}  // namespace

// The answers of a run of self-play games, one a line: piped into the real program they
// play the same games (each answer makes one key check, as in-process).
int printSelfPlayScript(int games) {
  struct Capture : zarn::testing::SelfPlayTerminal {
    using SelfPlayTerminal::SelfPlayTerminal;
    std::optional<std::string> readLine() override {
      std::optional<std::string> line = SelfPlayTerminal::readLine();
      if (line) script += *line + "\n";
      return line;
    }
    std::string script;
  } terminal(games);
  zarn::runProgram(terminal);
  std::fwrite(terminal.script.data(), 1, terminal.script.size(), stdout);
  return 0;
}

int main(int argc, char** argv) {
  const std::string scriptFlag = "--self-play-script=";
  const bool scriptOnly = argc == 2 && std::string(argv[1]).rfind(scriptFlag, 0) == 0;
  // The games write their record file; keep it out of the caller's directory.
  std::string dir = (std::filesystem::temp_directory_path() / "zarn-bench-XXXXXX").string();
  if (!mkdtemp(dir.data())) return 1;
  std::filesystem::current_path(dir);
  if (scriptOnly) {
    const int status = printSelfPlayScript(std::stoi(argv[1] + scriptFlag.size()));
    std::filesystem::current_path("/");
    std::filesystem::remove_all(dir);
    return status;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  const RunOutput run = recordedRun();
  const double game = secondsFor(
      [] {
        zarn::testing::SelfPlayTerminal t(kGamesPerRun);
        zarn::runProgram(t);
      },
      5);
  const double floor = secondsFor(
      [&run] {
        std::string sink;
        for (const std::string& w : run.writes) sink.append(w);
        benchmark::DoNotOptimize(sink.data());
      },
      20);
  std::printf(
      "\n%d self-play games: %zu bytes written, %.1f us per game, floor %.2f us per game,"
      " ratio %.1f\n",
      kGamesPerRun, run.bytes, 1e6 * game / kGamesPerRun, 1e6 * floor / kGamesPerRun, game / floor);
  std::printf("signature: %016llx\n", static_cast<unsigned long long>(signatureOf(run)));
  benchmark::Shutdown();
  std::filesystem::current_path("/");
  std::filesystem::remove_all(dir);
  return 0;
}
