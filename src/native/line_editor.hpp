// SPDX-License-Identifier: GPL-3.0-or-later
// Line editing at a terminal: GNU Readline in its callback interface, so that the caller keeps
// its own wait for keys and signals. The terminal is put into character mode once, for the
// whole run, so that keys typed ahead wait unechoed until a question takes them; it gets its
// own settings back when the editor goes (or is suspended).
#pragma once

#include <termios.h>

#include <optional>
#include <string>
#include <string_view>

namespace zarn {

class LineEditor {
 public:
  LineEditor();
  ~LineEditor();
  LineEditor(const LineEditor&) = delete;
  LineEditor& operator=(const LineEditor&) = delete;

  // Starts a line: draws the text in front of it (the question), which stays as it is.
  void begin(std::string_view prompt);
  bool reading() const { return reading_; }
  // Takes the keys now waiting on standard input; true when the line is finished.
  bool takeKeys();
  // The finished line as typed (not cut), or nothing when input ended at an empty line.
  std::optional<std::string> finishedLine();

  // The window has a new size: the line being typed is drawn again.
  void windowResized();
  // Ctrl-Z: the terminal gets its settings back while the program is stopped, and the line
  // being typed is drawn again once it goes on. Where nothing can stop the program (its process
  // group is orphaned) the line and the terminal stay as they were.
  void suspend();
  // The program goes on after a stop it did not ask for (SIGSTOP, SIGTTIN): whoever had the
  // terminal meanwhile may have changed its settings. Character mode is put back, and the line
  // being typed drawn again, only when they changed.
  void resumeAfterStop();
  // Gives the terminal its own settings back; the editor is unusable afterwards.
  void restoreTerminal();

 private:
  friend void lineFinished(char* line);
  void prepareTerminal();
  void noteCharacterMode();
  void remember(const std::string& line);

  termios characterMode_{};  // the settings the editor works with
  bool prepared_ = false;
  bool reading_ = false;
  bool finished_ = false;
  std::optional<std::string> line_;
  std::string prompt_;
};

// For a signal handler that ends the program: gives the terminal its own settings back at
// once, if the editor had taken it. Safe to call from a signal handler.
void giveTerminalBackAtOnce();

}  // namespace zarn
