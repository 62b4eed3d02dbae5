// SPDX-License-Identifier: GPL-3.0-or-later
#include "native/kept_run.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <memory>
#include <utility>

#include "commands/disk_save.hpp"
#include "commands/file_io.hpp"
#include "commands/record_file.hpp"
#include "game/program.hpp"
#include "native/journal_store.hpp"
#include "native/posix_terminal.hpp"
#include "saved_game/journal_format.hpp"
#include "terminal/journal.hpp"
#include "terminal/transcript.hpp"
#include "zarn_build_id.hpp"

namespace zarn {
namespace {

constexpr std::array<const char*, 2> kGameFiles = {kRecordFileName, kDiskSaveFileName};
constexpr std::size_t kLargestGameFile = std::size_t{1} << 24;

std::optional<std::string> fileIn(int folder, const char* name) {
  return readSmallFileAt(folder, name, kLargestGameFile);
}

const std::string* startingFile(const Journal& j, const std::string& name) {
  for (const auto& [n, bytes] : j.files)
    if (n == name) return &bytes;
  return nullptr;
}

// The files of the folder as the run begins.
std::vector<std::pair<std::string, std::string>> folderFiles(int folder) {
  std::vector<std::pair<std::string, std::string>> files;
  for (const char* name : kGameFiles)
    if (std::optional<std::string> bytes = fileIn(folder, name)) files.emplace_back(name, *bytes);
  return files;
}

bool sameFile(const std::optional<std::string>& a, const std::string* b) {
  return a ? b != nullptr && *a == *b : b == nullptr;
}

// Whether the folder's file is as the run left it: as it began, as the replay has it, or, for
// the record, as the replay has it with the block still being filled written out, as the run
// closed it when it was cut off.
bool isTheRunsOwn(const std::optional<std::string>& now, const std::string* atStart,
                  const std::optional<std::string>& replayed, bool isRecord) {
  if (sameFile(now, atStart)) return true;
  if (sameFile(now, replayed ? &*replayed : nullptr)) return true;
  return isRecord && now && replayed && now->size() == replayed->size() + kRecordBlockSize &&
         now->compare(0, replayed->size(), *replayed) == 0;
}

// The replay's scratch folder, beside the game's files (so that a file of it can take a
// file's place by a rename, open as it may be), with the run's starting files.
class ScratchFolder {
 public:
  explicit ScratchFolder(int folder, const Journal& j) : folder_(folder) {
    char name[] = ".zarn-resume.XXXXXX";
    if (::mkdtemp(name) == nullptr) return;
    name_ = name;
    const int dir = ::open(name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    bool whole = dir >= 0;
    for (const auto& [file, bytes] : j.files) {
      if (!whole) break;
      const int fd = ::openat(dir, file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
      whole = fd >= 0 && writeAll(fd, bytes);
      if (fd >= 0) ::close(fd);
    }
    if (dir >= 0) ::close(dir);
    if (whole && ::chdir(name) == 0) return;
    remove();
  }
  ~ScratchFolder() { remove(); }

  bool made() const { return !name_.empty(); }

  // Each file of the folder that is the run's own takes the replay's version, which goes on
  // from there; a file another program changed since stays as it is.
  void filesGoLive(const Journal& j) {
    const int scratch = ::openat(folder_, name_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (const char* name : kGameFiles) {
      const std::string* atStart = startingFile(j, name);
      const std::optional<std::string> now = fileIn(folder_, name);
      const std::optional<std::string> replayed = fileIn(scratch, name);
      if (!isTheRunsOwn(now, atStart, replayed, name == std::string(kRecordFileName))) continue;
      const std::string from = name_ + "/" + name;
      if (replayed) {
        ::renameat(folder_, from.c_str(), folder_, name);
      } else {
        ::unlinkat(folder_, name, 0);
      }
    }
    if (scratch >= 0) ::close(scratch);
    remove();
  }

 private:
  void remove() {
    if (name_.empty()) return;
    if (::fchdir(folder_) != 0) return;
    std::error_code ignored;
    std::filesystem::remove_all(name_, ignored);
    name_.clear();
  }

  int folder_;
  std::string name_;
};

// What the run begins with: a journal to replay, or none.
struct Start {
  Journal journal;
  bool resumed = false;
};

class KeptRun {
 public:
  KeptRun(PosixTerminal& terminal, const RunOptions& options, std::ostream& err)
      : terminal_(terminal), options_(options), err_(err) {}

  int play();

 private:
  bool openStore();
  std::optional<Start> savedGame();
  Start inProgress();
  Journal newRun() const;
  int run(Start start);
  void tell(const std::string& text) { err_ << "zarn: " << text << '\n' << std::flush; }
  void writeJournal(const Journal& j);

  PosixTerminal& terminal_;
  const RunOptions& options_;
  std::ostream& err_;
  std::optional<JournalStore> store_;
  int folder_ = -1;
  bool keepFailed_ = false;  // told once
};

void KeptRun::writeJournal(const Journal& j) {
  if (store_->write(journalText(j))) {
    keepFailed_ = false;
  } else if (!keepFailed_) {
    keepFailed_ = true;
    tell("the game in progress cannot be kept in " + store_->path());
  }
}

bool KeptRun::openStore() {
  if (!terminal_.bothAreTerminals()) return false;
  std::string whyNot;
  store_ = JournalStore::open(whyNot);
  if (!store_) tell("this game is not kept (" + whyNot + ")");
  return store_.has_value();
}

Journal KeptRun::newRun() const {
  Journal j;
  j.build = kBuildIdentity;
  j.files = folderFiles(folder_);
  return j;
}

// The saved game --resume names; nothing when it cannot be read.
std::optional<Start> KeptRun::savedGame() {
  std::string whyNot;
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(*options_.resumeFile, error);
  std::optional<std::string> text;
  if (!error && size <= kLargestJournal)
    text = readSmallFile(*options_.resumeFile, kLargestJournal);
  std::optional<Journal> j;
  if (!error && size > kLargestJournal) {
    whyNot = "it is larger than 8 MiB";
  } else if (!text) {
    whyNot = "it cannot be read";
  } else {
    j = readJournal(*text, whyNot);
  }
  if (!j) {
    tell(*options_.resumeFile + " cannot be resumed: " + whyNot);
    return std::nullopt;
  }
  return Start{std::move(*j), true};
}

// The folder's game in progress, when there is one that can be read.
Start KeptRun::inProgress() {
  if (!store_) return Start{};  // nothing kept: the run needs no journal
  if (options_.fresh) {
    store_->drop();
    return Start{newRun()};
  }
  std::string whyNot;
  const std::optional<std::string> text = store_->read(kLargestJournal, whyNot);
  std::optional<Journal> j;
  if (text) j = readJournal(*text, whyNot);
  if (j && !j->lines.empty()) {
    return Start{std::move(*j), true};
  }
  if (!whyNot.empty()) {
    tell("the game in progress cannot be resumed (" + whyNot + "); it was set aside as " +
         store_->setAside());
  }
  return Start{newRun()};
}

int KeptRun::run(Start start) {
  std::optional<ScratchFolder> scratch;
  if (start.resumed) {
    scratch.emplace(folder_, start.journal);
    if (!scratch->made()) {
      tell("the game cannot be resumed: no scratch folder can be made here");
      return 1;
    }
  }
  std::ofstream text;
  std::optional<TranscriptTerminal> transcript;
  Terminal* shown = &terminal_;
  if (options_.transcriptFile) {
    text.open(*options_.transcriptFile, std::ios::binary | std::ios::trunc);
    if (!text) {
      tell("the transcript cannot be written to " + *options_.transcriptFile);
      return 1;
    }
    transcript.emplace(terminal_, text);
    shown = &*transcript;
  }
  if (!store_ && !start.resumed) return runProgram(*shown);  // nothing to keep: no journal
  JournalTerminal::Hooks hooks;
  if (store_) hooks.checkpoint = [this](const Journal& j) { writeJournal(j); };
  hooks.live = [&] {
    scratch->filesGoLive(start.journal);
    tell(options_.resumeFile ? *options_.resumeFile + " was resumed"
                             : "the game in progress was resumed (zarn --fresh starts a new one)");
  };
  // The last rows as the screen showed them, below the line that tells of the resumption.
  const int rows = std::max(1, terminal_.rows() - 1);
  std::optional<JournalTerminal> journal;
  if (start.resumed) {
    journal.emplace(*shown, start.journal, rows, std::move(hooks));
  } else {
    journal.emplace(*shown, std::move(start.journal), std::move(hooks));
  }
  const int status = runProgram(*journal);
  scratch.reset();
  if (journal->replaying() || journal->replayDiffered()) return -1;
  if (store_ && status < 128 && !terminal_.inputHungUp()) store_->drop();
  return status;
}

int KeptRun::play() {
  folder_ = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  openStore();
  std::optional<Start> start;
  if (options_.resumeFile) {
    start = savedGame();
    if (!start) return 1;
    std::string whyNot;
    if (store_ && store_->read(kLargestJournal, whyNot))
      tell("the game in progress here was set aside as " + store_->setAside());
  } else {
    start = inProgress();
  }
  const int status = run(std::move(*start));
  if (status >= 0) return status;
  // The replay wrote otherwise than its journal: nothing of it went live.
  if (options_.resumeFile) {
    tell(*options_.resumeFile + " cannot be resumed: its replay differs from the game saved");
    return 1;
  }
  tell(
      "the game in progress cannot be resumed (its replay differs from its journal); it was "
      "set aside as " +
      store_->setAside());
  return run(Start{newRun()});
}

}  // namespace

int playKept(PosixTerminal& terminal, const RunOptions& options, std::ostream& err) {
  return KeptRun(terminal, options, err).play();
}

}  // namespace zarn
