// SPDX-License-Identifier: GPL-3.0-or-later
// Resuming the game in progress. A page loaded while a journal (journal.js) of a run no tab
// runs is stored (the game of a page reloaded or closed) replays it first: the program starts
// on a scratch copy of the files the run started with, every question is answered at once
// from the journal, and the output is checked against the journal's digests; where the
// journal ends the program waits live at the question the player left, and the files go back
// to the browser's storage.
//
// Which journal: the newest of those no tab runs (the others are left for later pages). One
// that cannot be read back is dropped with a word on the page, and so is every one with
// ?fresh. One that another build made is replayed just the same: its digests tell whether
// this build's program answers its lines as that one did. Where no journal is free but
// another tab runs a newer one, the page is told so (it offers to take that game over).
//
// An opened game (a saved game's document, game_file.js) is first replayed in a program of
// its own that shows nothing and keeps no files (replayCheck): the game in progress goes on
// meanwhile, and is replaced only by a game that replays to its end as its document says.

import { DIGEST_START, JournalUnreadable, digestOf, madeByThisBuild } from './journal.js';

const encoder = new TextEncoder();

// A replay lets the page draw and take keys at least this often (ms).
const REPLAY_SLICE = 50;
// The lines at the end of a replay's screen whose board pictures' part the screen reader mode
// is told of: more than a picture has.
const PICTURE_LINES = 64;
// Line ends a replay keeps beyond the terminal's rows and scrollback.
const EXTRA_ROWS = 256;

// What a replay writes, kept only as far back as the terminal can still show it. The
// program and the lines typed write text, CR and LF and nothing else, so the bytes after a
// CR LF draw the same rows whatever came before them; the last `keep` line ends (the
// terminal's rows and its scrollback) draw all the terminal keeps.
class ReplayScreen {
  constructor(keep) {
    this.keep = keep;
    this.parts = [];
    this.first = 0;      // parts before it are no longer needed
    this.lineEnds = 0;   // in parts from first on
    this.allEnds = 0;    // in every part pushed: the number of the line being written
    this.pictures = [];  // { line, widths }: the board pictures' part of the lines from line on
  }

  push(bytes) {
    let ends = 0;
    for (let i = bytes.indexOf(10); i !== -1; i = bytes.indexOf(10, i + 1)) ++ends;
    this.parts.push({ bytes, ends });
    this.lineEnds += ends;
    this.allEnds += ends;
    while (this.first < this.parts.length - 1 &&
           this.lineEnds - this.parts[this.first].ends >= this.keep) {
      this.lineEnds -= this.parts[this.first].ends;
      this.parts[this.first] = null;
      ++this.first;
    }
  }

  // The program's count of a board picture's part of the lines from the one being written on.
  pictureLines(widths) {
    this.pictures.push({ line: this.allEnds, widths });
    const kept = this.allEnds - PICTURE_LINES;
    while (this.pictures.length > 1 && this.pictures[0].line + this.pictures[0].widths.length <= kept) {
      this.pictures.shift();
    }
  }

  // The pictures' part of the screen's last lines, the last for the line being written (the
  // later count of a line standing).
  pictureWidths() {
    const count = PICTURE_LINES;
    const widths = new Array(count).fill(0);
    const firstLine = this.allEnds - count + 1;
    for (const { line, widths: w } of this.pictures) {
      for (let i = 0; i < w.length; ++i) {
        const at = line + i - firstLine;
        if (at >= 0 && at < count) widths[at] = w[i];
      }
    }
    return widths;
  }

  bytes() {
    const parts = this.parts.slice(this.first);
    const all = new Uint8Array(parts.reduce((n, p) => n + p.bytes.length, 0));
    let at = 0;
    for (const p of parts) {
      all.set(p.bytes, at);
      at += p.bytes.length;
    }
    let skip = this.lineEnds - this.keep;  // line ends of the first part still to skip
    let from = 0;
    while (skip > 0) {
      from = all.indexOf(10, from) + 1;
      --skip;
    }
    // Only after a CR LF does the rest start at the beginning of a row.
    while (from > 0 && all[from - 2] !== 13) from = all.indexOf(10, from) + 1;
    return from > 0 ? all.subarray(from) : all;
  }
}

async function setAside(journals, { runId, lock }) {
  try {
    await journals.drop(runId);
  } catch (error) {
    console.warn('ZARN: a journal could not be dropped:', error);
  }
  lock.release();
}

// What the page's first run is: { runId, lock, journal, looked, told } of a journal to resume
// (looked: when it was looked for; told: what the page says once it is resumed), { held,
// looked } where another tab runs the newest journal (held: its runId), or null. tell(message)
// says on the page what became of a journal that is not resumed.
export async function journalToResume(journals, { fresh, tell }) {
  const looked = performance.now();
  let free;
  let held;
  try {
    ({ free, held } = await journals.freeJournals());
  } catch (error) {
    console.warn('ZARN: the journal of the game in progress could not be looked at:', error);
    return null;
  }
  if (fresh) {
    if (free.length === 0) return null;
    await Promise.all(free.map((f) => setAside(journals, f)));
    tell('?fresh: the game in progress was dropped.');
    return null;
  }
  if (free.length === 0) return held.length > 0 ? { held: held[0], looked } : null;
  const [newest, ...rest] = free;
  for (const f of rest) f.lock.release();
  let journal;
  try {
    journal = await journals.read(newest.runId);
  } catch (error) {
    if (!(error instanceof JournalUnreadable)) {
      console.warn('ZARN: the journal of the game in progress could not be read:', error);
      newest.lock.release();
      return null;
    }
    console.warn('ZARN: the journal of the game in progress is set aside:', error.message);
    await setAside(journals, newest);
    tell('The game in progress could not be read back: a new game.');
    return null;
  }
  const told = madeByThisBuild(journal) ? 'The game in progress was resumed.'
    : 'The game in progress, kept by another version of the page, was resumed.';
  return { runId: newest.runId, lock: newest.lock, journal, looked, told };
}

const never = () => new Promise(() => {});

// Whether a journal replays to its end as it says, in a program of its own on a copy of its
// starting files, with nothing shown and nothing stored: resolves to { answer: 0 } when it
// does (the program waits at the question the journal ends at, its digest the journal's),
// else to { answer } (the answer before which the output first differed, or the program
// ended). instantiate(zarnPage, failed): a Promise of the program's module for those hooks
// (runs.js); failed(what) where the program stops. Rejects where the program cannot run.
export function replayCheck(journal, instantiate) {
  const { entries } = journal;
  return new Promise((resolve, reject) => {
    let at = 0;
    let digest = DIGEST_START;
    let over = false;
    let sliceStart = performance.now();
    const done = (answer) => {
      over = true;
      resolve({ answer });
    };
    const waiting = () => over || at >= entries.length;
    const page = {
      write: (bytes) => {
        digest = digestOf(digest, bytes);
      },
      describe: () => {},
      questionAsked: () => {
        if (over) return;
        const expected = at < entries.length ? entries[at][3] : journal.head.digest;
        if (expected !== digest) done(at + 1);
        else if (at >= entries.length) done(0);
      },
      firstKeyNow: () => (waiting() ? 0 : entries[at][0]),
      nextLineNow: () => {
        if (waiting() || performance.now() - sliceStart > REPLAY_SLICE) return -1;
        return entries[at][1].length;
      },
      waitForFirstKey: never,
      nextLine: async () => {
        if (waiting()) return never();
        await new Promise((go) => setTimeout(go, 0));
        sliceStart = performance.now();
        return waiting() ? never() : entries[at][1].length;
      },
      takeLine: () => {
        const [, bytes, drawn] = entries[at++];
        return { bytes, typedAhead: drawn === null };
      },
      // (a program that keeps no files: its record's pending block goes nowhere, and shows
      // nothing: nor do its board pictures)
      recordPending: () => {},
      pictureLines: () => {},
      boardShown: () => {},
      programEnded: () => {
        if (!over) done(at + 1);
      },
    };
    const failed = (what) => {
      if (over) return;
      over = true;
      reject(new Error(String(what)));
    };
    instantiate(page, failed).then((program) => {
      program.FS.mkdir('/zarn');
      for (const [name, bytes] of Object.entries(journal.head.files)) {
        program.FS.writeFile(`/zarn/${name}`, bytes);
      }
      program.FS.chdir('/zarn');
      program.callMain([]);
    }).catch(failed);
  });
}

// The replay of a journal by the run that resumes it: the lines and key checks it gives the
// program, and the screen the program's output draws meanwhile, shown on the terminal once
// the journal is all replayed. journal: what journals.read() gave; looked: when it was looked
// for; term, output, reader, files: the page's, for the end of the replay; opened: the
// journal is an opened game's, whose starting files are another folder's, not the storage's.
export class Replay {
  constructor(journal, { looked, term, output, reader, files, opened = false }) {
    this.entries = journal.entries;
    this.at = 0;
    this.digest = journal.head.digest;
    // (with room to spare for rows the window may still give the terminal)
    this.screen = new ReplayScreen(term.options.scrollback + term.rows + EXTRA_ROWS);
    this.screen.push(encoder.encode(journal.screen));
    this.looked = looked;
    this.began = performance.now();
    this.sliceStart = this.began;
    this.page = { term, output, reader, files };
    this.opened = opened;
  }

  // Whether the replay has run for its slice and is to let the page run.
  sliceOver() {
    return performance.now() - this.sliceStart > REPLAY_SLICE;
  }

  // The key checks of the question the replay is at.
  checks() {
    return this.entries[this.at][0];
  }

  // The length of the next line, or -1 when the slice is over (the program waits for
  // nextLine, which lets the page run first).
  nextLineNow() {
    if (this.sliceOver()) return -1;
    return this.entries[this.at][1].length;
  }

  async nextLine() {
    if (this.sliceOver()) {
      await new Promise((resolve) => setTimeout(resolve, 0));
      this.sliceStart = performance.now();
    }
    return this.entries[this.at][1].length;
  }

  takeLine() {
    const [, bytes, drawn] = this.entries[this.at];
    ++this.at;
    if (drawn !== null) this.screen.push(encoder.encode(drawn));
    return { bytes, typedAhead: drawn === null, drawn };
  }

  // What the program wrote.
  wrote(bytes) {
    this.screen.push(bytes);
  }

  // How much of the lines to come is a board picture's, as the program counts it.
  pictureLines(widths) {
    this.screen.pictureLines(widths);
  }

  // At a question, given the digest of all the program wrote up to it: 'astray' when that
  // is not what the journal says, else 'end' at the question the journal ends at (the run
  // goes on live from it) and 'on' before it.
  atQuestion(digest) {
    const atEnd = this.at >= this.entries.length;
    const expected = atEnd ? this.digest : this.entries[this.at][3];
    if (expected !== null && expected !== digest) return 'astray';
    return atEnd ? 'end' : 'on';
  }

  // The answer before which the replay is (1 for the first).
  answer() {
    return this.at + 1;
  }

  // The journal is all replayed: the screen as it was, the files back in the storage.
  // drawn() once the terminal has drawn the screen.
  finish(drawn) {
    const { term, output, reader, files } = this.page;
    const replayed = performance.now() - this.began;
    const screen = this.screen.bytes();
    output.write(screen);
    reader.resumed(screen, this.screen.pictureWidths());
    files.live({ opened: this.opened });
    term.write('', () => {
      const lines = this.entries.length;
      const drawnMs = performance.now() - this.began;
      const since = performance.now() - this.looked;
      window.zarnResume = { lines, replayMs: replayed, drawnMs, sinceLookMs: since,
        sinceLoadMs: performance.now() };
      console.log(`ZARN: resumed ${lines} lines: replayed in ${replayed.toFixed(0)} ms, ` +
        `drawn ${drawnMs.toFixed(0)} ms after it began, ` +
        `${since.toFixed(0)} ms after the journal was looked for`);
      drawn();
    });
  }
}
