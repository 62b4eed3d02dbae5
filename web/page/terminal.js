// SPDX-License-Identifier: GPL-3.0-or-later
// The terminal the program's bytes are shown in: an xterm.js Terminal of 80 columns (the
// program's lines wrap there), opened in #terminal. xterm.js is loaded before this module as
// a plain script and defines the global Terminal. The page fits its font size and its number
// of rows to the window (layout.js); the columns never change. Its colours are the theme's
// (theme_choice.js), given when it is made so that it is never drawn in others.

export const COLUMNS = 80;
export const MIN_ROWS = 24;

const FONT_FAMILY = '"DejaVu Sans Mono", "Liberation Mono", "Noto Mono", Menlo, ' +
  'Consolas, "Courier New", monospace';

export function createTerminal(element, theme) {
  const term = new Terminal({
    cols: COLUMNS,
    rows: MIN_ROWS,
    scrollback: 10000,
    convertEol: false,
    cursorBlink: true,
    fontFamily: FONT_FAMILY,
    fontSize: 15,
    theme,
  });
  term.open(element);
  return term;
}
