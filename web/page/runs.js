// SPDX-License-Identifier: GPL-3.0-or-later
// The runs of the program, one after the other: a run's start, its end, Play again and New
// game, an opened game put in the place of the game in progress, and a game handed to or
// taken over from another tab. The WebAssembly module is fetched and compiled once; each run
// instantiates it on a folder of its own filled from the browser's storage (files.js), and
// its program sees the page through program_side.js.
//
// Every run keeps a journal (journal.js): the files it started with and, for each line it
// takes, the key checks its question counted, the line and how it was drawn; and a
// transcript of what it showed (transcript.js). The page's first run resumes the game in
// progress where there is one (replay.js); a replay that goes another way than its journal
// is set aside for a new run. A saved game (game_file.js) is its journal as a document, which
// the program writes and reads in an instance of its own that runs no game (codec): an opened
// one is read, then replayed in a program of its own while the game in progress goes on, and
// replaces that game only when it has replayed to its end as its document says; the journal
// of the game it replaces is dropped once the opened game's own is stored.
//
// Another tab's game: where the newest game in progress is one another tab runs, the page
// asks (events.otherTab) whether to take it over or start another game here; taken over, the
// other tab stops its run, keeps its journal and files stored and lets them go (giveUp), and
// this one resumes that journal (tabs.js carries the asking).

import { Output } from './output.js';
import { DIGEST_START, JournalUnreadable, Journals, buildName } from './journal.js';
import { ProgramSide, TypedLines } from './program_side.js';
import { Replay, journalToResume, replayCheck } from './replay.js';
import { Transcript } from './transcript.js';
import { TabHandover } from './tabs.js';
import { readGameFile, writeGameFile } from './game_file.js';

// How long a tab taking a game over waits for the other tab to let the run's lock go (ms).
const CLAIM_WAIT = 5000;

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

// One run of the program: its journal, its transcript, the digest of what it wrote, the key
// checks of its question, and while it replays its journal, the Replay.
class Run {
  constructor() {
    this.journal = null;
    this.replay = null;
    this.transcript = new Transcript();
    this.digest = DIGEST_START;
    this.checks = 1;
    this.gone = false;     // set aside: it waits for ever and nothing it does counts
    this.told = '';        // what the page says once its replay is over
    this.retire = null;    // the journal of the game it replaces, until its own is stored
  }
}

export class Runs {
  // term: the xterm.js Terminal; editor: the LineEditor; files: the Files; events:
  // { stateChanged(state), ended(status), failed(what), told(message), untold(message) (the
  // word on a resumed game is said no more: the game has gone on), otherTab() (a Promise of
  // 'take' or 'here'), movedAway() (this tab's game went on in another), setAside() (a
  // journal was set aside: asideGame() gives it) }; reader: the ScreenReaderMode (access.js);
  // board: the LiveBoard (live_board.js).
  constructor({ term, editor, files, compiled, events, reader, board }) {
    this.term = term;
    this.files = files;
    this.compiled = compiled;  // () => Promise of the compiled WebAssembly.Module
    this.events = events;
    this.reader = reader;
    this.board = board;
    this.output = new Output(term);
    this.lines = new TypedLines(editor);
    this.side = new ProgramSide({
      term, editor, output: this.output, reader, board, files, lines: this.lines, runs: this,
    });
    this.run = null;          // the current Run
    this.ended = false;
    this.journals = new Journals();
    this.firstRun = null;     // the Promise of what the page's first run is: a journal or not
    this.notice = '';         // the word on the game in progress said before the first run
    this.aside = null;        // the runId of the journal this page set aside last
    this.passing = null;      // the word said until the next answer (the game resumed)
    this.handover = new TabHandover((runId) => this.giveUp(runId));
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
    this.passing = null;
    if (this.events.told) this.events.told(message);
  }

  // The program has taken an answer: the word said until then goes (events.untold).
  answered() {
    const message = this.passing;
    this.passing = null;
    if (message && this.events.untold) this.events.untold(message);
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

  // --- What the page's controls ask -----------------------------------------------------

  // Whether a game is in progress: the run has taken an answer and not ended.
  inProgress() {
    const run = this.run;
    return Boolean(run && !run.gone && !this.ended && run.journal && run.journal.entries.length > 0);
  }

  // The saved game of the run as it waits at its question (game_file.js): a Promise of
  // { text, refused }, or null when it waits at none. (The journal is taken as it stands now:
  // the run may go on while the program writes it.)
  savedGame() {
    const run = this.run;
    if (!run || run.gone || run.replay || this.ended || !run.journal) return null;
    const { files, screen, entries, digest } = run.journal;
    if (digest === null) return null;
    const journal = { build: buildName(), files, screen, entries: entries.slice(), digest };
    return this.codec().then((program) => writeGameFile(program, journal));
  }

  // The document of the current run as it stands, for the review: the game so far during a
  // game (its journal up to the question it waits at, and the digest there), the whole run
  // once it has ended (every line it took, and the digest of all it wrote); null before the
  // first run, and while a run replays its journal (its digest is not yet the journal's).
  async reviewGame() {
    const run = this.run;
    if (!run || !run.journal || run.gone || run.replay) return null;
    const { files, screen, entries } = run.journal;
    const digest = run.journal.digest ?? (this.ended ? run.digest : null);
    if (digest === null) return null;
    const journal = { build: buildName(), files, screen, entries: entries.slice(), digest };
    const { text } = writeGameFile(await this.codec(), journal);
    return text;
  }

  // The saved game of the journal set aside last ({ text, refused }), or null.
  async asideGame() {
    if (!this.aside) return null;
    const { head, screen, entries } = await this.journals.read(this.aside);
    if (head.digest === null) return null;
    const journal = { build: buildName(head.build), files: head.files, screen, entries, digest: head.digest };
    return writeGameFile(await this.codec(), journal);
  }

  // A program of its own that runs no game, for the saved game's reader and writer: never the
  // run's, which waits suspended at its question.
  codec() {
    return new Promise((resolve, reject) => {
      this.instantiate({}, (what) => reject(new Error(String(what)))).then(resolve, reject);
    });
  }

  // The transcript of the current run (transcript.js), or null before the first.
  transcript() {
    return this.run ? this.run.transcript.text() : null;
  }

  // A new run at the first question, the game in progress dropped with its journal.
  newGame() {
    const run = this.run;
    if (run && !run.gone) {
      run.gone = true;
      if (run.journal && !this.ended) run.journal.remove();
    }
    this.startAfresh(null);
  }

  // A saved game's file (a Blob) read by the program and, when it takes it, its game replayed
  // in a program of its own while the game in progress goes on; nothing else changes. Resolves
  // to { refused } (the program's sentence saying why it does not take it), or to { journal,
  // answer, during }: answer 0 when the replay came to its end as the journal says, else the
  // answer before which it went otherwise; during: the run it was checked during.
  async checkGame(file) {
    const during = this.run;
    const read = await readGameFile(await this.codec(), file);
    if (read.refused) return read;
    const { answer } = await replayCheck(read.journal, (page, failed) => this.instantiate(page, failed));
    return { journal: read.journal, answer, during };
  }

  // A game checkGame found to replay to its end in the place of the game in progress; false,
  // with nothing changed, when the page went on to another run since. told: what the page
  // says once it is resumed.
  openGame({ journal, during }, told) {
    const before = this.run;
    if (before !== during || (before && before.gone)) return false;
    let retire = null;
    if (before) {
      before.gone = true;
      if (before.journal && !this.ended) {
        retire = before.journal;
        retire.hold();
      }
    }
    this.startAfresh({ journal, looked: performance.now(), told, retire });
    return true;
  }

  // The run waits no more, a clean terminal once it has drawn what it was given, and a new
  // run: resume's (startProgram), or a new game.
  startAfresh(resume) {
    this.lines.clear();
    this.reader.runStarting();
    this.board?.runStarting();
    this.tell('');
    this.setState('loading');
    this.term.write('', () => {
      this.term.reset();
      this.startProgram(resume).catch((error) => this.fail(error));
    });
  }

  // --- Another tab's game ---------------------------------------------------------------

  // The tab that runs runId is asked to give it up; this tab resumes its journal. Until the
  // player chooses, the page asks (events.otherTab); resolves to what the first run resumes,
  // or null for a game of its own.
  async otherTabPlays({ held: runId, looked }) {
    if (!this.handover.canAsk) return null;
    this.setState('asking');
    this.tell('A game is being played in another tab of this browser.');
    for (;;) {
      if (await this.events.otherTab() !== 'take') {
        this.tell('');
        return null;
      }
      this.tell('Taking the game over from the other tab\u2026');
      const given = await this.handover.ask(runId);
      const lock = await this.journals.claim(runId, given ? CLAIM_WAIT : 0);
      if (!lock) {
        this.tell('The other tab did not let its game go. Try again, or start another game here.');
        continue;
      }
      try {
        const journal = await this.journals.read(runId);
        return { runId, lock, journal, looked, told: 'The game of the other tab was taken over and resumed.' };
      } catch (error) {
        lock.release();
        if (!(error instanceof JournalUnreadable)) console.warn('ZARN: the other tab\u2019s journal:', error);
        this.tell('The other tab\u2019s game has ended: a new game.');
        return null;
      }
    }
  }

  // Another tab takes the run runId over: when this tab runs it, the run stops, its journal
  // and files are stored and let go, and this tab does nothing more with them.
  async giveUp(runId) {
    const run = this.run;
    if (!run || run.gone || this.ended || !run.journal || run.journal.removed ||
        run.journal.runId !== runId) {
      return false;
    }
    run.gone = true;
    this.ended = true;
    const journal = run.journal;
    if (!run.replay) await journal.store();
    await this.files.store();
    journal.release();
    this.lines.clear();
    this.events.movedAway();
    return true;
  }

  // --- A run's life ---------------------------------------------------------------------

  // Decided once, before the page's first run; start() waits for it.
  prepare({ fresh = false } = {}) {
    if (!this.firstRun) {
      this.files.openStorage();
      const tell = (message) => this.tell(message);
      this.firstRun = journalToResume(this.journals, { fresh, tell })
        .then((found) => (found && found.held ? this.otherTabPlays(found) : found));
    }
    return this.firstRun.then((found) => found !== null);
  }

  // The run's replay is over (at the question its journal ends at, or at the program's end):
  // it goes on live. The journal of a game it replaced goes once its own is stored.
  replayed(run) {
    const replay = run.replay;
    run.replay = null;
    replay.finish(() => {
      if (!this.ended && this.run === run) this.setState('running');
    });
    const told = run.told || 'The game in progress was resumed.';
    this.tell(told);
    this.passing = told;  // said until the next answer
    const replaced = run.retire;
    if (replaced) {
      run.retire = null;
      // (after the question's own store, which follows at once)
      Promise.resolve().then(() => run.journal.store())
        .then(() => (run.journal.failed ? replaced.release() : replaced.remove()));
    }
  }

  // The replay wrote other than the journal says: the run is set aside and its journal kept
  // aside, and a new run starts on the files as the storage keeps them (the replay stored
  // nothing).
  wentAstray(run) {
    const answer = run.replay.answer();
    run.gone = true;
    run.replay = null;
    if (run.retire) run.retire.release();
    run.retire = null;
    const runId = run.journal.runId;
    run.journal.setAside().then(() => {
      this.aside = runId;
      this.events.setAside();
    });
    console.warn(`ZARN: the replay of the game in progress went another way before line ${answer}`);
    this.lines.clear();
    this.term.reset();
    this.tell(`The game in progress could not be replayed (answer ${answer}): it is kept aside ` +
      '("Save old game" saves it), and a new game starts.');
    this.startProgram(null).catch((error) => this.fail(error));
  }

  // The program has ended: its journal goes, and once its files are stored the page says so.
  programEnded(run, status) {
    this.ended = true;
    run.journal.remove();
    this.files.store().then(() => {
      this.term.write('', () => {
        if (this.run === run) this.events.ended(status);
      });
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

  // The program's module for the hooks zarnPage; failed(what) where it cannot run or stops.
  async instantiate(zarnPage, failed) {
    const module = await this.compiled();
    return ZarnProgram({
      zarnPage,
      instantiateWasm: (imports, receiveInstance) => {
        WebAssembly.instantiate(module, imports)
          .then((instance) => receiveInstance(instance, module), failed);
        return {};
      },
      print: (text) => console.log(text),
      printErr: (text) => console.warn(text),
      onAbort: failed,
    });
  }

  // A new run; resume: { journal, looked, told } of a journal to replay first, with the
  // runId and lock of a stored one, or the retire (the journal of the game it replaces) of an
  // opened one.
  async startProgram(resume) {
    this.setState('loading');
    this.ended = false;
    const run = new Run();
    this.run = run;
    const program = await this.instantiate(this.side.forRun(run), (what) => {
      if (!run.gone) this.fail(what);
    });
    if (resume) {
      const { journal } = resume;
      await this.files.open(program, { scratch: journal.head.files });
      run.journal = resume.runId ? this.journals.resume(resume.runId, resume.lock, journal)
        : await this.journals.adopt(journal);
      run.told = resume.told;
      run.retire = resume.retire ?? null;
      run.replay = new Replay(journal, {
        looked: resume.looked, term: this.term, output: this.output, reader: this.reader,
        files: this.files, opened: !resume.runId,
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
    this.board?.runStarting();
    this.tell('');
    if (this.term.buffer.active.cursorX !== 0) this.term.write('\r\n');
    this.start();
  }
}
