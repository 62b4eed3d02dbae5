// SPDX-License-Identifier: GPL-3.0-or-later
#include "native/saved_game_review.hpp"

#include <stdlib.h>

#include <filesystem>
#include <optional>

#include "commands/file_io.hpp"
#include "game/replayed_account.hpp"
#include "review/export_mat.hpp"
#include "review/export_sgf.hpp"
#include "review/review_text.hpp"
#include "saved_game/journal_format.hpp"

namespace zarn {
namespace {

// An empty folder of the run's own under the temporary folder, removed with the object: the
// replay's files go there, so that the current folder's are left alone.
class ScratchFolder {
 public:
  ScratchFolder() {
    // The error_code overload reports a failure instead of throwing, and /tmp then stands in for
    // the folder.
    std::error_code error;
    std::filesystem::path base = std::filesystem::temp_directory_path(error);
    if (error) base = "/tmp";
    std::string name = (base / "zarn-review.XXXXXX").string();
    // mkdtemp puts the unique name in place of the X's inside name's own buffer, so path_ is taken
    // from it afterwards. When it fails path_ stays empty, which gamesOf checks for.
    if (::mkdtemp(name.data()) != nullptr) path_ = name;
  }
  // An exception leaving a destructor would end the program, so a failed removal is ignored.
  ~ScratchFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  // A copy would remove the same folder on its destruction while the other object still uses it.
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// The games of the saved game, or nothing with the reason.
std::optional<std::vector<GameAccount>> gamesOf(const std::string& file, std::string& whyNot) {
  std::error_code error;
  // The size is asked before reading so that a missing file and one too large each get their own
  // reason; readSmallFile gives only an empty result. The message spells the limit out, so it must
  // change along with kLargestJournal.
  const std::uintmax_t size = std::filesystem::file_size(file, error);
  if (error) {
    whyNot = "it cannot be read (" + error.message() + ")";
    return std::nullopt;
  }
  if (size > kLargestJournal) {
    whyNot = "it is larger than 8 MiB";
    return std::nullopt;
  }
  const std::optional<std::string> text = readSmallFile(file, kLargestJournal);
  if (!text) {
    whyNot = "it cannot be read";
    return std::nullopt;
  }
  ScratchFolder scratch;
  if (scratch.path().empty()) {
    whyNot = "no scratch folder can be made for its replay";
    return std::nullopt;
  }
  // The result is made before scratch is destroyed, so the folder exists throughout the replay.
  return replayedAccount(*text, scratch.path(), whyNot);
}

// The text made from the saved game's games, or nothing with the sentence said.
template <typename Make>
int writeMade(const std::string& file, const char* failing, Make make, std::ostream& out,
              std::ostream& err) {
  // Both steps share whyNot: if either gamesOf or make fails, text stays empty and the one branch
  // below reports the reason. Nothing reaches out until the text is complete.
  std::string whyNot;
  std::optional<std::string> text;
  if (const std::optional<std::vector<GameAccount>> games = gamesOf(file, whyNot))
    text = make(*games, whyNot);
  if (!text) {
    err << "zarn: " << file << ' ' << failing << ": " << whyNot << '\n';
    return 1;
  }
  // Flushing inside the condition brings out a failure of buffered output here, before 0 could be
  // returned.
  if (!(out << *text << std::flush)) {
    err << "zarn: cannot write to standard output\n";
    return 1;
  }
  return 0;
}

}  // namespace

int reviewSavedGame(const std::string& file, std::ostream& out, std::ostream& err) {
  const auto review = [](const std::vector<GameAccount>& games, std::string&) {
    return std::optional<std::string>(reviewText(games));
  };
  return writeMade(file, "cannot be reviewed", review, out, err);
}

int exportSavedGame(const std::string& file, ExportFormat format, std::ostream& out,
                    std::ostream& err) {
  const auto exported = [format](const std::vector<GameAccount>& games, std::string& whyNot) {
    return format == ExportFormat::Sgf ? sgfOf(games, whyNot) : matOf(games, whyNot);
  };
  return writeMade(file, "cannot be exported", exported, out, err);
}

}  // namespace zarn
