// SPDX-License-Identifier: GPL-3.0-or-later
// The page as the program sees it. The program reaches the page through Module.zarnPage
// (src/terminal/browser_terminal.cpp): its output, its questions, the first key of each
// answer, the lines, its record file's pending block, its board pictures, and its end. Live, the lines are those the player finished, in order,
// typed at their question or ahead of it (the typed-line queue, TypedLines); while a run
// replays its journal they come from the journal (replay.js), and the output goes to the
// replay's screen instead of the terminal. Either way the run's transcript (transcript.js)
// gets the output and the lines typed at their questions.

import { digestOf } from './journal.js';
import { drawnLine } from './line_editor.js';

const encoder = new TextEncoder();

const never = () => new Promise(() => {});

// The lines the player finished and the program has not taken yet: { bytes, typedAhead,
// drawn }, with the waits of a program that asked for a line or a first key before there
// was one.
export class TypedLines {
  constructor(editor) {
    this.editor = editor;
    this.lines = [];
    this.lineWanted = null;   // resolves the program's wait for a line
    this.keyWanted = null;    // resolves the program's wait for the first key
  }

  // A finished line from the editor: shown when typed at its question.
  finished(text, shown) {
    const drawn = shown ? drawnLine(text) : null;
    this.lines.push({ bytes: encoder.encode(text), typedAhead: !shown, drawn });
    if (this.lineWanted) {
      const resolve = this.lineWanted;
      this.lineWanted = null;
      resolve(this.lines[0].bytes.length);
    }
  }

  // Keys from the keyboard (or typed-ahead text).
  type(data) {
    this.editor.take(data);
    if (this.keyWanted) {
      const resolve = this.keyWanted;
      this.keyWanted = null;
      resolve();
    }
  }

  // Whether the first key of the next answer is there.
  keyTyped() {
    return this.lines.length > 0 || this.editor.hasKeys();
  }

  // The length of the next line, or -1 while there is none.
  nextLength() {
    return this.lines.length > 0 ? this.lines[0].bytes.length : -1;
  }

  // Resolves to the length of the next line once there is one (there is none yet).
  lineComing() {
    return new Promise((resolve) => {
      this.lineWanted = resolve;
    });
  }

  // Resolves at the next key (none is there yet).
  keyComing() {
    return new Promise((resolve) => {
      this.keyWanted = resolve;
    });
  }

  take() {
    return this.lines.shift();
  }

  // Nothing typed, and nothing waited for: a new run starts with no keys waiting.
  clear() {
    this.lines.length = 0;
    this.lineWanted = null;
    this.keyWanted = null;
    this.editor.clear();
  }
}

// The program's side of the page, one Module.zarnPage for each run. term: the xterm.js
// Terminal; editor: the LineEditor; output: the Output; reader: the ScreenReaderMode
// (access.js), told of the output, the questions, the lines taken, the descriptions and the
// board pictures' part of the lines; board: the LiveBoard (live_board.js), told what each
// board picture shows; files: the Files; lines: the TypedLines; runs: what a run's life does at its turns
// (runs.js): replayed(run) once its replay is over, wentAstray(run) where the replay wrote
// other than its journal says, answered() at each line taken live, programEnded(run, status)
// at the program's end.
export class ProgramSide {
  constructor({ term, editor, output, reader, board, files, lines, runs }) {
    this.term = term;
    this.board = board;
    this.editor = editor;
    this.output = output;
    this.reader = reader;
    this.files = files;
    this.lines = lines;
    this.runs = runs;
    this.asked = false;  // the page's first question has been asked
  }

  // The hooks the run's program calls. run: the Run (runs.js): its journal, its transcript, the
  // digest of what it wrote, the key checks of its question, its replay while it replays, and
  // whether it is gone (set aside: it waits for ever and nothing it does counts).
  forRun(run) {
    const { term, editor, output, reader, board, files, lines, runs } = this;
    // The key checks when the first key is there already (or a resumed game's journal says),
    // else 0.
    const firstKeyNow = () => {
      if (run.gone) return 0;
      if (run.replay) {
        run.checks = run.replay.checks();
        return run.checks;
      }
      if (!lines.keyTyped()) return 0;
      run.checks = 1;
      return 1;
    };
    return {
      write: (bytes) => {
        if (run.gone) return;
        run.digest = digestOf(run.digest, bytes);
        run.transcript.wrote(bytes);
        if (run.replay) {
          run.replay.wrote(bytes);
          return;
        }
        output.write(bytes);
        reader.programWrote(bytes);
      },
      // A spoken description of what was just shown, after the output it describes.
      describe: (text) => {
        if (!run.gone && !run.replay) reader.described(text);
      },
      // How many characters at the start of each line to come are a board picture's, before
      // the picture's lines; while a run replays, its replay keeps them for the screen it ends
      // on.
      pictureLines: (widths) => {
        if (run.gone) return;
        if (run.replay) run.replay.pictureLines(widths);
        else reader.pictureLines(widths);
      },
      // What a board picture drawn shows (a replayed one too: the picture stands for the last).
      boardShown: (shown) => {
        if (!run.gone) board?.shown(shown);
      },
      questionAsked: () => {
        if (run.gone) return;
        if (run.replay) {
          // Goes on live from the question the journal ends at.
          const where = run.replay.atQuestion(run.digest);
          if (where === 'astray') runs.wentAstray(run);
          if (where !== 'end') return;
          runs.replayed(run);
        }
        reader.questionAsked();
        if (!this.asked) {
          // How long the page takes to start: the first question on the screen.
          this.asked = true;
          term.write('', () => performance.mark('zarn-first-question'));
        }
        run.journal.atQuestion(run.digest);
        files.store();
        if (lines.nextLength() === -1) {
          // The program is about to wait for the player: the journal is kept first.
          run.journal.store();
          editor.show();
        }
      },
      // The first key's checks, and the length of the next line when it can be taken at
      // once, else -1: a game typed ahead goes on without the program being suspended at
      // every question. Otherwise the program waits for waitForFirstKey and nextLine.
      firstKeyNow,
      nextLineNow: () => {
        if (run.gone) return -1;
        if (run.replay) return run.replay.nextLineNow();
        if (lines.nextLength() === -1 || files.mustReadIn() || output.mustCatchUp()) return -1;
        return lines.nextLength();
      },
      // Nothing runs while the question waits: the wait ends with the next key event.
      waitForFirstKey: () => {
        if (run.gone) return never();
        if (run.replay || lines.keyTyped()) return firstKeyNow();
        const start = performance.now();
        return lines.keyComing().then(() => {
          run.checks = 1 + Math.floor(performance.now() - start);
          return run.checks;
        });
      },
      nextLine: async () => {
        if (run.gone) return never();
        if (run.replay) {
          const length = await run.replay.nextLine();
          return run.gone ? never() : length;
        }
        const now = lines.nextLength();
        const length = now !== -1 ? now : await lines.lineComing();
        // The answer may read a file: what other pages stored since comes in first.
        const reading = files.beforeLine();
        if (reading) await reading;
        // The terminal catches up before the program writes more.
        const drain = output.tooMuchWaiting();
        if (drain) await drain;
        return length;
      },
      takeLine: () => {
        const line = run.replay ? run.replay.takeLine() : lines.take();
        if (line.drawn !== null) run.transcript.typed(line.drawn);
        if (run.replay) return line;
        run.journal.add(run.checks, line.bytes, line.drawn, run.digest);
        reader.lineTaken(line.typedAhead);
        runs.answered();
        return { bytes: line.bytes, typedAhead: line.typedAhead };
      },
      // The record file's pending block and whether the record is open, for the download of
      // the record so far (files.js).
      recordPending: (bytes, open) => {
        if (!run.gone) files.recordPending(bytes, open);
      },
      programEnded: (status) => {
        if (run.gone) return;
        if (run.replay) runs.replayed(run);
        reader.programEnded();
        runs.programEnded(run, status);
      },
    };
  }
}
