// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/recap.hpp"

#include "commands/file_io.hpp"
#include "rules/vocabulary.hpp"

namespace zarn {
namespace {

// The finished file's bytes; none when it cannot be read (it has disappeared), so that the
// recap lists nothing and goes on with its question.
std::string finishedRecord(const std::string& path) {
  constexpr std::size_t kLargestRecord = std::size_t{1} << 24;
  return readSmallFile(path, kLargestRecord).value_or(std::string());
}

}  // namespace

std::string showRecap(Console& console, const RecordFile& record) {
  const std::string bytes = record.isOpen() ? record.linesSoFar() : finishedRecord(record.path());
  RecordReader reader(bytes);
  // The texts, each followed by a colon, go out as one piece.
  std::string line;
  line.reserve(bytes.size());
  while (reader.appendRecord(line)) line += ':';
  console.printText(line);
  console.endLine();
  std::string answer = console.askText("CONTINUE (Y/N)? ");
  console.printText(kOk);
  return answer;
}

}  // namespace zarn
