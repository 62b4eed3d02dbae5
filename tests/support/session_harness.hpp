// Helpers for dialogue tests: run the whole program in-process on scripted input inside a
// fresh directory, read files back, and compare transcripts with the notice lines masked.
#pragma once

#include <filesystem>
#include <string>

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

std::string readFile(const std::filesystem::path& path);

// The transcript with the implementer's own notice lines replaced by <NOTICE> and a fatal
// report's place digits by ####, as the expected transcripts write them.
std::string maskNotices(const std::string& transcript);

// The first differing line, shown with its neighbours, or empty when the two are the same.
std::string firstDifference(const std::string& expected, const std::string& actual);

// Joins lines with CR LF after each, as the console writes them.
std::string crlf(std::initializer_list<std::string> lines);

}  // namespace zarn::testing
