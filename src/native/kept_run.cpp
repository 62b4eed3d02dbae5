// SPDX-License-Identifier: GPL-3.0-or-later
#include "native/kept_run.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "commands/disk_save.hpp"
#include "commands/file_io.hpp"
#include "commands/game_files.hpp"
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

// The record's block still being filled, as the replay's record file tells it.
class PendingBlock final : public RecordObserver {
 public:
  void pendingChanged(std::string_view bytes, bool open) override {
    bytes_.assign(bytes);
    open_ = open;
  }
  // The record as the run closed it when it was cut off at this point: the replay's, with the
  // pending block written out and filled.
  std::optional<std::string> closedAtTheCut(const std::optional<std::string>& replayed) const {
    if (!replayed || !open_ || bytes_.empty()) return std::nullopt;
    return *replayed + bytes_ + std::string(kRecordBlockSize - bytes_.size(), kFillByte);
  }

 private:
  std::string bytes_;
  bool open_ = false;
};

// Whether the folder's file is as the run left it: as it began, as the replay has it, or, for
// the record, as the run closed it when it was cut off.
bool isTheRunsOwn(const std::optional<std::string>& now, const std::string* atStart,
                  const std::optional<std::string>& replayed,
                  const std::optional<std::string>& closedAtTheCut) {
  if (sameFile(now, atStart)) return true;
  if (sameFile(now, replayed ? &*replayed : nullptr)) return true;
  return now && closedAtTheCut && *now == *closedAtTheCut;
}

// The replay's scratch folder, beside the game's files (so that a file of it can take a
// file's place by a rename, open as it may be), with the run's starting files. It is made,
// filled and removed through descriptors; the replay is given the paths of its files.
class ScratchFolder {
 public:
  ScratchFolder(int folder, const Journal& j) : folder_(folder) {
    if (!makeFolder()) return;
    for (const auto& [file, bytes] : j.files) {
      if (putFile(file, bytes)) continue;
      remove();
      return;
    }
  }
  ~ScratchFolder() { remove(); }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  bool made() const { return fd_ >= 0; }
  // Where the replay finds the game's files: in the scratch folder, named from the current
  // folder.
  GameFiles paths() const {
    return {name_ + "/" + kRecordFileName, name_ + "/" + kDiskSaveFileName};
  }
  std::optional<std::string> file(const char* name) const { return fileIn(fd_, name); }
  // The file takes the place of the folder's of the given name, open as it may be.
  void moveToFolder(const char* name, const std::string& liveName) {
    ::renameat(fd_, name, folder_, liveName.c_str());
  }
  // The folder and whatever is left in it removed.
  void remove();

 private:
  bool makeFolder();
  bool putFile(const std::string& name, const std::string& bytes);

  int folder_;
  int fd_ = -1;
  std::string name_;  // in the folder
};

bool ScratchFolder::makeFolder() {
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = randomName(".zarn-resume.");
    if (::mkdirat(folder_, name.c_str(), 0700) != 0) {
      if (errno == EEXIST) continue;
      return false;
    }
    name_ = name;
    fd_ = ::openat(folder_, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd_ >= 0) return true;
    ::unlinkat(folder_, name.c_str(), AT_REMOVEDIR);
    return false;
  }
  return false;
}

bool ScratchFolder::putFile(const std::string& name, const std::string& bytes) {
  const int fd = ::openat(fd_, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  const bool written = writeAll(fd, bytes);
  return ::close(fd) == 0 && written;
}

void ScratchFolder::remove() {
  if (fd_ < 0) return;
  // The entries are read through a descriptor of their own, which closedir closes.
  const int listed = ::dup(fd_);
  if (DIR* entries = listed < 0 ? nullptr : ::fdopendir(listed)) {
    std::vector<std::string> names;
    while (const dirent* e = ::readdir(entries))
      if (std::string_view(e->d_name) != "." && std::string_view(e->d_name) != "..")
        names.emplace_back(e->d_name);
    ::closedir(entries);
    for (const std::string& name : names) ::unlinkat(fd_, name.c_str(), 0);
  } else if (listed >= 0) {
    ::close(listed);
  }
  ::close(fd_);
  fd_ = -1;
  ::unlinkat(folder_, name_.c_str(), AT_REMOVEDIR);
}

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
  std::optional<int> openStore();
  std::optional<Start> savedGame();
  Start inProgress();
  Journal newRun() const;
  int run(Start start);
  int playOn(Terminal& terminal, std::ofstream* transcript);
  void filesGoLive(ScratchFolder& scratch, const Journal& j);
  void keepRecordApart(ScratchFolder& scratch);
  GameFiles liveFiles() const { return {recordName_, kDiskSaveFileName}; }
  void tell(const std::string& text) { err_ << "zarn: " << text << '\n' << std::flush; }
  void writeJournal(const Journal& j);
  void writeSavedGame(const Journal& j);

  PosixTerminal& terminal_;
  const RunOptions& options_;
  std::ostream& err_;
  std::optional<JournalStore> store_;
  // Held while another program plays in the folder with its record there: this run's record
  // is then the seat's.
  std::optional<Seat> seat_;
  std::string recordName_ = kRecordFileName;
  int folder_ = -1;
  PendingBlock pending_;     // of the run's record
  GameFiles files_;          // where the run's files are: the scratch copies while replaying
  bool keepFailed_ = false;  // told once
  bool saveFailed_ = false;  // told once
};

// Each file of the folder that is the run's own takes the replay's version, which goes on
// from there; a file another program changed since stays as it is, and the replay's record
// is then kept apart. No other program writes a seat's record. The run's files are the
// folder's from then on.
void KeptRun::filesGoLive(ScratchFolder& scratch, const Journal& j) {
  for (const char* name : kGameFiles) {
    const bool isRecord = name == std::string(kRecordFileName);
    const std::string live = isRecord ? recordName_ : name;
    const std::optional<std::string> now = fileIn(folder_, live.c_str());
    const std::optional<std::string> replayed = scratch.file(name);
    if (isRecord && seat_) {
      if (replayed) scratch.moveToFolder(name, live);
    } else if (isTheRunsOwn(now, startingFile(j, name), replayed,
                            isRecord ? pending_.closedAtTheCut(replayed) : std::nullopt)) {
      if (replayed) {
        scratch.moveToFolder(name, live);
      } else {
        ::unlinkat(folder_, live.c_str(), 0);
      }
    } else if (isRecord && replayed) {
      keepRecordApart(scratch);
    }
  }
  files_ = liveFiles();
  scratch.remove();
}

// The folder's record is another game's: the replay's takes a seat's place instead, as a
// second program's record would, so that neither is lost. On a pipe, where nothing is
// kept, the folder's record stays and the replay's goes.
void KeptRun::keepRecordApart(ScratchFolder& scratch) {
  if (!terminal_.bothAreTerminals()) return;
  const std::string here = std::string(kRecordFileName) + " here is another game's";
  std::string whyNot;
  seat_ = Seat::take(2, whyNot);
  if (!seat_) {
    tell(here + ", and this game's record cannot be kept apart (" + whyNot + ")");
    return;
  }
  recordName_ = seat_->recordName();
  scratch.moveToFolder(kRecordFileName, recordName_);
  tell(here + ", so this game's record goes to " + recordName_);
}

// --save-game's file: the run as it stands, told once when it cannot be written.
void KeptRun::writeSavedGame(const Journal& j) {
  std::string whyNot;
  if (replaceFileWhole(AT_FDCWD, *options_.saveGameFile, journalText(j), 0666, whyNot)) {
    saveFailed_ = false;
  } else if (!saveFailed_) {
    saveFailed_ = true;
    tell("the game cannot be saved in " + *options_.saveGameFile + " (" + whyNot + ")");
  }
}

void KeptRun::writeJournal(const Journal& j) {
  std::string whyNot;
  if (store_->write(journalText(j), whyNot)) {
    keepFailed_ = false;
  } else if (!keepFailed_) {
    keepFailed_ = true;
    tell("the game in progress cannot be kept in " + store_->path() + ": " + whyNot);
  }
}

// At a terminal, the folder's journal locked for this run; or, while another program holds
// it, a seat whose record is kept apart from the other's. The exit status when the program is
// not to play.
std::optional<int> KeptRun::openStore() {
  if (!terminal_.bothAreTerminals()) return std::nullopt;
  std::string whyNot;
  bool anotherIsPlaying = false;
  store_ = JournalStore::open(whyNot, anotherIsPlaying);
  if (!store_ && !anotherIsPlaying) tell("this game is not kept (" + whyNot + ")");
  if (store_ || !anotherIsPlaying) return std::nullopt;
  seat_ = Seat::take(2, whyNot);
  if (!seat_) {
    tell("another zarn is playing in this folder, and this game's record cannot be kept apart (" +
         whyNot + ")");
    return 1;
  }
  recordName_ = seat_->recordName();
  tell("this game is not kept and its record goes to " + recordName_ +
       " (another zarn is playing in this folder, with " + kRecordFileName + ")");
  return std::nullopt;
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

// The program on the terminal, the session's text written to the transcript when there is
// one. Around a journal's terminal, the transcript takes the program's text as the journal
// does, so that a resumed run's transcript holds the whole session, its replayed part
// included, while the screen shows the last rows.
int KeptRun::playOn(Terminal& terminal, std::ofstream* transcript) {
  RunHooks hooks;
  hooks.recordObserver = &pending_;
  hooks.files = &files_;
  if (transcript == nullptr) return runProgram(terminal, hooks);
  TranscriptTerminal text(terminal, *transcript);
  return runProgram(text, hooks);
}

int KeptRun::run(Start start) {
  std::optional<ScratchFolder> scratch;
  if (start.resumed) {
    scratch.emplace(folder_, start.journal);
    if (!scratch->made()) {
      tell("the game cannot be resumed: no scratch folder can be made here");
      return 1;
    }
    files_ = scratch->paths();
  }
  std::ofstream text;
  if (options_.transcriptFile) {
    text.open(*options_.transcriptFile, std::ios::binary | std::ios::trunc);
    if (!text) {
      tell("the transcript cannot be written to " + *options_.transcriptFile);
      return 1;
    }
  }
  std::ofstream* transcript = options_.transcriptFile ? &text : nullptr;
  const bool saving = options_.saveGameFile.has_value();
  if (!store_ && !start.resumed && !saving) return playOn(terminal_, transcript);  // no journal
  if (saving && !start.resumed && start.journal.build.empty()) start.journal = newRun();
  JournalTerminal::Hooks hooks;
  hooks.checkpoint = [this, saving](const Journal& j) {
    if (store_) writeJournal(j);
    if (saving) writeSavedGame(j);
  };
  hooks.live = [&] {
    filesGoLive(*scratch, start.journal);
    tell(options_.resumeFile ? *options_.resumeFile + " was resumed"
                             : "the game in progress was resumed (zarn --fresh starts a new one)");
  };
  // The last rows as the screen showed them, below the line that tells of the resumption.
  const int rows = std::max(1, terminal_.rows() - 1);
  std::optional<JournalTerminal> journal;
  if (start.resumed) {
    journal.emplace(terminal_, start.journal, rows, std::move(hooks));
  } else {
    journal.emplace(terminal_, std::move(start.journal), std::move(hooks));
  }
  const int status = playOn(*journal, transcript);
  scratch.reset();
  files_ = liveFiles();
  if (journal->replaying() || journal->replayDiffered()) {
    // Nothing of a replay refused stays in the transcript.
    if (transcript) {
      text.close();
      text.open(*options_.transcriptFile, std::ios::binary | std::ios::trunc);
    }
    return -1;
  }
  // The saved game is left whole at the end, with every line the run took.
  if (saving) writeSavedGame(journal->journal());
  if (store_ && status < 128 && !terminal_.inputHungUp()) store_->drop();
  return status;
}

int KeptRun::play() {
  folder_ = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (const std::optional<int> status = openStore()) return *status;
  files_ = liveFiles();
  std::optional<Start> start;
  if (options_.resumeFile) {
    start = savedGame();
    if (!start) return 1;
    std::string whyNot;
    if (store_ && store_->read(kLargestJournal, whyNot)) {
      const std::string aside = store_->setAside();
      tell("the game in progress here was set aside as " + aside + " (zarn --resume " + aside +
           " goes on with it)");
    }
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
