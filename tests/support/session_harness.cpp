// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/session_harness.hpp"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <vector>

#include "game/program.hpp"
#include "terminal/scripted_terminal.hpp"

namespace zarn::testing {

// Moves the whole process into the new directory, so relative names, such as the input and output
// files of runBinary, land there. The old directory is saved before the change, for the destructor
// to return to.
ScratchDir::ScratchDir() : previous_(std::filesystem::current_path()) {
  std::string tmpl = (std::filesystem::temp_directory_path() / "zarn-test-XXXXXX").string();
  // mkdtemp replaces the XXXXXX in place, so it needs the string's own writable buffer, and tmpl
  // holds the real name afterwards.
  if (!::mkdtemp(tmpl.data())) std::abort();
  path_ = tmpl;
  std::filesystem::current_path(path_);
}

ScratchDir::~ScratchDir() {
  // Leaves the directory before deleting it, so the process does not stay in one that is gone.
  std::filesystem::current_path(previous_);
  std::error_code ec;
  // Gives the owner full rights again, in case a test took them away, as removal must list and
  // change the directory. The error code keeps both calls from throwing a filesystem error out of
  // the destructor.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
  std::filesystem::remove_all(path_, ec);
}

RunResult runInProcess(const std::string& input) {
  ScriptedTerminal terminal(input);
  const int status = runProgram(terminal);
  return {status, terminal.output()};
}

RunResult runBinary(const std::string& input) {
  const std::string inPath = "zarn-input.txt";
  const std::string outPath = "zarn-output.txt";
  { std::ofstream(inPath, std::ios::binary) << input; }
  const std::string cmd = std::string("'") + ZARN_BINARY + "' <" + inPath + " >" + outPath;
  const int raw = std::system(cmd.c_str());
  // A signal's number is added to 128, so 15 gives 143. The output is read here, before the files
  // are removed below.
  RunResult r{WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw), readFile(outPath)};
  std::remove(inPath.c_str());
  std::remove(outPath.c_str());
  return r;
}

BinaryRun runBinaryWith(const std::string& args, const std::string& input) {
  { std::ofstream("input.txt", std::ios::binary) << input; }
  const std::string cmd =
      std::string("'") + ZARN_BINARY + "' " + args + " < input.txt > out.txt 2> err.txt";
  const int raw = std::system(cmd.c_str());
  // 1000 lies outside the exit statuses 0 to 255, so an abnormal end cannot pass for one of them.
  BinaryRun r{WIFEXITED(raw) ? WEXITSTATUS(raw) : 1000, readFile("out.txt"), readFile("err.txt")};
  for (const char* f : {"input.txt", "out.txt", "err.txt"}) std::filesystem::remove(f);
  return r;
}

std::vector<std::string> textLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// Binary mode keeps CR and byte 26 as they are. A file that cannot be opened gives an empty
// string, so a caller that must tell the two apart checks that it exists, as recordHolds does.
std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

namespace {

// Splits at CR LF only; a lone LF, as a terminal echoes for Enter, stays inside its line. A final
// CR LF gives a last empty piece, so joinLines restores the text exactly.
std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  for (;;) {
    const std::size_t end = text.find("\r\n", pos);
    if (end == std::string::npos) {
      lines.push_back(text.substr(pos));
      return lines;
    }
    lines.push_back(text.substr(pos, end - pos));
    pos = end + 2;
  }
}

std::string joinLines(const std::vector<std::string>& lines) {
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i) out += "\r\n";
    out += lines[i];
  }
  return out;
}

}  // namespace

std::string visible(std::string_view bytes) {
  std::string out = "'";
  // Unsigned, so that a byte such as e9 prints as \xe9 and not sign-extended.
  for (unsigned char c : bytes) {
    if (c >= 32 && c < 127) {
      out += static_cast<char>(c);
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    }
  }
  return out + "'";
}

std::vector<std::string> dialogueEvents(const std::string& output,
                                        std::initializer_list<std::string_view> marks) {
  std::vector<std::string> out;
  for (std::string line : splitLines(output)) {
    // A board row starts with two digits from 10 to 29 and a blank, and is long enough for the cut
    // at 32.
    const bool row = line.size() >= 32 && line[0] >= '1' && line[0] <= '2' && line[1] >= '0' &&
                     line[1] <= '9' && line[2] == ' ';
    if (row) {
      line = line.substr(32);
    } else {
      // For a line of blanks the search gives npos; min turns it into the size, so substr returns
      // an empty string instead of throwing.
      line = line.substr(std::min(line.find_first_not_of(' '), line.size()));
    }
    for (std::string_view mark : marks)
      if (line.find(mark) != std::string::npos) {
        out.push_back(line);
        // A line carrying several marks is listed once.
        break;
      }
  }
  return out;
}

std::string maskNotices(const std::string& transcript) {
  const std::string title = "**********     ZARN BACKGAMMON 2.1     **********";
  const std::string instrTitle = std::string(19, ' ') + "ZARN BACKGAMMON 2.1";
  const std::string repeatQ = "REPEAT INSTRUCTIONS (YES OR NO)? ";
  std::vector<std::string> lines = splitLines(transcript);
  // Six empty lines put the title at index 6 and the notices at 9 and 10; the size test covers
  // both.
  if (lines.size() > 10 && lines[6] == title) {
    lines[9] = "<NOTICE>";
    lines[10] = lines[10].substr(0, 14) + "<NOTICE>";
  }
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] == instrTitle && i + 1 < lines.size())
      lines[i + 1] = lines[i + 1].substr(0, 9) + "<NOTICE>";
    if (lines[i].rfind(repeatQ, 0) == 0 && i >= 4)
      for (std::size_t j = i - 4; j < i - 1; ++j) lines[j] = "<NOTICE>";
  }
  static const std::regex fatal("ERROR ([A-Z]{2}) AT IP [0-9A-F]{4}H");
  return std::regex_replace(joinLines(lines), fatal, "ERROR $1 AT IP ####H");
}

std::string firstDifference(const std::string& expected, const std::string& actual) {
  const std::vector<std::string> e = splitLines(expected);
  const std::vector<std::string> a = splitLines(actual);
  // Runs to the longer text's end, so missing or extra lines count as a difference.
  for (std::size_t i = 0; i < std::max(e.size(), a.size()); ++i) {
    const bool same = i < e.size() && i < a.size() && e[i] == a[i];
    if (same) continue;
    std::ostringstream out;
    out << "first difference at line " << i + 1 << "\n";
    for (std::size_t j = i >= 3 ? i - 3 : 0; j < i + 2; ++j) {
      out << "  expected " << j + 1 << " " << (j < e.size() ? visible(e[j]) : "(none)") << "\n";
    }
    for (std::size_t j = i >= 3 ? i - 3 : 0; j < i + 2; ++j) {
      out << "  actual   " << j + 1 << " " << (j < a.size() ? visible(a[j]) : "(none)") << "\n";
    }
    return out.str();
  }
  return {};
}

std::string crlf(std::initializer_list<std::string> lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\r\n";
  return out;
}

std::string withCrLf(std::string_view lfText) {
  std::string out;
  out.reserve(lfText.size() + lfText.size() / 16);
  for (const char c : lfText) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

std::vector<std::string> exampleAnswers(const std::string& name) {
  std::vector<std::string> answers;
  const std::string all =
      readFile(std::string(ZARN_TEST_DATA) + "/examples/" + name + "/input.txt");
  for (std::size_t at = 0; at < all.size();) {
    // A last line without LF ends at the last byte: "N\n7" gives "N\n", then "7".
    const std::size_t end = std::min(all.find('\n', at), all.size() - 1);
    answers.push_back(all.substr(at, end - at + 1));
    at = end + 1;
  }
  return answers;
}

std::string answersBetween(const std::vector<std::string>& answers, std::size_t from,
                           std::size_t to) {
  std::string typed;
  for (std::size_t i = from; i < to && i < answers.size(); ++i) typed += answers[i];
  return typed;
}

}  // namespace zarn::testing
