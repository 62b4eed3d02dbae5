// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target: the fuzz input is a journal document, as a saved game file holds it.
// Aborts when the reader or the writer breaks any of the journal checks.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "journal_checks.hpp"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  const std::string_view document(reinterpret_cast<const char*>(data), size);
  const std::string fault = zarn::fuzzing::journalFault(document);
  if (!fault.empty()) {
    std::fprintf(stderr, "journal check failed: %s\n", fault.c_str());
    std::abort();
  }
  return 0;
}
