// SPDX-License-Identifier: GPL-3.0-or-later
// Expected board pictures and record files, built from a position or the record texts by
// the layout rules, for comparing whole transcripts.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include "rules/game_state.hpp"

namespace zarn::testing {

inline std::string men(int count) {
  return std::string(static_cast<std::size_t>(std::abs(count)), count < 0 ? 'O' : 'X');
}

inline std::string padTo(std::string s, std::size_t width) {
  if (s.size() < width) s.append(width - s.size(), ' ');
  return s;
}

// One row of the picture: point r's men from column 5, point 25 - r's men ending in column
// 26, the right-hand number from column 28 in free format, the note from column 33.
inline std::string rowLine(int r, const Board& b, const std::string& note) {
  std::string line = std::to_string(r) + "  " + men(b[r]);
  line = padTo(line, static_cast<std::size_t>(26 - std::abs(b[25 - r]))) + men(b[25 - r]);
  line += "  " + std::to_string(25 - r) + " ";
  return padTo(line, 32) + note;
}

// The whole picture as drawn from column 1: four line ends, the twelve rows and the bar
// line (O's bar from column 33, X's from column 50); it stops at column 33 of row 24's line.
// diceRow is row 22's note.
inline std::string picture(const Board& b, const std::string& nameO, const std::string& nameX,
                           int turn, const std::string& diceRow) {
  std::string out = "\r\n\r\n\r\n\r\n";
  for (int r = 13; r <= 24; ++r) {
    if (r == 19)
      out += padTo(padTo("    - - - -   BAR   - - - -", 32) + men(b[25]), 49) + men(b[0]) + "\r\n";
    std::string note;
    if (r == 13) note = nameO + "'S O'S MOVE 25 TO 0";
    if (r == 14) note = nameX + "'S X'S MOVE 0 TO 25";
    if (r == 16) note = "**  ZARN BACKGAMMON 2.1   **";
    if (r == 18) note = "---- 25 ----     ---- 0 ----";
    if (r == 21) note = "TURN NO. " + std::to_string(turn) + " ";
    if (r == 22) note = diceRow;
    out += rowLine(r, b, note);
    if (r != 24) out += "\r\n";
  }
  return out;
}

// Row 22 when the mover types the dice: the question, the echoed answer and the row's own
// line end, which leaves an empty line.
inline std::string typedDice(const std::string& mover, const std::string& dice) {
  return mover + "'S DICE ROLL IS (#,#)?  " + dice + "\r\n";
}

// The record lines: each text quoted and ended by CR LF, without fill.
inline std::string recordLines(const std::vector<std::string>& texts) {
  std::string bytes;
  for (const std::string& t : texts) bytes += "\"" + t + "\"\r\n";
  return bytes;
}

// The finished record file: the lines, the last 128-byte block filled with bytes of 26.
inline std::string recordBytes(const std::vector<std::string>& texts) {
  std::string bytes = recordLines(texts);
  if (bytes.size() % 128 != 0) bytes.append(128 - bytes.size() % 128, '\x1a');
  return bytes;
}

}  // namespace zarn::testing
