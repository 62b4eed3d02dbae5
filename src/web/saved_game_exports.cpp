// SPDX-License-Identifier: GPL-3.0-or-later
// The saved game's reader and writer, called by the page (web/page/game_file.js) in an
// instance of the program that runs no game: the instance of a run waits suspended at its
// question (Asyncify), and is not to be called into then.
//
// Each answer is a text the caller frees: a first line, empty when the reader takes the
// document and else the sentence saying why not (readJournal's), then the journal's text as
// the program writes it (journalText).
#include <emscripten.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "saved_game/journal_format.hpp"
#include "saved_game/page_journal.hpp"

namespace {

// The text in memory of its own, ended by a NUL, for the caller to free; null when there is
// no room for it.
char* handedOver(std::string_view text) {
  char* copy = static_cast<char*>(std::malloc(text.size() + 1));
  if (!copy) return nullptr;
  std::memcpy(copy, text.data(), text.size());
  copy[text.size()] = '\0';
  return copy;
}

std::string answer(std::string_view whyNot, std::string_view text) {
  std::string out(whyNot);
  out += '\n';
  out += text;
  return out;
}

}  // namespace

extern "C" {

// The most bytes a saved game may have: the page reads no more of a file than one beyond it.
EMSCRIPTEN_KEEPALIVE std::size_t zarn_largest_saved_game() {
  return zarn::kLargestJournal;
}

// What the reader makes of a document: the sentence, or an empty line and the journal's text.
EMSCRIPTEN_KEEPALIVE char* zarn_read_saved_game(const char* document, std::size_t size) {
  std::string whyNot;
  const std::optional<zarn::Journal> journal =
      zarn::readJournal(std::string_view(document, size), whyNot);
  return handedOver(journal ? answer("", zarn::journalText(*journal)) : answer(whyNot, ""));
}

// The saved game of the page's journal, in its flat form (page_journal.hpp): the reader's
// sentence on the text (empty when it takes it back) and the text; null when the bytes are not
// of that form.
EMSCRIPTEN_KEEPALIVE char* zarn_write_saved_game(const char* flat, std::size_t size) {
  const std::optional<zarn::Journal> journal = zarn::journalOfPage(std::string_view(flat, size));
  if (!journal) return nullptr;
  const std::string text = zarn::journalText(*journal);
  std::string whyNot;
  zarn::readJournal(text, whyNot);
  return handedOver(answer(whyNot, text));
}

}  // extern "C"
