// SPDX-License-Identifier: GPL-3.0-or-later
// The page around the program: what it loads, the watcher itself, the first-key dice clock,
// "Play again", the controls drawn alike in every engine, the Help, and the picture of the
// board for the README.

import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';

import {
  ARTIFACTS, Example, REPO, SITE, TITLE, firstDifference, forEachBrowser, sleep,
} from './harness/index.mjs';

const INSTRUCTIONS_Q = 'DO YOU WANT INSTRUCTIONS (YES OR NO)?  ';
// The README's picture is made anew with ZARN_WEB_SCREENSHOT=doc/web-board.png; a test run
// leaves the tree as it was.
const SCREENSHOT = process.env.ZARN_WEB_SCREENSHOT ? path.resolve(REPO, process.env.ZARN_WEB_SCREENSHOT) : null;

// Loaded without typing, the page shows the title and the first question, asks only for files
// of its own folder, all of which it gets, and logs no console error.
forEachBrowser('a plain load asks nothing elsewhere', async (b) => {
  await b.open();
  const q = await b.waitQuestion(INSTRUCTIONS_Q, -1);
  assert.deepEqual(q, { index: 13, text: INSTRUCTIONS_Q });
  const s = await b.screen();
  assert.equal(s.lines[6], TITLE);
  assert.deepEqual([s.raw.cols, s.raw.scrollback >= 10000], [80, true], '80 columns and a scrollback of 10000 rows or more');
  assert.equal(await b.state(), 'running');
  const base = new URL(b.url);
  const asked = new Set();
  for (const url of await b.requestedUrls()) {
    const u = new URL(url);
    if (['data:', 'blob:', 'about:'].includes(u.protocol)) continue;
    assert.deepEqual([u.protocol, u.host], [base.protocol, base.host], url);
    const file = decodeURIComponent(u.pathname).slice(base.pathname.length) || 'index.html';
    assert.ok(!file.split('/').includes('..') && fs.statSync(path.join(SITE, file), { throwIfNoEntry: false })?.isFile(),
      `${url} is no file of the site`);
    asked.add(file);
  }
  for (const name of ['index.html', 'zarn.js', 'zarn.wasm', 'xterm.js', 'xterm.css']) assert.ok(asked.has(name), `${name} asked for`);
  const served = b.serverLog();
  assert.ok(served.length > 0 && served.every((e) => e.status === 200 || e.status === 304),
    `every answer of the server is 200 or 304: ${JSON.stringify(served)}`);
  const seen = await b.answers();
  assert.ok(seen.every((a) => a.status === 200 || a.status === 304), `every answer the browser saw is 200 or 304: ${JSON.stringify(seen)}`);
});

// The watcher that every test relies on sees a console error, a request refused by the page's
// policy, an answer of 404, and a request to another host (which goes nowhere: no name
// resolves there).
forEachBrowser('the watcher sees another host, an error answer and a console error', async (b) => {
  await b.open();
  await b.waitQuestion(INSTRUCTIONS_Q, -1);
  assert.deepEqual(await b.problems(), []);
  await b.evaluate(() => {
    fetch('http://zarn-test.invalid/x').catch(() => {});
    fetch('zarn-missing.txt').catch(() => {});
    console.error('zarn probe');
  });
  const kinds = {
    'console error': (p) => p.startsWith('console error') && p.includes('zarn probe'),
    'refused request': (p) => p.includes('zarn-test.invalid/x'),
    'answer 404': (p) => /404.*zarn-missing\.txt/.test(p),
  };
  const found = await b.wait(async () => {
    const p = await b.problems();
    return Object.values(kinds).every((k) => p.some(k)) && p;
  }, 'the watcher to see the probes', { timeout: 10000 }).catch(async (e) => {
    assert.fail(`${e.message.split(';')[0]}: it found ${JSON.stringify(await b.problems())}`);
  });
  assert.ok(found.length >= 3, JSON.stringify(found));

  // The page's policy keeps its own requests at home: a navigation is the request that reaches
  // the network.
  await b.evaluate(() => { window.location.href = 'http://zarn-test.invalid/away'; });
  await b.wait(async () => (await b.problems()).some((p) => p === 'request to another host: http://zarn-test.invalid/away'),
    'the watcher to see the navigation to another host', { timeout: 15000 });
  await b.forgetProblems(); // what it found was the probes' doing
});

// The dice of a game come from the key checks made while questions wait for their first key:
// one check for an answer whose first key is already there, more the longer the wait. Two
// people, the computer's board and dice, AUTO: the game plays itself, and its dice show in the
// roll-off and on every board.
const DICE = {
  answers: ['N', '1', 'ANN', 'N', 'BOB', 'Y', 'Y', 'AUTO', 'Y', ...Array(5).fill('Y')],
  turns: 5,
  pause: 300,
  continueQ: 'WANT TO CONTINUE (YES OR NO)?',
};

// The screen from the roll-off on, once the question after the last turn asks.
async function played(b) {
  const lines = await b.wait(async () => {
    const c = await b.cursor();
    if (!(c && c.text.trimEnd().endsWith(DICE.continueQ))) return null;
    const { lines } = await b.screen();
    return lines.filter((l) => l.includes(DICE.continueQ)).length === DICE.turns + 1 && lines;
  }, `the question after turn ${DICE.turns}`, { timeout: 60000 });
  return lines.slice(lines.indexOf("LET'S HAVE A ROLL-OFF TO SEE WHO GOES FIRST!"));
}

const diceOf = (lines) => lines.flatMap((l) => [...l.matchAll(/\S+'S ROLL IS +\d(?:\.| AND \d)/g)].map((m) => m[0]));

forEachBrowser('a first key typed early counts once for the dice', async (b) => {
  const runs = {};
  const { answers } = DICE;

  // (a) the whole session typed ahead
  await b.open({ typeahead: answers.map((a) => `${a}\n`).join('') });
  runs.ahead = await played(b);

  // (b) each answer's first key there before its question asks; the rest of the answer after
  // a pause, and its Enter with the next answer's first key
  await b.newOrigin();
  await b.open({ typeahead: answers[0][0] });
  for (let i = 0; i < answers.length; i++) {
    await sleep(DICE.pause);
    await b.input(answers[i].slice(1));
    await b.input('\r', ...(i + 1 < answers.length ? [answers[i + 1][0]] : []));
  }
  runs.early = await played(b);

  // (c) a pause before every first key
  await b.newOrigin();
  await b.open({ typeahead: '' });
  let at = -1;
  for (const answer of answers) {
    ({ index: at } = await b.waitQuestion('?', at));
    await sleep(DICE.pause);
    await b.input(answer[0]);
    await b.input(answer.slice(1), '\r');
  }
  runs.paused = await played(b);

  const dice = Object.fromEntries(Object.entries(runs).map(([k, v]) => [k, diceOf(v)]));
  assert.ok(dice.ahead.length >= 1 + DICE.turns, JSON.stringify(dice.ahead));
  const diff = firstDifference(runs.ahead, runs.early);
  assert.equal(diff, null, `typed ahead and first key early differ: ${diff}`);
  assert.notDeepEqual(dice.ahead, dice.paused, 'the pauses before the first keys left the dice as they were');
});

// A game to its end typed live (AUTO, then quitting at the first CONTINUE): #again shows with
// the focus and the cursor stops blinking; then #again: the program runs anew from its title,
// without fetching zarn.js or zarn.wasm again, and takes typed answers.
forEachBrowser('Play again starts a new run without loading', async (b) => {
  await b.open();
  let at = -1;
  for (const [tail, answer] of [
    ['DO YOU WANT INSTRUCTIONS (YES OR NO)?', 'N'],
    ['ENTER ANY RANDOM NUMBER?', '1'],
    ["WHAT'S YOUR NAME?", 'ann'],
    ['WANT TO PLAY AGAINST THE COMPUTER (YES OR NO)?', 'N'],
    ["WHAT'S YOUR OPPONENT'S NAME?", 'bob'],
    ['WANT COMPUTER TO SET UP BOARD (YES OR NO)?', 'Y'],
    ['WANT COMPUTER TO TOSS DICE (YES OR NO)?', 'Y'],
    ['READY TO START (YES OR NO)?', 'AUTO'],
    ['OK!  READY TO START (YES OR NO)?', 'Y'],
    ['WANT TO CONTINUE (YES OR NO)?', 'N'],
    ['WANT A RECAP (YES OR NO)?', 'N'],
    ['AGAIN (YES OR NO)?', 'N'],
  ]) {
    ({ index: at } = await b.waitQuestion(tail, at));
    await b.typeLine(answer);
  }
  await b.wait(async () => (await b.state()) === 'ended', 'the program to end');
  await b.wait(async () => (await b.element('#again'))?.shown, '#again to show', { timeout: 10000 });
  assert.match((await b.element('#status')).text, /\bend/i, '#status at the end');
  // Play again has the focus, and the cursor stands still, also when a key is pressed.
  const atEnd = () => b.evaluate(() => [document.activeElement?.id, window.zarnTerminal.options.cursorBlink]);
  assert.deepEqual(await atEnd(), ['again', false], 'the focus and the cursor at the end');
  await b.evaluate(() => window.zarnTerminal.input('x'));
  assert.deepEqual(await atEnd(), ['again', false], 'the focus and the cursor after a key at the end');
  let { lines } = await b.screen();
  assert.ok(lines.includes('AGAIN (YES OR NO)?  N'));
  const endedAt = lines.length - 1;
  const fetched = (await b.requestedUrls()).length;
  const served = b.serverLog().length;

  await b.click('#again');
  await b.wait(async () => (await b.state()) === 'running', 'zarnState to be running again', { timeout: 10000 });
  await b.waitQuestion('DO YOU WANT INSTRUCTIONS (YES OR NO)?', endedAt);
  ({ lines } = await b.screen());
  const titles = lines.flatMap((l, i) => (l === TITLE ? [i] : []));
  const agains = lines.flatMap((l, i) => (l.endsWith('AGAIN (YES OR NO)?  N') ? [i] : []));
  assert.ok(titles.length && (!agains.length || titles[titles.length - 1] > agains[agains.length - 1]),
    'the title after the end of the first run');
  await b.typeLine('N');
  await b.waitQuestion('ENTER ANY RANDOM NUMBER?', endedAt);
  assert.equal(await b.evaluate(() => window.zarnTerminal.options.cursorBlink), true, 'the cursor blinks again in the new run');
  const program = /\/zarn\.(js|wasm)$/;
  const later = (await b.requestedUrls()).slice(fetched).filter((url) => program.test(new URL(url).pathname));
  assert.deepEqual(later, [], 'nothing of the program fetched again');
  assert.deepEqual(b.serverLog().slice(served).filter((e) => program.test(e.path)), [], 'nothing of the program served again');
});

// The controls are drawn by the page, alike in every engine: in a screenshot the screen reader
// switch shows its own colours, off and on, and so do a button and the file field's label,
// which are as high as each other. The colours are the page's own (as its style gives them),
// read from the picture the browser takes of itself.
async function controlsNow(b) {
  const png = (await b.screenshot()).toString('base64');
  return b.evaluate(async (data) => {
    const bytes = Uint8Array.from(atob(data), (c) => c.charCodeAt(0));
    const picture = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
    const canvas = document.createElement('canvas');
    [canvas.width, canvas.height] = [picture.width, picture.height];
    const context = canvas.getContext('2d');
    context.drawImage(picture, 0, 0);
    const scale = picture.width / window.innerWidth;
    const at = (x, y) => [...context.getImageData(Math.round(x * scale), Math.round(y * scale), 1, 1).data.slice(0, 3)];
    const rgb = (css) => css.match(/\d+(\.\d+)?/g).slice(0, 3).map(Number);
    const control = (selector) => {
      const e = document.querySelector(selector);
      const r = e.getBoundingClientRect();
      const style = getComputedStyle(e);
      // Inside the border, clear of the text (or the tick): a quarter in from the top left.
      const inset = Math.min(r.width, r.height) / 4;
      return { face: rgb(style.backgroundColor), shown: at(r.left + inset, r.top + inset), height: r.height };
    };
    return {
      switch: control('#screen-reader'), button: control('#new-game'), label: control('label[for="open-game"]'),
      checked: document.getElementById('screen-reader').checked,
    };
  }, png);
}

forEachBrowser('the controls look alike in every engine', async (b) => {
  await b.open({ typeahead: 'N\n' });
  await b.waitQuestion('ENTER ANY RANDOM NUMBER?', -1);
  await b.wait(async () => (await b.element('#new-game'))?.enabled, 'the controls enabled');
  await b.evaluate(() => document.activeElement?.blur());
  const near = (a, z) => a.every((v, i) => Math.abs(v - z[i]) <= 12);
  for (const on of [false, true]) {
    if (on) await b.click('#screen-reader');
    await sleep(200);
    const c = await controlsNow(b);
    assert.equal(c.checked, on);
    for (const [what, part] of [['the switch', c.switch], ['a button', c.button], ['the file field\'s label', c.label]]) {
      assert.ok(near(part.shown, part.face), `${what}${on ? ', on' : ''}: ${part.shown} drawn, ${part.face} in the page's style`);
    }
    assert.ok(Math.abs(c.button.height - c.label.height) < 1, `a button ${c.button.height} px high, the label ${c.label.height} px`);
  }
});

// The Help, a details element closed at first, opens at a click on its summary (the
// terminal keeps its size: the Help's text does not take its room) and lists the keys and the
// page's controls, each by the name the control shows, and says how the game's own
// instructions come: YES at its first question, as the screen shows it.
const HELP_KEYS = ['Enter', 'Tab', 'Esc then Tab', 'Up Down', 'Ctrl+V', 'Ctrl+C'];
// the control, and its name in the Help (what the control's own text starts with)
const HELP_CONTROLS = [
  ['#new-game', 'New game'], ['#save-game', 'Save game'], ['label[for="open-game"]', 'Open game'],
  ['#save-transcript', 'Save transcript'], ['#download', 'Download'], ['#again', 'Play again'],
  ['label:has(#screen-reader)', 'Screen reader mode'], ['#review-open', 'Review'],
  ['label[for="review-file"]', 'Review a saved game'], ['#export-sgf', 'Export .sgf'],
  ['#export-mat', 'Export .mat'],
];

function helpNow(controls) {
  const help = document.getElementById('help');
  const text = (e) => e.textContent.replace(/\s+/g, ' ').trim();
  const [keys, named] = [...help.querySelectorAll('dl')].map((dl) => [...dl.querySelectorAll('dt')].map(text));
  return {
    tag: help.tagName.toLowerCase(), open: help.open, summary: text(help.querySelector('summary')),
    keys, named, text: text(help), shown: help.getBoundingClientRect().height,
    controls: controls.map((selector) => text(document.querySelector(selector))),
    terminal: [window.zarnTerminal.options.fontSize, window.zarnTerminal.rows],
  };
}

forEachBrowser('the Help opens and lists the keys and the controls', async (b) => {
  await b.open();
  const first = await b.waitQuestion(INSTRUCTIONS_Q, -1);
  const selectors = HELP_CONTROLS.map(([selector]) => selector);
  const closed = await b.evaluate(helpNow, selectors);
  assert.deepEqual([closed.tag, closed.open, closed.summary], ['details', false, 'Help'], 'the Help, closed');
  await b.click('#help summary');
  await sleep(300);
  const h = await b.evaluate(helpNow, selectors);
  assert.ok(h.open && h.shown > closed.shown, 'the Help opened');
  assert.deepEqual(h.terminal, closed.terminal, 'the terminal\'s font and rows as they were');
  for (const key of HELP_KEYS) assert.ok(h.keys.includes(key), `the key ${key} in the Help: ${JSON.stringify(h.keys)}`);
  HELP_CONTROLS.forEach(([selector, name], i) => {
    assert.ok(h.named.includes(name), `${name} in the Help: ${JSON.stringify(h.named)}`);
    assert.ok(h.controls[i].startsWith(name), `${selector} shows ${JSON.stringify(h.controls[i])}`);
  });
  assert.ok(h.text.includes(`answer YES to its first question, ${first.text.trim()}`), `the instructions: ${h.text}`);
});

// Example 4's first nine answers typed ahead: the computer's first turn is played and ANN's
// board waits for her first move. The pictures go with the test's artifacts; Chromium's is the
// README's doc/web-board.png when ZARN_WEB_SCREENSHOT names it.
forEachBrowser('the board picture for the README', async (b) => {
  const ex = new Example('04-against-the-computer-level-2');
  await b.open({ typeahead: ex.answers.slice(0, 9).map((a) => `${a}\n`).join('') });
  await b.waitQuestion('YOUR MOVE IS FROM,TO (##,##)?', -1);
  const view = await b.viewport();
  const shown = view.map((r) => r.slice(0, 2));
  for (let point = 13; point <= 24; point++) assert.ok(shown.includes(String(point)), `row ${point} of the board in view: ${JSON.stringify(view)}`);
  const last24 = shown.lastIndexOf('24');
  assert.ok(view[last24].trimEnd().endsWith('YOUR MOVE IS FROM,TO (##,##)?'), `the move question beside the last row 24: ${JSON.stringify(view)}`);
  await sleep(300); // let the renderer draw the last rows
  const png = await b.screenshot();
  assert.deepEqual([...png.subarray(0, 8)], [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a], 'a PNG');
  const width = png.readUInt32BE(16);
  const height = png.readUInt32BE(20);
  assert.ok(width >= 800 && height >= 600, `a picture of the page, not of nothing: ${width}x${height}`);
  const target = b.engine === 'chromium' && SCREENSHOT ? SCREENSHOT : path.join(ARTIFACTS, b.engine, 'web-board.png');
  fs.mkdirSync(path.dirname(target), { recursive: true });
  fs.writeFileSync(target, png);
});
