// SPDX-License-Identifier: GPL-3.0-or-later
// The page around the program: the terminal, the line a player types and the lines typed
// ahead of their question, the two files in the browser's storage, the download of the record
// file, the notice at the program's end with "Play again", and the game's controls (New game,
// Save game, Open game, Save transcript; the choice offered while another tab plays), the
// theme (#theme) and the board as a picture (#board-picture, #live-board). The pieces are modules of their own; this one makes them and wires
// them together.
//
// What scripts and the browser tests rely on:
//   window.zarnTerminal       the xterm.js Terminal; zarnTerminal.input(data) is typing
//   window.zarnState          'loading' | 'running' | 'ended', 'asking' (another tab plays:
//                             the page offers #take-over and #play-here) or 'gone' (this
//                             tab's game went on in another tab)
//   window.zarnTypeAhead(s)   with index.html?typeahead the program starts only when this is
//                             called, with the keys of s typed ahead (lines end in LF)
//   window.zarnStoredFiles()  a Promise of { name: [bytes] }, the files the storage keeps
//   #download, #status, #again, #storage-status (what the browser did not keep), #new-game,
//   #save-game, #open-game (a file field), #save-transcript, #save-aside; #answer and #send
//   (the touch answer field, labelled #answer-label, and its Send), #side (the side column)
//   and #help (the Help, a details element); #review (the Review, review.js), opened with
//   #review-open or #review-file; #board-picture, #board-figure and #live-board (the board as
//   a picture, live_board.js)

import { createTerminal } from './terminal.js';
import { LineEditor } from './line_editor.js';
import { Files, RECORD_FILE, storedFiles } from './files.js';
import { Runs } from './runs.js';
import { manageCursorBlink } from './cursor.js';
import { manageTerminalKeys } from './keyboard.js';
import { Layout } from './layout.js';
import { manageAnswerField } from './answer_field.js';
import { ScreenReaderMode } from './access.js';
import { pageCanRun } from './embedding.js';
import { keepForOffline } from './offline.js';
import { GameControls } from './game_controls.js';
import { ThemeChoice } from './theme_choice.js';
import { download } from './downloads.js';
import { Review } from './review.js';
import { LiveBoard } from './live_board.js';

const statusLine = document.getElementById('status');
const againButton = document.getElementById('again');
const downloadButton = document.getElementById('download');
const terminalBox = document.getElementById('terminal');
const answerInput = document.getElementById('answer');
const theme = new ThemeChoice({
  select: document.getElementById('theme'),
  meta: document.querySelector('meta[name="theme-color"]'),
});

// Nothing starts where the page cannot run (no origin of its own): #status says why.
await pageCanRun(statusLine);
keepForOffline();

// The program is compiled while it downloads (index.html asks for it early), once per page.
let compiling = null;
function compileProgram() {
  if (!compiling) {
    compiling = fetch('zarn.wasm')
      .then((response) => {
        if (!response.ok) throw new Error(`zarn.wasm: ${response.status} ${response.statusText}`);
        if (WebAssembly.compileStreaming &&
            response.headers.get('Content-Type') === 'application/wasm') {
          return WebAssembly.compileStreaming(response);
        }
        return response.arrayBuffer().then((bytes) => WebAssembly.compile(bytes));
      });
    compiling.catch(() => { compiling = null; });
  }
  return compiling;
}
compileProgram().catch(() => {});

let review = null;  // the Review, made once the runs are
function setState(state) {
  window.zarnState = state;
  document.body.dataset.state = state;
  if (review) review.stateChanged(state);
}
setState('loading');

const term = createTerminal(terminalBox, theme.terminalTheme());
theme.follow(term);
window.zarnTerminal = term;
const cursor = manageCursorBlink(term);
window.zarnStoredFiles = storedFiles;

// The download's label says what it gives (files.recordBytes()).
function updateDownload() {
  const label = files.recordInProgress()
    ? 'Download the record of this game so far' : 'Download the record of the last game';
  if (downloadButton.textContent !== label) downloadButton.textContent = label;
  downloadButton.disabled = !files.hasRecord();
}

// What the browser does with the files, on a line of its own under #status (which shows the
// end notice): said while the files are not kept, empty while they are.
const storageLine = document.getElementById('storage-status');
const STORAGE_NOTICES = {
  kept: '',
  unavailable: 'The browser\u2019s storage is not available: the files last only while this ' +
    'page is open.',
  'not kept': 'The browser did not keep the files: they last only while this page is open. ' +
    'Download still gives the record of the last game.',
};

const files = new Files({
  storage(state) {
    storageLine.textContent = STORAGE_NOTICES[state];
    storageLine.hidden = state === 'kept';
  },
  stored: updateDownload,
  record: updateDownload,
});

// At the end Play again takes the focus, and the cursor stands still.
function showEnd() {
  setState('ended');
  controls.stateChanged('ended');
  cursor.setEnded(true);
  againButton.hidden = false;
  againButton.focus();
  updateDownload();
}

const editor = new LineEditor(term, (text, shown) => runs.lineFinished(text, shown));
const reader = new ScreenReaderMode({
  toggle: document.getElementById('screen-reader'),
  log: document.getElementById('reader-log'),
  term,
  fieldLabel: document.getElementById('answer-label'),
});
let layout = null;  // the Layout, made once the terminal's pieces are
const board = new LiveBoard({
  toggle: document.getElementById('board-picture'),
  figure: document.getElementById('board-figure'),
  svg: document.getElementById('live-board'),
  changed: () => layout?.schedule(),
});
const runs = new Runs({
  term,
  editor,
  files,
  compiled: compileProgram,
  reader,
  board,
  events: {
    stateChanged(state) {
      setState(state);
      controls.stateChanged(state);
      if (state === 'running') {
        cursor.setEnded(false);
        updateDownload();
      }
    },
    ended(status) {
      statusLine.textContent = status === 0
        ? 'The game has ended.'
        : `The program stopped (exit status ${status}).`;
      showEnd();
    },
    failed(what) {
      statusLine.textContent = `The program could not run: ${what}`;
      showEnd();
    },
    // What became of the game in progress at load: resumed, or why not. On #status, whose
    // room is kept, so the terminal keeps its rows.
    told(message) {
      statusLine.textContent = message;
    },
    untold(message) {
      if (statusLine.textContent === message) statusLine.textContent = '';
    },
    otherTab: () => controls.otherTab(),
    movedAway() {
      statusLine.textContent = 'This game went on in another tab. Reload the page to play here again.';
      setState('gone');
      controls.stateChanged('gone');
      cursor.setEnded(true);
    },
    setAside: () => controls.setAside(),
  },
});
term.onData((data) => runs.typeKeys(data));
manageTerminalKeys(term);
const answerField = manageAnswerField({
  field: answerInput,
  send: document.getElementById('send'),
  term,
  box: terminalBox,
  typeKeys: (keys) => {
    cursor.active();
    runs.typeKeys(keys);
  },
});
layout = new Layout({
  term,
  editor,
  box: terminalBox,
  side: document.getElementById('side'),
  help: document.getElementById('help'),
  field: answerInput,
  apart: document.getElementById('review'),
  picture: board,
});
layout.start();
const controls = new GameControls({
  runs,
  elements: {
    newGame: document.getElementById('new-game'),
    saveGame: document.getElementById('save-game'),
    openGame: document.getElementById('open-game'),
    saveTranscript: document.getElementById('save-transcript'),
    saveAside: document.getElementById('save-aside'),
    tabChoice: document.getElementById('tab-choice'),
    takeOver: document.getElementById('take-over'),
    playHere: document.getElementById('play-here'),
  },
  say(text) {
    statusLine.textContent = text;
  },
  starting() {
    againButton.hidden = true;
    answerField.clear();
  },
});

review = new Review({
  runs,
  elements: Object.fromEntries(Object.entries({
    panel: 'review', open: 'review-open', file: 'review-file', board: 'review-board',
    step: 'review-step', pips: 'review-pips', where: 'review-where', live: 'review-live',
    first: 'review-first', back: 'review-back', forward: 'review-forward', last: 'review-last',
    close: 'review-close', game: 'review-game', chart: 'pip-chart', stats: 'dice-stats',
    positionId: 'review-position-id', copyId: 'review-copy-id', exportSgf: 'export-sgf',
    exportMat: 'export-mat',
  }).map(([name, id]) => [name, document.getElementById(id)])),
  say(text) {
    statusLine.textContent = text;
  },
  focusTerminal: () => term.focus(),
});
review.stateChanged(window.zarnState);

// Download gives the record file, and #status says which, as Save game and Save transcript
// say what they saved.
downloadButton.addEventListener('click', () => {
  const bytes = files.recordBytes();
  if (bytes === null) return;
  download(RECORD_FILE, bytes, 'application/octet-stream');
  const game = files.recordInProgress() ? 'this game so far' : 'the last game';
  statusLine.textContent = `The record of ${game} was saved as ${RECORD_FILE}.`;
});

function start() {
  againButton.hidden = true;
  statusLine.textContent = '';
  runs.start();
}

againButton.addEventListener('click', () => {
  againButton.hidden = true;
  statusLine.textContent = '';
  answerField.clear();
  runs.again();
});

// A game left in progress (the page reloaded, the tab closed) is resumed before anything
// else, ?typeahead or not; ?fresh drops it.
const options = new URLSearchParams(window.location.search);
let started = false;
runs.prepare({ fresh: options.has('fresh') })
  .then((resuming) => {
    if (resuming && !started) {
      started = true;
      start();
    }
  });
const waitForTypeAhead = options.has('typeahead');
window.zarnTypeAhead = (text) => {
  cursor.active();
  runs.typeKeys(String(text));
  if (!started) {
    started = true;
    start();
  }
};
if (!waitForTypeAhead) {
  started = true;
  start();
}
