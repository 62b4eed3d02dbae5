// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/page_board.hpp"

#include <emscripten.h>

#include <string>

#include "review/review_json.hpp"

// The page's side is Module.zarnPage (web/page/program_side.js).

// clang-format off

// How many characters at the start of each line to come are the board picture's.
EM_JS(void, pagePictureLines, (const int* widths, std::size_t count), {
  Module.zarnPage.pictureLines(Array.from(HEAP32.subarray(widths >> 2, (widths >> 2) + count)));
});

// What the picture drawn shows (a JSON text, ASCII).
EM_JS(void, pageBoardShown, (const char* json, std::size_t size), {
  Module.zarnPage.boardShown(JSON.parse(UTF8ToString(json, size)));
});

// clang-format on

namespace zarn {

void PageBoardObserver::pictureLines(std::span<const int> pictureWidths) {
  terminal_.flush();
  pagePictureLines(pictureWidths.data(), pictureWidths.size());
}

void PageBoardObserver::boardShown(const ShownBoard& shown) {
  terminal_.flush();
  const std::string json = shownBoardJson(shown);
  pageBoardShown(json.data(), json.size());
}

}  // namespace zarn
