// SPDX-License-Identifier: GPL-3.0-or-later
// The review of a saved game for the page, and its games exported for GNU Backgammon: the
// document's bytes in, and out the JSON of its games' review (review/review_json.hpp), or
// {"refused": why} for a document that is not a saved game or whose game does not replay as it
// was saved; or the SGF or .mat text that `zarn --export` writes of the same document. The page
// calls them in an instance of the module of its own, never the one whose program plays: the
// replay runs here, at once, in a folder of its own in the instance's memory.
//
//   zarn_review_buffer(size)   room for the document's bytes (the instance keeps it)
//   zarn_review(size)          the review of the `size` bytes put there; its text stays in
//                              the instance until the next call, zarn_review_length() bytes
//   zarn_export(size, format)  the export of the `size` bytes put there, format 0 for SGF and
//                              1 for .mat: a first line, empty when the text was made and else
//                              the sentence saying why not (ended by a full stop), then the
//                              text; it stays as the review's does, zarn_review_length() bytes
#include <emscripten.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "game/replayed_account.hpp"
#include "review/export_mat.hpp"
#include "review/export_sgf.hpp"
#include "review/review_json.hpp"

namespace {

std::string documentBytes;
std::string answerText;
int replaysMade = 0;

// The document's games, replayed in a folder of their own; nothing with the reason.
std::optional<std::vector<zarn::GameAccount>> gamesOf(std::string_view document,
                                                      std::string& whyNot) {
  const std::string folder = "/review-" + std::to_string(++replaysMade);
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) {
    whyNot = "no folder can be made for its replay";
    return std::nullopt;
  }
  return zarn::replayedAccount(document, folder, whyNot);
}

std::string reviewOf(std::string_view document) {
  std::string whyNot;
  const auto games = gamesOf(document, whyNot);
  return games ? zarn::reviewJson(*games) : zarn::refusedReviewJson(whyNot);
}

std::string exportOf(std::string_view document, int format) {
  std::string whyNot;
  std::optional<std::string> text;
  if (const auto games = gamesOf(document, whyNot))
    text = format == 1 ? zarn::matOf(*games, whyNot) : zarn::sgfOf(*games, whyNot);
  if (text) return '\n' + *text;
  if (whyNot.empty() || whyNot.back() != '.') whyNot += '.';
  return whyNot + '\n';
}

std::string_view document(int size) {
  const std::size_t n = size > 0 ? static_cast<std::size_t>(size) : 0;
  return std::string_view(documentBytes).substr(0, n);
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE char* zarn_review_buffer(int size) {
  documentBytes.assign(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
  return documentBytes.data();
}

EMSCRIPTEN_KEEPALIVE const char* zarn_review(int size) {
  answerText = reviewOf(document(size));
  return answerText.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* zarn_export(int size, int format) {
  answerText = exportOf(document(size), format);
  return answerText.c_str();
}

EMSCRIPTEN_KEEPALIVE int zarn_review_length() {
  return static_cast<int>(answerText.size());
}
}
