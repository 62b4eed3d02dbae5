# SPDX-License-Identifier: GPL-3.0-or-later
"""The page around the program: what it loads, the watcher itself, line editing and history,
the first-key dice clock, the files kept in the browser, the download, "Play again", and the
picture of the board for the README."""
import os
import re
import struct
import time
import unittest
import urllib.parse
from pathlib import Path

from selenium.webdriver.common.by import By

import zarn_web
from zarn_web import (BASE_URL, DISK_SAVE, RECORD, REPO, SITE, TITLE, BrowserTest, Example)

INSTRUCTIONS_Q = "DO YOU WANT INSTRUCTIONS (YES OR NO)?  "
SCREENSHOT = Path(os.environ.get("ZARN_WEB_SCREENSHOT", REPO / "doc" / "web-board.png"))


def board_after(lines, start):
    """The 13 rows of the first board picture after line start: points 13..18, the bar row,
    points 19..24."""
    for i in range(start, len(lines)):
        if lines[i].startswith("13  "):
            rows = lines[i:i + 13]
            if len(rows) == 13 and rows[12].startswith("24  "):
                return rows
    raise AssertionError("no board picture after line %d" % (start + 1))


def answered(lines, question, answer):
    """The indexes of the lines on which question was answered with answer."""
    want = question.rstrip() + "  " + answer
    return [i for i, line in enumerate(lines) if line.endswith(want)]


class Load(BrowserTest):

    def test_plain_load_asks_nothing_elsewhere(self):
        """Loaded without typing, the page shows the title and the first question, asks only
        for files of its own folder, all of which it gets, and logs no console error."""
        b = self.browser()
        b.open()
        at, text = b.wait_question(INSTRUCTIONS_Q, -1)
        self.assertEqual((at, text), (13, INSTRUCTIONS_Q))
        s = b.screen()
        self.assertEqual(s.lines[6], TITLE)
        self.assertEqual((s.raw["cols"], s.raw["scrollback"] >= 10000), (80, True),
                         "80 columns and a scrollback of 10000 rows or more")
        self.assertEqual(b.state(), "running")
        base = urllib.parse.urlsplit(BASE_URL)
        asked = set()
        for url in b.requested_urls():
            u = urllib.parse.urlsplit(url)
            if u.scheme in ("data", "blob"):
                continue
            self.assertEqual((u.scheme, u.netloc), (base.scheme, base.netloc), url)
            path = urllib.parse.unquote(u.path)[len(base.path):] or "index.html"
            self.assertTrue((SITE / path).is_file() and ".." not in path,
                            "%s is no file of the site" % url)
            asked.add(path)
        for name in ("index.html", "zarn.js", "zarn.wasm", "xterm.js", "xterm.css"):
            self.assertIn(name, asked)
        statuses = {url: status for url, status in b.responses.values()}
        self.assertTrue(statuses and all(st in (200, 304) for st in statuses.values()),
                        "every answer of the server is 200 or 304: %r" % statuses)
        self.finish(b)

    def test_watcher_sees_another_host_and_a_console_error(self):
        """The watcher that every test relies on sees a request to another host (which goes
        nowhere: no name resolves) and a console error."""
        b = self.browser()
        b.open()
        self.assertEqual(b.problems(), [])
        b.js("fetch('http://zarn-test.invalid/x').catch(() => {}); console.error('zarn probe');")
        found = b.wait(lambda: (lambda p: len(p) >= 2 and p)(b.problems()),
                       "the watcher to see the probe", 10)
        self.assertTrue(any("zarn-test.invalid" in p for p in found), found)
        self.assertTrue(any("zarn probe" in p for p in found), found)
        b.close()  # what it found was the probe's doing


class LineEditing(BrowserTest):
    """Lines typed with real keys: the editing keys change the line taken, Up and Down bring
    back earlier answers, and a line is cut to 254 characters."""

    NAMES_LINE = "%s IS THE O'S AND COMPUTER IS THE X'S."
    LONG = "abcdefghij" * 30

    # keys typed at WHAT'S YOUR NAME?, the line they make (as shown), the name taken
    CASES = [
        ("Left and typing in the middle", ["jnes", "LEFT", "LEFT", "LEFT", "o"], "jones"),
        ("Home and End", ["ones", "HOME", "j", "END", "y"], "jonesy"),
        ("Backspace in the middle", ["joxnes", "LEFT", "LEFT", "LEFT", "BACKSPACE"], "jones"),
        ("Delete under the cursor", ["jxones", "HOME", "RIGHT", "DELETE"], "jones"),
        ("Right back to the end", ["joe", "LEFT", "LEFT", "RIGHT", "RIGHT", "s"], "joes"),
        ("Backspace at the start does nothing", ["bob", "HOME", "BACKSPACE", "END", "s"], "bobs"),
        ("editing across the end of a row", ["a" * 60 + "b" * 20, "HOME", "x", "END", "BACKSPACE"],
         "x" + "a" * 60 + "b" * 19),
        ("300 characters", [LONG], None),
    ]

    def name_game(self, b, name_keys):
        """From the first question to the names line, the name typed with name_keys and every
        other answer typed plainly; returns the screen's lines."""
        b.open()
        at = -1
        for tail, keys in [("DO YOU WANT INSTRUCTIONS (YES OR NO)?", ["N"]),
                           ("ENTER ANY RANDOM NUMBER?", ["5"]),
                           ("WHAT'S YOUR NAME?", name_keys),
                           ("WANT TO PLAY AGAINST THE COMPUTER (YES OR NO)?", ["Y"]),
                           ("DIFFICULTY LEVEL (1 OR 2)?", ["1"]),
                           ("WANT COMPUTER TO SET UP BOARD (YES OR NO)?", ["Y"]),
                           ("WANT COMPUTER TO TOSS DICE (YES OR NO)?", ["Y"])]:
            at, _ = b.wait_question(tail, at)
            b.keys(*keys, "ENTER")
        b.wait_question("READY TO START (YES OR NO)?", at)
        return b.screen().lines

    def test_editing_keys_change_the_name_taken(self):
        b = self.browser()
        for what, keys, shown in self.CASES:
            with self.subTest(what):
                lines = self.name_game(b, keys)
                taken = (shown or self.LONG[:254]).upper()
                self.assertIn(self.NAMES_LINE % taken, lines)
                if shown is not None:
                    self.assertIn("WHAT'S YOUR NAME?  " + shown, lines, "the line as it stands")
        self.finish(b)

    def test_long_line_typed_ahead_is_cut_too(self):
        b = self.browser()
        b.open(typeahead="N\n5\n%s\nY\n1\nY\nY\n" % self.LONG)
        b.wait_question("READY TO START (YES OR NO)?", -1)
        self.assertIn(self.NAMES_LINE % self.LONG[:254].upper(), b.screen().lines)
        self.finish(b)

    def test_up_and_down_bring_back_earlier_answers(self):
        """Answers N, 5, ann, Y, 2; at the board question Up Up Up Down brings back Y (the
        starting position, no setup dialogue); at the dice question Up brings back a Y (or
        2) that Backspace and N make N (players type their dice: WHO GOES FIRST follows)."""
        b = self.browser()
        b.open()
        at = -1
        for tail, keys in [("DO YOU WANT INSTRUCTIONS (YES OR NO)?", ["N"]),
                           ("ENTER ANY RANDOM NUMBER?", ["5"]),
                           ("WHAT'S YOUR NAME?", ["ann"]),
                           ("WANT TO PLAY AGAINST THE COMPUTER (YES OR NO)?", ["Y"]),
                           ("DIFFICULTY LEVEL (1 OR 2)?", ["2"]),
                           ("WANT COMPUTER TO SET UP BOARD (YES OR NO)?", ["UP", "UP", "UP", "DOWN"]),
                           ("WANT COMPUTER TO TOSS DICE (YES OR NO)?", ["UP", "BACKSPACE", "N"])]:
            at, _ = b.wait_question(tail, at)
            b.keys(*keys, "ENTER")
        b.wait_question("WHO GOES FIRST (O'S OR X'S)?", at)
        lines = b.screen().lines
        self.assertIn("WANT COMPUTER TO SET UP BOARD (YES OR NO)?  Y", lines)
        self.assertIn("WANT COMPUTER TO TOSS DICE (YES OR NO)?  N", lines)
        self.assertIn("ANN IS THE O'S AND COMPUTER IS THE X'S.", lines)
        self.finish(b)


class DiceClock(BrowserTest):
    """The dice of a game come from the key checks made while questions wait for their first
    key: one check for an answer whose first key is already there, more the longer the wait.
    Two people, the computer's board and dice, AUTO: the game plays itself, and its dice show
    in the roll-off and on every board."""

    ANSWERS = ["N", "1", "ANN", "N", "BOB", "Y", "Y", "AUTO", "Y"]
    TURNS = 5
    PAUSE = 0.3
    CONTINUE = "WANT TO CONTINUE (YES OR NO)?"

    def answers(self):
        return self.ANSWERS + ["Y"] * self.TURNS

    def played(self, b):
        """The screen from the roll-off on, once the question after the last turn asks."""
        def done():
            c = b.cursor()
            if not (c and c["text"].rstrip().endswith(self.CONTINUE)):
                return None
            lines = b.screen().lines
            return sum(self.CONTINUE in line for line in lines) == self.TURNS + 1 and lines
        lines = b.wait(done, "the question after turn %d" % self.TURNS, 60)
        return lines[lines.index("LET'S HAVE A ROLL-OFF TO SEE WHO GOES FIRST!"):]

    @staticmethod
    def dice(lines):
        return [m.group(0) for line in lines
                for m in re.finditer(r"\S+'S ROLL IS +\d(?:\.| AND \d)", line)]

    def test_first_key_typed_early_counts_once(self):
        runs = {}
        # (a) the whole session typed ahead
        b = self.browser()
        b.open(typeahead="".join(a + "\n" for a in self.answers()))
        runs["ahead"] = self.played(b)
        self.finish(b)

        # (b) each answer's first key there before its question asks; the rest of the
        # answer after a pause, and its Enter with the next answer's first key
        b = self.browser()
        answers = self.answers()
        b.open(typeahead=answers[0][0])
        for i, answer in enumerate(answers):
            time.sleep(self.PAUSE)
            b.input(answer[1:])
            b.input("\r", *([answers[i + 1][0]] if i + 1 < len(answers) else []))
        runs["first key early"] = self.played(b)
        self.finish(b)

        # (c) a pause before every first key
        b = self.browser()
        b.open(typeahead="")
        at = -1
        for answer in answers:
            at, _ = b.wait_question("?", at)
            time.sleep(self.PAUSE)
            b.input(answer[0])
            b.input(answer[1:], "\r")
        runs["pause before the first key"] = self.played(b)
        self.finish(b)

        dice = {k: self.dice(v) for k, v in runs.items()}
        self.assertGreaterEqual(len(dice["ahead"]), 1 + self.TURNS, dice["ahead"])
        diff = zarn_web.first_difference(runs["ahead"], runs["first key early"])
        self.assertIsNone(diff, "typed ahead and first key early differ: %s" % diff)
        self.assertNotEqual(dice["ahead"], dice["pause before the first key"],
                            "the pauses before the first keys left the dice as they were")


class Files(BrowserTest):

    START = "N\n1\nANN\nN\nBOB\nY\nY\n"

    def test_position_kept_on_disk_survives_a_reload(self):
        """A turn into a game, SVDK at the CONTINUE question, and 99 for the board; after a
        reload, a new game: 99 shows the starting position, LDDK and 99 the position kept."""
        b = self.browser()
        b.open(typeahead=self.START + "AUTO\nY\nSVDK\n99\n")
        b.wait_settled()
        lines = b.screen().lines
        svdk = answered(lines, "WANT TO CONTINUE (YES OR NO)?", "SVDK")
        self.assertEqual(len(svdk), 1, "SVDK typed at the CONTINUE question")
        self.assertTrue(lines[svdk[0] + 1].startswith("OK!  "), "SVDK answers OK!")
        kept = board_after(lines, answered(lines, "WANT TO CONTINUE (YES OR NO)?", "99")[0])
        saved = b.wait_stored(DISK_SAVE, until=bool)
        self.assertTrue(saved, "DORIVOSV.DAT is stored in IndexedDB")

        b.reload(typeahead=self.START + "99\nLDDK\n99\n")
        b.wait_settled()
        lines = b.screen().lines
        self.assertEqual(answered(lines, "WANT TO CONTINUE (YES OR NO)?", "SVDK"), [], "a new page")
        shows = answered(lines, "READY TO START (YES OR NO)?", "99")
        lddk = answered(lines, "READY TO START (YES OR NO)?", "LDDK")
        self.assertEqual((len(shows), len(lddk)), (2, 1))
        self.assertTrue(lines[lddk[0] + 1].startswith("OK!  "), "LDDK answers OK!")
        fresh, loaded = board_after(lines, shows[0]), board_after(lines, shows[1])
        self.assertNotEqual([r[:28] for r in fresh], [r[:28] for r in kept],
                            "the men kept are not those of the starting position")
        self.assertEqual(loaded, kept, "LDDK brings back the position kept by SVDK")
        self.assertEqual(b.stored(DISK_SAVE), saved, "LDDK leaves the file as it was")
        self.finish(b)

    def test_download_gives_the_stored_record(self):
        ex = Example("03-two-people-typed-dice-game")
        b = self.browser()
        b.open(typeahead=ex.input.decode("latin-1"))
        b.wait(lambda: b.state() == "ended", "the end of the session", 60)
        stored = b.wait_stored(RECORD, ex.expected_record)
        self.assertEqual(stored, ex.expected_record)
        button = b.driver.find_element(By.ID, "download")
        b.wait(button.is_enabled, "#download to be enabled", 10)
        button.click()
        target = b.downloads / RECORD
        b.wait(lambda: target.is_file() and not list(b.downloads.glob("*.crdownload"))
               and target.stat().st_size == len(stored), "the download of %s" % RECORD, 15)
        self.assertEqual(sorted(p.name for p in b.downloads.iterdir()), [RECORD])
        self.assertEqual(target.read_bytes(), stored)
        self.finish(b)


class Again(BrowserTest):

    def test_play_again_starts_a_new_run_without_loading(self):
        """A game to its end typed live (AUTO, then quitting at the first CONTINUE); then
        #again: the program runs anew from its title, without fetching zarn.js or zarn.wasm
        again, and takes typed answers."""
        b = self.browser()
        b.open()
        at = -1
        for tail, answer in [("DO YOU WANT INSTRUCTIONS (YES OR NO)?", "N"),
                             ("ENTER ANY RANDOM NUMBER?", "1"),
                             ("WHAT'S YOUR NAME?", "ann"),
                             ("WANT TO PLAY AGAINST THE COMPUTER (YES OR NO)?", "N"),
                             ("WHAT'S YOUR OPPONENT'S NAME?", "bob"),
                             ("WANT COMPUTER TO SET UP BOARD (YES OR NO)?", "Y"),
                             ("WANT COMPUTER TO TOSS DICE (YES OR NO)?", "Y"),
                             ("READY TO START (YES OR NO)?", "AUTO"),
                             ("OK!  READY TO START (YES OR NO)?", "Y"),
                             ("WANT TO CONTINUE (YES OR NO)?", "N"),
                             ("WANT A RECAP (YES OR NO)?", "N"),
                             ("AGAIN (YES OR NO)?", "N")]:
            at, _ = b.wait_question(tail, at)
            b.type_line(answer)
        b.wait(lambda: b.state() == "ended", "the program to end")
        status = b.driver.find_element(By.ID, "status")
        again = b.driver.find_element(By.ID, "again")
        b.wait(again.is_displayed, "#again to show", 10)
        self.assertRegex(status.text, r"(?i)\bend", "#status at the end")
        lines = b.screen().lines
        self.assertIn("AGAIN (YES OR NO)?  N", lines)
        ended_at = len(lines) - 1
        fetched = len(b.requested_urls())

        again.click()
        b.wait(lambda: b.state() == "running", "zarnState to be running again", 10)
        b.wait_question("DO YOU WANT INSTRUCTIONS (YES OR NO)?", ended_at)
        lines = b.screen().lines
        titles = [i for i, line in enumerate(lines) if line == TITLE]
        again_lines = [i for i, line in enumerate(lines) if line.endswith("AGAIN (YES OR NO)?  N")]
        self.assertTrue(titles and (not again_lines or titles[-1] > again_lines[-1]),
                        "the title after the end of the first run")
        b.type_line("N")
        b.wait_question("ENTER ANY RANDOM NUMBER?", ended_at)
        later = [url for url in b.requested_urls()[fetched:]
                 if re.search(r"/zarn\.(js|wasm)$", urllib.parse.urlsplit(url).path)]
        self.assertEqual(later, [], "nothing of the program fetched again")
        self.finish(b)


class Picture(BrowserTest):

    def test_board_picture_for_the_readme(self):
        """Example 4's first nine answers typed ahead: the computer's first turn is played
        and ANN's board waits for her first move; the page is saved as doc/web-board.png."""
        ex = Example("04-against-the-computer-level-2")
        b = self.browser()
        first = b"".join(ex.input.splitlines(keepends=True)[:9]).decode("latin-1")
        b.open(typeahead=first)
        b.wait_question("YOUR MOVE IS FROM,TO (##,##)?", -1)
        view = b.js(r"""
            const t = zarnTerminal, b = t.buffer.active, rows = [];
            for (let i = 0; i < t.rows; i++) rows.push(b.getLine(b.viewportY + i).translateToString(true));
            return rows;""")
        shown = [r[:2] for r in view]
        for point in range(13, 25):
            self.assertIn(str(point), shown, "row %d of the board in view: %r" % (point, view))
        last24 = len(shown) - 1 - shown[::-1].index("24")
        self.assertTrue(view[last24].rstrip().endswith("YOUR MOVE IS FROM,TO (##,##)?"),
                        "the move question beside the last row 24: %r" % view)
        time.sleep(0.3)  # let the renderer draw the last rows
        png = b.driver.get_screenshot_as_png()
        self.assertEqual(png[:8], b"\x89PNG\r\n\x1a\n")
        width, height = struct.unpack(">II", png[16:24])
        self.assertGreater(width * height, 0)
        SCREENSHOT.parent.mkdir(parents=True, exist_ok=True)
        SCREENSHOT.write_bytes(png)
        self.finish(b)


if __name__ == "__main__":
    unittest.main()
