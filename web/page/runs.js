// SPDX-License-Identifier: GPL-3.0-or-later
// The runs of the program. The WebAssembly module is fetched and compiled once; each run
// instantiates it on a folder of its own filled from the browser's storage. The program
// reaches the page through Module.zarnPage (src/terminal/browser_terminal.cpp): its output,
// its questions, the first key of each answer, the lines, and its end.

import { Output } from './output.js';

const encoder = new TextEncoder();

export class Runs {
  // term: the xterm.js Terminal; editor: the LineEditor; files: the Files; events:
  // { stateChanged(state), ended(status), failed(what) }; reader: the ScreenReaderMode
  // (access.js), told of the output, the questions, the lines taken and the descriptions.
  constructor({ term, editor, files, compiled, events, reader }) {
    this.term = term;
    this.editor = editor;
    this.files = files;
    this.compiled = compiled;  // () => Promise of the compiled WebAssembly.Module
    this.events = events;
    this.reader = reader;
    this.lines = [];          // finished lines for the program: { bytes, typedAhead }
    this.lineWanted = null;   // resolves the program's wait for a line
    this.keyWanted = null;    // resolves the program's wait for the first key
    this.program = null;      // the current run's module
    this.ended = false;
    this.output = new Output(term);
    this.page = this.programSide();
  }

  // A finished line from the editor: shown when typed at its question.
  lineFinished(text, shown) {
    this.lines.push({ bytes: encoder.encode(text), typedAhead: !shown });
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

  programSide() {
    return {
      write: (bytes) => {
        this.output.write(bytes);
        this.reader.programWrote(bytes);
      },
      // A spoken description of what was just shown, after the output it describes.
      describe: (text) => this.reader.described(text),
      questionAsked: () => {
        this.reader.questionAsked();
        this.files.store();
        if (this.lines.length === 0) this.editor.show();
      },
      keyTyped: () => this.keyTyped(),
      // Nothing runs while the question waits: the wait ends with the next key event.
      waitForFirstKey: () => {
        if (this.keyTyped()) return 1;
        const start = performance.now();
        return new Promise((resolve) => {
          this.keyWanted = resolve;
        }).then(() => 1 + Math.floor(performance.now() - start));
      },
      nextLine: async () => {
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
        const line = this.lines.shift();
        this.reader.lineTaken(line.typedAhead);
        return line;
      },
      programEnded: (status) => {
        this.ended = true;
        this.reader.programEnded();
        this.files.store().then(() => {
          this.term.write('', () => this.events.ended(status));
        });
      },
    };
  }

  setState(state) {
    this.events.stateChanged(state);
  }

  async startProgram() {
    this.setState('loading');
    this.ended = false;
    const module = await this.compiled();
    const run = await ZarnProgram({
      zarnPage: this.page,
      instantiateWasm: (imports, receiveInstance) => {
        WebAssembly.instantiate(module, imports)
          .then((instance) => receiveInstance(instance, module), (error) => this.fail(error));
        return {};
      },
      print: (text) => console.log(text),
      printErr: (text) => console.warn(text),
      onAbort: (what) => this.fail(what),
    });
    await this.files.open(run);
    this.program = run;
    this.setState('running');
    this.term.focus();
    run.callMain([]);
  }

  fail(what) {
    this.ended = true;
    this.events.failed(what);
  }

  start() {
    this.startProgram().catch((error) => this.fail(error));
  }

  // A new run; keys typed after the end were not taken, so it starts with none waiting.
  again() {
    this.lines.length = 0;
    this.lineWanted = null;
    this.keyWanted = null;
    this.editor.clear();
    this.reader.runStarting();
    if (this.term.buffer.active.cursorX !== 0) this.term.write('\r\n');
    this.start();
  }
}
