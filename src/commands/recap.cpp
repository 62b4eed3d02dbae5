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

std::optional<std::string> RecordReader::readRecord() {
  int c = next();
  if (c == kEnd) return std::nullopt;
  std::string text;
  if (c == '"') {
    while ((c = next()) != '"') {
      if (c == kEnd) return std::nullopt;
      text += static_cast<char>(c);
    }
    do {
      c = next();
      if (c == kEnd) return std::nullopt;
    } while (c != '\r' && c != ',');
    return text;
  }
  while (c != ',' && c != '\r') {
    text += static_cast<char>(c);
    c = next();
    if (c == kEnd) return std::nullopt;
  }
  return text;
}

void showRecap(GameState& g, Console& console, const RecordFile& record) {
  const std::string bytes = record.isOpen() ? record.linesSoFar() : finishedRecord(record.path());
  RecordReader reader(bytes);
  while (std::optional<std::string> text = reader.readRecord()) {
    console.printText(*text);
    console.printText(":");
  }
  console.endLine();
  g.answer = console.askText("CONTINUE (Y/N)? ");
  console.printText("OK!  ");
}

}  // namespace zarn
