// SPDX-License-Identifier: GPL-3.0-or-later
// The cost of the program's work: move generation, the computer's scoring of one step, and
// whole self-play games in-process against the floor of only writing their bytes; natively
// also a whole run of the program on a file of answers against cat of its output. Ends
// with a signature of a fixed workload, so that any change of behaviour shows as a changed
// number. Under Emscripten (no Google Benchmark) only the self-play figures, from a timing
// loop of its own.
#ifdef ZARN_GOOGLE_BENCHMARK
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#endif
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "computer/move_scoring.hpp"
#include "game/program.hpp"
#include "game/replayed_account.hpp"
#include "game/self_play.hpp"
#include "review/review_text.hpp"
#include "rules/board.hpp"
#include "rules/move_generation.hpp"
#include "terminal/journal.hpp"

namespace {

using zarn::Board;
using zarn::GameState;

#ifdef ZARN_GOOGLE_BENCHMARK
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

GameState stateFor(const Position& p, zarn::Level level) {
  GameState g;
  g.position.board = p.board;
  g.turn.mover = zarn::Side::X;
  g.turn.sideToMove = zarn::Side::X;
  g.modes.level = level;
  g.turn.die1 = p.die1;
  g.turn.die2 = p.die2;
  zarn::fillDieSlots(g.turn);
  g.turn.step = 0;
  return g;
}

void BM_GenerateMoves(benchmark::State& state) {
  const Position& p = kPositions[static_cast<std::size_t>(state.range(0))];
  GameState g = stateFor(p, zarn::Level::Two);
  for (auto _ : state) {
    zarn::generateMoves(g.position, g.turn);
    benchmark::DoNotOptimize(g.turn.moves.count);
  }
  state.SetLabel(p.name);
}
BENCHMARK(BM_GenerateMoves)->DenseRange(0, 4);

// One computer move: generation and scoring of one step.
void BM_ComputerStep(benchmark::State& state) {
  const Position& p = kPositions[static_cast<std::size_t>(state.range(0))];
  GameState g = stateFor(p, static_cast<zarn::Level>(state.range(1)));
  zarn::generateMoves(g.position, g.turn);
  const int candidates = g.turn.moves.count;
  for (auto _ : state) {
    zarn::generateMoves(g.position, g.turn);
    zarn::Move chosen = zarn::scoredMove(g);
    benchmark::DoNotOptimize(chosen);
  }
  state.counters["candidates"] = candidates;
  state.counters["ns_per_candidate"] = benchmark::Counter(
      static_cast<double>(candidates),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.SetLabel(std::string(p.name) + " level " + std::to_string(state.range(1)));
}
BENCHMARK(BM_ComputerStep)->ArgsProduct({{0, 1, 2, 3, 4}, {1, 2}});

#endif

// Whole self-play games in one run of the program, in-process.
constexpr int kGamesPerRun = 100;

const char* const kRecordName = "DORIVORC.DAT";
constexpr std::size_t kBlock = 128;

struct RunOutput {
  std::vector<std::string> writes;  // every write the program made, in order
  std::size_t bytes = 0;
  std::vector<std::size_t> recordSizes;  // each game's finished record file
};

class RecordingTerminal : public zarn::SelfPlayTerminal {
 public:
  using SelfPlayTerminal::SelfPlayTerminal;
  void write(std::string_view bytes) override {
    SelfPlayTerminal::write(bytes);
    if (recording) out.writes.emplace_back(bytes);
    out.bytes += bytes.size();
  }
  std::optional<std::string> readLine() override {
    // At AGAIN the game is over and its record file finished (and read by the recap).
    if (recording && sinceLastAnswer().ends_with("AGAIN (YES OR NO)?  "))
      out.recordSizes.push_back(std::filesystem::file_size(kRecordName));
    return SelfPlayTerminal::readLine();
  }
  bool recording = false;
  RunOutput out;
};

RunOutput recordedRun() {
  RecordingTerminal terminal(kGamesPerRun);
  terminal.recording = true;
  zarn::runProgram(terminal);
  return terminal.out;
}

void playGames() {
  zarn::SelfPlayTerminal terminal(kGamesPerRun);
  zarn::runProgram(terminal);
}

// Read after each floor run, so that the writes cannot be optimised away.
volatile char floorLastByte = 0;
volatile std::size_t floorBytesRead = 0;

// What the record file costs the system, game by game: the old record deleted and the new
// one made, written a block at a time and closed, then read back whole by the recap.
void recordFileOnly(const RunOutput& run) {
  char block[kBlock];
  std::memset(block, 26, sizeof block);
  char buf[4096];
  for (const std::size_t size : run.recordSizes) {
    ::unlink(kRecordName);
    int fd = ::open(kRecordName, O_WRONLY | O_CREAT | O_EXCL | O_TRUNC | O_CLOEXEC, 0644);
    for (std::size_t done = 0; done < size && fd >= 0; done += kBlock)
      if (::write(fd, block, sizeof block) != static_cast<ssize_t>(sizeof block)) break;
    ::close(fd);
    fd = ::open(kRecordName, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    for (ssize_t n = 1; n > 0 && fd >= 0;) {
      n = ::read(fd, buf, sizeof buf);
      if (n > 0) floorBytesRead = floorBytesRead + static_cast<std::size_t>(n);
    }
    ::close(fd);
  }
}

// The floor of a game: only writing the same bytes, in the same pieces, to memory.
void writeOnly(const RunOutput& run) {
  std::string sink;
  for (const std::string& w : run.writes) sink.append(w);
  floorLastByte = sink.empty() ? 0 : sink.back();
}

#ifdef ZARN_GOOGLE_BENCHMARK
void BM_SelfPlayGames(benchmark::State& state) {
  std::size_t bytes = 0;
  for (auto _ : state) {
    zarn::SelfPlayTerminal terminal(kGamesPerRun);
    zarn::runProgram(terminal);
    bytes = terminal.bytesWritten();
  }
  state.counters["games_per_s"] = benchmark::Counter(static_cast<double>(kGamesPerRun),
                                                     benchmark::Counter::kIsIterationInvariantRate);
  state.counters["bytes_per_game"] = static_cast<double>(bytes) / kGamesPerRun;
}
BENCHMARK(BM_SelfPlayGames)->Unit(benchmark::kMillisecond);

// The review of a saved game of 100 AUTO games, as zarn --review makes it: the journal
// replayed into a folder of its own (the game's account) and the review's text written.
void BM_ReviewOfHundredGames(benchmark::State& state) {
  zarn::SelfPlayTerminal players(kGamesPerRun);
  zarn::JournalTerminal journal(players, zarn::Journal{}, {});
  zarn::runProgram(journal);
  std::filesystem::create_directory("review");
  std::size_t lines = 0;
  for (auto _ : state) {
    std::string whyNot;
    const auto games = zarn::replayedAccount(journal.journal(), "review", whyNot);
    if (!games) {
      state.SkipWithError(whyNot.c_str());
      break;
    }
    const std::string text = zarn::reviewText(*games);
    lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
  }
  state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_ReviewOfHundredGames)->Unit(benchmark::kMillisecond);

void BM_OutputFloor(benchmark::State& state) {
  const RunOutput run = recordedRun();
  for (auto _ : state) writeOnly(run);
  state.counters["games_per_s"] = benchmark::Counter(static_cast<double>(kGamesPerRun),
                                                     benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_OutputFloor)->Unit(benchmark::kMillisecond);
#endif

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The best of some runs of the work: the figure least disturbed by whatever else the machine
// is doing.
double bestSeconds(auto&& work, int runs) {
  double best = 1e9;
  for (int i = 0; i < runs; ++i) {
    const Clock::time_point start = Clock::now();
    work();
    best = std::min(best, secondsSince(start));
  }
  return best;
}

// The signature of every byte of the fixed workload's output.
std::uint64_t signatureOf(const RunOutput& run) {
  std::uint64_t h = zarn::kSignatureStart;
  for (const std::string& w : run.writes) h = zarn::signatureOf(w, h);
  return h;
}

std::size_t recordBlocks(const RunOutput& run) {
  std::size_t blocks = 0;
  for (const std::size_t size : run.recordSizes) blocks += size / kBlock;
  return blocks;
}

// The in-process figures: a game against its floor, and the signature.
void reportSelfPlay(const RunOutput& run) {
  playGames();  // warm up
  const double game = bestSeconds(playGames, 7);
  const double floor = bestSeconds([&run] { writeOnly(run); }, 21);
  std::printf(
      "\n%d self-play games: %zu bytes written in %zu pieces, %.1f us per game, floor %.2f us"
      " per game, ratio %.2f (best of 7 runs and of 21)\n",
      kGamesPerRun, run.bytes, run.writes.size(), 1e6 * game / kGamesPerRun,
      1e6 * floor / kGamesPerRun, game / floor);
  // The floor of what the program must do besides: its record file on this file system.
  const double withRecord = bestSeconds(
      [&run] {
        writeOnly(run);
        recordFileOnly(run);
      },
      21);
  std::printf(
      "with the record file's system calls (%zu games, %zu blocks): floor %.2f us per game,"
      " ratio %.2f\n",
      run.recordSizes.size(), recordBlocks(run), 1e6 * withRecord / kGamesPerRun,
      game / withRecord);
  std::printf("signature: %016llx\n", static_cast<unsigned long long>(signatureOf(run)));
}

#ifdef ZARN_GOOGLE_BENCHMARK
extern "C" char** environ;

// Runs a program from its start to its exit, input from a file and output to another; the
// seconds it took, or a negative number when it could not be run or did not exit with 0.
double timedRun(const std::vector<std::string>& args, const std::string& in,
                const std::string& out) {
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, STDIN_FILENO, in.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const Clock::time_point start = Clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, argv[0], &files, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&files);
  if (spawned != 0) return -1;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
  }
  const double seconds = secondsSince(start);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}

std::string fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The program as a whole process on a file of answers, output to /dev/null, against cat of
// the same output bytes to /dev/null: the best of 5 runs of each, taken in turn.
int reportWholeProcess(const RunOutput& run) {
  const std::string script = "answers.txt";
  const std::string output = "output.txt";
  std::ofstream(script, std::ios::binary) << zarn::selfPlayScript(kGamesPerRun);
  if (timedRun({ZARN_PROGRAM}, script, output) < 0) {
    std::printf("the program did not run to its end on %s\n", script.c_str());
    return 1;
  }
  std::string inProcess;
  for (const std::string& w : run.writes) inProcess += w;
  if (fileBytes(output) != inProcess) {
    std::printf("the program's output differs from the in-process run's\n");
    return 1;
  }
  double program = 1e9;
  double cat = 1e9;
  for (int i = 0; i < 5; ++i) {
    const double p = timedRun({ZARN_PROGRAM}, script, "/dev/null");
    const double c = timedRun({"cat", output}, "/dev/null", "/dev/null");
    if (p < 0 || c < 0) return 1;
    program = std::min(program, p);
    cat = std::min(cat, c);
  }
  std::printf(
      "%d-game AUTO session as a process: %.2f ms, cat of its %zu bytes %.2f ms, ratio %.2f"
      " (best of 5 each, in turn)\n",
      kGamesPerRun, 1e3 * program, inProcess.size(), 1e3 * cat, program / cat);
  return 0;
}
#endif

}  // namespace

int main(int argc, char** argv) {
  const std::string arg1 = argc == 2 ? argv[1] : "";
  // Only the in-process self-play figures (for comparing the native and the web builds);
  // the only figures there are under Emscripten.
  [[maybe_unused]] const bool selfPlayOnly = arg1 == "--self-play-only";
  // The games write their record file; keep it out of the caller's directory.
  std::string dir = (std::filesystem::temp_directory_path() / "zarn-bench-XXXXXX").string();
  if (!mkdtemp(dir.data())) return 1;
  std::filesystem::current_path(dir);
  int status = 0;
#ifdef ZARN_GOOGLE_BENCHMARK
  if (!selfPlayOnly) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
  }
#endif
  const RunOutput run = recordedRun();
  reportSelfPlay(run);
#ifdef ZARN_GOOGLE_BENCHMARK
  if (!selfPlayOnly) {
    status = reportWholeProcess(run);
    benchmark::Shutdown();
  }
#endif
  std::fflush(stdout);
  std::filesystem::current_path("/");
  std::filesystem::remove_all(dir);
  return status;
}
