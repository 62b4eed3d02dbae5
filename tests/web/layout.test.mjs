// SPDX-License-Identifier: GPL-3.0-or-later
// The page with the keyboard alone, the clipboard, windows of every size and a phone: Escape
// then Tab leaves the terminal while Tab alone is part of the answer; Ctrl+V pastes and
// Ctrl+C copies a selection; the terminal keeps 80 columns in every window, never scrolls the
// page sideways and keeps the row being typed in view, also across a resize; on a touch
// screen answers are typed into the page's own field, labelled with the question and with a
// Send button beside it, and give the same screen as typing in the terminal.

import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';

import { Example, RECORD, REPO, assertScreen, forEachBrowser, sleep } from './harness/index.mjs';
import {
  chord, emulatePhone, endPhone, layoutFacts, nativeScrollBars, putOnClipboard, readClipboard,
  setInnerSize, settleLayout,
} from './layout/page.mjs';

const FIRST = 'DO YOU WANT INSTRUCTIONS (YES OR NO)?';
const NAME = "WHAT'S YOUR NAME?";
const AGAINST = 'WANT TO PLAY AGAINST THE COMPUTER (YES OR NO)?';
const READY = 'READY TO START (YES OR NO)?';
const NAMES_LINE = (name) => `${name} IS THE O'S AND COMPUTER IS THE X'S.`;
const TO_NAME = 'N\n5\n';
const TO_READY = (name) => `N\n5\n${name}\nY\n1\nY\nY\n`;

// The element the focus is on: 'terminal' for the terminal's text area, else its id.
function focused() {
  const a = document.activeElement;
  if (a && a.closest('#terminal')) return 'terminal';
  return a ? a.id || a.tagName.toLowerCase() : null;
}

// Two buttons of the test's own around the terminal, so that the controls before and after it
// are known whatever else the page shows.
function addNeighbours() {
  const terminal = document.getElementById('terminal');
  for (const [id, where] of [['test-before', 'beforebegin'], ['test-after', 'afterend']]) {
    const button = document.createElement('button');
    button.id = id;
    button.type = 'button';
    button.textContent = id;
    terminal.insertAdjacentElement(where, button);
  }
}

// -- the keyboard -----------------------------------------------------------------------------

forEachBrowser('Escape then Tab leaves the terminal, Tab alone is part of the answer', async (b, t) => {
  await b.open({ typeahead: TO_NAME });
  let { index } = await b.waitQuestion(NAME, -1);
  await b.evaluate(addNeighbours);

  await t.test('Escape then Tab moves on, Escape then Shift+Tab back', async () => {
    await b.keys('ab', 'ESCAPE', 'TAB');
    assert.equal(await b.evaluate(focused), 'test-after');
    await b.focus();
    await b.keys('ESCAPE');
    await chord(b, ['Shift'], 'Tab');
    assert.equal(await b.evaluate(focused), 'test-before');
    // The Escapes reached no answer: the line stands as typed.
    assert.equal((await b.cursor()).text, `${NAME}  ab`);
  });

  await t.test('an Escape before another key is typed as before', async () => {
    await b.keys('ESCAPE', 'c');
    assert.equal(await b.evaluate(focused), 'terminal');
    assert.equal((await b.cursor()).text, `${NAME}  abc`);
  });

  await t.test('Tab alone stays in the terminal and types a tab', async () => {
    await b.keys('TAB', 'd');
    assert.equal(await b.evaluate(focused), 'terminal');
    // The line shows the tab as a blank; the program gets the tab and writes it back, which
    // the terminal shows as a move to the next tab stop (every 8 columns).
    assert.equal((await b.cursor()).text, `${NAME}  abc d`);
    await b.keys('ENTER');
    ({ index } = await b.waitQuestion(AGAINST, index));
    await b.input('Y\r1\rY\rY\r');
    await b.waitQuestion(READY, index);
    const lines = (await b.screen()).lines;
    assert.ok(lines.includes(NAMES_LINE(`ABC${' '.repeat(5)}D`)),
      `the name with its tab in:\n${lines.slice(-6).join('\n')}`);
  });
});

// The outline of the element with the focus, and whether it counts as focused by the keyboard.
function focusRing(selector) {
  const e = document.querySelector(selector);
  const style = getComputedStyle(e);
  return { visible: document.activeElement.matches(':focus-visible'), outline: style.outlineStyle,
    width: style.outlineWidth };
}

forEachBrowser('the control the keyboard reaches shows a focus ring, and so does the terminal', async (b) => {
  await b.open();
  await b.waitQuestion(FIRST, -1);
  await b.evaluate(addNeighbours);
  await b.focus();
  const { outline, width } = await b.evaluate(focusRing, '#terminal');
  assert.deepEqual({ outline, width }, { outline: 'solid', width: '2px' }, 'the ring round the terminal');
  await b.keys('ESCAPE', 'TAB');
  assert.deepEqual(await b.evaluate(focusRing, '#test-after'), { visible: true, outline: 'solid', width: '2px' });
});

forEachBrowser('at the end Play again is reached with the keyboard', async (b) => {
  const ex = new Example('04-against-the-computer-level-2');
  assert.ok(ex.ends, 'a session that ends');
  await b.open({ typeahead: ex.input.toString('latin1') });
  await b.wait(async () => (await b.state()) === 'ended' && (await b.element('#again'))?.shown,
    'the end of the session and Play again', { timeout: 90000 });
  await b.focus();
  await b.keys('ESCAPE', 'TAB');
  assert.equal(await b.evaluate(focused), 'again');
  await chord(b, [], 'Enter');
  await b.waitQuestion(FIRST, -1);
}, { timeout: 120000 });

// -- the clipboard ----------------------------------------------------------------------------

// chord, clipboard text, the lines the screen then shows from the first question on, and the
// text standing at the cursor
const PASTES = [
  ['Ctrl+V, line ends CR LF, CR and LF', ['Control'], 'N\r\n5\rann\nY',
    [`${FIRST}  N`, 'ENTER ANY RANDOM NUMBER?  5', `${NAME}  ann`], `${AGAINST}  Y`],
  ['Ctrl+Shift+V', ['Control', 'Shift'], 'N\n7\n', [`${FIRST}  N`, 'ENTER ANY RANDOM NUMBER?  7'], `${NAME}  `],
];

forEachBrowser('Ctrl+V and Ctrl+Shift+V paste as typed', async (b, t) => {
  for (const [what, modifiers, text, lines, last] of PASTES) {
    await t.test(what, async () => {
      await b.newOrigin();
      await b.open();
      const { index } = await b.waitQuestion(FIRST, -1);
      await putOnClipboard(b, text);
      await b.focus();
      await chord(b, modifiers, 'v');
      await b.wait(async () => {
        const c = await b.cursor();
        return c.index > index && c.text === last;
      }, `the line ${JSON.stringify(last)}`);
      const screen = await b.screen();
      const from = screen.lines.indexOf(`${FIRST}  N`);
      assert.ok(from >= 0);
      const shown = screen.lines.slice(from).filter((l) => l !== '');
      assert.deepEqual(shown.slice(0, lines.length), lines);
    });
  }
});

forEachBrowser('Ctrl+C copies the selection, and does nothing without one', async (b) => {
  await b.open({ typeahead: TO_NAME });
  await b.waitQuestion(NAME, -1);
  // Without a selection the key reaches no answer.
  await b.keys('x');
  await chord(b, ['Control'], 'c');
  assert.equal((await b.cursor()).text, `${NAME}  x`);
  // The title row, selected in the terminal.
  const selected = await b.evaluate(() => {
    const t = window.zarnTerminal;
    const b = t.buffer.active;
    for (let y = 0; y < b.length; ++y) {
      const text = b.getLine(y).translateToString(true);
      const at = text.indexOf('ZARN BACKGAMMON');
      if (at >= 0) {
        t.select(at, y, 'ZARN BACKGAMMON 2.1'.length);
        return t.getSelection();
      }
    }
    return null;
  });
  assert.equal(selected, 'ZARN BACKGAMMON 2.1');
  for (const modifiers of [['Control'], ['Control', 'Shift']]) {
    await b.focus();
    await b.evaluate(() => window.zarnTerminal.hasSelection());
    await chord(b, modifiers, 'c');
    assert.equal(await readClipboard(b), 'ZARN BACKGAMMON 2.1', modifiers.join('+'));
    await b.evaluate(() => {
      const t = window.zarnTerminal;
      const b = t.buffer.active;
      for (let y = 0; y < b.length; ++y) {
        const at = b.getLine(y).translateToString(true).indexOf('ZARN BACKGAMMON');
        if (at >= 0) return t.select(at, y, 'ZARN BACKGAMMON 2.1'.length);
      }
      return null;
    });
  }
  await b.focus();
  assert.equal((await b.cursor()).text, `${NAME}  x`);
});

// -- the window -------------------------------------------------------------------------------

// What holds in every window: 80 columns, no sideways scroll, the row being typed in view;
// 24 rows at the least, or with rows, exactly those (a phone held upright: the rows its text
// needs).
function assertFits(f, what, rows = null) {
  assert.equal(f.cols, 80, `${what}: columns`);
  if (rows === null) assert.ok(f.rows >= 24, `${what}: ${f.rows} rows`);
  else assert.equal(f.rows, rows, `${what}: the rows`);
  assert.ok(f.fontSize >= 7, `${what}: font size ${f.fontSize}`);
  assert.ok(f.scrollWidth <= f.innerWidth, `${what}: the page scrolls sideways (${f.scrollWidth} > ${f.innerWidth})`);
  assert.ok(f.screenRight <= f.innerWidth, `${what}: the terminal ends at ${f.screenRight}`);
  assert.ok(f.rowTop >= 0 && f.rowBottom <= f.viewHeight + 0.5,
    `${what}: the row being typed at ${f.rowTop}..${f.rowBottom}, the view 0..${f.viewHeight}`);
}

// width, height; rows that fill the height exactly (the page does not scroll at all)
const WINDOWS = [
  ['a laptop', 1366, 657, true],
  ['a laptop, the whole screen', 1366, 768, true],
  ['a wide short window', 1024, 500, true],
  ['a narrow window', 700, 600, true],
  ['a small window', 500, 400, false],
];

forEachBrowser('the terminal fits the window', async (b, t) => {
  try {
    for (const [what, width, height, fills] of WINDOWS) {
      await t.test(`${what}, ${width}x${height}`, async () => {
        await b.newOrigin();
        await setInnerSize(b, width, height);
        await b.open({ typeahead: TO_READY('ann') });
        await b.waitQuestion(READY, -1);
        await settleLayout(b);
        const f = await b.evaluate(layoutFacts);
        assertFits(f, what);
        if (fills) {
          assert.ok(f.scrollHeight <= f.innerHeight, `${what}: the page is ${f.scrollHeight} high`);
          assert.ok(f.innerHeight - f.scrollHeight < f.cellHeight, `${what}: a row more would fit`);
        }
      });
    }
  } finally {
    await b.setViewport(1100, 900);
  }
});

// Where the window is wide for its height the side column stands beside the terminal, the
// terminal as large as the height lets it be (as the table above checks), and the side
// column takes all the width it leaves: between the two only the gap of the page's layout
// (main's column gap), and the side column ends where the page's content does.
const BESIDE = [['a laptop', 1366, 768], ['a wide short window', 1024, 500]];

function widths() {
  const box = (e) => {
    const { left, right, top, bottom } = e.getBoundingClientRect();
    return { left, right, top, bottom };
  };
  const main = document.querySelector('main');
  return {
    terminal: box(document.getElementById('terminal')), side: box(document.getElementById('side')), main: box(main),
    gap: parseFloat(getComputedStyle(main).columnGap) || 0, fontSize: window.zarnTerminal.options.fontSize,
  };
}

forEachBrowser('the side column stands beside the terminal with no gap between', async (b, t) => {
  try {
    for (const [what, width, height] of BESIDE) {
      await t.test(`${what}, ${width}x${height}`, async () => {
        await b.newOrigin();
        await setInnerSize(b, width, height);
        await b.open({ typeahead: TO_READY('ann') });
        await b.waitQuestion(READY, -1);
        await settleLayout(b);
        const w = await b.evaluate(widths);
        const side = `${what}: the terminal ${w.terminal.left}..${w.terminal.right}, the side column ` +
          `${w.side.left}..${w.side.right}, the page's content ${w.main.left}..${w.main.right}`;
        assert.ok(w.side.top < w.terminal.bottom && w.side.left >= w.terminal.right, `beside: ${side}`);
        assert.ok(Math.abs(w.side.left - w.terminal.right - w.gap) < 1, `no gap but ${w.gap} px: ${side}`);
        assert.ok(Math.abs(w.side.right - w.main.right) < 1, `the side column to the right: ${side}`);
        assert.ok(w.fontSize > 11, `${what}: the text at ${w.fontSize} px`);
      });
    }
  } finally {
    await b.setViewport(1100, 900);
  }
});

// The board picture (#live-board) where no choice is made: shown where the side column beside
// the terminal has room for it under its controls, at least 150 px high, without the page
// growing past the window; elsewhere off, and under a terminal whose rows fill the window
// always (a tall window too). Turned on or off, the terminal's text keeps its size; off where
// it had no room, turned on it takes none of the terminal's rows, and the page grows past the
// window. Where the room is near the least ('either': the engines' text differs a little),
// whichever the page chose holds to that.
const PICTURE_WINDOWS = [
  ['a laptop', 1366, 657, 'beside'],
  ['a laptop, the whole screen', 1366, 768, 'beside'],
  ['a tall window', 800, 1100, null],
  ['a wide short window', 1024, 500, 'either'],
  ['a narrow window', 700, 600, null],
  ['a small window', 500, 400, null],
];

// The picture and the terminal as the page lays them out.
function pictureFacts() {
  const figure = document.getElementById('board-figure');
  const box = (e) => {
    const { left, right, top, bottom, height } = e.getBoundingClientRect();
    return { left, right, top: top + window.scrollY, bottom: bottom + window.scrollY, height };
  };
  return {
    on: document.getElementById('board-picture').checked,
    shown: !figure.hidden && figure.getClientRects().length > 0,
    picture: box(document.getElementById('live-board')),
    terminal: box(document.getElementById('terminal')),
    fontSize: window.zarnTerminal.options.fontSize,
    rows: window.zarnTerminal.rows,
    scrollHeight: document.documentElement.scrollHeight,
    innerHeight: window.innerHeight,
  };
}

// The board's picture where it has room, and the terminal's text as large as without it.
function assertPicturePlace(f, where, what) {
  assert.ok(f.on && f.shown, `${what}: the picture on`);
  assert.ok(f.picture.height >= 150, `${what}: the picture ${f.picture.height} px high`);
  assert.ok(f.scrollHeight <= f.innerHeight, `${what}: the page is ${f.scrollHeight} high`);
  if (where === 'beside') {
    assert.ok(f.picture.left >= f.terminal.right && f.picture.top < f.terminal.bottom, `${what}: beside ${JSON.stringify(f)}`);
  } else {
    assert.ok(f.picture.top >= f.terminal.bottom, `${what}: under ${JSON.stringify(f)}`);
  }
}

forEachBrowser('the board picture is on where it leaves the terminal its text', async (b, t) => {
  const ex = new Example('04-against-the-computer-level-2');
  const toMove = ex.answers.slice(0, 9).map((a) => `${a}\n`).join('');
  try {
    for (const [what, width, height, where] of PICTURE_WINDOWS) {
      await t.test(`${what}, ${width}x${height}`, async () => {
        await b.newOrigin();
        await setInnerSize(b, width, height);
        await b.open({ typeahead: toMove });
        await b.waitQuestion('YOUR MOVE IS FROM,TO (##,##)?', -1);
        await settleLayout(b);
        const first = await b.evaluate(pictureFacts);
        assertFits(await b.evaluate(layoutFacts), what);
        const room = where === 'either' ? first.on : where !== null;
        if (room) assertPicturePlace(first, where === 'either' ? 'beside' : where, what);
        else assert.ok(!first.on && !first.shown, `${what}: no room, the picture off`);
        // Space on the switch, at the side column's end (which may stand under the window's
        // bottom, where the page keeps the row being typed in view).
        await b.evaluate(() => document.getElementById('board-picture').focus());
        await b.driver.keys([' ']);
        await b.wait(async () => (await b.evaluate(pictureFacts)).on !== first.on, 'the switch turned');
        await settleLayout(b);
        const turned = await b.evaluate(pictureFacts);
        assert.equal(turned.on, !first.on, `${what}: the switch`);
        assert.equal(turned.fontSize, first.fontSize, `${what}: the terminal's text with the picture turned ${turned.on ? 'on' : 'off'}`);
        if (!room) {
          assert.ok(turned.shown && turned.picture.height > 0, `${what}: turned on, the picture shown`);
          assert.equal(turned.rows, first.rows, `${what}: the terminal's rows with the picture turned on`);
          assert.ok(turned.scrollHeight > turned.innerHeight, `${what}: the page taller than the window with the picture`);
        }
        assertFits(await b.evaluate(layoutFacts), `${what}, the picture turned ${turned.on ? 'on' : 'off'}`);
      });
    }
  } finally {
    await b.setViewport(1100, 900);
  }
});

// The page and the terminal's frame never scroll but where they must (the page in a window
// too small for 24 rows): the terminal's own scroll bar is the only one, also after the window
// is made smaller and larger again with a board on the screen.
forEachBrowser('one scroll bar after resizing', async (b) => {
  try {
    await setInnerSize(b, 1366, 768);
    await b.open({ typeahead: `${TO_READY('ann')}Y\n` });
    await b.waitQuestion('ANN, WANT TO CONTINUE (YES OR NO)?', -1);
    for (const [width, height] of [[800, 600], [1366, 768], [800, 600]]) {
      await setInnerSize(b, width, height);
      await settleLayout(b);
      assert.deepEqual(await b.evaluate(nativeScrollBars), [], `${width}x${height}: what scrolls besides the terminal`);
    }
  } finally {
    await b.setViewport(1100, 900);
  }
});

// The window made smaller while a question waits far to the right, in either mode: the
// terminal's 80 columns stay in view, whole, beside its scroll bar, and neither the page nor
// the terminal's frame scrolls (the text area where keys are typed stands over the cursor,
// not where the larger font had it).
const MOVE = 'YOUR MOVE IS FROM,TO (##,##)?';
const TO_MOVE = new Example('04-against-the-computer-level-2').answers.slice(0, 9).map((a) => `${a}\n`).join('');
const SHRUNK = [
  ['', 800, 600], ['', 1024, 500], ['screenreader', 800, 600], ['screenreader', 1024, 500],
];

// Where the screen's columns stand against the frame's inside and the terminal's scroll bar.
function columnsInView() {
  const frame = document.getElementById('terminal');
  const screen = frame.querySelector('.xterm-screen').getBoundingClientRect();
  const bar = frame.querySelector('.xterm-scrollable-element > .scrollbar.vertical').getBoundingClientRect();
  const inside = frame.getBoundingClientRect().left + frame.clientLeft;
  return {
    screen: [screen.left, screen.right], inside: [inside, inside + frame.clientWidth], bar: bar.left,
    scrolled: frame.scrollLeft,
  };
}

forEachBrowser('the 80 columns stay in view when the window shrinks at a question far right', async (b, t) => {
  try {
    for (const [query, width, height] of SHRUNK) {
      await t.test(`${query || 'the mode off'}, 1100x900 to ${width}x${height}`, async () => {
        await b.newOrigin();
        await setInnerSize(b, 1100, 900);
        await b.open({ typeahead: TO_MOVE, query });
        await b.waitQuestion(MOVE, -1);
        await setInnerSize(b, width, height);
        await settleLayout(b);
        assert.deepEqual(await b.evaluate(nativeScrollBars), [], 'what scrolls besides the terminal');
        const c = await b.evaluate(columnsInView);
        const where = JSON.stringify(c);
        assert.ok(c.scrolled === 0 && c.screen[0] >= c.inside[0] && c.screen[1] <= c.inside[1] + 0.5,
          `the screen inside the frame: ${where}`);
        assert.ok(c.screen[1] <= c.bar + 0.5, `the scroll bar beside the last column: ${where}`);
        assertFits(await b.evaluate(layoutFacts), `${width}x${height}`);
      });
    }
  } finally {
    await b.setViewport(1100, 900);
  }
});

// The line being typed, with the window made smaller and larger while it waits at the end of a
// full row, and while its cursor stands on a row above the line's last. The instructions come
// first, so that the name question stands on the screen's last row: a shorter screen loses
// the rows below the cursor first.
const INSTRUCTIONS = new Example('01-instructions-to-ready').answers;
const TO_NAME_AT_THE_BOTTOM = INSTRUCTIONS.slice(0, INSTRUCTIONS.indexOf('42') + 1).map((a) => `${a}\n`).join('');
const RESIZES = [
  ['the cursor waiting at the end of a full row', ['x'.repeat(61)], ['y'], `${'x'.repeat(61)}y`],
  ['the cursor on the first of two rows', [`${'a'.repeat(61)}${'b'.repeat(30)}`, 'HOME'],
    ['END', 'd'], `${'a'.repeat(61)}${'b'.repeat(30)}d`],
];

forEachBrowser('the line being typed survives a resize', async (b, t) => {
  try {
    for (const [what, before, after, name] of RESIZES) {
      await t.test(what, async () => {
        await b.newOrigin();
        await setInnerSize(b, 700, 900);
        await b.open({ typeahead: TO_NAME_AT_THE_BOTTOM });
        const { index } = await b.waitQuestion(NAME, -1);
        await b.keys(...before);
        const tall = (await b.evaluate(layoutFacts)).rows;
        await setInnerSize(b, 700, 560);
        const short = (await b.evaluate(layoutFacts)).rows;
        assert.ok(short < tall, `rows ${tall} then ${short}`);
        await b.keys(...after);
        await setInnerSize(b, 700, 800);
        assert.equal((await b.cursor()).text, `${NAME}  ${name}`);
        await b.keys('ENTER');
        await b.waitQuestion(AGAINST, index);
        await b.input('Y\r1\rY\rY\r');
        await b.waitQuestion(READY, index);
        const lines = (await b.screen()).lines;
        assert.ok(lines.includes(NAMES_LINE(name.toUpperCase())), 'the name taken');
        assert.ok(lines.includes(`${NAME}  ${name}`), 'the line as typed');
        assertFits(await b.evaluate(layoutFacts), what);
      });
    }
  } finally {
    await b.setViewport(1100, 900);
  }
});

// -- a phone ----------------------------------------------------------------------------------

// The narrowest phones: 80 columns at 7 px are wider than the window; the terminal scrolls
// sideways inside its frame, the page does not.
forEachBrowser('on the narrowest phone only the terminal scrolls sideways', async (b) => {
  try {
    await emulatePhone(b, 320, 568);
    await b.open({ typeahead: TO_NAME });
    await b.waitQuestion(NAME, -1);
    await settleLayout(b);
    const f = await b.evaluate(layoutFacts);
    assert.equal(f.fontSize, 7);
    assert.equal(f.cols, 80);
    assert.ok(f.scrollWidth <= f.innerWidth, `the page scrolls sideways (${f.scrollWidth} > ${f.innerWidth})`);
    const box = await b.evaluate(() => {
      const t = document.getElementById('terminal');
      return { right: t.getBoundingClientRect().right, scrolls: t.scrollWidth > t.clientWidth };
    });
    assert.ok(box.right <= f.innerWidth && box.scrolls, JSON.stringify(box));
    assert.ok(f.rowTop >= 0 && f.rowBottom <= f.viewHeight, 'the row being typed in view');
  } finally {
    await endPhone(b);
  }
}, { only: ['chromium'], why: 'a touch screen is emulated over the DevTools Protocol' });

// A phone held upright: the terminal has the rows its text needs, at most 40: at the first
// questions as many as the lines written, at a move question after a few turns 40, with the
// board, its twelve point rows and the question in view, the page not scrolled.
forEachBrowser('on a phone held upright the terminal has the rows its text needs', async (b) => {
  const ex = new Example('04-against-the-computer-level-2');
  try {
    await emulatePhone(b, 390, 844);
    await b.open({ typeahead: TO_NAME });
    const { index } = await b.waitQuestion(NAME, -1);
    await settleLayout(b);
    let f = await b.evaluate(layoutFacts);
    assertFits(f, 'at the name', index + 1);
    assert.ok(f.scrollHeight <= f.innerHeight, `the page is ${f.scrollHeight} high`);

    await b.newOrigin();
    await b.open({ typeahead: ex.answers.slice(0, 9).map((a) => `${a}\n`).join('') });
    const move = await b.waitQuestion('YOUR MOVE IS FROM,TO (##,##)?', -1);
    assert.ok(move.index + 1 > 40, 'more lines than rows');
    await settleLayout(b);
    f = await b.evaluate(layoutFacts);
    assertFits(f, 'at the move', 40);
    assert.ok(f.scrollHeight <= f.innerHeight, `the page is ${f.scrollHeight} high`);
    assert.ok(f.screenTop >= 0 && f.screenBottom <= f.viewHeight, `the terminal at ${f.screenTop}..${f.screenBottom}`);
    const view = await b.viewport();
    const points = view.map((row) => row.slice(0, 2)).filter((n) => /^(1[3-9]|2[0-4])$/.test(n));
    assert.deepEqual(points.slice(-12), Array.from({ length: 12 }, (_, i) => String(13 + i)), 'the board\'s rows in view');
    assert.ok(view.at(-1).trimEnd().endsWith('YOUR MOVE IS FROM,TO (##,##)?'), `the question in view: ${view.at(-1)}`);
  } finally {
    await endPhone(b);
  }
}, { only: ['chromium'], why: 'a touch screen is emulated over the DevTools Protocol' });

// A phone held upright: the terminal keeps its 40 rows at a move question; under them, the
// board picture starts on where it has room (a tall phone) and off where it has none (the
// common 390x844), and turned on there it stands under the terminal all the same. Either way
// the terminal keeps its text and its rows.
const UPRIGHT_PHONES = [['a tall phone', 430, 932, true], ['a phone', 390, 844, false]];

forEachBrowser('on a phone held upright the board picture stands under the terminal', async (b, t) => {
  const ex = new Example('04-against-the-computer-level-2');
  try {
    for (const [what, width, height, room] of UPRIGHT_PHONES) {
      await t.test(`${what}, ${width}x${height}`, async () => {
        await b.newOrigin();
        await emulatePhone(b, width, height);
        await b.open({ typeahead: ex.answers.slice(0, 9).map((a) => `${a}\n`).join('') });
        await b.waitQuestion('YOUR MOVE IS FROM,TO (##,##)?', -1);
        await settleLayout(b);
        const first = await b.evaluate(pictureFacts);
        assert.equal(first.on && first.shown, room, `${what}: the picture at first`);
        assert.equal(first.rows, 40, `${what}: the terminal's rows`);
        if (room) assert.ok(first.scrollHeight <= first.innerHeight, `${what}: the page is ${first.scrollHeight} high`);
        if (!room) {
          await b.driver.page.tap('#board-picture');
          await settleLayout(b);
        }
        const on = await b.evaluate(pictureFacts);
        assert.ok(on.on && on.shown, `${what}: on`);
        assert.ok(on.picture.top >= on.terminal.bottom, `${what}: under the terminal: ${JSON.stringify(on)}`);
        assert.ok(on.picture.right <= width && on.picture.height >= 150, `${what}: the picture in the page's width: ${JSON.stringify(on.picture)}`);
        assert.deepEqual([on.fontSize, on.rows], [first.fontSize, first.rows], `${what}: the terminal keeps its text and rows`);
      });
    }
  } finally {
    await endPhone(b);
  }
}, { only: ['chromium'], why: 'a touch screen is emulated over the DevTools Protocol' });

const PHONES = [['portrait', 390, 844], ['landscape', 844, 390]];

// The answer field's row as the page shows it: the label's text and where the label, the
// field and the Send button stand, and the width of the terminal.
function answerRow() {
  const box = (id) => {
    const e = document.getElementById(id);
    const { left, right, top, bottom } = e.getBoundingClientRect();
    return { left, right, top, bottom, shown: e.getClientRects().length > 0 && getComputedStyle(e).visibility === 'visible' };
  };
  const field = document.getElementById('answer');
  return {
    label: field.labels.length === 1 ? field.labels[0].textContent : null,
    labelBox: box('answer-label'), field: box('answer'), send: box('send'),
    sendText: document.getElementById('send').textContent, sendEnabled: !document.getElementById('send').disabled,
    terminal: box('terminal'), viewHeight: window.visualViewport?.height ?? window.innerHeight,
  };
}

// The field's label is the question, shown over the field; Send stands beside the field, on
// its row, under the terminal.
function assertAnswerRow(r, question, what) {
  assert.equal(r.label, question, `${what}: the field's label`);
  const inView = (e) => e.shown && e.bottom - e.top > 4 && e.top >= 0 && e.bottom <= r.viewHeight + 0.5;
  assert.ok(inView(r.labelBox) && r.labelBox.bottom <= r.field.top + 0.5, `${what}: the label over the field ${JSON.stringify(r)}`);
  assert.ok(inView(r.send) && r.sendEnabled && r.sendText === 'Send', `${what}: Send ${JSON.stringify(r.send)}`);
  assert.ok(r.send.left >= r.field.right && r.send.top < r.field.bottom && r.send.bottom > r.field.top,
    `${what}: Send beside the field ${JSON.stringify([r.field, r.send])}`);
  assert.ok(r.send.right <= r.terminal.right + 0.5 && r.field.top >= r.terminal.bottom, `${what}: under the terminal`);
}

forEachBrowser('on a phone answers are typed into the answer field', async (b, t) => {
  try {
    for (const [what, width, height] of PHONES) {
      await t.test(`${what}, ${width}x${height}`, async () => {
        await b.newOrigin();
        await emulatePhone(b, width, height);
        await b.open({ typeahead: TO_NAME });
        const { index } = await b.waitQuestion(NAME, -1);
        await settleLayout(b);
        let f = await b.evaluate(layoutFacts);
        assert.ok(f.coarse && f.fieldShown, 'the answer field is shown on a touch screen');
        // Upright, the rows the text needs: up to the question's.
        const rowsFor = (line) => (width < height ? line + 1 : null);
        assertFits(f, what, rowsFor(index));
        assertAnswerRow(await b.evaluate(answerRow), NAME, what);
        // A tap on the terminal puts the focus in the field.
        await b.driver.page.tap('#terminal');
        assert.equal(await b.evaluate(focused), 'answer');
        // What the soft keyboard types shows in the terminal as it grows; Enter hands it over.
        await b.cdp('Input.insertText', { text: 'an' });
        await b.cdp('Input.insertText', { text: 'n' });
        await b.wait(async () => (await b.cursor()).text === `${NAME}  ann`, 'the answer in the terminal');
        await b.driver.page.keyboard.press('Enter');
        let at = (await b.waitQuestion(AGAINST, index)).index;
        assert.equal(await b.evaluate(() => document.getElementById('answer').value), '');
        // Send does what Enter does, and the focus (with the phone's keyboard) stays in the field.
        for (const [answer, next, how] of [['Y', 'DIFFICULTY LEVEL (1 OR 2)?', 'Send'],
          ['1', 'WANT COMPUTER TO SET UP BOARD (YES OR NO)?', 'Enter'],
          ['Y', 'WANT COMPUTER TO TOSS DICE (YES OR NO)?', 'Send'], ['Y', READY, 'Enter']]) {
          await b.cdp('Input.insertText', { text: answer });
          if (how === 'Send') await b.driver.page.tap('#send');
          else await b.driver.page.keyboard.press('Enter');
          ({ index: at } = await b.waitQuestion(next, at));
          assert.deepEqual(await b.evaluate(() => [document.activeElement?.id, document.getElementById('answer').value]),
            ['answer', ''], `after ${how}`);
          assertAnswerRow(await b.evaluate(answerRow), next, `${what}, after ${how}`);
        }
        const lines = (await b.screen()).lines;
        assert.ok(lines.includes(NAMES_LINE('ANN')), 'the name taken');
        assert.ok(lines.includes(`${NAME}  ann`), 'the line as typed');
        await settleLayout(b);
        f = await b.evaluate(layoutFacts);
        assertFits(f, what, rowsFor(at));
        assert.ok(f.fieldBottom <= f.viewHeight + 0.5, `${what}: the field at ${f.fieldBottom}`);
      });
    }
  } finally {
    await endPhone(b);
  }
}, { only: ['chromium'], why: 'a touch screen is emulated over the DevTools Protocol' });

// The phone turned while an answer is being typed, and turned back: the terminal refits (a
// larger font sideways) and the answer stands as typed.
forEachBrowser('a turned phone refits the terminal', async (b) => {
  try {
    await emulatePhone(b, 390, 844);
    await b.open({ typeahead: TO_NAME });
    const { index } = await b.waitQuestion(NAME, -1);
    await settleLayout(b);
    const upright = await b.evaluate(layoutFacts);
    assert.equal(upright.rows, index + 1, 'upright: the rows up to the question');
    await b.driver.page.tap('#terminal');
    await b.cdp('Input.insertText', { text: 'ann' });
    await b.wait(async () => (await b.cursor()).text === `${NAME}  ann`, 'the answer in the terminal');
    for (const [width, height] of [[844, 390], [390, 844]]) {
      await emulatePhone(b, width, height);
      await settleLayout(b);
      const f = await b.evaluate(layoutFacts);
      assertFits(f, `${width}x${height}`, width > height ? null : index + 1);
      if (width > height) assert.ok(f.fontSize > upright.fontSize, `font ${upright.fontSize} then ${f.fontSize}`);
      else assert.deepEqual([f.fontSize, f.rows], [upright.fontSize, upright.rows], 'upright again');
      assert.equal((await b.cursor()).text, `${NAME}  ann`);
    }
    await b.driver.page.keyboard.press('Enter');
    await b.waitQuestion(AGAINST, index);
    assert.ok((await b.screen()).lines.includes(`${NAME}  ann`));
  } finally {
    await endPhone(b);
  }
}, { only: ['chromium'], why: 'a touch screen is emulated over the DevTools Protocol' });

forEachBrowser('an example session typed into the answer field, sent with Enter and Send, gives its transcript', async (b) => {
  const ex = new Example('01-instructions-to-ready');
  try {
    await emulatePhone(b, 390, 844);
    await b.open();
    let shift = 0;
    let sent = 0;
    for (const { index, prompt, answer } of ex.questions()) {
      const c = await b.wait(async () => {
        const c = await b.cursor();
        return c && c.index >= index + shift && c.text.trimEnd() === prompt.trimEnd() && c.col === prompt.length ? c : null;
      }, `the question ${JSON.stringify(prompt)} (to answer ${JSON.stringify(answer)})`);
      shift = c.index - index;
      await b.evaluate(() => document.getElementById('answer').focus());
      // A soft keyboard types a word at a time, and corrects itself.
      if (answer.length > 1) {
        await b.cdp('Input.insertText', { text: `${answer.slice(0, -1)}#` });
        await b.driver.page.keyboard.press('Backspace');
        await b.cdp('Input.insertText', { text: answer.slice(-1) });
      } else if (answer !== '') {
        await b.cdp('Input.insertText', { text: answer });
      }
      // Every other answer is handed over with Send.
      if (sent++ % 2 === 1) await b.driver.page.tap('#send');
      else await b.driver.page.keyboard.press('Enter');
    }
    await b.waitSettled();
    await sleep(200);
    assertScreen(await b.screen(), ex.lines, ex.name);
    assert.deepEqual(await b.waitStored(RECORD, { expected: ex.expectedRecord }), ex.expectedRecord,
      'DORIVORC.DAT in the browser storage');
  } finally {
    await endPhone(b);
  }
}, { only: ['chromium'], why: 'a touch screen is emulated over the DevTools Protocol', timeout: 180000 });

// Example 4's first nine answers typed ahead, ANN's board at her first move, and the move she
// makes typed into the answer field, not yet sent: the README's pictures of a phone held
// upright and turned, doc/web-phone-portrait.png and doc/web-phone-landscape.png.
const PICTURES = [
  ['portrait', 390, 844, 'web-phone-portrait.png'],
  ['landscape', 844, 390, 'web-phone-landscape.png'],
];

forEachBrowser('the phone pictures for the README', async (b, t) => {
  const ex = new Example('04-against-the-computer-level-2');
  const move = ex.answers[9];
  try {
    for (const [what, width, height, name] of PICTURES) {
      await t.test(what, async () => {
        await b.newOrigin();
        await emulatePhone(b, width, height, 2);
        await b.open({ typeahead: ex.answers.slice(0, 9).map((a) => `${a}\n`).join('') });
        await b.waitQuestion('YOUR MOVE IS FROM,TO (##,##)?', -1);
        await b.driver.page.tap('#terminal');
        await b.cdp('Input.insertText', { text: move });
        await b.wait(async () => (await b.cursor()).text.endsWith(`(##,##)?  ${move}`), 'the move in the terminal');
        await settleLayout(b);
        assertFits(await b.evaluate(layoutFacts), what);
        await sleep(300); // the renderer draws the last rows
        // The page as the phone shows it (the harness's picture has the desktop's size).
        const { data } = await b.cdp('Page.captureScreenshot', { format: 'png' });
        const png = Buffer.from(data, 'base64');
        assert.deepEqual([png.readUInt32BE(16), png.readUInt32BE(20)], [width * 2, height * 2], 'the size of the picture');
        const target = process.env.ZARN_WEB_PHONE_PICTURES
          ? path.join(process.env.ZARN_WEB_PHONE_PICTURES, name) : path.join(REPO, 'doc', name);
        fs.mkdirSync(path.dirname(target), { recursive: true });
        fs.writeFileSync(target, png);
      });
    }
  } finally {
    await endPhone(b);
  }
}, { only: ['chromium'], why: 'a phone is emulated over the DevTools Protocol' });
