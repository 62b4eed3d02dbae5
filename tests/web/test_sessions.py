# SPDX-License-Identifier: GPL-3.0-or-later
"""Whole sessions in the page: the example sessions typed ahead and typed key by key, and a
game against the computer typed at the players' own pace."""
import re
import unittest

from zarn_web import (RECORD, BrowserTest, Example, examples, finished_record,
                      first_difference, record_texts)

ROLL_OFF = "LET'S HAVE A ROLL-OFF TO SEE WHO GOES FIRST!"
ROLL_LINE = re.compile(r"^(.*)'S ROLL IS +(\d)\.  (.*)'S ROLL IS +(\d)\.$")
TIE = "IT'S A TIE.  LET'S TRY AGAIN!"


def split_roll_off(lines):
    """The lines with the roll-off's rolls, ties and winner line replaced by one <ROLL-OFF>
    line, and those lines."""
    start = lines.index(ROLL_OFF) + 1
    end = start
    while end < len(lines) and not lines[end].startswith("READY TO START"):
        end += 1
    return lines[:start] + ["<ROLL-OFF>"] + lines[end:], lines[start:end]


def roll_off_problems(block):
    """What is wrong with a roll-off's lines: rolls of 1..6; a tie line after every equal
    roll and after no other; the last roll unequal; the higher roller named as first."""
    problems = []
    i = 0
    winner = None
    while i < len(block):
        m = ROLL_LINE.match(block[i])
        if not m:
            problems.append("not a roll line: %r" % block[i])
            break
        o_name, o_roll, x_name, x_roll = m.group(1), int(m.group(2)), m.group(3), int(m.group(4))
        if not (1 <= o_roll <= 6 and 1 <= x_roll <= 6):
            problems.append("a roll outside 1..6: %r" % block[i])
        if o_roll == x_roll:
            if block[i + 1:i + 2] != [TIE]:
                problems.append("no tie line after %r" % block[i])
            i += 2
            continue
        winner = o_name if o_roll > x_roll else x_name
        if block[i + 1:] != [winner + " WILL GO FIRST!"]:
            problems.append("after %r the lines are %r" % (block[i], block[i + 1:]))
        break
    if winner is None and not problems:
        problems.append("no unequal roll")
    return problems


class TypedAhead(BrowserTest):
    """Each example session typed ahead whole: the screen reads as the piped transcript and
    the stored record file is the expected one."""

    def test_examples_typed_ahead(self):
        for ex in examples():
            with self.subTest(ex.name):
                b = self.browser()
                b.open(typeahead=ex.input.decode("latin-1"))
                how = b.wait_settled()
                self.assertEqual(how, "ended" if ex.ends else "waiting",
                                 "how the session stops (%s)" % ex.about.strip().splitlines()[-1])
                s = b.screen()
                self.assertScreen(s, ex.lines)
                last = ex.screen.split(b"\r\n")[-1]
                self.assertEqual((s.cursor_line, s.cursor_col), (len(ex.lines) - 1, len(last)),
                                 "the cursor stands where the transcript ends")
                self.assertEqual(b.wait_stored(RECORD, ex.expected_record), ex.expected_record,
                                 "DORIVORC.DAT in IndexedDB")
                status = b.js("return document.getElementById('status').textContent")
                if ex.ends:
                    self.assertRegex(status, r"(?i)\bend", "#status once the program ended")
                else:
                    self.assertEqual(b.state(), "running")
                    self.assertNotRegex(status, r"(?i)\bended\b", "#status while it waits")
                self.finish(b)


class TypedLive(BrowserTest):
    """The example sessions typed with real key events, each line once its question stands
    at the cursor. The dice that the computer tosses come from the time spent waiting at the
    questions before the game's random number; the other answers' pace changes nothing."""

    # ahead: how many first lines are typed ahead (so that the dice are those of the piped
    # session); roll_off: the roll-off depends on the pace and is checked for its form.
    CASES = {
        "01-instructions-to-ready": dict(ahead=0, roll_off=False),
        "02-setup-dialogue-errors": dict(ahead=0, roll_off=True),
        "03-two-people-typed-dice-game": dict(ahead=0, roll_off=False),
        "04-against-the-computer-level-2": dict(ahead=2, roll_off=False),
    }

    def test_examples_typed_live(self):
        names = {ex.name for ex in examples()}
        self.assertEqual(names, set(self.CASES), "the examples this test knows")
        for name, case in sorted(self.CASES.items()):
            ex = Example(name)
            with self.subTest(name):
                b = self.browser()
                questions = ex.questions()
                if case["ahead"]:
                    b.open(typeahead="".join(a + "\n" for a in ex.answers[:case["ahead"]]))
                else:
                    b.open()
                b.play(questions[case["ahead"]:])
                how = b.wait_settled()
                self.assertEqual(how, "ended" if ex.ends else "waiting")
                s = b.screen()
                self.assertEqual(s.below, [])
                expected, actual = ex.lines, s.masked
                if case["roll_off"]:
                    expected, _ = split_roll_off(expected)
                    actual, block = split_roll_off(actual)
                    self.assertEqual(roll_off_problems(block), [], "the roll-off: %r" % block)
                diff = first_difference(expected, actual)
                if diff:
                    self.fail(diff)
                self.assertEqual(b.wait_stored(RECORD, ex.expected_record), ex.expected_record,
                                 "DORIVORC.DAT in IndexedDB")
                self.finish(b)

    def test_game_against_the_computer_at_its_own_pace(self):
        """Level 2, the computer tossing the dice, AUTO from the start: every answer typed
        once its question asks, so the dice are whatever the pace gives. The game must come
        to its end with a record file of the right layout that the recap lists whole."""
        b = self.browser()
        b.open()
        setup = [("DO YOU WANT INSTRUCTIONS (YES OR NO)?", "N"),
                 ("ENTER ANY RANDOM NUMBER?", "3.14"),
                 ("WHAT'S YOUR NAME?", "ann"),
                 ("WANT TO PLAY AGAINST THE COMPUTER (YES OR NO)?", "yes"),
                 ("DIFFICULTY LEVEL (1 OR 2)?", "2"),
                 ("WANT COMPUTER TO SET UP BOARD (YES OR NO)?", "Y"),
                 ("WANT COMPUTER TO TOSS DICE (YES OR NO)?", "Y"),
                 ("READY TO START (YES OR NO)?", "AUTO"),
                 ("OK!  READY TO START (YES OR NO)?", "Y")]
        at = -1
        for tail, answer in setup:
            at, _ = b.wait_question(tail, at)
            b.type_line(answer)
        replies = [("ANN, WANT TO CONTINUE (YES OR NO)?", "Y"),
                   ("COMPUTER DOUBLES. ACCEPT (YES OR NO)?", "Y"),
                   ("WANT A RECAP (YES OR NO)?", "Y"),
                   ("CONTINUE (Y/N)?", "Y"),
                   ("AGAIN (YES OR NO)?", "N")]
        accepted = 0
        for _ in range(400):
            at, text = b.wait_question("?", at)
            reply = next((a for tail, a in replies if text.rstrip().endswith(tail)), None)
            self.assertIsNotNone(reply, "a question this game should not ask: %r" % text)
            accepted += "DOUBLES. ACCEPT" in text
            b.type_line(reply)
            if text.rstrip().endswith("AGAIN (YES OR NO)?"):
                break
        else:
            self.fail("no end after 400 questions")
        b.wait(lambda: b.state() == "ended", "the program to end")
        lines = b.screen().lines
        data = b.wait_stored(RECORD, until=finished_record)
        texts = record_texts(data or b"")
        recap = lines[lines.index("WANT A RECAP (YES OR NO)?  Y") + 1]
        self.assertEqual(recap, "".join(t + ":" for t in texts), "the recap lists the record")
        win = [line for line in lines if re.fullmatch(r"(ANN|COMPUTER) WINS \d+ GAME POINT\(S\)!", line)]
        self.assertEqual(len(win), 1, "one win line")
        who, points = re.fullmatch(r"(\S+) WINS (\d+) GAME.*", win[0]).groups()
        self.assertEqual(texts[-1], "%s-WINS %s PTS" % (who[:2], points))
        shown = sum(len(re.findall(r"(?:MY|YOUR) MOVE IS FROM *\d+ TO +\d+", line)) for line in lines)
        self.assertEqual(shown, sum(bool(re.search(r"-\d+>\d+$", t)) for t in texts),
                         "a record line for every move shown")
        self.assertEqual(sum(line.count("ALL LEGAL MOVES NOW BLOCKED") for line in lines),
                         sum(t.endswith("-BLKD") for t in texts), "a record line for every block")
        self.assertEqual(accepted, sum(t.endswith("-DOUB") for t in texts),
                         "a record line for every double accepted")
        self.finish(b)


if __name__ == "__main__":
    unittest.main()
