// SPDX-License-Identifier: GPL-3.0-or-later
#include "native/journal_store.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "commands/file_io.hpp"
#include "saved_game/journal_format.hpp"

namespace zarn {
namespace {

// Every folder of the path made as needed, each with mode 0700, as the state folder's
// parents are made.
bool makeFolders(const std::string& path) {
  std::string sofar;
  std::size_t at = 0;
  while (at != std::string::npos) {
    at = path.find('/', at + 1);
    sofar = path.substr(0, at);
    if (sofar.empty()) continue;
    if (::mkdir(sofar.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The journal's name: the digest of the folder's absolute path, in hexadecimal.
std::string journalName(const std::string& folder) {
  const std::uint32_t low = digestOf(kDigestStart, folder);
  const std::uint32_t high = digestOf(low ^ 0x5bd1e995u, folder);
  char hex[32];
  std::snprintf(hex, sizeof hex, "%08x%08x", high, low);
  return std::string(hex) + ".zarn";
}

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
  if (state != nullptr && state[0] == '/') return std::string(state) + "/zarn";
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') return std::string(home) + "/.local/state/zarn";
  return std::nullopt;
}

std::optional<JournalStore> JournalStore::open(std::string& whyNot) {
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
    whyNot = *dir + " cannot be made";
    return std::nullopt;
  }
  const int folder = ::open(dir->c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  const std::string name = journalName(here);
  const std::string lockName = name + ".lock";
  const int lock =
      folder < 0 ? -1 : ::openat(folder, lockName.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (lock < 0) {
    if (folder >= 0) ::close(folder);
    whyNot = *dir + " cannot be written";
    return std::nullopt;
  }
  if (::flock(lock, LOCK_EX | LOCK_NB) != 0) {
    ::close(lock);
    ::close(folder);
    whyNot = "another zarn is playing in this folder";
    return std::nullopt;
  }
  return JournalStore(folder, lock, *dir, name);
}

JournalStore::JournalStore(JournalStore&& other) noexcept
    : folder_(other.folder_),
      lock_(other.lock_),
      dirPath_(std::move(other.dirPath_)),
      name_(std::move(other.name_)) {
  other.folder_ = -1;
  other.lock_ = -1;
}

JournalStore& JournalStore::operator=(JournalStore&& other) noexcept {
  std::swap(folder_, other.folder_);
  std::swap(lock_, other.lock_);
  dirPath_.swap(other.dirPath_);
  name_.swap(other.name_);
  return *this;
}

JournalStore::~JournalStore() {
  if (lock_ >= 0) ::close(lock_);
  if (folder_ >= 0) ::close(folder_);
}

std::string JournalStore::path() const {
  return dirPath_ + "/" + name_;
}

std::optional<std::string> JournalStore::read(std::size_t maxBytes, std::string& whyNot) const {
  const int fd = ::openat(folder_, name_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) {
    if (errno != ENOENT) whyNot = std::strerror(errno);
    return std::nullopt;
  }
  std::string text;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      text.append(buffer, static_cast<std::size_t>(n));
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

bool JournalStore::write(std::string_view text) {
  const std::string temp = name_ + ".new";
  const int fd =
      ::openat(folder_, temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return false;
  const bool written = writeAll(fd, text) && ::fsync(fd) == 0;
  const bool closed = ::close(fd) == 0;
  if (!written || !closed || ::renameat(folder_, temp.c_str(), folder_, name_.c_str()) != 0) {
    ::unlinkat(folder_, temp.c_str(), 0);
    return false;
  }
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

}  // namespace zarn
