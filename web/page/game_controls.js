// SPDX-License-Identifier: GPL-3.0-or-later
// The controls of the game under the terminal: New game, Save game, Open game (a file chosen
// with the file field, or dropped anywhere on the page) and Save transcript; the two choices a
// tab offers while another tab plays (take that game over, or start another game here); and
// Save old game, for a game set aside because it does not replay here.
//
// During a game (an answer given and the run not ended) New game and Open game ask first,
// with confirm(). An opened file is first read by the program and its game replayed apart
// (runs.js, checkGame), and only then asked for; one that the program refuses, or whose game
// does not replay as saved, leaves the game in progress as it was, and #status says why.
//
//   new GameControls({ runs, elements, say, starting })
//     elements: { newGame, saveGame, openGame (the file field), saveTranscript, saveAside,
//     tabChoice (the box of the two choices), takeOver, playHere }; say(text): on #status;
//     starting(): a new run is about to start (the page hides its end notice)
//   controls.stateChanged(state)   zarnState changed: which controls can be used
//   controls.otherTab()            shows the two choices: a Promise of 'take' or 'here'
//   controls.setAside()            a game was set aside: Save old game is offered

import { download, shownName, stampedName } from './downloads.js';

const ASK_NEW = 'Start a new game? The game in progress ends, and a reload will not bring it back.';
const ASK_OPEN = 'Open the saved game? The game in progress ends, and a reload will not bring it back.';
// The controls usable in each state of the page (main.js's zarnState): new, save, open,
// transcript.
const USABLE = {
  loading: [],
  asking: [],
  running: ['newGame', 'saveGame', 'openGame', 'saveTranscript'],
  ended: ['newGame', 'openGame', 'saveTranscript'],
  gone: ['saveTranscript'],
};

export class GameControls {
  constructor({ runs, elements, say, starting }) {
    this.runs = runs;
    this.e = elements;
    this.say = say;
    this.starting = starting;
    this.state = 'loading';
    this.opening = false;
    this.choose = null;
    const e = elements;
    e.newGame.addEventListener('click', () => this.newGame());
    e.saveGame.addEventListener('click', () => this.saveGame());
    e.saveTranscript.addEventListener('click', () => this.saveTranscript());
    e.saveAside.addEventListener('click', () => this.saveAside());
    e.openGame.addEventListener('change', () => {
      const file = e.openGame.files && e.openGame.files[0];
      e.openGame.value = '';  // the same file chosen again is a change again
      if (file) this.open(file);
    });
    e.takeOver.addEventListener('click', () => this.chosen('take'));
    e.playHere.addEventListener('click', () => this.chosen('here'));
    // A file dropped anywhere on the page is opened (and never shown by the browser instead).
    const carriesFiles = (event) => Array.from(event.dataTransfer?.types ?? []).includes('Files');
    document.addEventListener('dragover', (event) => {
      if (!carriesFiles(event)) return;
      event.preventDefault();
      event.dataTransfer.dropEffect = this.usable('openGame') ? 'copy' : 'none';
    });
    document.addEventListener('drop', (event) => {
      if (!carriesFiles(event)) return;
      event.preventDefault();
      const file = event.dataTransfer.files[0];
      if (!file) return;
      if (this.usable('openGame')) this.open(file);
      else this.say('A game can be opened once the game on the screen waits for an answer.');
    });
    this.update();
  }

  usable(name) {
    if (this.opening && name !== 'saveTranscript') return false;
    return USABLE[this.state]?.includes(name) ?? false;
  }

  update() {
    for (const name of ['newGame', 'saveGame', 'openGame', 'saveTranscript']) {
      this.e[name].disabled = !this.usable(name);
    }
  }

  stateChanged(state) {
    this.state = state;
    this.update();
  }

  newGame() {
    if (!this.usable('newGame')) return;
    if (this.runs.inProgress() && !window.confirm(ASK_NEW)) return;
    this.starting();
    this.runs.newGame();
  }

  async saveGame() {
    const writing = this.usable('saveGame') ? this.runs.savedGame() : null;
    if (writing === null) return;
    const name = stampedName('game', 'zarn');
    let saved;
    try {
      saved = await writing;
    } catch (error) {
      console.warn('ZARN: the game could not be saved:', error);
      this.say(`The game could not be saved (${error.message}).`);
      return;
    }
    download(name, saved.text, 'application/octet-stream');
    this.say(saved.refused
      ? `The game was saved as ${name}, but Open game does not take it: ${saved.refused}.`
      : `The game was saved as ${name}; it goes on here.`);
  }

  saveTranscript() {
    const text = this.usable('saveTranscript') ? this.runs.transcript() : null;
    if (text === null) return;
    const name = stampedName('transcript', 'txt');
    download(name, text, 'text/plain;charset=utf-8');
    this.say(`The transcript was saved as ${name}.`);
  }

  async saveAside() {
    let saved = null;
    try {
      saved = await this.runs.asideGame();
    } catch (error) {
      console.warn('ZARN: the game set aside could not be read:', error);
    }
    if (saved === null) {
      this.say('The game set aside could not be read back.');
      return;
    }
    const name = stampedName('game', 'zarn');
    download(name, saved.text, 'application/octet-stream');
    this.say(`The game set aside was saved as ${name}.`);
  }

  setAside() {
    this.e.saveAside.hidden = false;
  }

  // The file read by the program and its game replayed apart, then the player asked (during
  // a game), then the game put in the place of the game in progress.
  async open(file) {
    if (!this.usable('openGame')) return;
    const name = shownName(file);
    const refused = (why) => this.say(`${name} was not opened: ${why}.`);
    this.opening = true;
    this.update();
    try {
      this.say(`Opening ${name}\u2026`);
      const checked = await this.runs.checkGame(file);
      if (checked.refused) {
        refused(checked.refused);
        return;
      }
      if (checked.answer > 0) {
        refused(`its game does not replay as it was saved (answer ${checked.answer})`);
        return;
      }
      if (this.runs.inProgress() && !window.confirm(ASK_OPEN)) {
        this.say('');
        return;
      }
      if (this.runs.openGame(checked, `The saved game ${name} was opened.`)) this.starting();
      else refused('the page went on to something else meanwhile');
    } catch (error) {
      console.warn('ZARN: a saved game could not be opened:', error);
      refused(`the program could not read or replay it (${error.message})`);
    } finally {
      this.opening = false;
      this.update();
    }
  }

  // --- another tab's game ---------------------------------------------------------------

  otherTab() {
    this.e.tabChoice.hidden = false;
    return new Promise((resolve) => {
      this.choose = resolve;
    });
  }

  chosen(choice) {
    const resolve = this.choose;
    if (!resolve) return;
    this.choose = null;
    this.e.tabChoice.hidden = true;
    resolve(choice);
  }
}
