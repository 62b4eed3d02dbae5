// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target: the fuzz input is the typed answers, one a line; when they run out the
// input ends. Aborts when a session breaks any of its checks.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "session_checks.hpp"

namespace {

// All sessions run in one scratch directory of their own.
void enterScratchDirectory() {
  static bool entered = false;
  if (entered) return;
  std::string dir = (std::filesystem::temp_directory_path() / "zarn-fuzz-XXXXXX").string();
  if (!mkdtemp(dir.data())) std::abort();
  std::filesystem::current_path(dir);
  entered = true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  enterScratchDirectory();
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::string failure = zarn::fuzzing::runAndCheck(input);
  if (!failure.empty()) {
    std::fprintf(stderr, "session check failed: %s\n", failure.c_str());
    std::abort();
  }
  return 0;
}
