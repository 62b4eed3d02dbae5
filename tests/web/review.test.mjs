// SPDX-License-Identifier: GPL-3.0-or-later
// The Review (web/page/review.js): example 04 typed ahead and reviewed at its end, stepped with
// the buttons and the keys, its lines, pips and board as the transcript shows the game; the
// live region; Escape back to the terminal; a saved game reviewed with #review-file while
// another game goes on untouched; a file that is no saved game refused with its reason; the
// review under the terminal on a phone's width. The README's doc/web-review.png is made anew
// with ZARN_WEB_REVIEW_PICTURE=doc/web-review.png; a test run leaves the tree as it was.

import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { ARTIFACTS, Example, REPO, forEachBrowser } from './harness/index.mjs';

const EXAMPLE = '04-against-the-computer-level-2';
const GAME_FILE = /^zarn-game-.*\.zarn$/;
const PICTURE = process.env.ZARN_WEB_REVIEW_PICTURE
  ? path.resolve(REPO, process.env.ZARN_WEB_REVIEW_PICTURE) : null;

// Example 04's first turns as its transcript shows them: the computer (X) rolls 6 and 4 and
// moves 1 to 7 to 11 (of its two men on 1, one stays); ANN rolls 5 and 4 and moves 8 to 4 and
// 6 to 1, hitting that man; the computer rolls 3 and 2 and moves 0 (its bar) to 2 and 11 to
// 14. Each side starts with 167 pips; X's 10 make 157; O's 9 make 158 and X's man hit goes
// from 24 pips to 25; X's 5 make 153. men: X's (positive) and O's (negative) men after the
// step on the points named, from the boards the transcript draws.
const STEPS = [
  { step: 0, text: 'Game 1: ANN (O) against COMPUTER (X)', pips: 'O 167  X 167',
    men: { 1: 2, 6: -5, 7: 0, 11: 0, 12: 5, 13: -5, 24: -2 } },
  { step: 1, text: '  1  X  64: 1/7 7/11', pips: 'O 167  X 157', dice: '64',
    men: { 1: 1, 7: 0, 11: 1 } },
  { step: 2, text: '  2  O  54: 8/4 6/1*', pips: 'O 158  X 158', dice: '54',
    men: { 0: 1, 1: -1, 4: -1, 6: -4, 8: -2, 11: 1 } },
  { step: 3, text: '  3  X  32: bar/2 11/14', pips: 'O 158  X 153', dice: '32',
    men: { 0: 0, 1: -1, 2: 1, 11: 0, 14: 1 } },
];
// The game's end, as the transcript says: COMPUTER WINS 4 GAME POINTS, a gammon with the cube
// at 2.
const LAST_TEXT = 'COMPUTER (X) wins 4 points (gammon)';

// What the review shows, read in one call: the step's line and pips, the live region, the men
// on each point of the board picture (a signed count: X positive), the dice and the cube
// drawn, the marked step of the chart, whether the review is shown and where the focus is.
function reviewShown() {
  const q = (s) => document.querySelector(s);
  const men = {};
  for (const g of document.querySelectorAll('#review-board g.point')) {
    const x = g.querySelectorAll('circle.man.x').length;
    const o = g.querySelectorAll('circle.man.o').length;
    men[g.dataset.point] = x - o;
  }
  const box = (s) => {
    const r = q(s).getBoundingClientRect();
    return { top: r.top, bottom: r.bottom, left: r.left, right: r.right };
  };
  return {
    shown: !q('#review').hidden,
    step: q('#review-step').textContent,
    pips: q('#review-pips').textContent,
    live: q('#review-live').textContent,
    liveness: q('#review-live').getAttribute('aria-live'),
    men,
    dice: q('#review-board g.dice')?.dataset.dice ?? null,
    cube: q('#review-board g.cube')?.dataset.value ?? null,
    marked: q('#pip-chart line.marker')?.dataset.step ?? null,
    chartLines: document.querySelectorAll('#pip-chart polyline').length,
    faceBars: document.querySelectorAll('#dice-stats svg.face-chart rect.bar').length,
    statsRows: document.querySelectorAll('#dice-stats tbody tr').length,
    focus: document.activeElement?.id || document.activeElement?.className || '',
    inTerminal: Boolean(document.activeElement?.closest?.('#terminal')),
    status: q('#status').textContent,
    review: box('#review'),
    width: document.documentElement.clientWidth,
    terminal: box('#terminal'),
    forward: !q('#review-forward').disabled,
    back: !q('#review-back').disabled,
  };
}

async function waitStep(b, text, what) {
  let last = null;
  try {
    return await b.wait(async () => {
      last = await b.evaluate(reviewShown);
      return last.shown && last.step === text ? last : null;
    }, what);
  } catch (error) {
    error.message += `\nthe review shows: ${JSON.stringify(last && { shown: last.shown, step: last.step, status: last.status, focus: last.focus })}`;
    throw error;
  }
}

function assertStep(r, expected) {
  assert.equal(r.step, expected.text, `step ${expected.step}'s line`);
  assert.equal(r.pips, expected.pips, `step ${expected.step}'s pips`);
  assert.equal(r.live.trimEnd(), expected.step === 0 ? expected.text : `${expected.text.padEnd(40)}${expected.pips}`,
    `step ${expected.step}'s line in the live region`);
  for (const [point, count] of Object.entries(expected.men)) {
    assert.equal(r.men[point], count, `step ${expected.step}: the men on ${point}`);
  }
  assert.equal(r.dice, expected.dice ?? null, `step ${expected.step}'s dice`);
  assert.equal(r.marked, String(expected.step), 'the step marked on the pip chart');
}

// Example 04 typed ahead to its end, reviewed: the buttons and the keys go through the steps.
forEachBrowser('the review of example 04', async (b) => {
  const ex = new Example(EXAMPLE);
  await b.open({ typeahead: ex.input });
  assert.equal(await b.waitSettled(), 'ended');
  await b.wait(async () => (await b.element('#review-open'))?.enabled, 'Review enabled at the end');
  await b.click('#review-open');
  let r = await waitStep(b, STEPS[0].text, 'the review at its first step');
  assertStep(r, STEPS[0]);
  assert.equal(r.liveness, 'polite');
  assert.equal(r.focus, 'review', 'the review has the focus');
  assert.deepEqual([r.back, r.forward], [false, true], 'at the first step only forward');
  assert.equal(r.cube, '1');
  assert.equal(r.chartLines, 2, 'a line of pips for each side');
  assert.equal(r.faceBars, 12, 'six faces a side');
  assert.ok(r.statsRows >= 10, `the table of dice statistics: ${r.statsRows} rows`);

  // Forward with the button, then the keys.
  await b.click('#review-forward');
  assertStep(await waitStep(b, STEPS[1].text, 'step 1'), STEPS[1]);
  await b.driver.keys(['RIGHT']);
  assertStep(await waitStep(b, STEPS[2].text, 'step 2 by Right'), STEPS[2]);
  await b.click('#review-forward');
  assertStep(await waitStep(b, STEPS[3].text, 'step 3'), STEPS[3]);
  await b.click('#review-back');
  assertStep(await waitStep(b, STEPS[2].text, 'back to step 2'), STEPS[2]);
  await b.driver.keys(['LEFT']);
  assertStep(await waitStep(b, STEPS[1].text, 'step 1 by Left'), STEPS[1]);

  await b.click('#review-last');
  r = await waitStep(b, LAST_TEXT, 'the last step');
  assert.equal(r.cube, '2', 'the cube at 2 at the end');
  assert.deepEqual([r.back, r.forward], [true, false]);
  await b.driver.keys(['HOME']);
  assertStep(await waitStep(b, STEPS[0].text, 'the first step by Home'), STEPS[0]);
  await b.driver.keys(['END']);
  await waitStep(b, LAST_TEXT, 'the last step by End');
  await b.click('#review-first');
  await waitStep(b, STEPS[0].text, 'the first step by First');

  if (b.engine === 'chromium') {
    await b.click('#review-forward');
    await waitStep(b, STEPS[1].text, 'step 1 for the picture');
    const png = await b.screenshot();
    const target = PICTURE ?? path.join(ARTIFACTS, b.engine, 'web-review.png');
    fs.mkdirSync(path.dirname(target), { recursive: true });
    fs.writeFileSync(target, png);
  }

  // Escape closes the review and gives the focus back to the terminal.
  await b.evaluate(() => document.getElementById('review').focus());
  await b.driver.keys(['ESCAPE']);
  r = await b.wait(async () => {
    const s = await b.evaluate(reviewShown);
    return !s.shown ? s : null;
  }, 'the review closed by Escape');
  assert.ok(r.inTerminal, `the focus in the terminal, not ${r.focus}`);
});

// During a game: the review of the game so far, its last step the last turn played.
forEachBrowser('the review of the game so far', async (b) => {
  const ex = new Example(EXAMPLE);
  // ANN's first move typed (8,4 and 6,1) and the next board asked for: three turns played.
  await b.open({ typeahead: ex.answers.slice(0, 12).map((a) => `${a}\n`).join('') });
  assert.equal(await b.waitSettled(), 'waiting');
  await b.click('#review-open');
  await waitStep(b, STEPS[0].text, 'the review of the game so far');
  await b.click('#review-last');
  const r = await b.wait(async () => {
    const s = await b.evaluate(reviewShown);
    return s.step !== STEPS[0].text && !s.forward ? s : null;
  }, 'the last step');
  assert.ok([STEPS[2].text, STEPS[3].text].includes(r.step), `the last turn played: ${JSON.stringify(r.step)}`);
  assert.equal(await b.state(), 'running', 'the game goes on');
});

// A saved game reviewed with #review-file while another game waits at its question: the
// review is the saved game's, and the game on the screen is as it was. A file that is no
// saved game is refused with the program's reason.
forEachBrowser('a saved game reviewed apart', async (b) => {
  const ex = new Example(EXAMPLE);
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'zarn-review-'));
  try {
    await b.open({ typeahead: ex.answers.slice(0, 20).map((a) => `${a}\n`).join('') });
    assert.equal(await b.waitSettled(), 'waiting');
    await b.wait(async () => (await b.element('#save-game'))?.enabled, 'Save game enabled');
    b.clearDownloads();
    await b.click('#save-game');
    const saved = await b.waitDownload(GAME_FILE);
    const savedPath = path.join(dir, 'saved.zarn');
    fs.writeFileSync(savedPath, saved.bytes);

    await b.newOrigin();
    await b.open({ typeahead: 'N\n1\nBOB\nN\nCAROL\n' });
    assert.equal(await b.waitSettled(), 'waiting');
    const before = await b.screen();
    await b.chooseFile('#review-file', savedPath);
    await waitStep(b, STEPS[0].text, 'the saved game reviewed');
    await b.click('#review-forward');
    assertStep(await waitStep(b, STEPS[1].text, 'its step 1'), STEPS[1]);
    const after = await b.screen();
    assert.deepEqual(after.lines, before.lines, 'the game on the screen untouched');
    assert.equal(await b.state(), 'running');

    const notAGame = path.join(dir, 'not-a-game.zarn');
    fs.writeFileSync(notAGame, 'hello, world\n');
    await b.chooseFile('#review-file', notAGame);
    const said = await b.wait(async () => {
      const { status } = await b.evaluate(reviewShown);
      return status.startsWith('not-a-game.zarn') ? status : null;
    }, 'the refusal said');
    assert.equal(said, 'not-a-game.zarn cannot be reviewed: it is not a saved game (not JSON).');
    assert.deepEqual((await b.screen()).lines, before.lines, 'the game still untouched');
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
});

// On a phone's width the review stands under the terminal.
forEachBrowser('the review under the terminal at 390 by 844', async (b) => {
  const ex = new Example(EXAMPLE);
  await b.setViewport(390, 844);
  await b.open({ typeahead: ex.input });
  assert.equal(await b.waitSettled(), 'ended');
  await b.click('#review-open');
  const r = await waitStep(b, STEPS[0].text, 'the review');
  assert.ok(r.review.top >= r.terminal.bottom - 0.5, `the review (${r.review.top}) under the terminal (${r.terminal.bottom})`);
  assert.ok(r.review.left >= -0.5 && r.review.right <= r.width + 0.5, `the review within the width: ${JSON.stringify(r.review)}`);
});
