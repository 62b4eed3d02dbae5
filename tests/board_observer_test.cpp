// SPDX-License-Identifier: GPL-3.0-or-later
// The board observer: told, before each drawing's lines go out, how much of each line is the
// picture, and once the picture is drawn, what it shows. Checked against the layout rules on
// single pictures, against the pictures of the example transcripts one by one, and against the
// pictures of a run with a board turned by SWIT and turns played under AUTO.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "dialogue/board_picture.hpp"
#include "game/program.hpp"
#include "review/review_json.hpp"
#include "rules/board.hpp"
#include "rules/vocabulary.hpp"
#include "support/session_harness.hpp"
#include "terminal/scripted_terminal.hpp"

namespace zarn {
namespace {

using testing::exampleAnswers;
using testing::readFile;
using testing::ScratchDir;

// What the observer was told, the names copied.
struct Told {
  Position position;
  PipCounts pips;
  Cube cube;
  std::optional<std::pair<int, int>> dice;
  Side side = Side::X;
  double turn = 0;
  std::string nameO, nameX;
};

struct Notice {
  std::vector<int> widths;
  std::size_t outputBefore;  // the bytes written when the notice came
};

class Recorder : public BoardObserver {
 public:
  explicit Recorder(const ScriptedTerminal* terminal = nullptr) : terminal_(terminal) {}
  void pictureLines(std::span<const int> widths) override {
    notices.push_back({{widths.begin(), widths.end()}, terminal_ ? terminal_->output().size() : 0});
  }
  void boardShown(const ShownBoard& s) override {
    Told t{s.position,
           s.pips,
           s.cube,
           std::nullopt,
           s.sideToMove,
           s.turnNumber,
           std::string(s.nameO),
           std::string(s.nameX)};
    if (s.diceShown) t.dice = std::make_pair(s.die1, s.die2);
    told.push_back(t);
  }
  std::vector<Notice> notices;
  std::vector<Told> told;

 private:
  const ScriptedTerminal* terminal_;
};

// ---------------------------------------------------------------------------------------
// One picture

struct Screen {
  explicit Screen(std::string input = "") : terminal(std::move(input)), console(terminal) {
    g.position.board = kStartingPosition;
    g.players.nameO = "ANN";
    g.players.nameX = "BOB";
    g.turn.moverName = "ANN";
    g.turn.sideToMove = Side::O;
    g.turn.number = 2.5;
    g.turn.die1 = 6;
    g.turn.die2 = 5;
  }
  bool draw(DiceRow row) {
    try {
      showBoard(g, console, row, &recorder);
    } catch (const ProgramStop&) {
      return false;
    }
    return true;
  }
  ScriptedTerminal terminal;
  Console console;
  GameState g;
  Recorder recorder{&terminal};
};

std::vector<int> repeated(int width, int times) {
  return std::vector<int>(static_cast<std::size_t>(times), width);
}

std::vector<int> joined(std::initializer_list<std::vector<int>> parts) {
  std::vector<int> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// The picture's lines: the four empty lines before the rows have none of the picture, a row
// drawn on its line its first 32 characters, the bar line all of its 49 (to column 50, where
// X's men on the bar would start, and on past them).
const std::vector<int> kFourEmpty = repeated(0, 4);
const std::vector<int> kPlainPicture = joined({kFourEmpty, repeated(32, 6), {49}, repeated(32, 6)});

struct LinesCase {
  std::string what;
  std::string typed;  // the typed dice, or empty when the computer tosses them
  Board board;
  std::vector<std::vector<int>> notices;
};

void PrintTo(const LinesCase& c, std::ostream* os) {
  *os << c.what;
}

Board withMen(std::initializer_list<std::pair<int, int>> men) {
  Board b = kStartingPosition;
  for (const auto& [point, count] : men) b[static_cast<std::size_t>(point)] = count;
  return b;
}

class PictureLines : public ::testing::TestWithParam<LinesCase> {};

// Each notice comes before the bytes it counts: the first before any of the picture's, the
// second (after a typed roll) before rows 23 and 24, counting from the line the roll's answer
// leaves.
TEST_P(PictureLines, AreToldBeforeTheyGoOut) {
  const LinesCase& c = GetParam();
  Screen s(c.typed.empty() ? "" : c.typed + "\n");
  s.g.position.board = c.board;
  if (!c.typed.empty()) s.g.modes.dice = DiceMode::Typed;
  s.console.printText("READY");  // a line before the picture, which its first line end ends
  ASSERT_TRUE(s.draw(DiceRow::ByDiceMode));
  ASSERT_EQ(s.recorder.notices.size(), c.notices.size());
  for (std::size_t i = 0; i < c.notices.size(); ++i)
    EXPECT_EQ(s.recorder.notices[i].widths, c.notices[i]) << "notice " << i;
  EXPECT_EQ(s.recorder.notices[0].outputBefore, std::string("READY").size());
  if (c.notices.size() == 2) {
    const std::string& out = s.terminal.output();
    const std::size_t answerEnd = out.find(c.typed + "\r\n") + c.typed.size() + 2;
    EXPECT_EQ(s.recorder.notices[1].outputBefore, answerEnd);
  }
  ASSERT_EQ(s.recorder.told.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PictureLines,
    ::testing::Values(
        LinesCase{"a roll told", "", kStartingPosition, {kPlainPicture}},
        LinesCase{"a man of each side on the bar: the bar line to X's man in column 50",
                  "",
                  withMen({{kOBar, -1}, {kXBar, 1}, {6, -4}, {1, 1}}),
                  {joined({kFourEmpty, repeated(32, 6), {50}, repeated(32, 6)})}},
        LinesCase{"a typed roll: rows 13..22, then the line it leaves and rows 23, 24",
                  "4,2",
                  kStartingPosition,
                  {joined({kFourEmpty, repeated(32, 6), {49}, repeated(32, 4)}), {0, 32, 32}}},
        // 20 O's on 13 and 5 X's on 12 do not fit the row's 22 places: the X's go on a line
        // of their own, and both lines are read as they stand.
        LinesCase{"a row whose men do not fit",
                  "",
                  withMen({{13, -20}, {12, 5}}),
                  {joined({kFourEmpty, {0, 0}, repeated(32, 5), {49}, repeated(32, 6)})}}));

// A typed roll with a bad die draws the picture again: each drawing has its notices, and what
// it shows is told once, with the roll taken.
TEST(PictureLines, APictureDrawnAgainForABadDieIsShownOnce) {
  Screen s("7,1\n3,5\n");
  s.g.modes.dice = DiceMode::Typed;
  ASSERT_TRUE(s.draw(DiceRow::ByDiceMode));
  const std::vector<int> toRow22 = joined({kFourEmpty, repeated(32, 6), {49}, repeated(32, 4)});
  ASSERT_EQ(s.recorder.notices.size(), 3u);
  EXPECT_EQ(s.recorder.notices[0].widths, toRow22);
  EXPECT_EQ(s.recorder.notices[1].widths, toRow22);
  EXPECT_EQ(s.recorder.notices[2].widths, (std::vector<int>{0, 32, 32}));
  ASSERT_EQ(s.recorder.told.size(), 1u);
  EXPECT_EQ(s.recorder.told[0].dice, std::make_pair(5, 3));
}

// What is told: the board as it stands, its pips (the starting position's 167 each; a man on
// the bar counts 25), the cube, the dice of the dice row, the side to move, the turn number as
// TURN NO. writes it, the names.
TEST(ShownBoard, TellsWhatThePictureShows) {
  Screen s;
  s.g.position.board = withMen({{24, -1}, {kOBar, -1}});
  s.g.position.xOff = 2;
  s.g.cube = Cube{4, CubeOwner::X};
  ASSERT_TRUE(s.draw(DiceRow::ByDiceMode));
  ASSERT_EQ(s.recorder.told.size(), 1u);
  const Told& t = s.recorder.told[0];
  EXPECT_EQ(t.position.board, s.g.position.board);
  EXPECT_EQ(t.position.xOff, 2);
  EXPECT_EQ(t.position.oOff, 0);
  EXPECT_EQ(t.pips.oPips, 167 - 24 + 25);
  EXPECT_EQ(t.pips.xPips, 167);
  EXPECT_EQ(t.cube.value, 4);
  EXPECT_EQ(t.cube.owner, CubeOwner::X);
  EXPECT_EQ(t.dice, std::make_pair(6, 5));
  EXPECT_EQ(t.side, Side::O);
  EXPECT_EQ(t.turn, 2);
  EXPECT_EQ(t.nameO, "ANN");
  EXPECT_EQ(t.nameX, "BOB");
}

TEST(ShownBoard, ARedrawAtACommandPromptShowsNoDice) {
  Screen s;
  ASSERT_TRUE(s.draw(DiceRow::Empty));
  ASSERT_EQ(s.recorder.told.size(), 1u);
  EXPECT_EQ(s.recorder.told[0].dice, std::nullopt);
  EXPECT_EQ(s.recorder.notices.at(0).widths, kPlainPicture);
}

// The report as the web edition hands it to the page: a review step's keys for the position,
// the dice as an array or null, the names a character a byte (escaped).
TEST(ShownBoard, AsJson) {
  ShownBoard shown;
  shown.position.board = withMen({{kXBar, 1}, {1, 1}});
  shown.position.oOff = 3;
  shown.pips = PipCounts{140, 167};
  shown.cube = Cube{2, CubeOwner::O};
  shown.diceShown = true;
  shown.die1 = 6;
  shown.die2 = 1;
  shown.sideToMove = Side::O;
  shown.turnNumber = 7;
  shown.nameO = "\"RENE\xC9\"";
  shown.nameX = "COMPUTER";
  std::string board = "[1,1,0,0,0,0,-5,0,-3,0,0,0,5,-5,0,0,0,3,0,5,0,0,0,0,-2,0]";
  EXPECT_EQ(shownBoardJson(shown),
            "{\"board\":" + board +
                ",\"oOff\":3,\"xOff\":0,\"pipCounts\":{\"O\":167,\"X\":140},"
                "\"cube\":{\"value\":2,\"owner\":\"O\"},\"dice\":[6,1],\"side\":\"O\",\"turn\":7,"
                "\"nameO\":\"\\\"RENE\\u00c9\\\"\",\"nameX\":\"COMPUTER\"}");
  shown.diceShown = false;
  shown.cube = Cube{};
  const std::string redrawn = shownBoardJson(shown);
  EXPECT_NE(redrawn.find("\"cube\":{\"value\":1,\"owner\":null},\"dice\":null,"), std::string::npos)
      << redrawn;
}

// ---------------------------------------------------------------------------------------
// The pictures of whole runs

bool startsWith(const std::string& s, const std::string& prefix) {
  return s.rfind(prefix, 0) == 0;
}

std::string noteOf(const std::string& line) {
  return line.size() > 32 ? line.substr(32) : "";
}

// A run of O's (negative) or X's from index `at` on, or ending at index `at`.
int menFrom(const std::string& line, std::size_t at) {
  int n = 0;
  const char man = at < line.size() ? line[at] : ' ';
  if (man != 'O' && man != 'X') return 0;
  while (at + n < line.size() && line[at + n] == man) ++n;
  return man == 'O' ? -n : n;
}
int menEndingAt(const std::string& line, std::size_t at) {
  int n = 0;
  const char man = at < line.size() ? line[at] : ' ';
  if (man != 'O' && man != 'X') return 0;
  while (n <= static_cast<int>(at) && line[at - n] == man) ++n;
  return man == 'O' ? -n : n;
}

// The two dice of a text such as "6 AND 4", "2, 4" or "\"1\",\"5\"", the larger first.
std::optional<std::pair<int, int>> diceIn(const std::string& text) {
  std::vector<int> digits;
  for (const char c : text)
    if (c >= '0' && c <= '9') digits.push_back(c - '0');
  if (digits.size() != 2) return std::nullopt;
  return std::make_pair(std::max(digits[0], digits[1]), std::min(digits[0], digits[1]));
}

// The board pictures of a transcript, as a reader of the picture sees them: a picture starts
// with row 13 after four empty lines and has the rows 13..24 in order, the bar line before
// row 19 (O's men on the bar from column 33, X's from column 50); row r holds point r's men
// from column 5 and point 25 - r's ending in column 26. A picture whose typed roll was refused
// stops at row 22 and is drawn again: it is left out; a typed answer the question did not take
// is followed by "improper input - reenter" and the answer typed again. The cube is the one the
// dialogue shows taken before the picture ("... DOUBLES. ACCEPT (YES OR NO)?  Y": the other side
// holds it at twice its value).
std::vector<Told> picturesIn(const std::string& transcript) {
  const std::vector<std::string> lines = testing::textLines(transcript);
  std::vector<Told> pictures;
  Cube cube;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].find("DOUBLES. ACCEPT (YES OR NO)?  Y") != std::string::npos) {
      cube.value *= 2;
      const bool xDoubled = !pictures.empty() && startsWith(lines[i], pictures.back().nameX);
      cube.owner = xDoubled ? CubeOwner::O : CubeOwner::X;
    }
    if (!startsWith(lines[i], "13  ") || i < 4) continue;
    bool afterEmpty = true;
    for (std::size_t k = i - 4; k < i; ++k) afterEmpty = afterEmpty && lines[k].empty();
    if (!afterEmpty) continue;
    Told p;
    p.cube = cube;
    std::size_t at = i;
    bool whole = true;
    for (int row = 13; row <= 24 && whole; ++row) {
      if (row == 19) {
        p.position.board[kOBar] = menFrom(lines[at], 32);
        p.position.board[kXBar] = menFrom(lines[at], 49);
        ++at;
      }
      // A typed roll leaves a line of its own after row 22.
      while (at < lines.size() && !startsWith(lines[at], std::to_string(row) + "  ")) {
        if (startsWith(lines[at], "13  ") || row < 23) whole = false;
        if (!whole) break;
        ++at;
      }
      if (!whole || at >= lines.size()) break;
      const std::string& line = lines[at];
      p.position.board[static_cast<std::size_t>(row)] = menFrom(line, 4);
      p.position.board[static_cast<std::size_t>(25 - row)] = menEndingAt(line, 25);
      const std::string note = noteOf(line);
      if (row == 13) p.nameO = note.substr(0, note.find("'S O'S MOVE"));
      if (row == 14) p.nameX = note.substr(0, note.find("'S X'S MOVE"));
      if (row == 21) p.turn = std::atoi(note.substr(std::string("TURN NO.").size()).c_str());
      if (row == 22) {
        const std::size_t told = note.find("'S ROLL IS ");
        const std::size_t typed = note.find("'S DICE ROLL IS (#,#)?  ");
        const std::size_t name = std::min(told, typed);
        if (name != std::string::npos) p.side = note.substr(0, name) == p.nameO ? Side::O : Side::X;
        if (told != std::string::npos) p.dice = diceIn(note.substr(told));
        if (typed != std::string::npos) {
          std::string answer = note.substr(typed + 24);
          // An answer the question did not take is asked for again on a line of its own.
          for (; at + 2 < lines.size() && lines[at + 1] == "improper input - reenter"; at += 2)
            answer = lines[at + 2];
          p.dice = diceIn(answer);
        }
        // Typed dice that were refused: the picture is drawn again from its row 13.
        if (typed != std::string::npos && (!p.dice || p.dice->second < 1 || p.dice->first > 6))
          whole = false;
      }
      ++at;
    }
    if (!whole) continue;
    int oMen = 0, xMen = 0;
    for (int point = 0; point <= 25; ++point) {
      const int men = p.position.board[static_cast<std::size_t>(point)];
      if (men < 0) {
        oMen -= men;
        p.pips.oPips += static_cast<long long>(point) * -men;
      } else {
        xMen += men;
        p.pips.xPips += static_cast<long long>(25 - point) * men;
      }
    }
    p.position.oOff = 15 - oMen;
    p.position.xOff = 15 - xMen;
    pictures.push_back(p);
  }
  return pictures;
}

// Compares what was told with what the pictures show, one by one; the side to move where the
// picture's dice row names it.
void expectTheSame(const std::vector<Told>& told, const std::vector<Told>& shown) {
  ASSERT_EQ(told.size(), shown.size()) << "one report for each picture";
  for (std::size_t i = 0; i < shown.size(); ++i) {
    SCOPED_TRACE("picture " + std::to_string(i + 1));
    EXPECT_EQ(told[i].position.board, shown[i].position.board);
    EXPECT_EQ(told[i].position.oOff, shown[i].position.oOff);
    EXPECT_EQ(told[i].position.xOff, shown[i].position.xOff);
    EXPECT_EQ(told[i].pips.oPips, shown[i].pips.oPips);
    EXPECT_EQ(told[i].pips.xPips, shown[i].pips.xPips);
    EXPECT_EQ(told[i].dice, shown[i].dice);
    EXPECT_EQ(told[i].turn, shown[i].turn);
    EXPECT_EQ(told[i].nameO, shown[i].nameO);
    EXPECT_EQ(told[i].nameX, shown[i].nameX);
    EXPECT_EQ(told[i].cube.value, shown[i].cube.value);
    EXPECT_EQ(told[i].cube.owner, shown[i].cube.owner);
    if (shown[i].dice) {
      EXPECT_EQ(told[i].side, shown[i].side);
    }
  }
}

std::vector<Told> toldInRun(const std::string& input, std::string* output = nullptr) {
  ScratchDir dir;
  ScriptedTerminal terminal(input);
  Recorder recorder;
  RunHooks hooks;
  hooks.boardObserver = &recorder;
  runProgram(terminal, hooks);
  if (output) *output = terminal.output();
  return recorder.told;
}

const std::string kExamples = std::string(ZARN_TEST_DATA) + "/examples/";

class ExamplePictures : public ::testing::TestWithParam<std::string> {};

// Example 3: two people typing their dice, one roll refused; example 4: against the computer,
// with its double taken half-way.
TEST_P(ExamplePictures, EachPictureIsToldAsTheTranscriptShowsIt) {
  const std::string base = kExamples + GetParam() + "/";
  const std::vector<Told> shown = picturesIn(readFile(base + "expected-output.txt"));
  ASSERT_GT(shown.size(), 30u);
  expectTheSame(toldInRun(readFile(base + "input.txt")), shown);
}

INSTANTIATE_TEST_SUITE_P(Examples, ExamplePictures,
                         ::testing::Values("03-two-people-typed-dice-game",
                                           "04-against-the-computer-level-2"));

// The first pictures of example 4, worked out from its moves: the start, the computer's 1 TO 7
// and 7 TO 11, then ANN's 8,4 and 6,1, which hits the X on 1.
TEST(ExamplePictures, TheFirstPicturesOfExample4) {
  const std::vector<Told> told =
      toldInRun(readFile(kExamples + "04-against-the-computer-level-2/input.txt"));
  ASSERT_GE(told.size(), 3u);
  Board second = kStartingPosition;
  second[1] = 1;
  second[11] = 1;
  Board third = second;
  third[8] = -2;
  third[4] = -1;
  third[6] = -4;
  third[1] = -1;
  third[kXBar] = 1;
  EXPECT_EQ(told[0].position.board, kStartingPosition);
  EXPECT_EQ(told[0].dice, std::make_pair(6, 4));
  EXPECT_EQ(told[0].side, Side::X);
  EXPECT_EQ(told[1].position.board, second);
  EXPECT_EQ(told[1].dice, std::make_pair(5, 4));
  EXPECT_EQ(told[1].side, Side::O);
  EXPECT_EQ(told[2].position.board, third);
  EXPECT_EQ(told[2].pips.xPips, 167 - 10 + 1);  // the man hit on 1 counts 25 on the bar
  EXPECT_EQ(told[2].pips.oPips, 167 - 4 - 5);
  EXPECT_EQ(told[2].turn, 2);
}

// Example 4 to ANN's first CONTINUE, then SWIT and 99: the redraw shows the board turned
// (every man of a side on p a man of the other on 25 - p), and so is it told; SWIT again,
// AUTO, and the computer plays both sides: every picture of its turns, O's too, is drawn in
// the board's true frame before the board is turned for it, and told as drawn.
TEST(RunPictures, ABoardTurnedBySwitAndTurnsUnderAuto) {
  const std::vector<std::string> answers = exampleAnswers("04-against-the-computer-level-2");
  std::string input = testing::answersBetween(answers, 0, 11) + "SWIT\n99\nSWIT\nAUTO\n";
  for (int i = 0; i < 30; ++i) input += "Y\n";
  std::string output;
  const std::vector<Told> told = toldInRun(input, &output);
  expectTheSame(told, picturesIn(output));

  // The pictures: the computer's first turn, ANN's, the redraw after SWIT, then under AUTO.
  ASSERT_GE(told.size(), 6u);
  const Told& turned = told[2];
  const Told& trueFrame = told[3];  // the board after SWIT again, at the computer's turn
  EXPECT_EQ(turned.dice, std::nullopt);
  EXPECT_EQ(turned.position.board, mirrored(trueFrame.position.board));
  EXPECT_EQ(turned.position.oOff, trueFrame.position.xOff);
  EXPECT_EQ(turned.position.xOff, trueFrame.position.oOff);
  int oTurnsUnderAuto = 0;
  for (std::size_t i = 4; i < told.size(); ++i)
    if (told[i].dice && told[i].side == Side::O) ++oTurnsUnderAuto;
  EXPECT_GT(oTurnsUnderAuto, 3);
}

}  // namespace
}  // namespace zarn
