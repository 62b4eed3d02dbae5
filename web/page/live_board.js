// SPDX-License-Identifier: GPL-3.0-or-later
// The board as a picture while playing (#live-board, in #board-figure at the head of the side
// column): the review's drawing (board_drawing.js) of what the program's last board picture
// showed, as the program tells it at every picture it draws (program_side.js boardShown):
// the position, the men off, both pip counts, the cube, the dice of the turn when the
// picture shows them. It is drawn once a frame at most, however many pictures a game typed
// ahead draws meanwhile, and not at all while it is off. A new run starts without a picture.
//
// The switch #board-picture shows and hides it; the browser keeps the choice. Without a
// choice made, the picture is shown where the layout (layout.js) finds it room beside or
// under the terminal without the terminal's text becoming smaller, and the switch says so.

import { drawBoard } from './board_drawing.js';

const STORAGE_KEY = 'zarn.boardPicture';

function storedChoice() {
  try {
    const choice = window.localStorage.getItem(STORAGE_KEY);
    return choice === 'on' || choice === 'off' ? choice : null;
  } catch {
    return null;  // storage refused: the choice lasts only while the page is open
  }
}

function storeChoice(choice) {
  try {
    window.localStorage.setItem(STORAGE_KEY, choice);
  } catch {
    // as above
  }
}

export class LiveBoard {
  // toggle: the switch #board-picture; figure: #board-figure, which holds svg: #live-board,
  // shown, hidden and sized by the layout; changed: called when the picture is turned on or
  // off (the layout fits the page again).
  constructor({ toggle, figure, svg, changed = () => {} }) {
    this.toggle = toggle;
    this.figure = figure;
    this.svg = svg;
    this.changed = changed;
    this.choice = storedChoice();  // 'on', 'off' or null: none made
    this.room = false;             // the layout's word: the picture has room
    this.shownBoard = null;        // what the last picture showed, or null
    this.drawn = undefined;        // the report drawn, when it is the last
    this.frame = null;
    toggle.addEventListener('change', () => {
      this.choice = toggle.checked ? 'on' : 'off';
      storeChoice(this.choice);
      this.update();
    });
    this.wasOn = null;
    this.update();
  }

  // Whether the picture is shown: the player's choice, or without one, the room it has.
  on() {
    return this.choice === null ? this.room : this.choice === 'on';
  }

  // From the layout: whether the picture has room without the terminal's text shrinking.
  setRoom(room) {
    if (room === this.room) return;
    this.room = room;
    if (this.choice === null) this.update();
  }

  // What the program's last picture showed: { board, oOff, xOff, pipCounts, cube, dice, side,
  // turn, nameO, nameX }.
  shown(report) {
    this.shownBoard = report;
    this.schedule();
  }

  // A new run: no picture until its program draws one.
  runStarting() {
    this.shownBoard = null;
    this.schedule();
  }

  update() {
    const on = this.on();
    this.toggle.checked = on;
    if (on === this.wasOn) return;
    this.wasOn = on;
    // Turned off, it goes at once; on, the layout gives it its size first.
    if (!on) this.figure.hidden = true;
    this.schedule();
    this.changed();
  }

  schedule() {
    if (this.frame !== null || !this.on()) return;
    this.frame = requestAnimationFrame(() => {
      this.frame = null;
      this.draw();
    });
  }

  draw() {
    if (!this.on() || this.drawn === this.shownBoard) return;
    this.drawn = this.shownBoard;
    const report = this.shownBoard;
    this.svg.classList.toggle('empty', report === null);
    if (report === null) {
      this.svg.replaceChildren();
      this.svg.setAttribute('aria-label', 'The board: no board drawn yet');
      return;
    }
    drawBoard(this.svg, report);
    const { nameO, nameX, pipCounts } = report;
    this.svg.setAttribute('aria-label',
      `The board as the game last drew it: ${nameO}, O, ${pipCounts.O} pips; ${nameX}, X, ${pipCounts.X} pips`);
  }
}
