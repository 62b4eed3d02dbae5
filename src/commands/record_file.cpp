// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/record_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "console/console.hpp"

namespace zarn {

RecordFile::~RecordFile() {
  abandon();
}

void RecordFile::createRecord() {
  abandon();
  ::unlink(path_.c_str());
  fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_TRUNC | O_CLOEXEC, 0644);
  if (fd_ < 0) console_.fatalError("ME", fatal_place::kRecordCreate);
  block_.fill(kFillByte);
  used_ = 0;
  written_.clear();
}

void RecordFile::writeBlock() {
  std::size_t done = 0;
  while (done < block_.size()) {
    ssize_t n = ::write(fd_, block_.data() + done, block_.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (!(n < 0 && errno == EINTR)) {
      abandon();
      console_.fatalError("DW", fatal_place::kRecordWrite);
    }
  }
  written_.append(block_.data(), used_);
  block_.fill(kFillByte);
  used_ = 0;
}

void RecordFile::put(std::string_view bytes) {
  while (!bytes.empty()) {
    if (used_ == block_.size()) writeBlock();
    const std::size_t n = std::min(bytes.size(), block_.size() - used_);
    std::copy_n(bytes.data(), n, block_.data() + used_);
    used_ += n;
    bytes.remove_prefix(n);
  }
}

void RecordFile::writeRecord(std::string_view text) {
  if (fd_ < 0) return;
  put("\"");
  put(text);
  put("\"\r\n");
}

void RecordFile::closeRecord() {
  if (fd_ < 0) return;
  if (used_ > 0) writeBlock();
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) console_.fatalError("CE", fatal_place::kRecordClose);
}

void RecordFile::abandon() {
  if (fd_ < 0) return;
  ::close(fd_);
  fd_ = -1;
}

std::string RecordFile::linesSoFar() const {
  std::string lines;
  lines.reserve(written_.size() + used_);
  lines.append(written_).append(block_.data(), used_);
  return lines;
}

}  // namespace zarn
