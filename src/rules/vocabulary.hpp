// SPDX-License-Identifier: GPL-3.0-or-later
// The names of the board's places and of the console's fixed marks, shared by the rules, the
// computer and the dialogue.
#pragma once

#include <string_view>

namespace zarn {

// The bars' board indexes: X enters from 0, O from 25.
inline constexpr int kXBar = 0;
inline constexpr int kOBar = 25;

// In the mover's frame (the mover plays upward, as X does): where a man is borne off, the
// last point outside the home board and the first inside it.
inline constexpr int kOff = 25;
inline constexpr int kLastOuterPoint = 18;
inline constexpr int kFirstHomePoint = 19;

// A side with this many men off has won.
inline constexpr int kAllMen = 15;

// The column of the board picture's notes, where each step's move is told.
inline constexpr int kNoteColumn = 33;

// Written after a command word that did its work.
inline constexpr std::string_view kOk = "OK!  ";

}  // namespace zarn
