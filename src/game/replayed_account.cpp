// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/replayed_account.hpp"

#include <fstream>

#include "game/program.hpp"
#include "saved_game/journal_format.hpp"
#include "terminal/scripted_terminal.hpp"

namespace zarn {
namespace {

// Rebuilds a saved game's account by running the whole program again on its journal. The starting
// files are written first, since the run may read them; then a JournalTerminal feeds the answers
// while a GameLog collects the games. The log is returned only if the replay matched.
bool writeStartingFiles(const Journal& journal, const std::string& folder) {
  for (const auto& [name, bytes] : journal.files) {
    std::ofstream out(folder + "/" + name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Flushing first brings out errors still hidden in the buffer; a file that did not open fails
    // here too.
    if (!out.flush()) return false;
  }
  return true;
}

}  // namespace

std::optional<std::vector<GameAccount>> replayedAccount(const Journal& journal,
                                                        const std::string& folder,
                                                        std::string& whyNot) {
  if (!writeStartingFiles(journal, folder)) {
    whyNot = "its files cannot be written to " + folder;
    return std::nullopt;
  }
  // Nothing is typed after the journal's last line: the run ends there, as at the end of input.
  ScriptedTerminal nothingMore("");
  JournalTerminal replay(nothingMore, journal, 1, JournalTerminal::Hooks{});
  GameLog log;
  // The hooks hold only pointers, so files and log must outlive the run.
  GameFiles files;
  files.record = folder + "/" + kRecordFileName;
  files.diskSave = folder + "/" + kDiskSaveFileName;
  RunHooks hooks;
  hooks.files = &files;
  hooks.account = &log;
  runProgram(replay, hooks);
  // The run's exit status is not used: a journal may stop in mid-game, and only a difference in
  // the replay refuses the account.
  if (replay.replayDiffered()) {
    whyNot = "its replay differs from the game saved";
    return std::nullopt;
  }
  return log.games();
}

std::optional<std::vector<GameAccount>> replayedAccount(std::string_view document,
                                                        const std::string& folder,
                                                        std::string& whyNot) {
  const std::optional<Journal> journal = readJournal(document, whyNot);
  if (!journal) return std::nullopt;
  return replayedAccount(*journal, folder, whyNot);
}

}  // namespace zarn
