#include "commands/recap.hpp"

#include <fstream>
#include <iterator>

namespace zarn {
namespace {

constexpr int kEnd = -1;

// The finished file's bytes; nothing when it cannot be read (it has disappeared).
std::string readWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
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
  const std::string bytes = record.isOpen() ? record.linesSoFar() : readWholeFile(record.path());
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
