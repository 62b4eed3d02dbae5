// SPDX-License-Identifier: GPL-3.0-or-later
// The review of a saved game for the page: the document's bytes in, the JSON of its games'
// review out (review/review_json.hpp), or {"refused": why} for a document that is not a
// saved game or whose game does not replay as it was saved. The page calls it in an instance
// of the module of its own, never the one whose program plays: the replay runs here, at once,
// in a folder of its own in the instance's memory.
//
//   zarn_review_buffer(size)   room for the document's bytes (the instance keeps it)
//   zarn_review(size)          the review of the `size` bytes put there; its text stays in
//                              the instance until the next review, zarn_review_length() bytes
#include <emscripten.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "game/replayed_account.hpp"
#include "review/review_json.hpp"
#include "saved_game/journal_format.hpp"

namespace {

std::string documentBytes;
std::string reviewText;
int reviewsMade = 0;

std::string reviewOf(std::string_view document) {
  std::string whyNot;
  const std::optional<zarn::Journal> journal = zarn::readJournal(document, whyNot);
  if (!journal) return zarn::refusedReviewJson(whyNot);
  const std::string folder = "/review-" + std::to_string(++reviewsMade);
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) return zarn::refusedReviewJson("no folder can be made for its replay");
  const auto games = zarn::replayedAccount(*journal, folder, whyNot);
  if (!games) return zarn::refusedReviewJson(whyNot);
  return zarn::reviewJson(*games);
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE char* zarn_review_buffer(int size) {
  documentBytes.assign(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
  return documentBytes.data();
}

EMSCRIPTEN_KEEPALIVE const char* zarn_review(int size) {
  const std::size_t n = size > 0 ? static_cast<std::size_t>(size) : 0;
  reviewText = reviewOf(std::string_view(documentBytes).substr(0, n));
  return reviewText.c_str();
}

EMSCRIPTEN_KEEPALIVE int zarn_review_length() {
  return static_cast<int>(reviewText.size());
}
}
