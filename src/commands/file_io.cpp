// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/file_io.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>

namespace zarn {

// Reads small files whole and writes bytes out through POSIX calls, reporting failure by return
// value. To replace a file, a caller gets an empty temporary one from createBeside, fills it with
// writeAll, then closes and renames it itself. Interrupted reads and writes are tried again.
std::optional<std::string> readSmallFile(const std::string& path, std::size_t maxBytes) {
  return readSmallFileAt(AT_FDCWD, path, maxBytes);
}

std::optional<std::string> readSmallFileAt(int folder, const std::string& name,
                                           std::size_t maxBytes) {
  // O_NONBLOCK keeps the open from waiting on a named pipe that has no writer; the S_ISREG test
  // below then turns the pipe away.
  const int fd = ::openat(folder, name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  std::optional<std::string> bytes;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    bytes.emplace();
    char buf[4096];
    for (;;) {
      const ssize_t n = ::read(fd, buf, sizeof buf);
      if (n > 0) {
        bytes->append(buf, static_cast<std::size_t>(n));
        // Checked after each chunk, so at most one buffer beyond the limit is held: with a limit
        // of 2368, a 5000-byte file is given up once a first read brings 4096 bytes.
        if (bytes->size() > maxBytes) {
          bytes.reset();
          break;
        }
      } else if (n == 0) {
        break;
      } else if (errno != EINTR) {
        bytes.reset();
        break;
      }
    }
  }
  ::close(fd);
  return bytes;
}

std::string randomName(std::string_view prefix) {
  constexpr std::string_view kLetters =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  static std::minstd_rand pick(std::random_device{}());
  std::string name(prefix);
  for (int i = 0; i < 6; ++i) name += kLetters[pick() % kLetters.size()];
  return name;
}

int createBeside(const std::string& path, std::string& temp) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp = randomName(path + ".");
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    // Only a name already taken is worth another try; any other error ends the search at once.
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
    } else if (!(n < 0 && errno == EINTR)) {
      return false;
    }
  }
  return true;
}

}  // namespace zarn
