// The real terminal: standard input and output. On a terminal device the device echoes and
// edits the line; on a pipe or file this side echoes each line read, followed by CR LF.
#pragma once

#include <string>

#include "console/terminal.hpp"

namespace zarn {

class PosixTerminal : public Terminal {
 public:
  PosixTerminal();
  ~PosixTerminal() override;

  void write(std::string_view bytes) override;
  void flush() override;
  bool keyWaiting() override;
  std::optional<std::string> readLine() override;

 private:
  void readMore();
  void stopIfSignalled();

  LineSplitter lines_;
  std::string out_;
  bool interactive_;
  bool outputGone_ = false;
};

}  // namespace zarn
