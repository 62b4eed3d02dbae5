// SPDX-License-Identifier: GPL-3.0-or-later
#include "native/line_editor.hpp"

#include <readline/history.h>
#include <readline/readline.h>
#include <termios.h>
#include <unistd.h>

#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace zarn {
namespace {

LineEditor* active = nullptr;  // the handler of a finished line is a plain function
termios savedSettings;
bool settingsSaved = false;
// Set while the terminal is in the editor's character mode, for a handler of an ending signal.
volatile std::sig_atomic_t terminalTaken = 0;
constexpr int kHistoryLength = 10000;  // answers kept for Up and Down
// Set by SIGCONT while Ctrl-Z stops the program.
volatile std::sig_atomic_t continuedSinceStop = 0;

extern "C" void noteContinued(int) {
  continuedSinceStop = 1;
}

// Defaults a player's ~/.inputrc may change: no bracketed paste, so that answers pasted as
// several lines are taken as several answers, and no terminal mode sequences.
constexpr const char* kDefaults[][2] = {
    {"enable-bracketed-paste", "off"},
    {"enable-meta-key", "off"},
    {"enable-keypad", "off"},
};

// Settings the game keeps whatever the ~/.inputrc says: every byte typed reaches the answer as
// it did before there was line editing, and the screen is never cleared.
constexpr const char* kSettings[][2] = {
    {"input-meta", "on"},
    {"output-meta", "on"},
    {"convert-meta", "off"},
};

bool sameSettings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

char* noCompletion(const char*, int) {
  return nullptr;
}

// Every key bound to clearing the screen redraws the line being typed instead.
void keepTheScreen() {
  for (Keymap map : {emacs_standard_keymap, emacs_meta_keymap, emacs_ctlx_keymap,
                     vi_movement_keymap, vi_insertion_keymap}) {
    for (rl_command_func_t* clear : {rl_clear_screen, rl_clear_display}) {
      char** keys = rl_invoking_keyseqs_in_map(clear, map);
      if (keys == nullptr) continue;
      for (char** key = keys; *key != nullptr; ++key) {
        rl_bind_keyseq_in_map(*key, rl_refresh_line, map);
        std::free(*key);
      }
      std::free(keys);
    }
  }
}

// Stops the program as SIGTSTP's default action does; true when it was stopped (and has been
// continued since), false when the stop did not happen. A process group that is orphaned (no
// member has a parent in another group of the session, as when the program leads its own
// session in a terminal emulator's window) has nobody to continue it, and the kernel discards
// the signal instead of stopping it. Whatever continues a stopped program sends SIGCONT, whose
// handler runs before raise returns; without a SIGCONT meanwhile there was no stop. (A stray
// SIGCONT at that moment only has the line drawn again.)
bool stopAsByDefault() {
  struct sigaction stop {};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  struct sigaction noteContinue {};
  noteContinue.sa_handler = noteContinued;
  sigemptyset(&noteContinue.sa_mask);
  struct sigaction previousStop {};
  struct sigaction previousContinue {};
  sigset_t both, previousMask;
  sigemptyset(&both);
  sigaddset(&both, SIGTSTP);
  sigaddset(&both, SIGCONT);
  sigaction(SIGCONT, &noteContinue, &previousContinue);
  sigaction(SIGTSTP, &stop, &previousStop);
  sigprocmask(SIG_UNBLOCK, &both, &previousMask);
  continuedSinceStop = 0;
  raise(SIGTSTP);  // stopped here until continued, if at all
  sigprocmask(SIG_SETMASK, &previousMask, nullptr);
  sigaction(SIGTSTP, &previousStop, nullptr);
  sigaction(SIGCONT, &previousContinue, nullptr);
  return continuedSinceStop != 0;
}

}  // namespace

void lineFinished(char* line) {
  LineEditor& editor = *active;
  editor.finished_ = true;
  editor.reading_ = false;
  if (line != nullptr) {
    editor.line_ = line;
    editor.remember(*editor.line_);
    std::free(line);
  } else {
    editor.line_.reset();
  }
  rl_callback_handler_remove();
}

LineEditor::LineEditor() {
  active = this;
  if (tcgetattr(STDIN_FILENO, &savedSettings) == 0) settingsSaved = true;
  std::setlocale(LC_CTYPE, "");  // characters of the player's language, for editing only
  rl_readline_name = "zarn";
  rl_instream = stdin;
  rl_outstream = stdout;
  rl_catch_signals = 0;  // the terminal's own handlers stop the program
  rl_catch_sigwinch = 0;
  rl_change_environment = 0;
  rl_completion_entry_function = noCompletion;
  rl_inhibit_completion = 1;
  for (const auto& [name, value] : kDefaults) rl_variable_bind(name, value);
  rl_initialize();  // reads ~/.inputrc
  for (const auto& [name, value] : kSettings) rl_variable_bind(name, value);
  rl_bind_key_in_map('\t', rl_insert, emacs_standard_keymap);
  rl_bind_key_in_map('\t', rl_insert, vi_insertion_keymap);
  keepTheScreen();
  using_history();
  stifle_history(kHistoryLength);
  prepareTerminal();
}

LineEditor::~LineEditor() {
  restoreTerminal();
  active = nullptr;
}

void LineEditor::prepareTerminal() {
  // Character mode for the whole run; readline neither prepares nor restores it per line.
  rl_prep_terminal(1);
  rl_prep_term_function = nullptr;
  rl_deprep_term_function = nullptr;
  prepared_ = true;
  noteCharacterMode();
}

void LineEditor::noteCharacterMode() {
  if (tcgetattr(STDIN_FILENO, &characterMode_) == 0) terminalTaken = settingsSaved ? 1 : 0;
}

void LineEditor::restoreTerminal() {
  if (reading_) {
    rl_callback_handler_remove();
    reading_ = false;
  }
  if (!prepared_) return;
  prepared_ = false;
  rl_deprep_terminal();
  std::fflush(stdout);
  if (settingsSaved) tcsetattr(STDIN_FILENO, TCSANOW, &savedSettings);
  terminalTaken = 0;  // only now: an ending signal until here gives the settings back itself
}

void LineEditor::begin(std::string_view prompt) {
  // The markers of invisible prompt text are not the game's; they are left out.
  prompt_.clear();
  for (char c : prompt)
    if (c != RL_PROMPT_START_IGNORE && c != RL_PROMPT_END_IGNORE) prompt_ += c;
  finished_ = false;
  line_.reset();
  reading_ = true;
  rl_callback_handler_install(prompt_.c_str(), lineFinished);
}

bool LineEditor::takeKeys() {
  if (reading_) rl_callback_read_char();
  return finished_;
}

std::optional<std::string> LineEditor::finishedLine() {
  finished_ = false;
  return std::move(line_);
}

void LineEditor::remember(const std::string& line) {
  if (line.empty()) return;
  if (history_length > 0) {
    const HIST_ENTRY* last = history_get(history_base + history_length - 1);
    if (last != nullptr && line == last->line) return;
  }
  add_history(line.c_str());
}

void LineEditor::windowResized() {
  rl_resize_terminal();
}

void LineEditor::suspend() {
  const bool wasPrepared = prepared_;
  if (wasPrepared) {
    rl_deprep_terminal();
    std::fflush(stdout);
    terminalTaken = 0;
  }
  const bool stopped = stopAsByDefault();
  if (wasPrepared) {
    rl_prep_terminal(1);
    noteCharacterMode();
  }
  // Not stopped, the line is still on the screen as it was: nothing is drawn.
  if (stopped && reading_) rl_forced_update_display();
}

void LineEditor::resumeAfterStop() {
  termios now;
  if (!prepared_ || tcgetattr(STDIN_FILENO, &now) != 0 || sameSettings(now, characterMode_)) return;
  tcsetattr(STDIN_FILENO, TCSANOW, &characterMode_);
  if (reading_) rl_forced_update_display();
}

void giveTerminalBackAtOnce() {
  if (terminalTaken == 0) return;
  terminalTaken = 0;
  // Even from the background the settings are given back, rather than the program stopped.
  sigset_t ttou, previous;
  sigemptyset(&ttou);
  sigaddset(&ttou, SIGTTOU);
  sigprocmask(SIG_BLOCK, &ttou, &previous);
  tcsetattr(STDIN_FILENO, TCSANOW, &savedSettings);
  sigprocmask(SIG_SETMASK, &previous, nullptr);
}

}  // namespace zarn
