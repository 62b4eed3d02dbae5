// SPDX-License-Identifier: GPL-3.0-or-later
// Helpers for dialogue tests: run the whole program in-process on scripted input inside a
// fresh directory, read files back, and compare transcripts with the notice lines masked.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace zarn::testing {

// A temporary directory made the current one for the life of the object.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  std::filesystem::path previous_;
};

struct RunResult {
  int status;
  std::string output;
};

// Runs the program in-process on the given input in the current directory.
RunResult runInProcess(const std::string& input);

// Runs the built binary with the input piped in, in the current directory.
RunResult runBinary(const std::string& input);

// What the built binary wrote to each of its outputs.
struct BinaryRun {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs the built binary with the arguments (as a shell would split them) and the input piped
// in, in the current directory.
BinaryRun runBinaryWith(const std::string& args, const std::string& input);

std::string readFile(const std::filesystem::path& path);

// The text's lines, each without its LF and a CR before it; no line after a last LF.
std::vector<std::string> textLines(const std::string& text);

// The transcript with the implementer's own notice lines replaced by <NOTICE> and a fatal
// report's place digits by ####, as the expected transcripts write them.
std::string maskNotices(const std::string& transcript);

// The first differing line, shown with its neighbours, or empty when the two are the same.
std::string firstDifference(const std::string& expected, const std::string& actual);

// Bytes with control characters and line ends shown as \xNN, for failure messages.
std::string visible(std::string_view bytes);

// The notes and messages of a transcript that carry one of the marks: a board row's text
// from column 33, any other line without its leading blanks.
std::vector<std::string> dialogueEvents(const std::string& output,
                                        std::initializer_list<std::string_view> marks);

// The answers of an example session (tests/data/examples/NAME/input.txt), each with its LF.
std::vector<std::string> exampleAnswers(const std::string& name);
// Answers from..to-1 of them, as typed.
std::string answersBetween(const std::vector<std::string>& answers, std::size_t from,
                           std::size_t to);

// Joins lines with CR LF after each, as the console writes them.
std::string crlf(std::initializer_list<std::string> lines);
// Text with LF line ends (a transcript's) given the console's CR LF again.
std::string withCrLf(std::string_view lfText);

}  // namespace zarn::testing
