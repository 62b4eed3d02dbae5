// SPDX-License-Identifier: GPL-3.0-or-later
// The real terminal: standard input and output. When both are a terminal device the line is
// typed with line editing and history (LineEditor); when only the input is, the device echoes
// and edits the line itself; on a pipe or file this side echoes each line read, followed by
// CR LF.
#pragma once

#include <memory>
#include <string>

#include "native/line_editor.hpp"
#include "terminal/terminal.hpp"

namespace zarn {

class PosixTerminal : public Terminal {
 public:
  PosixTerminal();
  ~PosixTerminal() override;

  void write(std::string_view bytes) override;
  void flush() override;
  std::uint32_t waitForFirstKey() override;
  std::optional<std::string> readLine() override;
  bool inputWaiting() override;

  // Standard input and output are both a terminal: the lines are typed with line editing.
  bool bothAreTerminals() const { return input_ == Input::Edited; }
  // The input has ended because its terminal hung up (not by Ctrl-D).
  bool inputHungUp() const;
  // The rows of the output's window; 24 when it has none.
  int rows() const;
  static constexpr int kDefaultRows = 24;

  // Where the lines come from: a pipe or file, a terminal that edits the line itself (the
  // output goes elsewhere), or a terminal on both sides, where the line editor runs.
  enum class Input { Piped, Device, Edited };

 private:
  // Gives a standard descriptor the program was started without /dev/null; without standard
  // output the output is gone from the start.
  void fillClosedDescriptors();
  void writeOut(std::size_t keep);
  // A write of standard output failed with the error: the output is given up, and unless its
  // reader has gone the failure is told on standard error and the run fails.
  void outputFailed(int error);
  [[noreturn]] void stopForOutputGone();
  std::size_t heldBack() const;
  void beginEditedLine();
  void stopIfEditorOutputGone();
  void readMore();
  std::optional<std::string> readEditedLine();
  // Acts on the signals caught since the last look: a stop signal ends the program.
  void handleSignals();
  [[noreturn]] void stopOnSignal(int sig);

  LineSplitter lines_;
  std::string out_;
  // With the line editor: the text of the current line, of which the first lineWritten_
  // characters have gone out; the rest waits for the next question, whose line it begins.
  std::string shownLine_;
  std::size_t lineWritten_ = 0;
  Input input_ = Input::Piped;
  std::unique_ptr<LineEditor> editor_;
  bool outputGone_ = false;
  int outputGoneStatus_ = 0;  // 1 once a write has failed other than by its reader going
  // Answers from a pipe or file and output to a file or a device nobody reads as it comes
  // (/dev/null): the output waits in the buffer while the next line is here already, and goes
  // out before any read that could wait, so a session typed ahead is written in big pieces.
  // Output read as it comes is written at every question: its reader may be waiting for the
  // question, or may have gone, which ends the program there.
  bool holdsOutputForLinesHere_ = false;
};

}  // namespace zarn
