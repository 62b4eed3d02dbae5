// SPDX-License-Identifier: GPL-3.0-or-later
// The built-in instructions as the whole program shows them: the title block, the eleven
// pages with the pause between pages, the closing question and the repeat of everything.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/session_harness.hpp"

namespace zarn::testing {
namespace {

// The eleven pages, line by line, trailing blanks included (page 7 line 6, page 9 line 3).
const std::vector<std::vector<std::string>> kPages = {
    // page 1
    {
        "     ZARN BACKGAMMON 2.1 ALLOWS COMPETITION AGAINST THE",
        "COMPUTER OR ANOTHER PLAYER AND PLAYS IN ACCORDANCE WITH",
        "THE OFFICIAL RULES OF BACKGAMMON.  HOWEVER, AS IN SOCIAL",
        "BACKGAMMON, A PLAYER DOES NOT HAVE TO USE THE HIGHEST",
        "NUMBER THROWN IF EITHER NUMBER, BUT ONLY ONE NUMBER, ON",
        "THE DICE CAN BE PLAYED AND A PLAYER DOES NOT HAVE TO",
        "MOVE MEN IN A MANNER SO AS TO EMPLOY THE NUMBERS ON BOTH",
        "DICE IF THE PLAYER DESIRES TO MAKE A MOVE WHICH WOULD",
        "NOT ALLOW HIM TO USE BOTH DICE.",
    },
    // page 2
    {
        "     WHEN DORIVO20.EXE IS LOADED AND RUN, THE FOLLOWING",
        "OUTPUT IS DISPLAYED:",
        "1. * * * * *  ZARN BACKGAMMON 2.1  * * * * *",
        "2. DO YOU WANT INSTRUCTIONS (YES OR NO)? -",
        "   (A) IF A RESPONSE OF YES (OR YEAH, Y, ETC. FOLLOWED",
        "       OF COURSE BY A CARRIAGE RETURN) IS ENTERED, THE",
        "       PROGRAM DORIVO2I.EXE IS LOADED AND RUN VIA A",
        "       CHAIN COMMAND.  THEREAFTER, PROGRAM DORIVO20.EXE",
        "       IS RELOADED AND RESTARTED.",
        "   (B) IF A RESPONSE OF NO (NAY, N, ETC.) IS ENTERED,",
        "       EVALUATION CONTINUES.",
        "3. ENTER ANY RANDOM NUMBER: - -- ENTER ANY NUMBER (+,",
        "   -, INTEGRAL OR FRACTIONAL).",
    },
    // page 3
    {
        "4. WHATS YOUR NAME? - -- ENTER NAME (UP TO 10 CHAR-",
        "   ACTERS) OF PLAYER #1.",
        "5. WANT TO PLAY AGAINST THE COMPUTER (YES OR NO)? -",
        "   (A) IF AN AFFIRMATIVE RESPONSE, THEN",
        "          DIFFICULTY LEVEL (1 OR 2)? - -- ENTER 1 OR 2",
        "   (B) IF A NEGATIVE RESPONSE, THEN",
        "          WHATS YOUR OPPONENTS NAME? - -- ENTER NAME",
        "          OF PLAYER #2.",
        "6. WANT TO SET UP YOUR OWN BOARD (YES OR NO)? -",
        "   (A) IF AN AFFIRMATIVE RESPONSE, THEN",
        "       (1) CLEAR BOARD (YES OR NO)? -",
        "           (A) IF AN AFFIRMATIVE RESPONSE, THEN",
        "               BEGINNING POSITIONS ARE CLEARED.",
    },
    // page 4
    {
        "           (B) IF A NEGATIVE RESPONSE, THEN BEGINNING",
        "               POSITIONS ARE RETAINED.",
        "       (2) NUMBER OF MEN? (0-15) -- O OR X? (O,X) --",
        "           ON POINT #? (0-25)",
        "              ENTER THE DESIRED INPUTS TO RESET BOARD",
        "              POSITIONS.",
        "       (3) BOARD SET UP COMPLETE (YES OR NO)? -",
        "           (A) IF AN AFFIMATIVE RESPONSE, THEN",
        "               EXECUTION CONTINUES.",
        "           (B) IF A NEGATIVE RESPONSE, THEN EXECUTION",
        "               RETURNS TO 6(A)(2).",
        "   (B) IF A NEGATIVE RESPONSE, THEN A BEGINNING BOARD",
        "       IS SET UP.",
    },
    // page 5
    {
        "7. WANT COMPUTER TO TOSS DICE (YES OR NO)? - -- ENTER",
        "   YES OR NO.",
        "8. SMITH IS THE OS AND JONES (OR COMPUTER) IS THE",
        "   XS.                                           (EX.)",
        "9. (A) IF THE RESPONSE TO #7 WAS AFFIRMATIVE, THEN",
        "          LETS SEE WHO GOES FIRST!",
        "          SMITHS ROLL IS 6.  JONESS ROLL IS 1.   (EX.)",
        "          SMITH WILL GO FIRST!                   (EX.)",
        "   (B) IF THE RESPONSE TO #7 WAS NEGATIVE, THEN",
        "          WHO GOES FIRST (OS OR XS)? - -- ENTER O",
        "          OR X.",
        "10. READY TO START (YES OR NO)? - -- ENTER YES, NO OR",
        "    OPTION (SEE BELOW).",
    },
    // page 6
    {
        "   * * *   EXAMPLE OF DISPLAY DURING GAME   * * *",
        "13  OOOOO             XXXXX  12  THE OS BELONG TO SMITH",
        "14                           11  THE XS BELONG TO JONES",
        "15                           10  OS GO CLOCKWISE TO 0",
        "16                           9   XS GO COUNTERCLOCKWISE TO 25",
        "17  XXX                 OOO  8",
        "18                           7   ---- 25 ----     ---- 0 ----",
        "    - - - -   BAR   - - - -      O                XX",
        "19  XXX               OOOOO  6",
        "20                           5",
        "21                           4   TURN NO. 5",
        "22                           3   SMITHS ROLL IS 4 AND 5",
        "23                           2",
        "24  O                    XX  1   YOUR MOVE IS FROM 25 TO 21",
    },
    // page 7
    {
        "     WHEN YOUR MOVE IS REQUESTED BY <FROM,TO>, ENTER",
        "# OF BEGINNING POINT, ENTER A COMMA (,), ENTER # OF",
        "ENDING POINT, AND PRESS ENTER/RETURN.  THEN, ENTER REST",
        "OF MOVES, IF ANY.  MOVEMENT IS MADE ONE DIE AT A TIME",
        "AND ONE MAN AT A TIME.  REMEMBER MEN ON THE BAR MUST BE",
        "MOVED FIRST.  IF A MOVE IS NOT LEGAL, THE NOTATION ",
        "ILLEGAL MOVE WILL BE DISPLAYED ON THE SUCCEEDING",
        "LINE.  IF ALL MOVES ARE BLOCKED, THE NOTATION ALL LEGAL",
        "MOVES NOW BLOCKED WILL BE DISPLAYED.  AFTER EACH TURN",
        "IS COMPLETED, THE REQUEST WANT TO CONTINUE (YES OR",
        "NO)? - WILL BE DISPLAYED.  A PLAYER MAY ENTER YES, NO,",
        "OR ONE OF THE FOLLOWING OPTIONS:",
    },
    // page 8
    {
        "AUTO - (A) COMMANDS COMPUTER TO MAKE MOVES FOR PLAYER(S)",
        "       AUTOMATICALLY IF IT IS NOT ALREADY DOING SO; OR,",
        "       (B) COMMANDS COMPUTER TO STOP MAKING MOVES IF IT",
        "       IS DOING SO.  AUTO ALLOWS COMPUTER TO PLAY",
        "       ITSELF.",
        "DICE - (A) ALLOWS PLAYER TO INPUT DICE ROLLS IN A",
        "       MANNER SIMILAR TO THAT OF MOVE INPUT IF COMPUTER",
        "       WAS TOSSING DICE; OR, (B) COMANDS COMPUTER TO",
        "       TOSS DICE IF PLAYER WAS TOSSING DICE.  DICE",
        "       ALLOWS PLAYER TO CHEAT!",
    },
    // page 9
    {
        "DOUB - ASKS COMPUTER IF IT WISHES TO ACCEPT DOUBLING OF",
        "       GAME VALUE OR RESIGN.  PLAYER CAN ONLY DOUBLE",
        "       BEFORE HIS TURN, I.E., IMMEDIATELY AFTER ",
        "       COMPUTERS TURN.  DOUB OPTION IS NOT OPERATIVE IF",
        "       TWO HUMAN PLAYERS ARE COMPETING DIRECTLY OR UNDER",
        "       AUTO OPTION.  NOTE THAT COMPUTER HAS ABILITY TO",
        "       TO REQUEST A DOUBLE, BUT WILL NOT DO SO FOR",
        "       PLAYER UNDER AUTO OPTION.",
        "LDDK - COMMANDS COMPUTER TO LOAD BOARD FROM DISK.",
        "LEVE - REQUESTS COMPUTER TO CHANGE ITS LEVEL OF PLAY",
        "       (1=LOWEST, 2=HIGHEST).",
        "LOAD - COMMANDS COMPUTER TO RELOAD A BOARD POSITION",
        "       SAVED USING THE SAVE OPTION.  LOAD MUST BE USED",
        "       BEFORE AN ACTIVE GAME IS TERMINATED OR ENDED!",
    },
    // page 10
    {
        "SAVE - COMMANDS COMPUTER TO SAVE A BOARD POSITION IN",
        "       MEMORY FOR LATER REPLAY.",
        "SETU - REQUESTS COMPUTER TO ALLOW PLAYER TO RESET MEN ON",
        "       A CLEARED BOARD OR TO REARRANGE MEN ON AN",
        "       EXISTING BOARD.  SETU ALLOWS PLAYER TO CHEAT!",
        "SVDK - COMMANDS COMPUTER TO SAVE BOARD POSITION ON DISK.",
        "SWIT - COMMANDS COMPUTER TO FLIP BOARD, I.E., SWITCH OR",
        "       EXCHANGE POSITION OF THE RESPECTIVE PLAYERS.",
        "       SWIT ALLOWS CHEATING!",
        "TURN - COMMANDS COMPUTER TO ALLOW THE LAST PLAYER TO",
        "       TAKE ANOTHER OR SECOND CONSECUTIVE TURN.  TURN",
        "       ALLOWS PLAYER TO CHEAT!",
    },
    // page 11
    {
        "  99 - 99 ENTERED AS AN OPTION IN RESPONSE TO A",
        "       REQUEST TO CONTINUE OR AS AN INPUT FOR A MOVE",
        "       COMMANDS THE COMPUTER TO REPRINT AN UPDATED",
        "       BOARD.",
        "IF OPTION SELECTION IS VALID, COMPUTER RESPONDS WITH",
        "OK!  NOTE THAT DICE, LEVE, AND THE BEGINNING BOARD ARE",
        "ALL INITIALIZED AT THE BEGINNING OF THE GAME BY PLAYER",
        "RESPONSES.",
    },
};

// These prompts end in a blank of their own, and Dialogue::ask adds another, so two blanks stand
// between the question mark and the answer in the expected transcript.
const std::string kInstructionsQuestion = "DO YOU WANT INSTRUCTIONS (YES OR NO)? ";
const std::string kRepeatQuestion = "REPEAT INSTRUCTIONS (YES OR NO)? ";
const std::string kPause = "HIT RETURN TO CONTINUE. ";
const std::string kRandomQuestion = "ENTER ANY RANDOM NUMBER? ";

// Builds the input and the transcript expected for it together: a question shows its prompt,
// the blank the question adds and the echo of the line typed.
struct Dialogue {
  // What the program reads: one line for each question asked, ended by a plain line feed.
  std::string input;
  // What the program should print, its lines ended by carriage return and line feed. The typed
  // lines are in it too, because the session echoes them.
  std::string output;

  // Touches the transcript only. Text the program prints without reading anything goes through
  // here, so that the input gains no line for it.
  void line(const std::string& text) { output += text + "\r\n"; }
  // Adds to the input and the transcript in one step, which keeps the two from drifting apart. An
  // answer typed as "N" at the repeat question adds "N" and a line feed to the input, and the
  // prompt, a second blank and "N" to the transcript. An empty answer is a bare RETURN and leaves
  // the line ending in two blanks.
  void ask(const std::string& prompt, const std::string& typed) {
    input += typed + "\n";
    line(prompt + " " + typed);
  }
  // The input ends at this question: the prompt and its blank, then one line end.
  void endAt(const std::string& prompt) { line(prompt + " "); }
};

// The program's title screen with its two notice lines masked.
void titleScreen(Dialogue& d) {
  // The blank lines are part of what is compared, here and below: one too many or too few shows up
  // as a difference.
  for (int i = 0; i < 6; ++i) d.line("");
  d.line("**********     ZARN BACKGAMMON 2.1     **********");
  d.line("");
  d.line("");
  // The run's output goes through maskNotices before the comparison, so the expected lines must
  // carry the mask exactly as it is left there. The indent of 14 blanks in front of the second one
  // is still compared.
  d.line("<NOTICE>");
  d.line(std::string(14, ' ') + "<NOTICE>");
  d.line("");
  d.line("");
}

// One showing of the instructions; pauseAnswers[i] is typed at the pause after page i + 1.
void instructions(Dialogue& d, const std::vector<std::string>& pauseAnswers,
                  const std::string& repeatAnswer) {
  // The title block belongs to the showing and not to the program's start, so a repeat prints it
  // again; the title screen is not printed again.
  d.line("");
  d.line(std::string(19, ' ') + "ZARN BACKGAMMON 2.1");
  d.line(std::string(9, ' ') + "<NOTICE>");
  d.line(std::string(21, ' ') + "INSTRUCTIONS");
  d.line("");
  // Eleven pages have ten pauses between them, and the loop below indexes the answers by page. A
  // failed ASSERT returns from this function only, not from the test that called it, and it can be
  // used here because the function returns void.
  ASSERT_EQ(pauseAnswers.size(), 10u);
  for (std::size_t page = 0; page < kPages.size(); ++page) {
    for (const std::string& text : kPages[page]) d.line(text);
    // The last page has no pause after it; the closing lines follow at once. The highest index
    // used on the answers is therefore 9.
    if (page + 1 < kPages.size()) {
      d.line("");
      d.ask(kPause, pauseAnswers[page]);
      // The blank line after the pause comes once the answer is read, so it stands ahead of the
      // next page's first line.
      d.line("");
    }
  }
  // The closing block: a blank line, three notice lines and a blank line, then the repeat
  // question.
  d.line("");
  for (int i = 0; i < 3; ++i) d.line("<NOTICE>");
  d.line("");
  // Only writes the answer down. The caller has to add what the program does next: another showing
  // after a yes, the random number question after anything else.
  d.ask(kRepeatQuestion, repeatAnswer);
}

// The plainest way through: twelve lines typed, namely the yes, ten empty lines and the N. The
// input then stops at the first question of the game itself, which shows that the instructions
// lead on into the program.
TEST(Instructions, EnterAtEveryPagePagesThroughToTheFirstGame) {
  // Declared first, so it is destroyed last and is still there while the session runs and its
  // output is compared.
  ScratchDir dir;
  Dialogue d;
  titleScreen(d);
  // The answer is in small letters here and a capital Y in the next test; both must open the
  // instructions.
  d.ask(kInstructionsQuestion, "yes");
  instructions(d, std::vector<std::string>(10, ""), "N");
  // Adds nothing to the input, so the program meets the end of its input while this question is
  // open. It must still finish with status 0.
  d.endAt(kRandomQuestion);

  const RunResult run = runInProcess(d.input);
  EXPECT_EQ(run.status, 0);
  // An empty result means that the two texts agree. Comparing the result with "" puts the
  // difference found into the failure message, in place of two whole transcripts.
  EXPECT_EQ(firstDifference(d.output, maskNotices(run.output)), "");
}

// Two showings in one run, 23 lines typed: the Y, then ten pauses and a repeat answer twice over.
// The second showing must match the first line for line, apart from the answers typed.
TEST(Instructions, AnyLineAtAPauseIsTakenAndRepeatShowsEverythingAgain) {
  ScratchDir dir;
  Dialogue d;
  titleScreen(d);
  d.ask(kInstructionsQuestion, "Y");
  // Commas, an unclosed quote and blanks: nothing at a pause is refused.
  instructions(
      d, {"1,2,3", "SMITH, JOHN", "\"unclosed", ",", "  ", "24,18", "\"A\",\"B\"", "x", ",,", "99"},
      "YES");
  // The second repeat question is answered with three blanks, which is not a yes, so the program
  // goes on to the random number instead of starting a third showing. The blanks themselves are
  // expected in the echo.
  instructions(d, std::vector<std::string>(10, ""), "   ");
  d.endAt(kRandomQuestion);

  const RunResult run = runInProcess(d.input);
  EXPECT_EQ(run.status, 0);
  // Searched for in the output as it came, ahead of the full comparison, so that a pause that
  // refuses its line is reported as just that and not merely as a transcript that differs
  // somewhere.
  EXPECT_EQ(run.output.find("improper input - reenter"), std::string::npos);
  EXPECT_EQ(firstDifference(d.output, maskNotices(run.output)), "");
}

}  // namespace
}  // namespace zarn::testing
