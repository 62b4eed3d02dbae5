// SPDX-License-Identifier: GPL-3.0-or-later
// The Review (#review): a game's steps one at a time, as the program reviews them, with the
// board after each (board_drawing.js), both pip counts over the game (pip_chart.js) and the
// dice statistics (dice_stats.js). It shows the run of this page as it stands (#review-open:
// the game so far during a game, the whole run at its end), or a saved game chosen for review
// only (#review-file), which leaves the game in progress alone. Either is a saved game's
// document, reviewed by the program in an instance of its own (review_program.js); nothing of
// the game is worked out here.
//
// Steps: #review-first, #review-back, #review-forward, #review-last, and in the review the
// keys Left, Right, Home and End; #review-game chooses among the games of a run of more than
// one. Each step's line is in #review-step and said in #review-live (polite), its pips in
// #review-pips, GNU Backgammon's Position ID of the position after it in #review-position-id
// (empty for a step without one), which #review-copy-id copies to the clipboard, or selects
// where the browser does not let the page write there. Escape (or #review-close) closes the
// review and gives the focus back to the terminal. What cannot be reviewed is said with
// say(sentence) (#status).
//
// #export-sgf and #export-mat download the games reviewed as GNU Backgammon imports them, the
// bytes `zarn --export` writes of the same document, made by the program (review_program.js);
// what it cannot export is said with say, with the program's sentence.
//
//   new Review({ runs, elements, say, focusTerminal })
//   review.stateChanged(state)   zarnState changed: whether the run can be reviewed

import { exportOf, reviewOf } from './review_program.js';
import { drawBoard } from './board_drawing.js';
import { drawPipChart } from './pip_chart.js';
import { showDiceStats } from './dice_stats.js';
import { download, shownName, stampedName } from './downloads.js';

const encoder = new TextEncoder();
const REVIEWABLE = new Set(['running', 'ended']);
const EXPORT_TYPES = { sgf: 'application/x-go-sgf', mat: 'text/plain' };

export class Review {
  constructor({ runs, elements, say, focusTerminal }) {
    this.runs = runs;
    this.e = elements;
    this.say = say;
    this.focusTerminal = focusTerminal;
    this.review = null;
    this.reviewed = null;  // { bytes, name }: the document of the review shown
    this.game = 0;
    this.step = 0;
    this.busy = false;
    this.state = 'loading';
    const e = elements;
    e.open.addEventListener('click', () => this.reviewRun());
    e.file.addEventListener('change', () => {
      const file = e.file.files && e.file.files[0];
      e.file.value = '';  // the same file chosen again is a change again
      if (file) this.reviewFile(file);
    });
    e.first.addEventListener('click', () => this.go(0));
    e.back.addEventListener('click', () => this.go(this.step - 1));
    e.forward.addEventListener('click', () => this.go(this.step + 1));
    e.last.addEventListener('click', () => this.go(Infinity));
    e.close.addEventListener('click', () => this.close());
    e.copyId.addEventListener('click', () => this.copyPositionId());
    e.exportSgf.addEventListener('click', () => this.exportAs('sgf'));
    e.exportMat.addEventListener('click', () => this.exportAs('mat'));
    e.game.addEventListener('change', () => this.showGame(Number(e.game.value)));
    e.panel.addEventListener('keydown', (event) => this.key(event));
    this.update();
  }

  stateChanged(state) {
    this.state = state;
    this.update();
  }

  update() {
    this.e.open.disabled = this.busy || !REVIEWABLE.has(this.state);
    this.e.file.disabled = this.busy;
    this.e.exportSgf.disabled = this.busy || !this.reviewed;
    this.e.exportMat.disabled = this.busy || !this.reviewed;
  }

  // The run of this page: the document of its journal as it stands.
  async reviewRun() {
    const text = await this.runs.reviewGame();
    if (text === null) {
      this.say('There is no game to review yet.');
      return;
    }
    this.reviewBytes(encoder.encode(text), 'The game');
  }

  async reviewFile(file) {
    // One byte beyond the most a saved game may have is enough for the program to refuse it.
    const most = (await this.runs.codec())._zarn_largest_saved_game();
    this.reviewBytes(new Uint8Array(await file.slice(0, most + 1).arrayBuffer()), shownName(file));
  }

  async reviewBytes(bytes, name) {
    if (this.busy) return;
    this.busy = true;
    this.update();
    try {
      const review = await reviewOf(bytes, (page, failed) => this.runs.instantiate(page, failed));
      if (review.refused !== undefined) {
        this.say(`${name} cannot be reviewed: ${review.refused}.`);
      } else if (review.games.length === 0) {
        this.say(`${name} cannot be reviewed: no game has begun in it.`);
      } else {
        this.reviewed = { bytes, name };
        this.show(review);
      }
    } catch (error) {
      console.warn('ZARN: a game could not be reviewed:', error);
      this.say(`${name} cannot be reviewed: the program could not replay it (${error.message}).`);
    } finally {
      this.busy = false;
      this.update();
    }
  }

  show(review) {
    this.review = review;
    const { game } = this.e;
    game.replaceChildren(...review.games.map((g, i) => new Option(g.heading, String(i))));
    game.hidden = review.games.length < 2;
    this.e.panel.hidden = false;
    this.showGame(review.games.length - 1);
    // In view, as much of it as the window holds, in every engine alike.
    this.e.panel.focus({ preventScroll: true });
    this.e.panel.scrollIntoView({ block: 'nearest' });
  }

  showGame(index) {
    this.game = index;
    this.e.game.value = String(index);
    const { review } = this;
    const game = review.games[index];
    showDiceStats(this.e.stats, game.dice, `Dice of game ${index + 1}`);
    if (review.games.length > 1) {
      const run = document.createElement('div');
      showDiceStats(run, review.run, 'Dice of the whole run');
      this.e.stats.append(...run.childNodes);
    }
    this.step = -1;
    this.go(0);
  }

  go(step) {
    const steps = this.review.games[this.game].steps;
    const at = Math.max(0, Math.min(steps.length - 1, step));
    if (at === this.step) return;
    this.step = at;
    const s = steps[at];
    const e = this.e;
    drawBoard(e.board, s);
    e.board.setAttribute('aria-label', `The board after the step: ${s.pips}`);
    drawPipChart(e.chart, steps, at);
    e.chart.setAttribute('aria-label', `Pip counts over the game; at this step ${s.pips}`);
    e.step.textContent = s.text;
    e.pips.textContent = s.pips;
    e.positionId.textContent = s.positionId;
    e.copyId.disabled = s.positionId === '';
    e.where.textContent = `Step ${at} of ${steps.length - 1}`;
    e.live.textContent = s.line;
    const hadFocus = e.panel.contains(document.activeElement);
    e.first.disabled = at === 0;
    e.back.disabled = at === 0;
    e.forward.disabled = at === steps.length - 1;
    e.last.disabled = at === steps.length - 1;
    // A button disabled at the first or last step lets the focus go: the review keeps it, so
    // that its keys go on working.
    if (hadFocus && (!e.panel.contains(document.activeElement) || document.activeElement.disabled)) {
      e.panel.focus();
    }
  }

  // The step's Position ID on the clipboard; where the page may not write there (or the
  // browser refuses), the ID selected, for the player to copy.
  async copyPositionId() {
    const id = this.e.positionId.textContent;
    if (id === '') return;
    try {
      if (!navigator.clipboard || !window.isSecureContext) throw new Error('no clipboard');
      await navigator.clipboard.writeText(id);
      this.say(`Position ID ${id} copied.`);
    } catch {
      const range = document.createRange();
      range.selectNodeContents(this.e.positionId);
      const selection = window.getSelection();
      selection.removeAllRanges();
      selection.addRange(range);
      this.say(`Position ID ${id} selected: copy it with Ctrl+C.`);
    }
  }

  // The games reviewed, exported by the program and downloaded as zarn-game-….sgf or .mat.
  async exportAs(format) {
    const reviewed = this.reviewed;
    if (!reviewed || this.busy) return;
    this.busy = true;
    this.update();
    try {
      const made = await exportOf(reviewed.bytes, format, (page, failed) => this.runs.instantiate(page, failed));
      if (made.refused !== undefined) {
        this.say(`${reviewed.name} cannot be exported as .${format}: ${made.refused}`);
      } else {
        download(stampedName('game', format), made.bytes, EXPORT_TYPES[format]);
      }
    } catch (error) {
      console.warn('ZARN: a game could not be exported:', error);
      this.say(`${reviewed.name} cannot be exported as .${format}: the program could not replay it (${error.message}).`);
    } finally {
      this.busy = false;
      this.update();
    }
  }

  key(event) {
    if (event.altKey || event.ctrlKey || event.metaKey) return;
    if (event.key === 'Escape') {
      event.preventDefault();
      this.close();
      return;
    }
    if (!this.review || event.target.tagName === 'SELECT') return;
    const moves = { ArrowLeft: this.step - 1, ArrowRight: this.step + 1, Home: 0, End: Infinity };
    if (!Object.hasOwn(moves, event.key)) return;
    event.preventDefault();
    this.go(moves[event.key]);
  }

  close() {
    this.e.panel.hidden = true;
    this.focusTerminal();
  }
}
