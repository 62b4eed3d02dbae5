// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/recap.hpp"

#include "commands/read_file.hpp"

namespace zarn {
namespace {

constexpr int kEnd = -1;

// The finished file's bytes; none when it cannot be read (it has disappeared), so that the
// recap lists nothing and goes on with its question.
std::string finishedRecord(const std::string& path) {
  constexpr std::size_t kLargestRecord = std::size_t{1} << 24;
  return readSmallFile(path, kLargestRecord).value_or(std::string());
}

}  // namespace

int RecordReader::next() {
  while (pos_ < bytes_.size()) {
    const unsigned char c = static_cast<unsigned char>(bytes_[pos_++]);
    if (c == '\n') continue;
    if (c == kFillByte) {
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
  if (!whole) out.resize(start);
  return whole;
}

std::optional<std::string> RecordReader::readRecord() {
  std::string text;
  if (!appendRecord(text)) return std::nullopt;
  return text;
}

void showRecap(GameState& g, Console& console, const RecordFile& record) {
  const std::string bytes = record.isOpen() ? record.linesSoFar() : finishedRecord(record.path());
  RecordReader reader(bytes);
  // The texts, each followed by a colon, go out as one piece.
  std::string line;
  line.reserve(bytes.size());
  while (reader.appendRecord(line)) line += ':';
  console.printText(line);
  console.endLine();
  g.answer = console.askText("CONTINUE (Y/N)? ");
  console.printText("OK!  ");
}

}  // namespace zarn
