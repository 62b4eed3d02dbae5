// SPDX-License-Identifier: GPL-3.0-or-later
// The page around the program: the terminal (xterm.js), the line a player types and the lines
// typed ahead of their question, the two files in the browser's storage (IDBFS at /zarn), the
// download of the record file, and the notice at the program's end with "Play again".
//
// The build appends this script to zarn.js, after the module factory ZarnProgram, so it runs
// once, when the page loads. The program reaches it through Module.zarnPage (see
// src/terminal/browser_terminal.cpp).
//
// What the browser tests rely on:
//   window.zarnTerminal       the xterm.js Terminal; zarnTerminal.input(data) is typing
//   window.zarnState          'loading' | 'running' | 'ended'
//   window.zarnTypeAhead(s)   with index.html?typeahead the program starts only when this is
//                             called, with the keys of s typed ahead (lines end in LF)
//   #download, #status, #again
(function () {
  'use strict';

  const COLUMNS = 80;
  const ROWS = 34;
  const FILES_DIR = '/zarn';
  const RECORD_FILE = 'DORIVORC.DAT';
  // The program keeps the first 254 bytes of a line; the line being typed stops long after.
  const LONGEST_TYPED_LINE = 1024;
  const KEY_CHECK_MILLIS = 1;

  const term = new Terminal({
    cols: COLUMNS,
    rows: ROWS,
    scrollback: 10000,
    convertEol: false,
    cursorBlink: true,
    fontFamily: '"DejaVu Sans Mono", "Liberation Mono", "Noto Mono", Menlo, Consolas, ' +
      '"Courier New", monospace',
    fontSize: 15,
    theme: { background: '#000000', foreground: '#d8d4c8' },
  });
  term.open(document.getElementById('terminal'));
  window.zarnTerminal = term;

  const statusLine = document.getElementById('status');
  const againButton = document.getElementById('again');
  const downloadButton = document.getElementById('download');

  function setState(state) {
    window.zarnState = state;
    document.body.dataset.state = state;
  }
  setState('loading');

  // ---------------------------------------------------------------------------------------
  // The line being typed. Keys typed while no question waits change it unseen; a finished
  // line goes to the program's queue. At a question with no line queued the editor shows the
  // line after the question and draws every change from then on, until Enter.
  //
  // The drawing keeps its own idea of where the terminal's cursor stands: an offset from the
  // start of the row the question ends on, counted in cells (a character takes one cell), and
  // whether the cursor waits at the end of a full row for the next character to wrap.

  // The keys of the line being typed, as a terminal's Emacs-style line editing has them:
  // control characters, the cursor keys (ESC [ or ESC O and a letter) and the keys sent as
  // ESC [ number ~.
  const CONTROL_KEYS = {
    '\x7f': 'backspace', '\b': 'backspace', '\x01': 'home', '\x05': 'end', '\x02': 'left',
    '\x06': 'right', '\x04': 'deleteForward', '\x0b': 'cutToEnd', '\x15': 'cutToStart',
    '\x10': 'historyUp', '\x0e': 'historyDown',
  };
  const CURSOR_KEYS = {
    A: 'historyUp', B: 'historyDown', C: 'right', D: 'left', H: 'home', F: 'end',
  };
  const TILDE_KEYS = { 1: 'home', 7: 'home', 4: 'end', 8: 'end', 3: 'deleteForward' };

  class LineEditor {
    constructor(lineFinished) {
      this.lineFinished = lineFinished;  // (text, shown): shown when typed at its question
      this.chars = [];                   // the line as characters (code points)
      this.cursor = 0;                   // index into chars
      this.history = [];                 // finished lines typed in this page
      this.historyAt = 0;                // history.length while the new line is edited
      this.draft = [];                   // the new line, while an older one is shown
      this.shown = false;
      this.starting = false;             // shown, once the terminal has drawn the question
      this.held = [];                    // keys that came while starting
      this.start = 0;                    // the column where the line begins
      this.at = { offset: 0, pending: false };
    }

    hasKeys() {
      return this.chars.length > 0 || this.held.length > 0;
    }

    clear() {
      this.chars = [];
      this.cursor = 0;
      this.held = [];
      this.historyAt = this.history.length;
      this.shown = false;
      this.starting = false;
    }

    // Shows the line after the question, once the terminal has drawn it (where it ends
    // decides where the line wraps).
    show() {
      this.starting = true;
      term.write('', () => {
        this.start = term.buffer.active.cursorX;  // COLUMNS: the question filled its row
        this.at = { offset: this.start, pending: this.start >= COLUMNS };
        this.starting = false;
        this.shown = true;
        term.write(this.writeChars(0, this.chars.length) + this.placeCursor(this.cursor));
        const held = this.held;
        this.held = [];
        for (const keys of held) this.take(keys);
      });
    }

    // Takes the keys of one onData event (or typed-ahead text).
    take(data) {
      if (this.starting) {
        this.held.push(data);
        return;
      }
      const keys = Array.from(data);
      for (let i = 0; i < keys.length; ++i) {
        const key = keys[i];
        if (key === '\x1b') {
          i = this.escape(keys, i);
        } else if (key === '\r' || key === '\n') {
          if (key === '\r' && keys[i + 1] === '\n') ++i;
          this.enter();
        } else if (CONTROL_KEYS[key]) {
          this[CONTROL_KEYS[key]]();
        } else if (key === '\t' || key >= ' ') {
          this.insert(key);
        }
        // Other control characters are not part of an answer.
      }
    }

    // An escape sequence from the keyboard; returns the index of its last character.
    escape(keys, i) {
      const kind = keys[i + 1];
      if (kind === 'O' && i + 2 < keys.length) {
        this.namedKey(keys[i + 2], '');
        return i + 2;
      }
      if (kind !== '[') return Math.min(i + 1, keys.length - 1);  // Alt+key: not an answer
      let j = i + 2;
      let params = '';
      while (j < keys.length && /[0-9;]/.test(keys[j])) params += keys[j++];
      if (j < keys.length) this.namedKey(keys[j], params);
      return Math.min(j, keys.length - 1);
    }

    namedKey(final, params) {
      const action = final === '~' ? TILDE_KEYS[params.split(';')[0]] : CURSOR_KEYS[final];
      if (action) this[action]();
    }

    left() { this.moveCursor(this.cursor - 1); }
    right() { this.moveCursor(this.cursor + 1); }
    home() { this.moveCursor(0); }
    end() { this.moveCursor(this.chars.length); }
    cutToEnd() { this.replace(this.chars.slice(0, this.cursor), this.cursor, this.cursor); }
    cutToStart() { this.replace(this.chars.slice(this.cursor), 0, 0); }

    insert(ch) {
      if (this.chars.length >= LONGEST_TYPED_LINE) return;
      const chars = this.chars.slice();
      chars.splice(this.cursor, 0, ch);
      this.replace(chars, this.cursor + 1, this.cursor);
    }

    backspace() {
      if (this.cursor === 0) return;
      const chars = this.chars.slice();
      chars.splice(this.cursor - 1, 1);
      this.replace(chars, this.cursor - 1, this.cursor - 1);
    }

    deleteForward() {
      if (this.cursor >= this.chars.length) return;
      const chars = this.chars.slice();
      chars.splice(this.cursor, 1);
      this.replace(chars, this.cursor, this.cursor);
    }

    moveCursor(to) {
      to = Math.max(0, Math.min(this.chars.length, to));
      if (to === this.cursor) return;
      this.cursor = to;
      if (this.shown) term.write(this.placeCursor(to));
    }

    historyUp() {
      if (this.historyAt === 0) return;
      if (this.historyAt === this.history.length) this.draft = this.chars;
      --this.historyAt;
      const line = Array.from(this.history[this.historyAt]);
      this.replace(line, line.length, 0);
    }

    historyDown() {
      if (this.historyAt === this.history.length) return;
      ++this.historyAt;
      const line = this.historyAt === this.history.length
        ? this.draft : Array.from(this.history[this.historyAt]);
      this.replace(line, line.length, 0);
    }

    enter() {
      const text = this.chars.join('');
      const shown = this.shown;
      if (shown) {
        term.write(this.placeCursor(this.chars.length) + '\r\n');
        this.shown = false;
      }
      this.chars = [];
      this.cursor = 0;
      this.draft = [];
      if (text !== '' && text !== this.history[this.history.length - 1]) this.history.push(text);
      this.historyAt = this.history.length;
      this.lineFinished(text, shown);
    }

    // The line becomes chars with the cursor at cursor; nothing before index same changed.
    replace(chars, cursor, same) {
      const oldLength = this.chars.length;
      this.chars = chars;
      this.cursor = cursor;
      if (!this.shown) return;
      // Waiting at the end of a full row is the right place to write from: the next character
      // wraps there (a move down would not scroll at the bottom of the screen).
      const from = this.at.offset === this.start + same ? '' : this.placeCursor(same);
      let out = from + this.writeChars(same, chars.length);
      if (oldLength > chars.length) {
        // What is left of the longer line is erased, to the end of the screen (nothing stands
        // below the line typed). At the end of a full row the erasing starts on the next row:
        // there it would take the row's last character.
        if (!this.at.pending) {
          out += '\x1b[J';
        } else if (this.lastRow(oldLength) > this.lastRow(chars.length)) {
          out += this.moveTo(this.at.offset) + '\x1b[J';
        }
      }
      term.write(out + this.placeCursor(cursor));
    }

    lastRow(length) {
      const end = this.start + length;
      return end > 0 ? Math.floor((end - 1) / COLUMNS) : 0;
    }

    wrote(offset) {
      this.at = { offset, pending: offset % COLUMNS === 0 };
    }

    // The characters [from, to), written where the cursor stands (which is at from).
    writeChars(from, to) {
      if (to <= from) return '';
      this.wrote(this.start + to);
      return this.chars.slice(from, to).map((c) => (c === '\t' ? ' ' : c)).join('');
    }

    // The sequence that moves the cursor to the cell at offset.
    moveTo(offset) {
      const { offset: now, pending } = this.at;
      if (now === offset && !pending) return '';
      const row = Math.floor(offset / COLUMNS);
      const rowNow = pending ? now / COLUMNS - 1 : Math.floor(now / COLUMNS);
      let out = '';
      if (row < rowNow) out += `\x1b[${rowNow - row}A`;
      if (row > rowNow) out += `\x1b[${row - rowNow}B`;
      out += `\x1b[${(offset % COLUMNS) + 1}G`;
      this.at = { offset, pending: false };
      return out;
    }

    // The sequence that puts the cursor before character index (after the last one: at the
    // line's end, which after a full row is the wrap-waiting place a terminal has there).
    placeCursor(index) {
      const offset = this.start + index;
      if (index > 0 && index === this.chars.length && offset % COLUMNS === 0) {
        if (this.at.offset === offset && this.at.pending) return '';
        return this.moveTo(offset - 1) + this.writeChars(index - 1, index);
      }
      if (index === 0 && this.chars.length === 0 && this.at.pending && this.at.offset === offset) {
        return '';
      }
      return this.moveTo(offset);
    }
  }

  // ---------------------------------------------------------------------------------------
  // What the program calls (Module.zarnPage): the output, the questions, the lines.

  const encoder = new TextEncoder();
  const lines = [];        // finished lines for the program: { bytes, typedAhead }
  let lineWanted = null;   // resolves the program's wait for a line
  let keyWanted = null;    // resolves the program's wait for a key
  let keyWait = 0;         // the number of the latest key wait
  let program = null;      // the current run's module
  let ended = false;

  const editor = new LineEditor((text, shown) => {
    lines.push({ bytes: encoder.encode(text), typedAhead: !shown });
    if (lineWanted) {
      const resolve = lineWanted;
      lineWanted = null;
      resolve(lines[0].bytes.length);
    }
  });

  // A key check waits about a millisecond. A timeout set from a timeout is held to 4 ms by
  // browsers after a few rounds, so each wait is set from a message event instead.
  const ticks = new MessageChannel();
  ticks.port1.onmessage = (event) => {
    setTimeout(() => keyWaitOver(event.data, 0), KEY_CHECK_MILLIS);
  };
  function keyWaitOver(wait, keyCame) {
    if (keyWanted && wait === keyWait) {
      const resolve = keyWanted;
      keyWanted = null;
      resolve(keyCame);
    }
  }

  const page = {
    write(bytes) {
      term.write(bytes);
    },
    questionAsked() {
      syncFiles();
      if (lines.length === 0) editor.show();
    },
    keyTyped() {
      return lines.length > 0 || editor.hasKeys();
    },
    waitForKey() {
      return new Promise((resolve) => {
        keyWanted = resolve;
        ticks.port2.postMessage(++keyWait);
      });
    },
    nextLine() {
      if (lines.length > 0) return Promise.resolve(lines[0].bytes.length);
      return new Promise((resolve) => {
        lineWanted = resolve;
      });
    },
    takeLine() {
      return lines.shift();
    },
    programEnded(status) {
      ended = true;
      syncFiles().then(() => {
        term.write('', () => {
          statusLine.textContent = status === 0
            ? 'The game has ended.'
            : `The program stopped (exit status ${status}).`;
          showEnd();
        });
      });
    },
  };

  function typeKeys(data) {
    if (ended) return;
    editor.take(data);
    keyWaitOver(keyWait, 1);
  }
  term.onData(typeKeys);

  // ---------------------------------------------------------------------------------------
  // The files: DORIVORC.DAT and DORIVOSV.DAT in IDBFS at /zarn, the program's current folder.
  // IDBFS stores a file whose time stamp differs from the stored one; two writes within one
  // millisecond would keep the same stamp, so a file whose bytes changed since the last sync
  // gets a new stamp first.

  const storedBytes = new Map();
  let lastStamp = 0;
  let syncChain = Promise.resolve();
  let syncWaiting = null;

  function filesOf(run) {
    return run.FS.readdir(FILES_DIR).filter((name) => name !== '.' && name !== '..')
      .map((name) => `${FILES_DIR}/${name}`)
      .filter((path) => run.FS.isFile(run.FS.stat(path).mode));
  }

  function sameBytes(a, b) {
    if (!a || !b || a.length !== b.length) return false;
    for (let i = 0; i < a.length; ++i) if (a[i] !== b[i]) return false;
    return true;
  }

  function noteStoredFiles(run) {
    storedBytes.clear();
    for (const path of filesOf(run)) storedBytes.set(path, run.FS.readFile(path));
  }

  function stampChangedFiles(run) {
    for (const path of filesOf(run)) {
      const bytes = run.FS.readFile(path);
      if (sameBytes(bytes, storedBytes.get(path))) continue;
      const stamp = Math.max(Date.now(), lastStamp + 1, run.FS.stat(path).mtime.getTime() + 1);
      lastStamp = stamp;
      run.FS.utime(path, stamp, stamp);
      storedBytes.set(path, bytes);
    }
  }

  // Stores the files as they are when the sync starts; a sync asked for while one waits to
  // start is that one.
  function syncFiles() {
    if (syncWaiting) return syncWaiting;
    const run = program;
    syncWaiting = syncChain.then(() => new Promise((resolve) => {
      syncWaiting = null;
      stampChangedFiles(run);
      run.FS.syncfs(false, (error) => {
        if (error) storageFailed(error);
        resolve();
      });
    }));
    syncChain = syncWaiting;
    return syncWaiting.then(updateDownload);
  }

  function storageFailed(error) {
    console.warn('ZARN: the browser storage failed:', error);
    statusLine.textContent = 'The browser\u2019s storage is not available: the files last only ' +
      'while this page is open.';
  }

  function recordBytes() {
    const path = `${FILES_DIR}/${RECORD_FILE}`;
    if (!program || !program.FS.analyzePath(path).exists) return null;
    return program.FS.readFile(path);
  }

  function updateDownload() {
    downloadButton.disabled = recordBytes() === null;
  }

  downloadButton.addEventListener('click', () => {
    const bytes = recordBytes();
    if (bytes === null) return;
    const url = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
    const link = document.createElement('a');
    link.href = url;
    link.download = RECORD_FILE;
    link.hidden = true;
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
  });

  // ---------------------------------------------------------------------------------------
  // The runs. The WebAssembly module is fetched and compiled once; each run instantiates it.

  let compiled = null;

  function compileProgram() {
    if (!compiled) {
      compiled = fetch('zarn.wasm')
        .then((response) => {
          if (!response.ok) throw new Error(`zarn.wasm: ${response.status} ${response.statusText}`);
          return response.arrayBuffer();
        })
        .then((bytes) => WebAssembly.compile(bytes));
      compiled.catch(() => { compiled = null; });
    }
    return compiled;
  }

  function showEnd() {
    setState('ended');
    againButton.hidden = false;
    updateDownload();
  }

  function failed(what) {
    ended = true;
    statusLine.textContent = `The program could not run: ${what}`;
    showEnd();
  }

  async function startProgram() {
    setState('loading');
    ended = false;
    againButton.hidden = true;
    statusLine.textContent = '';
    const module = await compileProgram();
    const run = await ZarnProgram({
      zarnPage: page,
      instantiateWasm(imports, receiveInstance) {
        WebAssembly.instantiate(module, imports)
          .then((instance) => receiveInstance(instance, module), (error) => failed(error));
        return {};
      },
      print: (text) => console.log(text),
      printErr: (text) => console.warn(text),
      onAbort: (what) => failed(what),
    });
    run.FS.mkdir(FILES_DIR);
    run.FS.mount(run.IDBFS, {}, FILES_DIR);
    await new Promise((resolve) => {
      run.FS.syncfs(true, (error) => {
        if (error) storageFailed(error);
        resolve();
      });
    });
    noteStoredFiles(run);
    run.FS.chdir(FILES_DIR);
    program = run;
    updateDownload();
    setState('running');
    term.focus();
    run.callMain([]);
  }

  function start() {
    startProgram().catch((error) => failed(error));
  }

  againButton.addEventListener('click', () => {
    // Keys typed after the end were not taken; the new run starts with none waiting.
    lines.length = 0;
    lineWanted = null;
    keyWanted = null;
    editor.clear();
    if (term.buffer.active.cursorX !== 0) term.write('\r\n');
    start();
  });

  const waitForTypeAhead = new URLSearchParams(window.location.search).has('typeahead');
  let started = false;
  window.zarnTypeAhead = (text) => {
    typeKeys(String(text));
    if (!started) {
      started = true;
      start();
    }
  };
  if (waitForTypeAhead) {
    compileProgram().catch((error) => failed(error));
  } else {
    started = true;
    start();
  }
})();
