// SPDX-License-Identifier: GPL-3.0-or-later
// The terminal fitted to the window. It always has 80 columns: the font is as large as the
// width left for the terminal allows (7 px at the smallest, 20 px at the largest) and, with
// a mouse, shrinks down to 11 px so that 24 rows fit the height the rest of the page leaves
// (on a touch screen the text stays as large as the width allows: the page scrolls, and the
// player turned the phone for larger text); the rows then fill that height (24 at the least;
// where even those do not fit, the page scrolls up and down, never sideways). On a touch
// screen held upright the terminal has the rows its text needs, the rows written up to the
// cursor's, at most 40 (and no more than fill the height, 24 at the least of those), so that
// no empty rows stand under the question: its rows grow as the program writes. A new window
// size, a turned phone or a soft keyboard coming up refits it. Whatever the sizes, the row
// being typed is kept in view, and on a touch screen the answer field under the terminal with
// it where both fit.
//
// The side column (#side) stands beside the terminal or under it, whichever lets the text be
// the larger (body.beside; on a tie, the one whose 80 columns by 24 rows would fit the
// larger text were there no largest size): beside, the terminal has the width the side
// column leaves at its least and the height of the whole window; under, the width of the
// page and the height the side column leaves. The side column then takes the width left, so
// that no gap stands between the two. The Help's text, open, is not counted: the page scrolls
// to it.
//
// The board picture (live_board.js), at the head of the side column, is left out of all that:
// the terminal has the text and the rows it would have without it. The picture has the room
// the terminal leaves: beside the terminal, the height under the rest of the side column down
// to the window's bottom; under it, on a touch screen held upright, the height under the
// terminal's most rows (40) and the rest of the side column; under it elsewhere none, the
// terminal's rows filling the height. It is as wide as the side column (34rem at the most),
// and its room counts only from SMALLEST_PICTURE px high. Where it has room it is shown
// unless the player turned it off, and the terminal's rows stand clear of it; where it has
// none it is shown only when the player turned it on, as wide as the side column, and the
// page scrolls to it.
//
// The sizes of a cell are measured, not assumed: xterm.js sizes its screen element to
// 80 cells by the rows, and a cell's width and height grow with the font size.
//
// To choose, a fit lays the page out both ways and measures it; the window's visible part
// may report a resize for each, as a scroll bar comes and goes, even though the page shown
// ends as it was. Such a resize, which leaves the window and its visible part the size the
// last fit found, refits nothing: the page rests while it waits.
//
// xterm.js puts its text area (which takes the keys, and where an input method composes)
// over the cursor when the cursor moves, not when the font or the rows change: left where a
// larger font had it, it would stand past the screen and make the frame scroll sideways, over
// the terminal's columns. A fit puts it back over the cursor before it measures, and after.
//
// Rows change between the program's outputs: xterm.js puts a cursor that waits at the end of
// a full row back onto the row's last cell when it resizes, so a resize waits until the
// output written so far is shown, and, when the program's own output ends a full row there,
// until it goes on (two seconds at the most). The line being typed puts itself right after
// a resize (LineEditor's resized).

import { COLUMNS, MIN_ROWS } from './terminal.js';
import { DRAWING_RATIO } from './board_drawing.js';

const SMALLEST_FONT = 7;
const READABLE_FONT = 11;
const COARSE = window.matchMedia('(pointer: coarse)');
const UPRIGHT = window.matchMedia('(orientation: portrait)');
const LARGEST_FONT = 20;
const FONT_STEP = 0.25;
const UPRIGHT_MOST_ROWS = 40;
const RESIZE_RETRY_MILLIS = 100;
const RESIZE_RETRIES = 20;  // then the rows change anyway: the output stopped there
const FIELD_RING = 6;
const SMALLEST_PICTURE = 150;        // px high
const LARGEST_PICTURE_WIDTH = 34;    // rem

function floorToStep(size) {
  return Math.floor(size / FONT_STEP + 1e-6) * FONT_STEP;
}

// The height of the visible part of the window, as the page is laid out (a pinch zoom does
// not change it; a soft keyboard does).
function visibleHeight() {
  const view = window.visualViewport;
  if (!view) return window.innerHeight;
  return Math.min(window.innerHeight, view.height * view.scale);
}

// The sizes of the window and of its visible part, as one text to compare.
function viewSize() {
  const view = window.visualViewport;
  return [window.innerWidth, window.innerHeight, view?.width, view?.height, view?.scale].join(' ');
}

const px = (value) => parseFloat(value) || 0;

export class Layout {
  // term: the xterm.js Terminal; editor: the LineEditor; box: the element the terminal is
  // opened in (its padding and border are the terminal's frame), in the terminal's column;
  // side: the side column; help: the Help (a details element), whose open text is not
  // counted; field: the answer field, kept in view with the row being typed while it is
  // shown; apart: a panel (the Review) that, while it has the focus, keeps the window where
  // the player put it; picture: the LiveBoard, whose figure stands at the head of the side
  // column.
  constructor({ term, editor, box, side, help, field, apart = null, picture = null }) {
    this.term = term;
    this.editor = editor;
    this.box = box;
    this.column = box.parentElement;
    this.main = this.column.parentElement;
    this.side = side;
    this.help = help;
    this.field = field;
    this.apart = apart;
    this.picture = picture;
    this.screen = term.element.querySelector('.xterm-screen');
    this.frame = null;
    this.rowsWanted = term.rows;
    this.resizing = false;
    this.fittedView = null;
  }

  start() {
    const refit = () => this.schedule();
    window.addEventListener('resize', refit);
    window.visualViewport?.addEventListener('resize', () => {
      if (viewSize() !== this.fittedView) this.schedule();
    });
    screen.orientation?.addEventListener?.('change', refit);
    new ResizeObserver(refit).observe(document.body);
    document.fonts?.addEventListener?.('loadingdone', refit);  // a cell's size may change
    this.help?.addEventListener('toggle', refit);
    this.term.onWriteParsed(() => {
      if (this.rowsByText()) this.schedule();
      this.scheduleInView();
    });
    this.term.onCursorMove(() => this.scheduleInView());
    this.fit();
  }

  schedule() {
    if (this.frame !== null) return;
    this.frame = requestAnimationFrame(() => {
      this.frame = null;
      this.fit();
    });
  }

  scheduleInView() {
    if (this.viewFrame) return;
    this.viewFrame = requestAnimationFrame(() => {
      this.viewFrame = null;
      this.keepTypedRowInView();
    });
  }

  cell() {
    const rect = this.screen.getBoundingClientRect();
    return { width: rect.width / COLUMNS, height: rect.height / this.term.rows, rect };
  }

  // Whether the rows follow the text (a touch screen held upright).
  rowsByText() {
    return COARSE.matches && UPRIGHT.matches;
  }

  // The font size and the rows for the window as it is now; the page's width can change
  // with them (a scroll bar comes or goes), so it fits again until nothing changes.
  fit() {
    // Each layout is measured in turn, and one may make the page shorter for the moment (the
    // Review beside stands fixed): the window, scrolled back then, is put back where it was.
    const { scrollX, scrollY } = window;
    for (let pass = 0; pass < 3; ++pass) {
      const width = document.documentElement.clientWidth;
      this.fitOnce();
      if (document.documentElement.clientWidth === width) break;
    }
    this.fittedView = viewSize();
    this.placeTextArea();
    if (window.scrollX !== scrollX || window.scrollY !== scrollY) window.scrollTo(scrollX, scrollY);
    this.keepTypedRowInView();
  }

  setBeside(beside) {
    document.body.classList.toggle('beside', beside);
  }

  // The room for the terminal's screen with the side column beside it or under it: { width,
  // height } less the terminal's frame (and the scroll bar's margin beside the screen), and
  // the font sizes that fit it (by the width, by the height), the text's size, and its size
  // were there no largest.
  roomWith(beside) {
    this.setBeside(beside);
    const box = getComputedStyle(this.box);
    const screenMargin = px(getComputedStyle(this.screen).marginRight);
    const frameWidth = ['paddingLeft', 'paddingRight', 'borderLeftWidth', 'borderRightWidth']
      .reduce((sum, side) => sum + px(box[side]), screenMargin);
    let width = this.main.clientWidth - frameWidth;
    if (beside) width -= px(getComputedStyle(this.main).columnGap) + px(getComputedStyle(this.side).minWidth);
    // The height everything but the terminal's rows takes: beside, what stands above and
    // under the terminal in its column; under, the side column too, but the Help's open text.
    const { rect } = this.cell();
    let rest = document.body.getBoundingClientRect().height - rect.height;
    if (beside) {
      rest -= this.main.getBoundingClientRect().height - this.column.getBoundingClientRect().height;
    } else if (this.help?.open) {
      const summary = this.help.querySelector('summary');
      rest -= this.help.getBoundingClientRect().height - (summary ? summary.getBoundingClientRect().height : 0);
    }
    const height = visibleHeight() - rest;

    const { width: cellWidth, height: cellHeight } = this.cell();
    const font = this.term.options.fontSize;
    const widthFit = width / (COLUMNS * (cellWidth / font));
    const heightFit = height / (MIN_ROWS * (cellHeight / font));
    const smallestForHeight = COARSE.matches ? LARGEST_FONT : READABLE_FONT;
    const size = Math.max(SMALLEST_FONT,
      floorToStep(Math.min(LARGEST_FONT, widthFit, Math.max(heightFit, smallestForHeight))));
    const unbounded = Math.min(widthFit, COARSE.matches ? Infinity : heightFit);
    return { width, height, size, unbounded, smallestForHeight, screenMargin };
  }

  fitOnce() {
    const term = this.term;
    const { width: cellWidth, height: cellHeight } = this.cell();
    if (!(cellWidth > 0 && cellHeight > 0)) return;  // not laid out (yet)
    this.placeTextArea();  // measured without a text area left past the screen
    // The terminal's room without the picture.
    const figure = this.picture?.figure;
    if (figure) figure.hidden = true;
    const beside = this.roomWith(true);
    const under = this.roomWith(false);
    const besideWins = beside.size > under.size ||
      (beside.size === under.size && beside.unbounded > under.unbounded);
    const room = besideWins ? beside : under;
    this.setBeside(besideWins);
    // Where not even the smallest font fits, the terminal scrolls sideways inside its frame;
    // the page does not.
    this.box.style.maxWidth = `${Math.max(0, room.width + room.screenMargin)}px`;
    if (room.size !== term.options.fontSize) term.options.fontSize = room.size;
    // The measured width decides: a cell is not always exactly proportional to the size.
    while (term.options.fontSize > SMALLEST_FONT &&
           this.screen.getBoundingClientRect().width > room.width + 0.5) {
      term.options.fontSize = Math.max(SMALLEST_FONT, term.options.fontSize - FONT_STEP);
    }
    // So does the measured height, as far as the height may shrink the font.
    while (term.options.fontSize > Math.max(SMALLEST_FONT, room.smallestForHeight) &&
           MIN_ROWS * this.cell().height > room.height + 0.5) {
      term.options.fontSize = Math.max(SMALLEST_FONT, term.options.fontSize - FONT_STEP);
    }
    const taken = this.placePicture(besideWins, room);
    let rows = Math.max(MIN_ROWS, Math.floor((room.height - taken + 0.5) / this.cell().height));
    if (this.rowsByText()) {
      const buffer = term.buffer.active;
      const written = buffer.baseY + buffer.cursorY + 1;
      rows = Math.min(rows, UPRIGHT_MOST_ROWS, written);
    }
    this.main.style.setProperty('--terminal-width', `${this.box.offsetWidth}px`);
    this.setRows(rows);
  }

  // The picture's room with the terminal's text at its size (see above), told to the picture,
  // and the picture shown at its size when it is on. Returns the height it takes from the
  // terminal's rows.
  placePicture(beside, room) {
    const picture = this.picture;
    if (!picture) return 0;
    const side = getComputedStyle(this.side);
    const gap = px(side.rowGap);
    const rem = px(getComputedStyle(document.documentElement).fontSize) || 16;
    const width = Math.min(this.side.clientWidth - px(side.paddingLeft) - px(side.paddingRight),
      LARGEST_PICTURE_WIDTH * rem);
    let height = 0;
    if (beside) {
      const bottom = visibleHeight() - px(getComputedStyle(document.body).paddingBottom);
      height = bottom - (this.side.getBoundingClientRect().bottom + window.scrollY) - gap;
    } else if (this.rowsByText()) {
      height = room.height - UPRIGHT_MOST_ROWS * this.cell().height - gap;
    }
    height = Math.min(height, width * DRAWING_RATIO);
    const fits = height >= SMALLEST_PICTURE;
    picture.setRoom(fits);
    if (!picture.on()) return 0;
    if (!fits) height = width * DRAWING_RATIO;
    picture.figure.style.setProperty('--board-width', `${Math.floor(height / DRAWING_RATIO)}px`);
    picture.figure.style.setProperty('--board-height', `${Math.floor(height)}px`);
    picture.figure.hidden = false;
    return !beside && fits ? Math.floor(height) + gap : 0;
  }

  setRows(rows) {
    this.rowsWanted = rows;
    if (rows === this.term.rows || this.resizing) return;
    this.resizing = true;
    this.term.write('', () => this.resizeNow(0));
  }

  resizeNow(tries) {
    const term = this.term;
    if (this.rowsWanted === term.rows) {
      this.resizing = false;
      return;
    }
    // The program's output waits at the end of a full row: it goes on there first.
    if (term.buffer.active.cursorX >= COLUMNS && !this.editor.shown && tries < RESIZE_RETRIES) {
      setTimeout(() => term.write('', () => this.resizeNow(tries + 1)), RESIZE_RETRY_MILLIS);
      return;
    }
    this.resizing = false;
    term.resize(COLUMNS, this.rowsWanted);
    this.editor.resized();
    this.placeTextArea();
    this.scheduleInView();
  }

  // The terminal's text area over the cell the cursor stands on, as xterm.js places it when
  // the cursor moves.
  placeTextArea() {
    const area = this.term.textarea;
    if (!area) return;
    const buffer = this.term.buffer.active;
    const { width, height } = this.cell();
    if (!(width > 0 && height > 0)) return;
    const style = {
      left: `${Math.min(buffer.cursorX, COLUMNS - 1) * width}px`,
      top: `${buffer.cursorY * height}px`,
      width: `${width}px`,
      height: `${height}px`,
      lineHeight: `${height}px`,
    };
    for (const [name, value] of Object.entries(style)) {
      if (area.style[name] !== value) area.style[name] = value;
    }
  }

  // The row the cursor stands on, scrolled into the visible part of the window when it is
  // outside it (not while the player reads the terminal's scrollback, has zoomed in or is in
  // the panel apart).
  keepTypedRowInView() {
    const buffer = this.term.buffer.active;
    const view = window.visualViewport;
    if (buffer.viewportY !== buffer.baseY || (view && view.scale > 1.01)) return;
    if (this.apart && this.apart.contains(document.activeElement)) return;
    const { height, rect } = this.cell();
    const top = rect.top + buffer.cursorY * height;
    let bottom = top + height;
    const viewTop = view ? view.offsetTop : 0;
    const viewBottom = viewTop + (view ? view.height : window.innerHeight);
    const fieldRects = this.field ? this.field.getClientRects() : [];
    // The field with its focus ring.
    const fieldBottom = fieldRects.length > 0 ? fieldRects[0].bottom + FIELD_RING : 0;
    if (fieldBottom - top <= viewBottom - viewTop) bottom = Math.max(bottom, fieldBottom);
    if (bottom > viewBottom) {
      // Further, up to a row, so that the terminal's top row in view is whole.
      let by = bottom - viewBottom;
      const cut = (viewTop + by - rect.top) % height;
      if (cut > 0.5 && bottom - top + (height - cut) <= viewBottom - viewTop) by += height - cut;
      window.scrollBy(0, Math.ceil(by));
    } else if (top < viewTop) {
      window.scrollBy(0, Math.floor(top - viewTop));
    }
  }
}
