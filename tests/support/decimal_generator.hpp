// SPDX-License-Identifier: GPL-3.0-or-later
// The decimal generator and its dice, written out from their definition so that the dice of
// a session can be worked out independently of the program.
#pragma once

#include <cstdint>

namespace zarn::testing {

struct DecimalGenerator {
  std::uint32_t state;
  std::int64_t next() {
    std::int64_t pairs[7];
    for (std::int64_t& q : pairs) {
      state = (state * 12949 + 6925) % 32768;
      q = state / 328;
    }
    std::int64_t n = 0;
    for (int i = 6; i >= 0; --i) n = n * 100 + pairs[i];
    return n;
  }
  int die() { return static_cast<int>(1 + (6 * next()) / 100000000000000); }
};

}  // namespace zarn::testing
