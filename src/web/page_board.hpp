// SPDX-License-Identifier: GPL-3.0-or-later
// The board pictures as the page learns of them: before a picture's lines, how much of each
// is the picture (its screen reader mode keeps that out of its log); once it is drawn, what it
// shows, as JSON (review_json.hpp's shownBoardJson), which the page draws beside the terminal.
#pragma once

#include "dialogue/board_picture.hpp"
#include "web/browser_terminal.hpp"

namespace zarn {

class PageBoardObserver : public BoardObserver {
 public:
  // The terminal's output is sent to the page before each notice, so that the page has what
  // came before the picture first.
  explicit PageBoardObserver(BrowserTerminal& terminal) : terminal_(terminal) {}
  void pictureLines(std::span<const int> pictureWidths) override;
  void boardShown(const ShownBoard& shown) override;

 private:
  BrowserTerminal& terminal_;
};

}  // namespace zarn
