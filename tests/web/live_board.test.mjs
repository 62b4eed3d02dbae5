// SPDX-License-Identifier: GPL-3.0-or-later
// The board as a picture while playing (#live-board): after each board picture the program
// draws, the picture shows what that board picture shows, men for men, with both pip counts
// and the dice; the switch #board-picture hides it and the browser keeps the choice; a game
// resumed after a reload shows its last board again; screen reader mode's log is the same
// with the picture shown or not. Where the picture is shown without a choice made, and what
// it leaves the terminal, is the layout's (layout.test.mjs).

import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';

import { ARTIFACTS, Example, REPO, forEachBrowser, sleep } from './harness/index.mjs';
import { setInnerSize, settleLayout } from './layout/page.mjs';

// The README's picture of the board beside the terminal is made anew with
// ZARN_WEB_LIVE_BOARD_PICTURE=doc/web-live-board.png; a test run leaves it as it is.
const PICTURE = process.env.ZARN_WEB_LIVE_BOARD_PICTURE
  ? path.resolve(REPO, process.env.ZARN_WEB_LIVE_BOARD_PICTURE) : null;

const EXAMPLE = new Example('04-against-the-computer-level-2');
// A laptop's window, where the picture has room beside the terminal.
const ROOMY = [1366, 768];

// The board pictures of a transcript, as their rows show them: a picture starts with row 13
// after four empty lines and has its rows 13..24 in order, the bar line before row 19 (O's
// men on the bar from column 33, X's from column 50); row r has point r's men from column 5
// and point 25 - r's ending in column 26. The board as the program stores it (index 0 X's
// bar, 25 O's; X's men positive, O's negative), the men off (15 less those on the board), the
// pips (O's men count their point, X's 25 less it; on the bar 25) and row 22's roll.
function picturesOf(transcript) {
  const lines = transcript.split('\r\n');
  const menFrom = (line, at) => {
    const run = /^(O+|X+)/.exec(line.slice(at));
    return run ? (run[1][0] === 'O' ? -run[1].length : run[1].length) : 0;
  };
  const menEndingAt = (line, end) => {
    const run = /(O+|X+)$/.exec(line.slice(0, end + 1));
    return run ? (run[1][0] === 'O' ? -run[1].length : run[1].length) : 0;
  };
  const pictures = [];
  for (let i = 4; i < lines.length; ++i) {
    if (!lines[i].startsWith('13  ') || !lines.slice(i - 4, i).every((l) => l === '')) continue;
    const board = new Array(26).fill(0);
    let at = i;
    let dice = null;
    for (let row = 13; row <= 24; ++row, ++at) {
      if (row === 19) {
        assert.ok(lines[at].startsWith('    - - - -   BAR   - - - -'), `the bar line at line ${at + 1}`);
        board[25] = menFrom(lines[at], 32);
        board[0] = menFrom(lines[at], 49);
        ++at;
      }
      assert.ok(lines[at].startsWith(`${row}  `), `row ${row} at line ${at + 1}`);
      board[row] = menFrom(lines[at], 4);
      board[25 - row] = menEndingAt(lines[at], 25);
      const roll = row === 22 && /'S ROLL IS (\d) AND (\d)/.exec(lines[at]);
      if (roll) dice = [Number(roll[1]), Number(roll[2])];
    }
    const men = (side) => board.reduce((n, m) => n + (side * m > 0 ? Math.abs(m) : 0), 0);
    const pips = {
      O: board.reduce((n, m, p) => n + (m < 0 ? -m * p : 0), 0),
      X: board.reduce((n, m, p) => n + (m > 0 ? m * (25 - p) : 0), 0),
    };
    pictures.push({ board, oOff: 15 - men(-1), xOff: 15 - men(1), pips, dice });
  }
  return pictures;
}

// The picture as the page shows it, read from its drawing: the men drawn on each point and
// bar (X's positive, O's negative), the slabs of the men off, the pip counts' text, the dice.
function shownPicture() {
  const figure = document.getElementById('board-figure');
  const svg = document.getElementById('live-board');
  const board = new Array(26).fill(0);
  for (const g of svg.querySelectorAll('g.point')) {
    const point = Number(g.dataset.point);
    board[point] = g.querySelectorAll('circle.man.x').length - g.querySelectorAll('circle.man.o').length;
  }
  const off = (side) => svg.querySelectorAll(`g.off[data-side="${side}"] rect.slab`).length;
  const pips = (side) => svg.querySelector(`text.pips[data-side="${side}"]`)?.textContent ?? null;
  const dice = [...svg.querySelectorAll('g.dice g.die')].map((d) => Number(d.dataset.value));
  const box = figure.getBoundingClientRect();
  return {
    shown: !figure.hidden && box.height > 0 && getComputedStyle(svg).visibility === 'visible',
    switchOn: document.getElementById('board-picture').checked,
    board, oOff: off('O'), xOff: off('X'), pips: { O: pips('O'), X: pips('X') }, dice,
  };
}

function expectedShown(picture) {
  return {
    shown: true, switchOn: true, board: picture.board, oOff: picture.oOff, xOff: picture.xOff,
    pips: { O: `O ${picture.pips.O}`, X: `X ${picture.pips.X}` }, dice: picture.dice ?? [],
  };
}

// Until the picture shows the board expected.
async function waitForPicture(b, expected, what) {
  let last = null;
  await b.wait(async () => {
    last = await b.evaluate(shownPicture);
    try {
      assert.deepEqual(last, expected);
      return true;
    } catch {
      return false;
    }
  }, what).catch(() => assert.deepEqual(last, expected, what));
}

const PICTURES = picturesOf(EXAMPLE.expected);

// The answers typed ahead, and the picture (of the transcript's) the page then shows: the
// first, the third (ANN's 6,1 has hit the X on 1: a man on the bar), and at the session's end
// the last.
const MOMENTS = [
  ['the first picture', 8, 0],
  ['a man on the bar', 12, 2],
  ['the last picture, the game over', EXAMPLE.answers.length, PICTURES.length - 1],
];

forEachBrowser('the picture shows the last board the game drew', async (b, t) => {
  assert.equal(PICTURES.length, 65, 'the pictures of the example');
  assert.ok(PICTURES.at(-1).xOff > 0, 'the last picture has men borne off');
  try {
    await setInnerSize(b, ...ROOMY);
    for (const [what, answered, picture] of MOMENTS) {
      await t.test(what, async () => {
        await b.newOrigin();
        await b.open({ typeahead: EXAMPLE.answers.slice(0, answered).map((a) => `${a}\n`).join('') });
        if (answered === EXAMPLE.answers.length) {
          await b.wait(async () => (await b.state()) === 'ended', 'the end of the session', { timeout: 90000 });
        } else {
          await b.waitQuestion(EXAMPLE.questions()[answered].prompt.trimEnd(), -1);
        }
        await waitForPicture(b, expectedShown(PICTURES[picture]), `picture ${picture + 1} of the transcript`);
      });
    }
  } finally {
    await b.setViewport(1100, 900);
  }
}, { timeout: 180000 });

// The switch turns the picture off and on, and a reload keeps the choice; the game resumed
// after the reload shows its last board again.
forEachBrowser('the switch hides the picture and the choice survives a reload', async (b) => {
  try {
    await setInnerSize(b, ...ROOMY);
    await b.open({ typeahead: EXAMPLE.answers.slice(0, 12).map((a) => `${a}\n`).join('') });
    const question = EXAMPLE.questions()[12].prompt.trimEnd();
    await b.waitQuestion(question, -1);
    const third = expectedShown(PICTURES[2]);
    await waitForPicture(b, third, 'on where it has room');

    await b.click('#board-picture');
    await b.wait(async () => {
      const off = await b.evaluate(shownPicture);
      return !off.switchOn && !off.shown;
    }, 'the picture turned off');
    await b.reload();
    await b.waitQuestion(question, -1);
    await settleLayout(b);
    const after = await b.evaluate(shownPicture);
    assert.deepEqual([after.switchOn, after.shown], [false, false], 'off after a reload');

    await b.click('#board-picture');
    await waitForPicture(b, third, 'on again, the resumed game\'s last board');
    await b.reload();
    await b.waitQuestion(question, -1);
    await waitForPicture(b, third, 'on after a reload');
  } finally {
    await b.setViewport(1100, 900);
  }
});

// The log of screen reader mode, with the answers typed ahead, and the picture as the page
// has it there, or turned off first (in a page of the same origin, whose game is dropped).
async function readerLog(b, { pictureOff }) {
  await b.newOrigin();
  if (pictureOff) {
    await b.open();
    await b.waitQuestion(EXAMPLE.questions()[0].prompt.trimEnd(), -1);
    await b.click('#board-picture');
    await b.wait(async () => !(await b.evaluate(shownPicture)).switchOn, 'the switch off');
  }
  const typed = EXAMPLE.answers.slice(0, 12).map((a) => `${a}\n`).join('');
  await b.open({ typeahead: typed, query: 'screenreader&fresh' });
  const { switchOn } = await b.evaluate(shownPicture);
  const question = EXAMPLE.questions()[12].prompt.trim();
  const lines = await b.wait(async () => {
    const log = await b.evaluate(() => [...document.getElementById('reader-log').children].map((e) => e.textContent));
    return log.at(-1) === question && log.filter((l) => l.startsWith("O'S: ")).length === 3 ? log : null;
  }, 'the log at the question after the third picture');
  return { switchOn, lines };
}

forEachBrowser('the screen reader log is the same with the picture shown or not', async (b) => {
  try {
    await setInnerSize(b, ...ROOMY);
    const shown = await readerLog(b, { pictureOff: false });
    const hidden = await readerLog(b, { pictureOff: true });
    assert.deepEqual([shown.switchOn, hidden.switchOn], [true, false]);
    assert.deepEqual(shown.lines, hidden.lines);
    assert.ok(shown.lines.includes('TURN NO. 2'), 'the notes beside the rows are read');
    assert.ok(!shown.lines.some((l) => /^(1[3-9]|2[0-4]) {2}/.test(l)), 'no row of the picture is read');
  } finally {
    await b.setViewport(1100, 900);
  }
});

// Example 4's first nine answers typed ahead, in a laptop's window: ANN's board at her first
// move in the terminal and beside it as a picture. Chromium's is the README's
// doc/web-live-board.png when ZARN_WEB_LIVE_BOARD_PICTURE names it.
forEachBrowser('the picture beside the terminal, for the README', async (b) => {
  try {
    await setInnerSize(b, ...ROOMY);
    await b.open({ typeahead: EXAMPLE.answers.slice(0, 9).map((a) => `${a}\n`).join('') });
    await b.waitQuestion('YOUR MOVE IS FROM,TO (##,##)?', -1);
    await waitForPicture(b, expectedShown(PICTURES[1]), 'ANN\'s first board');
    await sleep(300); // let the renderer draw the last rows
    const png = await b.screenshot();
    const target = b.engine === 'chromium' && PICTURE ? PICTURE : path.join(ARTIFACTS, b.engine, 'web-live-board.png');
    fs.mkdirSync(path.dirname(target), { recursive: true });
    fs.writeFileSync(target, png);
  } finally {
    await b.setViewport(1100, 900);
  }
});
