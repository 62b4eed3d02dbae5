// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/record_file.hpp"

#include <fcntl.h>
#include <unistd.h>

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

void RecordFile::putByte(char c) {
  if (used_ == block_.size()) writeBlock();
  block_[used_++] = c;
}

void RecordFile::writeRecord(std::string_view text) {
  if (fd_ < 0) return;
  putByte('"');
  for (char c : text) putByte(c);
  putByte('"');
  putByte('\r');
  putByte('\n');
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
  return written_ + std::string(block_.data(), used_);
}

}  // namespace zarn
