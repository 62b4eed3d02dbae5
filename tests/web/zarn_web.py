# SPDX-License-Identifier: GPL-3.0-or-later
"""The harness of the browser tests of the web edition.

A fresh Chromium profile for every browser, driven by Selenium; a watcher over Chrome's
performance and console logs that fails a test on any request to another host, on any answer
of the server of 400 or more and on any console error; reading the xterm.js buffer as the
logical lines of the program's output; reading the files kept in IndexedDB; typing with real
key events or through zarnTerminal.input; and the example sessions with their expected
transcripts and record files.

The page is served by tests/web/run.sh; ZARN_WEB_URL names the folder it is served at and
ZARN_WEB_SITE the folder on disk.
"""
import json
import os
import re
import shutil
import tempfile
import time
import unittest
import urllib.parse
from pathlib import Path

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

HERE = Path(__file__).resolve().parent
REPO = HERE.parent.parent
EXAMPLES = Path(os.environ.get("ZARN_WEB_EXAMPLES", REPO / "tests" / "data" / "examples"))
ARTIFACTS = Path(os.environ.get("ZARN_WEB_ARTIFACTS", REPO / "build" / "web-tests"))

BASE_URL = os.environ.get("ZARN_WEB_URL", "")
SITE = Path(os.environ.get("ZARN_WEB_SITE", REPO / "build" / "web" / "site"))

RECORD = "DORIVORC.DAT"
DISK_SAVE = "DORIVOSV.DAT"
IDB_DIR = "/zarn"

# Bounds of the waits; nothing waits longer than these without failing.
PAGE_TIMEOUT = 30.0
STEP_TIMEOUT = 20.0
SESSION_TIMEOUT = 90.0
QUIET = 1.0  # seconds without change that count as "the program is waiting"


# ---------------------------------------------------------------------------------------
# Transcripts
# ---------------------------------------------------------------------------------------

# The masking of tests/tools/compare-transcript, on a list of lines: the implementer's own
# notice lines become <NOTICE>, a fatal report's hex digits ####. The lines are compared
# with their trailing blanks dropped, so the question texts are matched without theirs.
TITLE = "**********     ZARN BACKGAMMON 2.1     **********"
INSTR_TITLE = " " * 19 + "ZARN BACKGAMMON 2.1"
REPEAT_Q = "REPEAT INSTRUCTIONS (YES OR NO)?"
NOTICE = "<NOTICE>"
FATAL = re.compile(r"ERROR ([A-Z]{2}) AT IP [0-9A-F]{4}H")


def mask(lines):
    lines = list(lines)
    if len(lines) > 10 and lines[6] == TITLE:
        lines[9] = NOTICE
        lines[10] = lines[10][:14] + NOTICE
    for i, text in enumerate(list(lines)):
        if text == INSTR_TITLE and i + 1 < len(lines):
            lines[i + 1] = lines[i + 1][:9] + NOTICE
        if text.startswith(REPEAT_Q) and i >= 4:
            lines[i - 4:i - 1] = [NOTICE] * 3
    return [FATAL.sub(r"ERROR \1 AT IP ####H", text) for text in lines]


def transcript_lines(data):
    """The lines of a captured or expected transcript (bytes, lines ending in CR LF), with
    their trailing blanks dropped and masked. The last one is the text after the last line
    end: the open question, or empty."""
    return mask([line.decode("latin-1").rstrip() for line in data.split(b"\r\n")])


def first_difference(expected, actual):
    """None when the two lists of lines are equal, else a report of the first difference
    with its neighbours, in the manner of compare-transcript."""
    for i in range(max(len(expected), len(actual))):
        e = expected[i] if i < len(expected) else None
        a = actual[i] if i < len(actual) else None
        if e != a:
            out = ["first difference at line %d (of %d expected, %d on screen):"
                   % (i + 1, len(expected), len(actual))]
            for j in range(max(0, i - 3), i + 2):
                out.append("  expected %5d %r" % (j + 1, expected[j] if j < len(expected) else None))
            for j in range(max(0, i - 3), i + 2):
                out.append("  screen   %5d %r" % (j + 1, actual[j] if j < len(actual) else None))
            return "\n".join(out)
    return None


class Example:
    """One session of tests/data/examples: its typed lines, expected transcript and record."""

    def __init__(self, name):
        self.name = name
        self.dir = EXAMPLES / name
        self.input = (self.dir / "input.txt").read_bytes()
        self.expected = (self.dir / "expected-output.txt").read_bytes()
        self.expected_record = (self.dir / "expected-DORIVORC.DAT").read_bytes()
        self.about = (self.dir / "about.txt").read_text()
        answers = self.input.split(b"\n")
        if answers and answers[-1] == b"":
            answers.pop()
        self.answers = [a.decode("latin-1") for a in answers]

        # Piped, a session that stops at a question ends with the line end written at the
        # end of input; in the page the question just waits for more keys.
        last_echo = self.expected.rfind(self.answers[-1].encode("latin-1") + b"\r\n")
        rest = self.expected[last_echo + len(self.answers[-1]) + 2:]
        self.ends = not rest.endswith(b"  \r\n")
        self.screen = self.expected if self.ends else self.expected[:-2]

    @property
    def lines(self):
        """The expected screen as lines (see transcript_lines)."""
        return transcript_lines(self.screen)

    def questions(self):
        """For every typed line, where its question stands in the expected transcript: the
        index of the line, the text in front of the answer, and the answer. An answer is
        echoed right after its prompt, whose last two characters are blanks (the prompt's
        own and the one the question adds), or on a line of its own after the refusal
        "improper input - reenter"."""
        out = []
        pos = 0
        for answer in self.answers:
            echo = re.compile(re.escape(answer.encode("latin-1")) + b"\r\n")
            at = pos
            while True:
                m = echo.search(self.expected, at)
                if m is None:
                    raise AssertionError("%s: the answer %r is not echoed in the expected "
                                         "transcript after byte %d" % (self.name, answer, pos))
                s = m.start()
                if self.expected.endswith(b"  ", 0, s) or \
                        self.expected.endswith(b"improper input - reenter\r\n", 0, s):
                    break
                at = s + 1
            line_start = self.expected.rfind(b"\r\n", 0, s)
            line_start = 0 if line_start < 0 else line_start + 2
            out.append((self.expected.count(b"\r\n", 0, s),
                        self.expected[line_start:s].decode("latin-1"), answer))
            pos = m.end()
        return out


def examples():
    return [Example(d.name) for d in sorted(EXAMPLES.iterdir()) if (d / "input.txt").exists()]


# ---------------------------------------------------------------------------------------
# The record file
# ---------------------------------------------------------------------------------------

RECORD_TEXT = re.compile(r"^[^\r\n]{0,2}-(\d+>\d+|BLKD|DOUB|WINS \d+ PTS)$")


def record_texts(data):
    """The texts of a finished record file, after checking its layout: whole 128-byte
    blocks; quoted lines ending in CR LF, each text one of the record's forms and the last
    one the result; then only bytes of 26, less than a block of them."""
    problems = []
    if not data or len(data) % 128:
        problems.append("length %d is not a positive multiple of 128" % len(data))
    texts = []
    i = 0
    while i < len(data) and data[i] != 26:
        j = data.find(b"\r\n", i)
        if j < 0 or data[i:i + 1] != b'"' or data[j - 1:j] != b'"' or j - i < 2:
            problems.append("no quoted line ending in CR LF at byte %d: %r" % (i, data[i:i + 40]))
            break
        texts.append(data[i + 1:j - 1].decode("latin-1"))
        i = j + 2
    fill = data[i:] if not problems else b""
    if fill.strip(b"\x1a"):
        problems.append("bytes other than 26 after the last line, at byte %d" % i)
    if len(fill) >= 128:
        problems.append("%d fill bytes, a whole block or more" % len(fill))
    for n, text in enumerate(texts):
        if not RECORD_TEXT.match(text):
            problems.append("line %d %r is no record text" % (n + 1, text))
        elif "-WINS " in text and n != len(texts) - 1:
            problems.append("a result line %r before the end" % text)
    if not problems and (not texts or "-WINS " not in texts[-1]):
        problems.append("the last line is no result line")
    if problems:
        raise AssertionError("record file not well formed: " + "; ".join(problems))
    return texts


def finished_record(data):
    """True when data is a finished record file (see record_texts)."""
    try:
        record_texts(data or b"")
        return True
    except AssertionError:
        return False


# ---------------------------------------------------------------------------------------
# The browser
# ---------------------------------------------------------------------------------------

def _find(env, *names):
    if os.environ.get(env):
        return os.environ[env]
    for name in names:
        path = shutil.which(name)
        if path:
            return path
    raise unittest.SkipTest("none of %s found (set %s)" % (", ".join(names), env))


SCREEN_JS = r"""
const t = window.zarnTerminal;
if (!t || !t.buffer) return null;
const b = t.buffer.active;
const n = b.length;
const cy = b.baseY + b.cursorY;
const lines = [];
let start = 0, cursorLine = -1, cursorCol = 0;
for (let i = 0; i < n; i++) {
  const l = b.getLine(i);
  const next = i + 1 < n ? b.getLine(i + 1) : undefined;
  const s = l.translateToString(!(next && next.isWrapped));
  if (l.isWrapped && lines.length) { lines[lines.length - 1] += s; }
  else { lines.push(s); start = i; }
  if (i === cy) { cursorLine = lines.length - 1; cursorCol = (i - start) * t.cols + b.cursorX; }
}
return {lines: lines, cursorLine: cursorLine, cursorCol: cursorCol, state: window.zarnState,
        cols: t.cols, rows: t.rows, length: n, baseY: b.baseY, viewportY: b.viewportY,
        scrollback: t.options.scrollback};
"""

# Only the logical line that holds the cursor: its index among the logical lines, its text
# and the cursor's place in it.
CURSOR_JS = r"""
const t = window.zarnTerminal;
if (!t || !t.buffer) return null;
const b = t.buffer.active;
const cy = b.baseY + b.cursorY;
let index = -1;
for (let i = 0; i <= cy; i++) { if (!b.getLine(i).isWrapped) index++; }
let first = cy;
while (first > 0 && b.getLine(first).isWrapped) first--;
let last = cy;
while (last + 1 < b.length && b.getLine(last + 1).isWrapped) last++;
let text = '';
for (let i = first; i <= last; i++) text += b.getLine(i).translateToString(i === last);
return {index: index, text: text, col: (cy - first) * t.cols + b.cursorX,
        state: window.zarnState, length: b.length};
"""

IDB_READ_JS = r"""
const key = arguments[0], done = arguments[arguments.length - 1];
let req;
try { req = indexedDB.open(arguments[1]); } catch (e) { done({error: String(e)}); return; }
req.onupgradeneeded = () => { req.transaction.abort(); };
req.onerror = () => done({missing: 'database'});
req.onsuccess = () => {
  const db = req.result;
  if (!db.objectStoreNames.contains('FILE_DATA')) { db.close(); done({missing: 'store'}); return; }
  const get = db.transaction('FILE_DATA', 'readonly').objectStore('FILE_DATA').get(key);
  get.onsuccess = () => {
    const v = get.result;
    db.close();
    if (v === undefined) { done({missing: 'key'}); return; }
    const c = v.contents;
    done({bytes: c ? Array.from(c) : null, kind: Object.prototype.toString.call(c),
          mode: v.mode});
  };
  get.onerror = () => { db.close(); done({error: String(get.error)}); };
};
"""

BROWSER_PAGES = ("chrome://", "chrome-untrusted://", "chrome-search://", "devtools://")

KEYS = {"LEFT": Keys.LEFT, "RIGHT": Keys.RIGHT, "UP": Keys.UP, "DOWN": Keys.DOWN,
        "HOME": Keys.HOME, "END": Keys.END, "BACKSPACE": Keys.BACKSPACE,
        "DELETE": Keys.DELETE, "ENTER": Keys.ENTER}


class Browser:
    """One Chromium with a profile, a download folder and logs of its own."""

    def __init__(self):
        if not BASE_URL:
            raise unittest.SkipTest("ZARN_WEB_URL is not set: run tests/web/run.sh")
        chromium = _find("CHROMIUM", "chromium", "chromium-browser")
        chromedriver = _find("CHROMEDRIVER", "chromedriver")
        self.tmp = Path(tempfile.mkdtemp(prefix="zarn-web-"))
        self.downloads = self.tmp / "downloads"
        self.downloads.mkdir()
        opts = webdriver.ChromeOptions()
        opts.binary_location = chromium
        for arg in ("--headless=new", "--disable-gpu", "--disable-dev-shm-usage",
                    "--disable-background-networking", "--disable-component-update",
                    "--disable-sync", "--no-first-run", "--no-default-browser-check",
                    "--disable-default-apps", "--disable-extensions", "--disable-quic",
                    "--window-size=1100,900",
                    # Nothing resolves but the server's own address: a request to another
                    # host fails at once, and the watcher still sees it asked for.
                    "--host-resolver-rules=MAP * ~NOTFOUND , EXCLUDE 127.0.0.1",
                    "--user-data-dir=%s" % (self.tmp / "profile")):
            opts.add_argument(arg)
        if os.geteuid() == 0:
            opts.add_argument("--no-sandbox")
        opts.set_capability("goog:loggingPrefs", {"performance": "ALL", "browser": "ALL"})
        opts.add_experimental_option("prefs", {
            "download.default_directory": str(self.downloads),
            "download.prompt_for_download": False,
            "download.directory_upgrade": True,
        })
        service = Service(executable_path=chromedriver, log_path=str(self.tmp / "chromedriver.log"))
        self.driver = webdriver.Chrome(service=service, options=opts)
        self.driver.set_script_timeout(15)
        self.driver.execute_cdp_cmd("Page.setDownloadBehavior",
                                    {"behavior": "allow", "downloadPath": str(self.downloads)})
        self.requests = []   # (url, request id, time) in the order asked for
        self.responses = {}  # request id -> (url, status)
        self.failed = []     # (url, error text)
        self.console = []    # every console entry
        self.closed = False
        # Chromium opens with its new tab page; the page is tested from a blank tab on.
        self.driver.get("about:blank")
        self.driver.get_log("performance")
        self.driver.get_log("browser")

    # -- the watcher -------------------------------------------------------------------

    def poll_logs(self):
        if self.closed:
            return
        for entry in self.driver.get_log("performance"):
            msg = json.loads(entry["message"])["message"]
            method, params = msg.get("method"), msg.get("params", {})
            if method == "Network.requestWillBeSent":
                # The browser's own pages (the new tab page it opens with) are not the page's.
                if params.get("documentURL", "").startswith(BROWSER_PAGES):
                    continue
                self.requests.append((params["request"]["url"], params.get("requestId"),
                                      entry["timestamp"]))
            elif method == "Network.responseReceived":
                r = params["response"]
                self.responses[params.get("requestId")] = (r.get("url"), r.get("status"))
            elif method == "Network.loadingFailed":
                self.failed.append((params.get("requestId"), params.get("errorText")))
        self.console.extend(self.driver.get_log("browser"))

    def requested_urls(self):
        self.poll_logs()
        return [url for url, _, _ in self.requests]

    def problems(self):
        """What the watcher holds against the page so far."""
        self.poll_logs()
        base = urllib.parse.urlsplit(BASE_URL)
        out = []
        for url, _, _ in self.requests:
            u = urllib.parse.urlsplit(url)
            if u.scheme in ("data", "blob"):
                continue
            if u.scheme not in ("http", "https", "ws", "wss") or u.netloc != base.netloc:
                out.append("request to another host: %s" % url)
            elif not urllib.parse.unquote(u.path).startswith(base.path):
                out.append("request outside the page's folder: %s" % url)
        for url, status in self.responses.values():
            if status is not None and status >= 400:
                out.append("answer %s for %s" % (status, url))
        for entry in self.console:
            if entry.get("level") == "SEVERE":
                out.append("console error: %s" % entry.get("message"))
        return out

    def close(self):
        if not self.closed:
            try:
                self.poll_logs()
            finally:
                self.closed = True
                self.driver.quit()
                shutil.rmtree(self.tmp, ignore_errors=True)

    # -- the page ----------------------------------------------------------------------

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def open(self, typeahead=None, query=""):
        """Loads the page. With typeahead (a text, possibly empty) the page is loaded with
        ?typeahead and the program started with that text typed ahead."""
        if typeahead is not None:
            query = "?typeahead" + ("&" + query if query else "")
        elif query:
            query = "?" + query
        self.driver.get(urllib.parse.urljoin(BASE_URL, "index.html") + query)
        self.begin(typeahead)

    def reload(self, typeahead=None):
        """Reloads the page as it is (with ?typeahead: then starts it with typeahead)."""
        self.driver.refresh()
        self.begin(typeahead)

    def begin(self, typeahead):
        if typeahead is not None:
            self.wait(lambda: self.js("return typeof window.zarnTypeAhead === 'function'"),
                      "window.zarnTypeAhead to be defined", PAGE_TIMEOUT)
            self.js("window.zarnTypeAhead(arguments[0])", typeahead)
        self.wait(lambda: self.js("return window.zarnState") in ("running", "ended"),
                  "zarnState to become running", PAGE_TIMEOUT)

    def state(self):
        return self.js("return window.zarnState")

    def screen(self):
        return Screen(self.js(SCREEN_JS))

    def cursor(self):
        return self.js(CURSOR_JS)

    def wait(self, predicate, what, timeout=STEP_TIMEOUT, interval=0.02):
        deadline = time.monotonic() + timeout
        while True:
            value = predicate()
            if value:
                return value
            if time.monotonic() > deadline:
                raise AssertionError("timed out after %.0f s waiting for %s; screen ends:\n%s"
                                     % (timeout, what, self.tail()))
            time.sleep(interval)

    def tail(self, n=12):
        try:
            s = self.screen()
        except Exception as e:  # the page may be gone
            return "(no screen: %s)" % e
        lines = s.lines[:s.cursor_line + 1]
        return "\n".join("  | " + line for line in lines[-n:]) + \
            "\n  (cursor at line %d column %d, state %s)" % (s.cursor_line, s.cursor_col, s.state)

    def wait_settled(self, timeout=SESSION_TIMEOUT):
        """Until the program has ended, or its output has not changed for QUIET seconds
        (it waits at a question)."""
        deadline = time.monotonic() + timeout
        last, since = None, time.monotonic()
        while True:
            c = self.cursor()
            if c and c["state"] == "ended":
                return "ended"
            sig = c and (c["index"], c["text"], c["col"], c["length"])
            now = time.monotonic()
            if sig != last:
                last, since = sig, now
            elif c and c["state"] == "running" and now - since >= QUIET:
                return "waiting"
            if now > deadline:
                raise AssertionError("the program neither ended nor settled in %.0f s:\n%s"
                                     % (timeout, self.tail()))
            time.sleep(0.05)

    # -- files in IndexedDB ------------------------------------------------------------

    def stored(self, name):
        """The bytes of /zarn/<name> in IndexedDB, or None when it is not stored."""
        r = self.driver.execute_async_script(IDB_READ_JS, "%s/%s" % (IDB_DIR, name), IDB_DIR)
        if r is None or "error" in r:
            raise AssertionError("reading %s from IndexedDB failed: %r" % (name, r))
        if "missing" in r:
            return None
        if r["bytes"] is None:
            raise AssertionError("%s in IndexedDB has no contents: %r" % (name, r))
        return bytes(r["bytes"])

    def wait_stored(self, name, expected=None, until=None, timeout=10.0):
        """The stored bytes, once they equal expected (or satisfy until) or when the time is
        up: the page syncs at questions and at the end, not at every write."""
        deadline = time.monotonic() + timeout
        while True:
            data = self.stored(name)
            if (until(data) if until else data == expected) or time.monotonic() > deadline:
                return data
            time.sleep(0.1)

    # -- typing ------------------------------------------------------------------------

    def focus(self):
        self.js("window.zarnTerminal.focus()")
        self.wait(lambda: self.js("return document.activeElement && document.activeElement"
                                  ".classList.contains('xterm-helper-textarea')"),
                  "the terminal's text area to have the focus", 5)

    def keys(self, *keys):
        """Real key events on the focused terminal: texts, and names from KEYS."""
        self.focus()
        chain = ActionChains(self.driver)
        for k in keys:
            chain.send_keys(KEYS.get(k, k))
        chain.perform()

    def type_line(self, text):
        self.keys(text, "ENTER")

    def input(self, *data):
        """zarnTerminal.input for each piece, in one synchronous script."""
        self.js("for (const d of arguments) window.zarnTerminal.input(d);", *data)

    def wait_question(self, tail, after, timeout=SESSION_TIMEOUT):
        """Until a question whose line ends in tail (blanks aside) stands at the cursor on a
        logical line after index after; returns that line's index and text."""
        def ready():
            c = self.cursor()
            if c and c["index"] > after and c["text"].rstrip().endswith(tail.rstrip()) \
                    and c["col"] == len(c["text"]) and c["text"].endswith("  "):
                return c
            return None
        c = self.wait(ready, "the question %r after line %d" % (tail, after + 1), timeout)
        return c["index"], c["text"]

    def play(self, questions):
        """Types each answer with real keys once its question stands at the cursor: the
        prompt's text, the cursor right after it, on the line the expected transcript has it
        on or later (a roll-off's ties add lines; the later questions shift with them)."""
        shift = 0
        for index, prompt, answer in questions:
            def ready():
                c = self.cursor()
                return bool(c) and c["index"] >= index + shift and \
                    c["text"].rstrip() == prompt.rstrip() and c["col"] == len(prompt) and c
            c = self.wait(ready, "the question %r on line %d (to answer %r)"
                          % (prompt, index + shift + 1, answer))
            shift = c["index"] - index
            self.type_line(answer)

    # -- artifacts ---------------------------------------------------------------------

    def save_artifacts(self, name):
        ARTIFACTS.mkdir(parents=True, exist_ok=True)
        try:
            s = self.screen()
            (ARTIFACTS / (name + ".screen.txt")).write_text("\n".join(s.lines) + "\n")
            self.driver.save_screenshot(str(ARTIFACTS / (name + ".png")))
        except Exception:
            pass


class Screen:
    """The terminal's buffer as logical lines (wrapped rows joined)."""

    def __init__(self, raw):
        if raw is None:
            raise AssertionError("window.zarnTerminal is missing")
        self.raw = raw
        self.all_lines = [line.rstrip() for line in raw["lines"]]
        self.cursor_line = raw["cursorLine"]
        self.cursor_col = raw["cursorCol"]
        self.state = raw["state"]
        # Below the cursor nothing is written; those rows are the screen's empty rest.
        self.lines = self.all_lines[:self.cursor_line + 1]
        self.below = [line for line in self.all_lines[self.cursor_line + 1:] if line]

    @property
    def masked(self):
        return mask(self.lines)


class BrowserTest(unittest.TestCase):
    """A test case whose browsers are closed and checked by the watcher at its end."""

    def browser(self):
        b = Browser()
        self.addCleanup(self._finish, b)
        return b

    def _finish(self, b):
        if b.closed:
            return
        self._browsers = getattr(self, "_browsers", 0) + 1
        try:
            problems = b.problems()
            b.save_artifacts("%s.%d" % (self.id(), self._browsers))
        finally:
            b.close()
        self.assertEqual(problems, [], "the page's requests and console:\n" + "\n".join(problems))

    def finish(self, b):
        """Closes a browser now and fails on what its watcher found."""
        self._finish(b)

    def assertScreen(self, screen, expected_lines, what=""):
        self.assertEqual(screen.below, [], "text below the cursor")
        diff = first_difference(expected_lines, screen.masked)
        if diff:
            self.fail((what + ": " if what else "") + diff)
