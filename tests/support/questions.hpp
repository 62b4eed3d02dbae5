// SPDX-License-Identifier: GPL-3.0-or-later
// The questions of the set-up and of a turn as a terminal shows them while they wait for the
// answer: the prompt, which ends in a blank, and the blank the question adds.
#pragma once

#include <string>

namespace zarn::testing {

inline const std::string kInstructionsQ = "DO YOU WANT INSTRUCTIONS (YES OR NO)?  ";
inline const std::string kRandomQ = "ENTER ANY RANDOM NUMBER?  ";
inline const std::string kNameQ = "WHAT'S YOUR NAME?  ";
inline const std::string kComputerQ = "WANT TO PLAY AGAINST THE COMPUTER (YES OR NO)?  ";
inline const std::string kLevelQ = "DIFFICULTY LEVEL (1 OR 2)?  ";
inline const std::string kOpponentQ = "WHAT'S YOUR OPPONENT'S NAME?  ";
inline const std::string kBoardQ = "WANT COMPUTER TO SET UP BOARD (YES OR NO)?  ";
inline const std::string kTossQ = "WANT COMPUTER TO TOSS DICE (YES OR NO)?  ";
inline const std::string kFirstQ = "WHO GOES FIRST (O'S OR X'S)?  ";
inline const std::string kReadyQ = "READY TO START (YES OR NO)?  ";
inline const std::string kMoveQ = "YOUR MOVE IS FROM,TO (##,##)?  ";
inline const std::string kRecapQ = "WANT A RECAP (YES OR NO)?  ";
inline const std::string kAgainQ = "AGAIN (YES OR NO)?  ";

// The record file the game writes in the current directory.
inline const std::string kRecordName = "DORIVORC.DAT";

}  // namespace zarn::testing
