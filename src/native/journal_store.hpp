// SPDX-License-Identifier: GPL-3.0-or-later
// Where a terminal's game in progress is kept: one journal for each folder the game is
// played in, under $XDG_STATE_HOME/zarn/ (else $HOME/.local/state/zarn/), the folder made
// with mode 0700 and the files with 0600. A program holds its folder's journal locked while
// it runs, so that a second program in the same folder neither resumes nor overwrites it;
// each program that plays there at the same time holds a seat of its own, from 2 up, whose
// record file is kept apart from the first's.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

namespace zarn {

class JournalStore {
 public:
  // The store of the folder the program runs in, locked for this program; nothing, with the
  // reason in whyNot, when there is no state folder or another program holds the lock (then
  // anotherIsPlaying is set).
  static std::optional<JournalStore> open(std::string& whyNot, bool& anotherIsPlaying);

  JournalStore(JournalStore&& other) noexcept;
  JournalStore& operator=(JournalStore&& other) noexcept;
  JournalStore(const JournalStore&) = delete;
  ~JournalStore();

  // The journal's text, when there is one; nothing when there is none. A journal that cannot
  // be read, or is larger than maxBytes, is told in whyNot.
  std::optional<std::string> read(std::size_t maxBytes, std::string& whyNot) const;
  // Replaces the journal with the text, written and synced to the disk; false, with the
  // system's words for the error in whyNot, when it could not be (the old one then stays).
  bool write(std::string_view text, std::string& whyNot);
  // The journal removed: the run has ended.
  void drop();
  // The journal renamed beside itself so that it is neither resumed nor lost; its new path.
  std::string setAside();
  // The journal's path, for messages.
  std::string path() const;

 private:
  JournalStore(int folder, int lock, std::string dirPath, std::string name)
      : folder_(folder), lock_(lock), dirPath_(std::move(dirPath)), name_(std::move(name)) {}

  int folder_ = -1;  // the state folder
  int lock_ = -1;    // held locked for the run
  std::string dirPath_;
  std::string name_;  // the journal's file name in the state folder
};

// The seat of a program playing in a folder while another holds the folder's journal: the n-th
// program there at once, from 2 up, holds seat n locked while it runs.
class Seat {
 public:
  // The first seat from `from` up that no program holds, locked for this one; nothing, with
  // the reason in whyNot, when none can be taken.
  static std::optional<Seat> take(int from, std::string& whyNot);

  Seat(Seat&& other) noexcept : number_(other.number_), lock_(other.lock_) { other.lock_ = -1; }
  Seat& operator=(Seat&& other) noexcept;
  Seat(const Seat&) = delete;
  ~Seat();

  int number() const { return number_; }
  // The seat's record file in the folder: DORIVORC-n.DAT.
  std::string recordName() const;

 private:
  Seat(int number, int lock) : number_(number), lock_(lock) {}
  int number_;
  int lock_;
};

// The state folder's path: $XDG_STATE_HOME/zarn when that is an absolute path, else
// $HOME/.local/state/zarn; nothing when neither is set.
std::optional<std::string> stateFolderPath();

// Replaces the file `name` of the open folder (AT_FDCWD: the current one) with the text,
// written whole: into NAME.new beside it (made with `mode` as the umask leaves it), synced to
// the disk and renamed over it, so that the file holds the old text or the new one, never a
// part. False, with the system's reason in whyNot, when it could not be (the old file stays).
bool replaceFileWhole(int folder, const std::string& name, std::string_view text, mode_t mode,
                      std::string& whyNot);

}  // namespace zarn
