// SPDX-License-Identifier: GPL-3.0-or-later
// The terminal the program's bytes are shown in: an xterm.js Terminal of 80 columns (the
// program's lines wrap there), opened in #terminal. xterm.js is loaded before this module as
// a plain script and defines the global Terminal. The page fits its font size and its number
// of rows to the window (layout.js); the columns never change.

export const COLUMNS = 80;
export const MIN_ROWS = 24;

const FONT_FAMILY = '"DejaVu Sans Mono", "Liberation Mono", "Noto Mono", Menlo, ' +
  'Consolas, "Courier New", monospace';

export function createTerminal(element) {
  const term = new Terminal({
    cols: COLUMNS,
    rows: MIN_ROWS,
    scrollback: 10000,
    convertEol: false,
    cursorBlink: true,
    fontFamily: FONT_FAMILY,
    fontSize: 15,
    theme: { background: '#000000', foreground: '#d8d4c8' },
  });
  term.open(element);
  return term;
}
