// SPDX-License-Identifier: GPL-3.0-or-later
// What the page costs: a question left waiting uses next to no processor time and its cursor
// stops blinking; at rest, in windows of the usual sizes, the page asks for no frame and runs
// no timer; a long session typed ahead is parsed by the terminal at the speed it can
// take, with nothing dropped; the review of a long saved game opens and steps quickly.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { RECORD, REPO, forEachBrowser, recordTexts, sleep } from './harness/index.mjs';
import { setInnerSize } from './layout/page.mjs';

const FIRST_QUESTION = 'DO YOU WANT INSTRUCTIONS (YES OR NO)?';
const BLINK_STOPS_AFTER = 10000;

const cursorBlinks = (b) => b.evaluate(() => window.zarnTerminal.options.cursorBlink);

async function taskSeconds(b) {
  const { metrics } = await b.cdp('Performance.getMetrics');
  return metrics.find((m) => m.name === 'TaskDuration').value;
}

forEachBrowser('a question left waiting costs under 1% of a core and its cursor stops blinking',
  async (b, t) => {
    await b.open();
    await b.waitQuestion(FIRST_QUESTION, -1);
    assert.equal(await cursorBlinks(b), true, 'the cursor blinks while the player is active');
    await b.cdp('Performance.enable');
    await sleep(BLINK_STOPS_AFTER);
    const before = await taskSeconds(b);
    await sleep(5000);
    const share = (await taskSeconds(b) - before) / 5;
    t.diagnostic(`a waiting question: ${(share * 100).toFixed(3)}% of a core`);
    assert.ok(share < 0.01, `a waiting question used ${(share * 100).toFixed(2)}% of a core`);
    assert.equal(await cursorBlinks(b), false, 'ten seconds without a key: the cursor is steady');
    await b.keys('N');
    assert.equal(await cursorBlinks(b), true, 'a key makes it blink again');
  }, { only: ['chromium'], why: 'the processor time is read with the DevTools Protocol',
    timeout: 60000 });

// From now on, every call of requestAnimationFrame, setTimeout and setInterval made by the
// site's own scripts (a frame of their stack is a script of the page's origin, not one a
// driver runs) is kept: when, and what (the delay asked for and the frame that asked).
function keepPageTimerCalls() {
  const script = new RegExp(`${location.origin.replaceAll('.', '\\.')}/[^\\s)]*\\.js`);
  const calls = [];
  for (const name of ['requestAnimationFrame', 'setTimeout', 'setInterval']) {
    const real = window[name];
    window[name] = function kept(...args) {
      const frame = (new Error().stack ?? '').split('\n').find((line) => script.test(line));
      const delay = name === 'requestAnimationFrame' ? '' : args[1] ?? 0;
      if (frame) calls.push({ at: performance.now(), what: `${name}(${delay}) ${frame.trim()}` });
      return real.apply(window, args);
    };
  }
  window.zarnTestTimerCalls = { since: performance.now(), calls };
}

const REST_MILLIS = 3000;
const REST_WAIT_MILLIS = 15000;

// Until the site's scripts have made none of those calls for REST_MILLIS, or REST_WAIT_MILLIS
// have passed: the calls made in the last REST_MILLIS, none once the page rests.
async function callsAtRest(b) {
  for (;;) {
    const { now, since, calls } = await b.evaluate(() =>
      ({ now: performance.now(), ...window.zarnTestTimerCalls }));
    const quietSince = calls.length > 0 ? calls.at(-1).at : since;
    if (now - quietSince >= REST_MILLIS) return [];
    if (now - since >= REST_WAIT_MILLIS) {
      return calls.filter((call) => call.at >= now - REST_MILLIS).map((call) => call.what);
    }
    await sleep(250);
  }
}

const DESKTOPS = [[800, 600], [1280, 720], [1366, 768], [1920, 1080]];

// A question waiting in a window of each size: the page comes to rest, with the cursor
// blinking (a style's animation, no timer) and nothing else going on. Chromium also says what
// the page's tasks cost meanwhile.
forEachBrowser('at rest at a question the page asks for no frame and runs no timer', async (b, t) => {
  try {
    await b.open();
    await b.waitQuestion(FIRST_QUESTION, -1);
    if (b.engine === 'chromium') await b.cdp('Performance.enable');
    for (const [width, height] of DESKTOPS) {
      await t.test(`${width}x${height}`, async () => {
        await setInnerSize(b, width, height);
        assert.deepEqual(await b.evaluate(() => [window.innerWidth, window.innerHeight]), [width, height],
          'the window\'s inner size');
        await b.evaluate(keepPageTimerCalls);
        const started = Date.now();
        const before = b.engine === 'chromium' ? await taskSeconds(b) : 0;
        const calls = await callsAtRest(b);
        if (b.engine === 'chromium') {
          const share = (await taskSeconds(b) - before) / ((Date.now() - started) / 1000);
          t.diagnostic(`${width}x${height}: ${(share * 100).toFixed(3)}% of a core until at rest`);
        }
        assert.deepEqual(calls.slice(0, 10), [],
          `${calls.length} calls in the last ${REST_MILLIS / 1000} s, at most ${REST_WAIT_MILLIS / 1000} s after the resize`);
      });
    }
  } finally {
    await b.setViewport(1100, 900);
  }
}, { timeout: 120000 });

forEachBrowser('with reduced motion the cursor never blinks', async (b) => {
  await b.cdp('Emulation.setEmulatedMedia',
    { features: [{ name: 'prefers-reduced-motion', value: 'reduce' }] });
  await b.open();
  await b.waitQuestion(FIRST_QUESTION, -1);
  await b.keys('N');
  assert.equal(await cursorBlinks(b), false);
}, { only: ['chromium'], why: 'the media feature is emulated with the DevTools Protocol' });

// The answers of self-play games (two people, the computer's board and dice, AUTO, yes at
// every CONTINUE, a recap after every game, no at the last AGAIN), from the native build's
// tool.
const SCRIPT_TOOL = path.join(REPO, 'build', 'release', 'zarn_self_play_script');
const toolBuilt = fs.existsSync(SCRIPT_TOOL);
const NO_TOOL = toolBuilt ? {} : Object.fromEntries(['chromium', 'firefox', 'webkit']
  .map((e) => [e, 'the native release build (build/release) has no zarn_self_play_script']));

function selfPlayAnswers(games) {
  return execFileSync(SCRIPT_TOOL, [String(games)], { maxBuffer: 1 << 26 }).toString('latin1');
}

// The end of a self-play session: the end notice and Play again; the record of the last game
// well formed; and the screen's last lines the recap of that game, each text followed by a
// colon, then CONTINUE answered yes, AGAIN no and the empty line after it, the cursor on the
// line below: nothing of the output was lost on its way.
async function assertSelfPlayEnded(b) {
  assert.equal((await b.element('#status')).text, 'The game has ended.');
  assert.equal((await b.element('#again')).shown, true, 'Play again is offered');
  const texts = recordTexts(await b.stored(RECORD));
  const { lines } = await b.screen();
  assert.deepEqual(lines.slice(-6), ['WANT A RECAP (YES OR NO)?  Y',
    texts.map((text) => `${text}:`).join(''), 'CONTINUE (Y/N)?  Y', 'OK!  AGAIN (YES OR NO)?  N',
    '', '']);
}

forEachBrowser('2,000 games typed ahead end with the end notice and the last screen exact',
  async (b, t) => {
    const started = Date.now();
    await b.open({ typeahead: selfPlayAnswers(2000) });
    await b.wait(async () => (await b.state()) === 'ended', 'the end of the session',
      { timeout: 240000 });
    t.diagnostic(`2,000 games in ${Date.now() - started} ms`);
    await assertSelfPlayEnded(b);
  }, { skip: NO_TOOL, timeout: 300000 });

// The time from the start of a load to the first question on the screen, in ms.
const firstQuestionAt = (b) => b.wait(() => b.evaluate(() =>
  performance.getEntriesByName('zarn-first-question')[0]?.startTime ?? null), 'the first question');

const median = (list) => [...list].sort((x, y) => x - y)[Math.floor(list.length / 2)];

forEachBrowser('the page starts: cold and warm, median of ten', async (b, t) => {
  const cold = [];
  await b.cdp('Network.setCacheDisabled', { cacheDisabled: true });
  for (let i = 0; i < 10; ++i) {
    await b.newOrigin();
    await b.open();
    cold.push(await firstQuestionAt(b));
  }
  await b.cdp('Network.setCacheDisabled', { cacheDisabled: false });
  const warm = [];
  for (let i = 0; i < 10; ++i) {
    await b.reload();
    warm.push(await firstQuestionAt(b));
  }
  t.diagnostic(`first question on the screen: cold ${median(cold).toFixed(0)} ms, ` +
    `warm ${median(warm).toFixed(0)} ms (median of ten)`);
  assert.ok(cold.every(Number.isFinite) && warm.every(Number.isFinite));
}, { only: ['chromium'], why: 'the HTTP cache is turned off with the DevTools Protocol',
  timeout: 120000 });

// The floor of a session typed ahead: the same output, in the same pieces, written into a fresh
// terminal of the same size and scrollback.
function writeIntoFreshTerminal(pieces) {
  const shown = window.zarnTerminal;
  const box = document.createElement('div');
  document.body.append(box);
  const fresh = new Terminal({ cols: shown.cols, rows: shown.rows,
    scrollback: shown.options.scrollback, fontFamily: shown.options.fontFamily,
    fontSize: shown.options.fontSize });
  fresh.open(box);
  const start = performance.now();
  return new Promise((resolve) => {
    for (const piece of pieces) fresh.write(piece);
    fresh.write('', () => {
      const ms = performance.now() - start;
      fresh.dispose();
      box.remove();
      resolve(ms);
    });
  });
}

forEachBrowser('100 games typed ahead, against the floor of writing their output', async (b, t) => {
  const input = selfPlayAnswers(100);
  await b.open({ query: 'fresh' });
  await b.waitQuestion(FIRST_QUESTION, -1);
  // A page of its own that waits for the typing, with the pieces the terminal is given kept.
  await b.driver.open(`${b.url}index.html?typeahead&fresh`);
  await b.wait(() => b.evaluate(() => typeof window.zarnTypeAhead === 'function'), 'the page');
  const ms = await b.evaluate((text) => new Promise((resolve) => {
    const term = window.zarnTerminal;
    const write = term.write.bind(term);
    window.zarnPieces = [];
    term.write = (data, done) => {
      if (data.length) window.zarnPieces.push(data);
      return write(data, done);
    };
    const start = performance.now();
    window.zarnTypeAhead(text);
    const ended = () => (window.zarnState === 'ended'
      ? term.write('', () => resolve(performance.now() - start)) : setTimeout(ended, 5));
    ended();
  }), input);
  const floor = await b.evaluate(`(${writeIntoFreshTerminal})(window.zarnPieces)`);
  t.diagnostic(`100 games: ${ms.toFixed(0)} ms, the floor ${floor.toFixed(0)} ms, ` +
    `${(ms / floor).toFixed(2)} times the floor`);
  await assertSelfPlayEnded(b);
}, { skip: NO_TOOL, timeout: 120000 });

// The review of a saved game of 100 AUTO games (the self-play answers saved by the native
// build's zarn --save-game) chosen with #review-file: the time from the choice to the first
// frame after the first step is shown, and what a step forward takes, script and layout, over
// the steps of the game shown. Measured and reported; the page aims at under a second and a
// frame (16 ms).
const NATIVE = path.join(REPO, 'build', 'release', 'zarn');

function savedSelfPlay(games, file) {
  execFileSync(NATIVE, ['--save-game', file], { input: Buffer.from(selfPlayAnswers(games), 'latin1'),
    cwd: path.dirname(file), maxBuffer: 1 << 26 });
}

forEachBrowser('the review of a saved game of 100 games: opening it, and a step', async (b, t) => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'zarn-cost-'));
  try {
    const file = path.join(dir, 'hundred.zarn');
    savedSelfPlay(100, file);
    await b.open({ query: 'fresh' });
    await b.waitQuestion(FIRST_QUESTION, -1);
    await b.evaluate(() => {
      const times = {};
      window.zarnReviewTimes = times;
      document.addEventListener('change', () => { times.chosen = performance.now(); }, true);
      new MutationObserver(() => {
        if (times.shown) return;
        times.shown = performance.now();
        requestAnimationFrame(() => { times.drawn = performance.now(); });
      }).observe(document.getElementById('review-step'), { childList: true, characterData: true, subtree: true });
    });
    await b.chooseFile('#review-file', file);
    const times = await b.wait(() => b.evaluate(() => (window.zarnReviewTimes.drawn ? window.zarnReviewTimes : null)),
      'the review shown', { timeout: 60000 });
    const steps = await b.evaluate(() => {
      const forward = document.getElementById('review-forward');
      const panel = document.getElementById('review');
      const took = [];
      while (!forward.disabled) {
        const start = performance.now();
        forward.click();
        panel.getBoundingClientRect();  // the layout the step asks for, done now
        took.push(performance.now() - start);
      }
      return { took, games: document.querySelectorAll('#review-game option').length };
    });
    assert.equal(steps.games, 100, 'a game to choose for each game of the file');
    assert.ok(steps.took.length > 10, `the last game has ${steps.took.length} steps`);
    const sorted = [...steps.took].sort((x, y) => x - y);
    const open = times.drawn - times.chosen;
    t.diagnostic(`the review of 100 games opened in ${open.toFixed(0)} ms; a step: median ` +
      `${median(sorted).toFixed(1)} ms, slowest ${sorted[sorted.length - 1].toFixed(1)} ms ` +
      `(${sorted.length} steps)`);
    assert.ok(Number.isFinite(open) && open > 0);
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}, { skip: NO_TOOL, timeout: 120000 });
