// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/browser_terminal.hpp"

#include <emscripten.h>

// The page's side (web/page/program_side.js, ProgramSide) is Module.zarnPage. The JavaScript bodies
// are laid out as JavaScript.

// clang-format off

EM_JS(void, pageWrite, (const char* bytes, std::size_t size), {
  Module.zarnPage.write(HEAPU8.slice(bytes, bytes + size));
});

// A question has come: the page keeps the files, and shows the line typed so far unless a
// whole line typed ahead waits for it.
EM_JS(void, pageQuestionAsked, (), {
  Module.zarnPage.questionAsked();
});

// The key waits when the first key of the answer is there already, else 0 (the
// program then waits for pageWaitForFirstKey). Synchronous: a game typed ahead is not
// suspended at every question.
EM_JS(std::uint32_t, pageFirstKeyNow, (), {
  return Module.zarnPage.firstKeyNow();
});

// The length in bytes of the next line when it can be taken at once, else -1 (the program
// then waits for pageNextLine).
EM_JS(int, pageNextLineNow, (), {
  return Module.zarnPage.nextLineNow();
});

// Resolves, when the first key of the answer is there, to the key waits the wait
// counts: 1 when it was typed already, plus the whole milliseconds waited for it. The page
// sleeps until a key event comes.
EM_ASYNC_JS(std::uint32_t, pageWaitForFirstKey, (), {
  return await Module.zarnPage.waitForFirstKey();
});

// Resolves to the length in bytes of the next line, which pageTakeLine then copies.
EM_ASYNC_JS(int, pageNextLine, (), {
  return await Module.zarnPage.nextLine();
});

// Copies the line and tells whether it was typed ahead of its question (so not shown yet).
EM_JS(int, pageTakeLine, (char* into), {
  const line = Module.zarnPage.takeLine();
  HEAPU8.set(line.bytes, into);
  return line.typedAhead ? 1 : 0;
});

// A spoken description of what was just shown (UTF-8 bytes), for the page's screen reader mode.
EM_JS(void, pageDescribe, (const char* text, std::size_t size), {
  Module.zarnPage.describe(UTF8ToString(text, size));
});

// The record file's pending block (a copy of its bytes) and whether the record is open.
EM_JS(void, pageRecordPending, (const char* bytes, std::size_t size, int open), {
  Module.zarnPage.recordPending(HEAPU8.slice(bytes, bytes + size), open !== 0);
});

EM_JS(void, pageProgramEnded, (int status), {
  Module.zarnPage.programEnded(status);
});

// clang-format on

namespace zarn {

BrowserTerminal::~BrowserTerminal() {
  flush();
}

void BrowserTerminal::flush() {
  if (out_.empty()) return;
  pageWrite(out_.data(), out_.size());
  out_.clear();
}

void BrowserTerminal::beginQuestion() {
  if (asking_) return;
  asking_ = true;
  pageQuestionAsked();
}

std::uint32_t BrowserTerminal::waitForFirstKey() {
  flush();
  beginQuestion();
  if (const std::uint32_t keyWaits = pageFirstKeyNow(); keyWaits > 0) return keyWaits;
  return pageWaitForFirstKey();
}

std::optional<std::string> BrowserTerminal::readLine() {
  flush();
  beginQuestion();
  int length = pageNextLineNow();
  if (length < 0) length = pageNextLine();
  std::string typed(static_cast<std::size_t>(length), '\0');
  const bool typedAhead = pageTakeLine(typed.data()) != 0;
  asking_ = false;
  std::string line = takenLine(typed);
  if (typedAhead) {
    out_.append(line);
    out_.append("\r\n");
  }
  return line;
}

void BrowserTerminal::describe(std::string_view spoken) {
  flush();
  pageDescribe(spoken.data(), spoken.size());
}

void PageRecordObserver::pendingChanged(std::string_view bytes, bool open) {
  pageRecordPending(bytes.data(), bytes.size(), open ? 1 : 0);
}

int BrowserTerminal::finish(int status) {
  flush();
  pageProgramEnded(status);
  return status;
}

}  // namespace zarn
