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

// The bytes of one file as the browser's storage keeps it: { bytes } or { missing }. The page's
// window.zarnStoredFiles() when it has one, else Emscripten's IDBFS database read directly
// (database folder, store FILE_DATA, key folder/name, value.contents).
export function readStoredFile(name, folder) {
  if (typeof window.zarnStoredFiles === 'function') {
    return window.zarnStoredFiles().then((files) => (
      Object.hasOwn(files, name) ? { bytes: Array.from(files[name]), via: 'zarnStoredFiles' } : { missing: 'file' }));
  }
  return new Promise((resolve) => {
    let req;
    try {
      req = indexedDB.open(folder);
    } catch (e) {
      resolve({ error: String(e) });
      return;
    }
    req.onupgradeneeded = () => { req.transaction.abort(); };
    req.onerror = () => resolve({ missing: 'database' });
    req.onsuccess = () => {
      const db = req.result;
      if (!db.objectStoreNames.contains('FILE_DATA')) {
        db.close();
        resolve({ missing: 'store' });
        return;
      }
      const get = db.transaction('FILE_DATA', 'readonly').objectStore('FILE_DATA').get(`${folder}/${name}`);
      get.onsuccess = () => {
        const v = get.result;
        db.close();
        if (v === undefined) resolve({ missing: 'key' });
        else if (!v.contents) resolve({ error: `no contents (${Object.prototype.toString.call(v.contents)})` });
        else resolve({ bytes: Array.from(v.contents), via: 'IndexedDB' });
      };
      get.onerror = () => {
        db.close();
        resolve({ error: String(get.error) });
      };
    };
  });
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
