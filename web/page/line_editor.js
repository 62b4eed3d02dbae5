// SPDX-License-Identifier: GPL-3.0-or-later
// The line being typed. Keys typed while no question waits change it unseen; a finished line
// goes to the program's queue. At a question with no line queued the editor shows the line
// after the question and draws every change from then on, until Enter.
//
// The drawing keeps its own idea of where the terminal's cursor stands: an offset from the
// start of the row the question ends on, counted in cells (a character takes one cell), and
// whether the cursor waits at the end of a full row for the next character to wrap.

import { COLUMNS } from './terminal.js';

// The program keeps the first 254 bytes of a line; the line being typed stops long after.
const LONGEST_TYPED_LINE = 1024;

// How a line typed at its question stands on the terminal once it is finished: the text with
// tabs as blanks, and Enter ends it with CR LF.
export function drawnLine(text) {
  return `${text.replace(/\t/g, ' ')}\r\n`;
}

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

export class LineEditor {
  constructor(term, lineFinished) {
    this.term = term;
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
    this.term.write('', () => {
      this.start = this.term.buffer.active.cursorX;  // COLUMNS: the question filled its row
      this.at = { offset: this.start, pending: this.start >= COLUMNS };
      this.starting = false;
      this.shown = true;
      this.term.write(this.writeChars(0, this.chars.length) + this.placeCursor(this.cursor));
      const held = this.held;
      this.held = [];
      for (const keys of held) this.take(keys);
    });
  }

  // After the terminal's rows changed (the columns never do). xterm.js keeps the cursor's
  // row but puts a cursor that waits at the end of a full row back onto the row's last cell,
  // and a shorter screen loses the rows below the cursor first: the row's last character is
  // written again, which leaves the cursor waiting there again, and the line from the cursor
  // on is written again.
  resized() {
    if (!this.shown) return;
    let out = '';
    if (this.at.pending) {
      const buffer = this.term.buffer.active;
      const cell = buffer.getLine(buffer.baseY + buffer.cursorY)?.getCell(COLUMNS - 1);
      out += `\x1b[${COLUMNS}G${cell?.getChars() || ' '}`;
    }
    out += this.writeChars(this.cursor, this.chars.length) + this.placeCursor(this.cursor);
    if (out) this.term.write(out);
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
    if (this.shown) this.term.write(this.placeCursor(to));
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
      this.term.write(this.placeCursor(this.chars.length) + '\r\n');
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
    this.term.write(out + this.placeCursor(cursor));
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
