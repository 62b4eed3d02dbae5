// SPDX-License-Identifier: GPL-3.0-or-later
#include "native/journal_store.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "commands/file_io.hpp"
#include "commands/record_file.hpp"
#include "saved_game/journal_format.hpp"

namespace zarn {
namespace {

// Every folder of the path made as needed, each with mode 0700, as the state folder's
// parents are made; false with errno set when one cannot be.
bool makeFolders(const std::string& path) {
  std::string sofar;
  std::size_t at = 0;
  // Each round makes a longer front part of the path: for /a/b these are /a and /a/b. The search
  // starts after the last slash found, so the leading one is passed over, and the round where none
  // is found takes the whole path.
  while (at != std::string::npos) {
    at = path.find('/', at + 1);
    sofar = path.substr(0, at);
    if (sofar.empty()) continue;
    if (::mkdir(sofar.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  // EEXIST is also what mkdir says of a plain file with that name, so the end of the path is
  // checked to be a folder.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  if (S_ISDIR(st.st_mode)) return true;
  errno = ENOTDIR;
  return false;
}

// The name of the folder's files in the state folder: the digest of the folder's absolute
// path, in hexadecimal.
std::string folderDigest(const std::string& folder) {
  // Two 32-bit digests make sixteen hexadecimal digits, the second started from the first so that
  // the halves differ. A change here gives every folder a new name, and journals already kept
  // would no longer be found.
  const std::uint32_t low = digestOf(kDigestStart, folder);
  const std::uint32_t high = digestOf(low ^ 0x5bd1e995u, folder);
  char hex[32];
  std::snprintf(hex, sizeof hex, "%08x%08x", high, low);
  return hex;
}

// The state folder, made as needed and open, and the digest its files for the current folder
// are named after.
struct StateFolder {
  // Not closed by this struct: whoever receives it must close the descriptor or hand it on.
  int fd = -1;
  std::string path;
  std::string digest;
};

std::optional<StateFolder> openStateFolder(std::string& whyNot) {
  const std::optional<std::string> dir = stateFolderPath();
  if (!dir) {
    whyNot = "neither XDG_STATE_HOME nor HOME is set";
    return std::nullopt;
  }
  std::error_code error;
  const std::string here = std::filesystem::current_path(error).string();
  if (error) {
    whyNot = "the current folder has no name";
    return std::nullopt;
  }
  if (!makeFolders(*dir)) {
    whyNot = *dir + " cannot be made: " + std::strerror(errno);
    return std::nullopt;
  }
  const int fd = ::open(dir->c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    whyNot = *dir + " cannot be opened: " + std::strerror(errno);
    return std::nullopt;
  }
  return StateFolder{fd, *dir, folderDigest(here)};
}

// whyNot is written only for Failed, and the descriptor is open only for Here.
enum class Locked { Here, Elsewhere, Failed };

// The lock file of that name in the state folder, made as needed and locked for this program
// in `fd`; the system's words for the error in whyNot when it cannot be.
Locked lockFile(const StateFolder& state, const std::string& name, int& fd, std::string& whyNot) {
  // The lock is on a file of its own because writing the journal renames a new file over it, and a
  // lock on the journal would stay with the old file.
  fd = ::openat(state.fd, name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    whyNot = state.path + "/" + name + " cannot be opened: " + std::strerror(errno);
    return Locked::Failed;
  }
  // LOCK_NB makes a lock held elsewhere an answer at once instead of a wait. The lock lasts until
  // the descriptor is closed, also when the program dies.
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return Locked::Here;
  // Kept because close may change errno.
  const int error = errno;
  ::close(fd);
  fd = -1;
  if (error == EWOULDBLOCK) return Locked::Elsewhere;
  whyNot = state.path + "/" + name + " cannot be locked: " + std::strerror(error);
  return Locked::Failed;
}

constexpr int kLastSeat = 99;

std::string timeStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

}  // namespace

std::optional<std::string> stateFolderPath() {
  const char* state = std::getenv("XDG_STATE_HOME");
  // A relative or empty value counts as not set, and HOME is tried next.
  if (state != nullptr && state[0] == '/') return std::string(state) + "/zarn";
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') return std::string(home) + "/.local/state/zarn";
  return std::nullopt;
}

std::optional<JournalStore> JournalStore::open(std::string& whyNot, bool& anotherIsPlaying) {
  anotherIsPlaying = false;
  std::optional<StateFolder> state = openStateFolder(whyNot);
  if (!state) return std::nullopt;
  const std::string name = state->digest + ".zarn";
  int lock = -1;
  const Locked locked = lockFile(*state, name + ".lock", lock, whyNot);
  // Both descriptors pass to the store, whose destructor closes them; on the other ways out the
  // folder's is closed here.
  if (locked == Locked::Here) return JournalStore(state->fd, lock, state->path, name);
  ::close(state->fd);
  if (locked == Locked::Elsewhere) {
    anotherIsPlaying = true;
    whyNot = "another zarn is playing in this folder";
  }
  return std::nullopt;
}

JournalStore::JournalStore(JournalStore&& other) noexcept
    : folder_(other.folder_),
      lock_(other.lock_),
      dirPath_(std::move(other.dirPath_)),
      name_(std::move(other.name_)) {
  // The emptied store must not close the descriptors, as that would release the lock its new owner
  // relies on.
  other.folder_ = -1;
  other.lock_ = -1;
}

JournalStore& JournalStore::operator=(JournalStore&& other) noexcept {
  // By swapping, the descriptors held before go to the other store and are closed when it is
  // destroyed.
  std::swap(folder_, other.folder_);
  std::swap(lock_, other.lock_);
  dirPath_.swap(other.dirPath_);
  name_.swap(other.name_);
  return *this;
}

JournalStore::~JournalStore() {
  // Closing releases the lock, but the lock file stays. Were it removed, two programs could each
  // hold a lock on a different file of the same name.
  if (lock_ >= 0) ::close(lock_);
  if (folder_ >= 0) ::close(folder_);
}

std::string JournalStore::path() const {
  return dirPath_ + "/" + name_;
}

// whyNot must be empty on entry, as its being empty at the end is what tells a good read from a
// failed one.
std::optional<std::string> JournalStore::read(std::size_t maxBytes, std::string& whyNot) const {
  const int fd = ::openat(folder_, name_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) {
    // No journal yet is the ordinary case and leaves whyNot empty, so a caller can tell it from a
    // journal that cannot be read.
    if (errno != ENOENT) whyNot = std::strerror(errno);
    return std::nullopt;
  }
  std::string text;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      text.append(buffer, static_cast<std::size_t>(n));
      // Checked after each piece, so reading stops at most one buffer past the limit however large
      // the file is.
      if (text.size() <= maxBytes) continue;
      whyNot = "it is larger than 8 MiB";
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0) {
      whyNot = std::strerror(errno);
    }
    break;
  }
  ::close(fd);
  if (!whyNot.empty()) return std::nullopt;
  return text;
}

bool JournalStore::write(std::string_view text, std::string& whyNot) {
  // The temporary file has a fixed name in the state folder, which the lock keeps to one program
  // at a time.
  if (!replaceFileWhole(folder_, name_, text, 0600, whyNot)) return false;
  ::fsync(folder_);  // the rename itself on the disk
  return true;
}

void JournalStore::drop() {
  ::unlinkat(folder_, name_.c_str(), 0);
  ::fsync(folder_);
}

std::string JournalStore::setAside() {
  const std::string aside = name_ + ".set-aside-" + timeStamp();
  ::renameat(folder_, name_.c_str(), folder_, aside.c_str());
  ::fsync(folder_);
  return dirPath_ + "/" + aside;
}

std::optional<Seat> Seat::take(int from, std::string& whyNot) {
  std::optional<StateFolder> state = openStateFolder(whyNot);
  if (!state) return std::nullopt;
  std::optional<Seat> seat;
  // Numbers below 2 are raised to 2, the first seat. Trying upwards each time means a seat given
  // up is used again: with 2 free and 3 held, the next program gets 2.
  for (int n = std::max(from, 2); n <= kLastSeat && !seat; ++n) {
    int lock = -1;
    const std::string name = state->digest + ".seat-" + std::to_string(n) + ".lock";
    const Locked locked = lockFile(*state, name, lock, whyNot);
    // Moving the temporary into the optional sets its lock to -1, so its destruction leaves the
    // seat locked.
    if (locked == Locked::Here) seat = Seat(n, lock);
    // Only a seat held elsewhere leads on to the next number; an error ends the search with its
    // reason in whyNot.
    if (locked == Locked::Failed) break;
  }
  ::close(state->fd);
  if (!seat && whyNot.empty()) whyNot = "every seat to " + std::to_string(kLastSeat) + " is taken";
  return seat;
}

Seat& Seat::operator=(Seat&& other) noexcept {
  std::swap(number_, other.number_);
  std::swap(lock_, other.lock_);
  return *this;
}

Seat::~Seat() {
  if (lock_ >= 0) ::close(lock_);
}

std::string Seat::recordName() const {
  // The number goes in before the last dot, so seat 2 turns DORIVORC.DAT into DORIVORC-2.DAT. The
  // name must have a dot, or the second substr throws.
  const std::string_view record = kRecordFileName;
  const std::size_t dot = record.rfind('.');
  return std::string(record.substr(0, dot)) + "-" + std::to_string(number_) +
         std::string(record.substr(dot));
}

bool replaceFileWhole(int folder, const std::string& name, std::string_view text, mode_t mode,
                      std::string& whyNot) {
  // Beside the target, so that the rename stays within one file system. One left by a run that was
  // cut off is emptied and used again.
  const std::string temp = name + ".new";
  const int fd =
      ::openat(folder, temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, mode);
  if (fd < 0) {
    whyNot = std::strerror(errno);
    return false;
  }
  // The text is synced before the rename, or after a crash the name could stand for a file whose
  // contents never reached the disk.
  bool whole = writeAll(fd, text) && ::fsync(fd) == 0;
  int error = errno;
  // A failed close counts as a failed write, but its error is taken only when nothing failed
  // earlier, so whyNot tells the first cause.
  if (::close(fd) != 0 && whole) {
    whole = false;
    error = errno;
  }
  if (whole && ::renameat(folder, temp.c_str(), folder, name.c_str()) != 0) {
    whole = false;
    error = errno;
  }
  if (!whole) {
    ::unlinkat(folder, temp.c_str(), 0);
    whyNot = std::strerror(error);
  }
  return whole;
}

}  // namespace zarn
