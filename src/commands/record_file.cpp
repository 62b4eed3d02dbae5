// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/record_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

#include "commands/file_io.hpp"
#include "console/console.hpp"

namespace zarn {
namespace {

// Writes the game record through a 128-byte block held in memory, and reads or checks such bytes
// afterwards. createRecord comes first; writeRecord then queues quoted lines through put,
// writeBlock sends whole blocks to the file, and closeRecord sends the last one. fd_ serves as the
// open flag: while it is negative, writeRecord and closeRecord do nothing. RecordReader works on
// bytes in memory, with kEnd as its end mark, a value outside the 0 to 255 of real bytes.
constexpr int kEnd = -1;

}  // namespace

RecordFile::~RecordFile() {
  if (fd_ >= 0) ::close(fd_);
}

void RecordFile::createRecord() {
  abandon();
  ::unlink(path_->c_str());
  fd_ = ::open(path_->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_TRUNC | O_CLOEXEC, 0666);
  if (fd_ < 0) console_.fatalError("ME", fatal_place::kRecordCreate);
  block_.fill(kFillByte);
  used_ = 0;
  written_.clear();
  tellPending();
}

void RecordFile::writeBlock() {
  if (!writeAll(fd_, std::string_view(block_.data(), block_.size()))) {
    abandon();
    console_.fatalError("DW", fatal_place::kRecordWrite);
  }
  // Only the used bytes are kept for the listing, while the file gets the whole block with its
  // fill.
  written_.append(block_.data(), used_);
  block_.fill(kFillByte);
  used_ = 0;
  tellPending();
}

void RecordFile::put(std::string_view bytes) {
  while (!bytes.empty()) {
    // An exactly full block waits until more bytes come, so closing never adds a block of fill
    // alone. Texts of 10 characters take 14 bytes each: nine leave 126 bytes pending, and the
    // tenth fills the block to 128, has it written and leaves 12.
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
  tellPending();
}

void RecordFile::closeRecord() {
  if (fd_ < 0) return;
  if (used_ > 0) writeBlock();
  const int fd = fd_;
  // fd_ is cleared before the observer is told, so that it hears the record as closed.
  fd_ = -1;
  const bool closed = ::close(fd) == 0;
  tellPending();
  if (!closed) console_.fatalError("CE", fatal_place::kRecordClose);
}

void RecordFile::abandon() {
  if (fd_ < 0) return;
  ::close(fd_);
  fd_ = -1;
  tellPending();
}

void RecordFile::tellPending() {
  const bool open = fd_ >= 0;
  if (observer_ == nullptr) return;
  observer_->pendingChanged(open ? std::string_view(block_.data(), used_) : std::string_view(),
                            open);
}

std::string RecordFile::linesSoFar() const {
  std::string lines;
  lines.reserve(written_.size() + used_);
  lines.append(written_).append(block_.data(), used_);
  return lines;
}

int RecordReader::next() {
  while (pos_ < bytes_.size()) {
    const unsigned char c = static_cast<unsigned char>(bytes_[pos_++]);
    if (c == '\n') continue;
    if (c == kFillByte) {
      // Moving to the end makes later calls return kEnd too, whatever follows the fill byte.
      pos_ = bytes_.size();
      return kEnd;
    }
    return c;
  }
  return kEnd;
}

int RecordReader::copyUntil(std::string* out, char stop1, char stop2) {
  std::size_t run = pos_;  // the start of the bytes not yet copied
  for (; pos_ < bytes_.size(); ++pos_) {
    const char c = bytes_[pos_];
    if (c != '\n' && c != kFillByte && c != stop1 && c != stop2) continue;
    // Bytes go out in whole runs. With AB, a line feed, CD and a stopping quote, AB is copied at
    // the line feed and CD at the quote, which is then returned.
    if (out) out->append(bytes_, run, pos_ - run);
    run = pos_ + 1;
    if (c == '\n') continue;
    if (c == kFillByte) break;
    ++pos_;
    return static_cast<unsigned char>(c);
  }
  if (out && run < pos_) out->append(bytes_, run, pos_ - run);
  pos_ = bytes_.size();
  return kEnd;
}

bool RecordReader::appendRecord(std::string& out) {
  const std::size_t start = out.size();
  const int c = next();
  bool whole = false;
  if (c == '"') {
    // A quoted text runs to the next quote; what follows it, up to the line's end or a
    // comma, is passed over.
    whole = copyUntil(&out, '"', '"') != kEnd && copyUntil(nullptr, '\r', ',') != kEnd;
  } else if (c == ',' || c == '\r') {
    whole = true;  // an empty unquoted text
  } else if (c != kEnd) {
    out += static_cast<char>(c);
    whole = copyUntil(&out, ',', '\r') != kEnd;
  }
  // A text cut off by the end of the data may already be partly in out, so it is taken back.
  if (!whole) out.resize(start);
  return whole;
}

bool hasRecordLayout(std::string_view bytes, std::vector<std::string>* texts, std::string* why) {
  auto fail = [why](const char* reason) {
    if (why) *why = reason;
    return false;
  };
  if (bytes.size() % kRecordBlockSize != 0) return fail("length not a multiple of 128");
  std::size_t pos = 0;
  while (pos < bytes.size() && bytes[pos] == '"') {
    // The text may hold quotes of its own (a name's first two characters), so the line ends
    // at the first quote followed by CR LF.
    const std::size_t end = bytes.find("\"\r\n", pos + 1);
    if (end == std::string_view::npos) return fail("a line without its closing quote and CR LF");
    // Texts found before a later fault in the layout stay in the caller's list, even though the
    // result is false.
    if (texts) texts->emplace_back(bytes.substr(pos + 1, end - pos - 1));
    pos = end + 3;
  }
  for (; pos < bytes.size(); ++pos)
    if (bytes[pos] != kFillByte) return fail("a byte other than 26 after the last line");
  return true;
}

}  // namespace zarn
