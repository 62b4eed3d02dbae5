// SPDX-License-Identifier: GPL-3.0-or-later
// Functions that run inside the page (sent whole to the browser, so each stands alone): the
// terminal read as logical lines, the line at the cursor, the files in the browser's storage,
// and typing through zarnTerminal.input.

// The xterm.js buffer as logical lines (wrapped rows joined), with the cursor's place.
export function readScreen() {
  const t = window.zarnTerminal;
  if (!t || !t.buffer) return null;
  const b = t.buffer.active;
  const n = b.length;
  const cy = b.baseY + b.cursorY;
  const lines = [];
  let start = 0;
  let cursorLine = -1;
  let cursorCol = 0;
  for (let i = 0; i < n; i++) {
    const l = b.getLine(i);
    const next = i + 1 < n ? b.getLine(i + 1) : undefined;
    const s = l.translateToString(!(next && next.isWrapped));
    if (l.isWrapped && lines.length) lines[lines.length - 1] += s;
    else {
      lines.push(s);
      start = i;
    }
    if (i === cy) {
      cursorLine = lines.length - 1;
      cursorCol = (i - start) * t.cols + b.cursorX;
    }
  }
  return {
    lines, cursorLine, cursorCol, state: window.zarnState, cols: t.cols, rows: t.rows,
    length: n, baseY: b.baseY, viewportY: b.viewportY, scrollback: t.options.scrollback,
  };
}

// Only the logical line that holds the cursor: its index among the logical lines, its text and
// the cursor's place in it.
export function readCursor() {
  const t = window.zarnTerminal;
  if (!t || !t.buffer) return null;
  const b = t.buffer.active;
  const cy = b.baseY + b.cursorY;
  let index = -1;
  for (let i = 0; i <= cy; i++) if (!b.getLine(i).isWrapped) index++;
  let first = cy;
  while (first > 0 && b.getLine(first).isWrapped) first--;
  let last = cy;
  while (last + 1 < b.length && b.getLine(last + 1).isWrapped) last++;
  let text = '';
  for (let i = first; i <= last; i++) text += b.getLine(i).translateToString(i === last);
  return { index, text, col: (cy - first) * t.cols + b.cursorX, state: window.zarnState, length: b.length };
}

// The rows in view, top to bottom.
export function readViewport() {
  const t = window.zarnTerminal;
  const b = t.buffer.active;
  const rows = [];
  for (let i = 0; i < t.rows; i++) rows.push(b.getLine(b.viewportY + i).translateToString(true));
  return rows;
}

// The bytes of one file as the browser's storage keeps it, through the page's
// window.zarnStoredFiles() (a Promise of { name: [bytes] }): { bytes } or { missing }.
export function readStoredFile(name) {
  if (typeof window.zarnStoredFiles !== 'function') return { error: 'the page has no window.zarnStoredFiles()' };
  return window.zarnStoredFiles().then(
    (files) => (Object.hasOwn(files, name) ? { bytes: Array.from(files[name]) } : { missing: 'file' }),
    (e) => ({ error: `zarnStoredFiles() failed: ${e && e.message ? e.message : e}` }));
}

// Gives the terminal the focus; true once its text area has it.
export function focusTerminal() {
  window.zarnTerminal.focus();
  const a = document.activeElement;
  return Boolean(a && a.classList.contains('xterm-helper-textarea'));
}

// zarnTerminal.input for each piece, in one go.
export function inputPieces(pieces) {
  for (const d of pieces) window.zarnTerminal.input(d);
}

// Whether an element is there, enabled and shown, and its text.
export function elementState(selector) {
  const e = document.querySelector(selector);
  if (!e) return null;
  return { enabled: !e.disabled, shown: !e.hidden && e.getClientRects().length > 0, text: e.textContent };
}
