// SPDX-License-Identifier: GPL-3.0-or-later
// The runs of the program. The WebAssembly module is fetched and compiled once; each run
// instantiates it on a folder of its own filled from the browser's storage. The program
// reaches the page through Module.zarnPage (src/terminal/browser_terminal.cpp): its output,
// its questions, the first key of each answer, the lines, and its end.
//
// Every run keeps a journal (journal.js): the files it started with and, for each line it
// takes, the key checks its question counted, the line and how it was drawn. A page loaded
// while a journal of a run no tab runs is stored (the game of a page reloaded or closed)
// replays it first: the program starts on a scratch copy of the files the run started with,
// every question is answered at once from the journal, and the output is checked against
// the journal's digests; where the journal ends the program waits live at the question the
// player left, and the files go back to the browser's storage.

import { Output } from './output.js';
import { DIGEST_START, Journals, JournalUnreadable, digestOf, madeByThisBuild } from './journal.js';

const encoder = new TextEncoder();

// How a line typed at its question stands on the terminal: the line editor draws the typed
// text with tabs as blanks, and Enter ends it with CR LF.
function drawnLine(text) {
  return `${text.replace(/\t/g, ' ')}\r\n`;
}

// A replay lets the page draw and take keys at least this often (ms).
const REPLAY_SLICE = 50;
// Line ends a replay keeps beyond the terminal's rows and scrollback.
const EXTRA_ROWS = 256;

// Whether a replay has run for its slice and is to let the page run.
function sliceOver(replay) {
  return performance.now() - replay.sliceStart > REPLAY_SLICE;
}

// The terminal's contents as text that draws them again on an empty terminal of the same
// size: every row up to the cursor's, a row that goes on in the next one (a long line
// wrapped) in full, the others up to their last character and CR LF.
function screenText(term) {
  const buffer = term.buffer.active;
  const last = buffer.baseY + buffer.cursorY;
  const rows = [];
  for (let i = 0; i <= last; ++i) {
    const line = buffer.getLine(i);
    if (!line) break;
    const next = i < last ? buffer.getLine(i + 1) : null;
    if (next && next.isWrapped) rows.push(line.translateToString(false));
    else rows.push(line.translateToString(true) + (i < last ? '\r\n' : ''));
  }
  return rows.join('');
}

// The files of a run's folder, { name: Uint8Array }.
function folderFiles(program) {
  const files = {};
  for (const name of program.FS.readdir('.')) {
    if (name === '.' || name === '..') continue;
    if (program.FS.isFile(program.FS.stat(name).mode)) files[name] = program.FS.readFile(name);
  }
  return files;
}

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
  }

  push(bytes) {
    let ends = 0;
    for (let i = bytes.indexOf(10); i !== -1; i = bytes.indexOf(10, i + 1)) ++ends;
    this.parts.push({ bytes, ends });
    this.lineEnds += ends;
    while (this.first < this.parts.length - 1 &&
           this.lineEnds - this.parts[this.first].ends >= this.keep) {
      this.lineEnds -= this.parts[this.first].ends;
      this.parts[this.first] = null;
      ++this.first;
    }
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

// One run of the program: its module, its journal, the digest of what it wrote, and while
// it replays its journal, the replay.
class Run {
  constructor() {
    this.program = null;
    this.journal = null;
    this.replay = null;
    this.digest = DIGEST_START;
    this.checks = 1;
    this.gone = false;     // set aside: it waits for ever and nothing it does counts
  }
}

const never = () => new Promise(() => {});

export class Runs {
  // term: the xterm.js Terminal; editor: the LineEditor; files: the Files; events:
  // { stateChanged(state), ended(status), failed(what), told(message) }; reader: the
  // ScreenReaderMode (access.js), told of the output, the questions, the lines taken and the
  // descriptions.
  constructor({ term, editor, files, compiled, events, reader }) {
    this.term = term;
    this.editor = editor;
    this.files = files;
    this.compiled = compiled;  // () => Promise of the compiled WebAssembly.Module
    this.events = events;
    this.reader = reader;
    this.lines = [];          // finished lines for the program: { bytes, typedAhead, drawn }
    this.lineWanted = null;   // resolves the program's wait for a line
    this.keyWanted = null;    // resolves the program's wait for the first key
    this.program = null;      // the current run's module
    this.run = null;          // the current Run
    this.ended = false;
    this.output = new Output(term);
    this.journals = new Journals();
    this.firstRun = null;     // the Promise of what the page's first run is: a journal or not
    this.notice = '';         // the word on the game in progress said before the first run
    // The journal is stored when the page may go: hidden, or being left.
    document.addEventListener('visibilitychange', () => {
      if (document.visibilityState === 'hidden') this.storeJournal();
    });
    window.addEventListener('pagehide', () => this.storeJournal());
  }

  // A word on the game in progress; one said before the first run starts is said again
  // when it starts (the page clears its line then).
  tell(message) {
    if (!this.run) this.notice = message;
    if (this.events.told) this.events.told(message);
  }

  // A finished line from the editor: shown when typed at its question.
  lineFinished(text, shown) {
    this.lines.push({ bytes: encoder.encode(text), typedAhead: !shown, drawn: shown ? drawnLine(text) : null });
    if (this.lineWanted) {
      const resolve = this.lineWanted;
      this.lineWanted = null;
      resolve(this.lines[0].bytes.length);
    }
  }

  // Keys from the keyboard (or typed-ahead text).
  typeKeys(data) {
    if (this.ended) return;
    this.editor.take(data);
    if (this.keyWanted) {
      const resolve = this.keyWanted;
      this.keyWanted = null;
      resolve();
    }
  }

  keyTyped() {
    return this.lines.length > 0 || this.editor.hasKeys();
  }

  storeJournal() {
    const run = this.run;
    if (run && run.journal && !run.replay && !run.gone && !this.ended) run.journal.store();
  }

  // The side of the page one run's program sees.
  programSide(run) {
    // The key checks when the first key is there already (or a resumed game's journal says),
    // else 0.
    const firstKeyNow = () => {
      if (run.gone) return 0;
      if (run.replay) {
        run.checks = run.replay.entries[run.replay.at][0];
        return run.checks;
      }
      if (!this.keyTyped()) return 0;
      run.checks = 1;
      return 1;
    };
    return {
      write: (bytes) => {
        if (run.gone) return;
        run.digest = digestOf(run.digest, bytes);
        if (run.replay) {
          run.replay.screen.push(bytes);
          return;
        }
        this.output.write(bytes);
        this.reader.programWrote(bytes);
      },
      // A spoken description of what was just shown, after the output it describes.
      describe: (text) => {
        if (!run.gone && !run.replay) this.reader.described(text);
      },
      questionAsked: () => {
        if (run.gone) return;
        if (run.replay && !this.replayReachedLive(run)) return;
        this.reader.questionAsked();
        if (!this.asked) {
          // How long the page takes to start: the first question on the screen.
          this.asked = true;
          this.term.write('', () => performance.mark('zarn-first-question'));
        }
        run.journal.atQuestion(run.digest);
        this.files.store();
        if (this.lines.length === 0) {
          // The program is about to wait for the player: the journal is kept first.
          run.journal.store();
          this.editor.show();
        }
      },
      keyTyped: () => this.keyTyped(),
      // The first key's checks, and the length of the next line when it can be taken at
      // once, else -1: a game typed ahead goes on without the program being suspended at
      // every question. Otherwise the program waits for waitForFirstKey and nextLine.
      firstKeyNow,
      nextLineNow: () => {
        if (run.gone) return -1;
        if (run.replay) {
          if (sliceOver(run.replay)) return -1;
          return run.replay.entries[run.replay.at][1].length;
        }
        if (this.lines.length === 0 || this.files.mustReadIn() || this.output.mustCatchUp()) {
          return -1;
        }
        return this.lines[0].bytes.length;
      },
      // Nothing runs while the question waits: the wait ends with the next key event.
      waitForFirstKey: () => {
        if (run.gone) return never();
        if (run.replay || this.keyTyped()) return firstKeyNow();
        const start = performance.now();
        return new Promise((resolve) => {
          this.keyWanted = resolve;
        }).then(() => {
          run.checks = 1 + Math.floor(performance.now() - start);
          return run.checks;
        });
      },
      nextLine: async () => {
        if (run.gone) return never();
        if (run.replay) return this.replayNextLine(run);
        const length = this.lines.length > 0 ? this.lines[0].bytes.length
          : await new Promise((resolve) => {
            this.lineWanted = resolve;
          });
        // The answer may read a file: what other pages stored since comes in first.
        const reading = this.files.beforeLine();
        if (reading) await reading;
        // The terminal catches up before the program writes more.
        const drain = this.output.tooMuchWaiting();
        if (drain) await drain;
        return length;
      },
      takeLine: () => {
        if (run.replay) return this.replayTakeLine(run);
        const line = this.lines.shift();
        run.journal.add(run.checks, line.bytes, line.drawn, run.digest);
        this.reader.lineTaken(line.typedAhead);
        return { bytes: line.bytes, typedAhead: line.typedAhead };
      },
      programEnded: (status) => {
        if (run.gone) return;
        if (run.replay) this.replayDone(run);
        this.ended = true;
        this.reader.programEnded();
        run.journal.remove();
        this.files.store().then(() => {
          this.term.write('', () => this.events.ended(status));
        });
      },
    };
  }

  // --- The replay of a journal ----------------------------------------------------------

  // What the page's first run is: { runId, lock, journal } of a journal to resume, or null.
  // Journals that cannot be resumed are set aside, with a word on the page.
  async journalToResume({ fresh }) {
    let free;
    try {
      free = await this.journals.freeJournals();
    } catch (error) {
      console.warn('ZARN: the journal of the game in progress could not be looked at:', error);
      return null;
    }
    if (free.length === 0) return null;
    if (fresh) {
      await Promise.all(free.map((f) => this.setAside(f)));
      this.tell('?fresh: the game in progress was dropped.');
      return null;
    }
    const [newest, ...rest] = free;
    for (const f of rest) f.lock.release();
    let journal;
    try {
      journal = await this.journals.read(newest.runId);
    } catch (error) {
      if (!(error instanceof JournalUnreadable)) {
        console.warn('ZARN: the journal of the game in progress could not be read:', error);
        newest.lock.release();
        return null;
      }
      console.warn('ZARN: the journal of the game in progress is set aside:', error.message);
      await this.setAside(newest);
      this.tell('The game in progress could not be read back: a new game.');
      return null;
    }
    if (!madeByThisBuild(journal)) {
      await this.setAside(newest);
      this.tell('The game in progress came from an older version of the page: a new game.');
      return null;
    }
    return { runId: newest.runId, lock: newest.lock, journal };
  }

  async setAside({ runId, lock }) {
    try {
      await this.journals.drop(runId);
    } catch (error) {
      console.warn('ZARN: a journal could not be dropped:', error);
    }
    lock.release();
  }

  // Decided once, before the page's first run; start() waits for it.
  prepare({ fresh = false } = {}) {
    if (!this.firstRun) {
      this.looked = performance.now();
      this.files.openStorage();
      this.firstRun = this.journalToResume({ fresh });
    }
    return this.firstRun.then((found) => found !== null);
  }

  startReplay(run, { runId, lock, journal }) {
    run.journal = this.journals.resume(runId, lock, journal);
    run.replay = {
      entries: journal.entries,
      at: 0,
      digest: journal.head.digest,
      // (with room to spare for rows the window may still give the terminal)
      screen: new ReplayScreen(this.term.options.scrollback + this.term.rows + EXTRA_ROWS),
      looked: this.looked,
      began: performance.now(),
      sliceStart: performance.now(),
    };
    run.replay.screen.push(encoder.encode(journal.screen));
  }

  async replayNextLine(run) {
    const replay = run.replay;
    if (sliceOver(replay)) {
      await new Promise((resolve) => setTimeout(resolve, 0));
      replay.sliceStart = performance.now();
      if (run.gone) return never();
    }
    return replay.entries[replay.at][1].length;
  }

  replayTakeLine(run) {
    const replay = run.replay;
    const [, bytes, drawn] = replay.entries[replay.at];
    ++replay.at;
    if (drawn !== null) replay.screen.push(encoder.encode(drawn));
    return { bytes, typedAhead: drawn === null };
  }

  // At a question of the replay: whether it is the one the journal ends at (the run goes on
  // live from it). The output up to it must be what the journal says it was.
  replayReachedLive(run) {
    const replay = run.replay;
    const atEnd = replay.at >= replay.entries.length;
    const expected = atEnd ? replay.digest : replay.entries[replay.at][3];
    if (expected !== null && expected !== run.digest) {
      this.replayWentAstray(run);
      return false;
    }
    if (!atEnd) return false;
    this.replayDone(run);
    return true;
  }

  // The journal is all replayed: the screen as it was, the files back in the storage.
  replayDone(run) {
    const replay = run.replay;
    run.replay = null;
    const replayed = performance.now() - replay.began;
    const screen = replay.screen.bytes();
    this.output.write(screen);
    this.reader.resumed(screen);
    this.files.live();
    this.tell('The game in progress was resumed.');
    this.term.write('', () => {
      const drawn = performance.now() - replay.began;
      const since = performance.now() - replay.looked;
      window.zarnResume = { lines: replay.entries.length, replayMs: replayed, drawnMs: drawn,
        sinceLookMs: since, sinceLoadMs: performance.now() };
      console.log(`ZARN: resumed ${replay.entries.length} lines: replayed in ` +
        `${replayed.toFixed(0)} ms, drawn ${drawn.toFixed(0)} ms after it began, ` +
        `${since.toFixed(0)} ms after the journal was looked for`);
      if (!this.ended) this.setState('running');
    });
  }

  // The replay wrote other than the journal says: the run is set aside, its journal
  // dropped, and a new run starts on the files as the storage keeps them (the replay
  // stored nothing).
  replayWentAstray(run) {
    const at = run.replay.at;
    run.gone = true;
    run.replay = null;
    run.journal.remove();
    console.warn(`ZARN: the replay of the game in progress went another way before line ${at + 1}`);
    this.lines.length = 0;
    this.lineWanted = null;
    this.keyWanted = null;
    this.editor.clear();
    this.term.reset();
    this.tell(`The game in progress could not be replayed (answer ${at + 1}): a new game.`);
    this.startProgram(null).catch((error) => this.fail(error));
  }

  // --- Runs ------------------------------------------------------------------------------

  setState(state) {
    this.events.stateChanged(state);
  }

  // The terminal as it stands once it has drawn all it was given.
  screenNow() {
    return new Promise((resolve) => {
      this.term.write('', () => resolve(screenText(this.term)));
    });
  }

  async startProgram(resume) {
    this.setState('loading');
    this.ended = false;
    const run = new Run();
    this.run = run;
    const module = await this.compiled();
    const program = await ZarnProgram({
      zarnPage: this.programSide(run),
      instantiateWasm: (imports, receiveInstance) => {
        WebAssembly.instantiate(module, imports)
          .then((instance) => receiveInstance(instance, module), (error) => this.fail(error));
        return {};
      },
      print: (text) => console.log(text),
      printErr: (text) => console.warn(text),
      onAbort: (what) => this.fail(what),
    });
    run.program = program;
    if (resume) {
      await this.files.open(program, { scratch: resume.journal.head.files });
      this.startReplay(run, resume);
    } else {
      await this.files.open(program);
      const screen = await this.screenNow();
      run.journal = await this.journals.begin({ files: folderFiles(program), screen });
    }
    this.program = program;
    if (!run.replay) this.setState('running');
    this.term.focus();
    program.callMain([]);
  }

  fail(what) {
    this.ended = true;
    if (this.run && this.run.journal) this.run.journal.release();
    this.events.failed(what);
  }

  // The page's first run resumes the game in progress when there is one to resume.
  start() {
    if (!this.firstRun) this.prepare();
    const first = this.firstRun;
    this.firstRun = Promise.resolve(null);
    first.then((resume) => {
      if (this.notice) this.tell(this.notice);
      this.notice = '';
      return this.startProgram(resume);
    }).catch((error) => this.fail(error));
  }

  // A new run; keys typed after the end were not taken, so it starts with none waiting.
  again() {
    this.lines.length = 0;
    this.lineWanted = null;
    this.keyWanted = null;
    this.editor.clear();
    this.reader.runStarting();
    this.tell('');
    if (this.term.buffer.active.cursorX !== 0) this.term.write('\r\n');
    this.start();
  }
}
