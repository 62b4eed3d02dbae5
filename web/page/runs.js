// SPDX-License-Identifier: GPL-3.0-or-later
// The runs of the program, one after the other: a run's start, its end, and Play again. The
// WebAssembly module is fetched and compiled once; each run instantiates it on a folder of its
// own filled from the browser's storage (files.js), and its program sees the page through
// program_side.js.
//
// Every run keeps a journal (journal.js): the files it started with and, for each line it
// takes, the key checks its question counted, the line and how it was drawn. The page's first
// run resumes the game in progress where there is one (replay.js); a replay that goes another
// way than its journal is set aside for a new run.

import { Output } from './output.js';
import { DIGEST_START, Journals } from './journal.js';
import { ProgramSide, TypedLines } from './program_side.js';
import { Replay, journalToResume } from './replay.js';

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

// One run of the program: its journal, the digest of what it wrote, the key checks of its
// question, and while it replays its journal, the Replay.
class Run {
  constructor() {
    this.journal = null;
    this.replay = null;
    this.digest = DIGEST_START;
    this.checks = 1;
    this.gone = false;     // set aside: it waits for ever and nothing it does counts
  }
}

export class Runs {
  // term: the xterm.js Terminal; editor: the LineEditor; files: the Files; events:
  // { stateChanged(state), ended(status), failed(what), told(message) }; reader: the
  // ScreenReaderMode (access.js).
  constructor({ term, editor, files, compiled, events, reader }) {
    this.term = term;
    this.files = files;
    this.compiled = compiled;  // () => Promise of the compiled WebAssembly.Module
    this.events = events;
    this.reader = reader;
    this.output = new Output(term);
    this.lines = new TypedLines(editor);
    this.side = new ProgramSide({
      term, editor, output: this.output, reader, files, lines: this.lines, runs: this,
    });
    this.run = null;          // the current Run
    this.ended = false;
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
    this.lines.finished(text, shown);
  }

  // Keys from the keyboard (or typed-ahead text).
  typeKeys(data) {
    if (this.ended) return;
    this.lines.type(data);
  }

  storeJournal() {
    const run = this.run;
    if (run && run.journal && !run.replay && !run.gone && !this.ended) run.journal.store();
  }

  // Decided once, before the page's first run; start() waits for it.
  prepare({ fresh = false } = {}) {
    if (!this.firstRun) {
      this.files.openStorage();
      const tell = (message) => this.tell(message);
      this.firstRun = journalToResume(this.journals, { fresh, tell });
    }
    return this.firstRun.then((found) => found !== null);
  }

  // The run's replay is over (at the question its journal ends at, or at the program's end):
  // it goes on live.
  replayed(run) {
    const replay = run.replay;
    run.replay = null;
    replay.finish(() => {
      if (!this.ended) this.setState('running');
    });
    this.tell('The game in progress was resumed.');
  }

  // The replay wrote other than the journal says: the run is set aside, its journal
  // dropped, and a new run starts on the files as the storage keeps them (the replay
  // stored nothing).
  wentAstray(run) {
    const answer = run.replay.answer();
    run.gone = true;
    run.replay = null;
    run.journal.remove();
    console.warn(`ZARN: the replay of the game in progress went another way before line ${answer}`);
    this.lines.clear();
    this.term.reset();
    this.tell(`The game in progress could not be replayed (answer ${answer}): a new game.`);
    this.startProgram(null).catch((error) => this.fail(error));
  }

  // The program has ended: its journal goes, and once its files are stored the page says so.
  programEnded(run, status) {
    this.ended = true;
    run.journal.remove();
    this.files.store().then(() => {
      this.term.write('', () => this.events.ended(status));
    });
  }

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
      zarnPage: this.side.forRun(run),
      instantiateWasm: (imports, receiveInstance) => {
        WebAssembly.instantiate(module, imports)
          .then((instance) => receiveInstance(instance, module), (error) => this.fail(error));
        return {};
      },
      print: (text) => console.log(text),
      printErr: (text) => console.warn(text),
      onAbort: (what) => this.fail(what),
    });
    if (resume) {
      await this.files.open(program, { scratch: resume.journal.head.files });
      run.journal = this.journals.resume(resume.runId, resume.lock, resume.journal);
      run.replay = new Replay(resume.journal, {
        looked: resume.looked, term: this.term, output: this.output, reader: this.reader,
        files: this.files,
      });
    } else {
      await this.files.open(program);
      const screen = await this.screenNow();
      run.journal = await this.journals.begin({ files: folderFiles(program), screen });
    }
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
    this.lines.clear();
    this.reader.runStarting();
    this.tell('');
    if (this.term.buffer.active.cursorX !== 0) this.term.write('\r\n');
    this.start();
  }
}
