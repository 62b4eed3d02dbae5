// SPDX-License-Identifier: GPL-3.0-or-later
// The Review (web/page/review.js): example 04 typed ahead and reviewed at its end, stepped with
// the buttons and the keys, its lines, pips, Position IDs and board as the transcript shows the
// game; the Position ID copied; the live region; Escape back to the terminal; a saved game
// reviewed with #review-file while another game goes on untouched; a file that is no saved game
// refused with its reason; the games exported as .sgf and .mat, the bytes the native build's
// `zarn --export` writes, and the .mat of an edited game refused; the review under the terminal
// on a phone's width. The README's doc/web-review.png is made anew
// with ZARN_WEB_REVIEW_PICTURE=doc/web-review.png; a test run leaves the tree as it was.

import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { ARTIFACTS, Example, REPO, forEachBrowser } from './harness/index.mjs';
import { chord } from './layout/page.mjs';

const EXAMPLE = '04-against-the-computer-level-2';
const GAME_FILE = /^zarn-game-.*\.zarn$/;
const EXPORTED = (extension) => new RegExp(`^zarn-game-\\d{4}-\\d\\d-\\d\\d-\\d{6}\\.${extension}$`);
const NATIVE = path.join(REPO, 'build', 'release', 'zarn');
const NO_NATIVE = fs.existsSync(NATIVE) ? {} : Object.fromEntries(['chromium', 'firefox', 'webkit']
  .map((e) => [e, 'the native release build (build/release) has no zarn to compare with']));
const PICTURE = process.env.ZARN_WEB_REVIEW_PICTURE
  ? path.resolve(REPO, process.env.ZARN_WEB_REVIEW_PICTURE) : null;

// Example 04's first turns as its transcript shows them: the computer (X) rolls 6 and 4 and
// moves 1 to 7 to 11 (of its two men on 1, one stays); ANN rolls 5 and 4 and moves 8 to 4 and
// 6 to 1, hitting that man; the computer rolls 3 and 2 and moves 0 (its bar) to 2 and 11 to
// 14. Each side starts with 167 pips; X's 10 make 157; O's 9 make 158 and X's man hit goes
// from 24 pips to 25; X's 5 make 153. men: X's (positive) and O's (negative) men after the
// step on the points named, from the boards the transcript draws. id: GNU Backgammon's
// Position ID of the position after the turn, the other side on roll, as gnubg named these
// positions when it read the game's export (tests/review_test.cpp); none for the heading.
const STEPS = [
  { step: 0, text: 'Game 1: ANN (O) against COMPUTER (X)', pips: 'O 167  X 167', id: '',
    men: { 1: 2, 6: -5, 7: 0, 11: 0, 12: 5, 13: -5, 24: -2 } },
  { step: 1, text: '  1  X  64: 1/7 7/11', pips: 'O 167  X 157', dice: '64', id: '4HPwBSDgc/ABMA',
    men: { 1: 1, 7: 0, 11: 1 } },
  { step: 2, text: '  2  O  54: 8/4 6/1*', pips: 'O 158  X 158', dice: '54', id: 'kWfwATDgc/AFQA',
    men: { 0: 1, 1: -1, 4: -1, 6: -4, 8: -2, 11: 1 } },
  { step: 3, text: '  3  X  32: bar/2 11/14', pips: 'O 158  X 153', dice: '32', id: '4HPkAxCRZ/ABMA',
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
    positionId: q('#review-position-id').textContent,
    canCopy: !q('#review-copy-id').disabled,
    where: q('#review-where').textContent,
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
    error.message += `\nthe review shows: ${JSON.stringify(last && { shown: last.shown, step: last.step, where: last.where, status: last.status, focus: last.focus })}`;
    throw error;
  }
}

// What a real Ctrl+V pastes into a text area of the test's own: the clipboard's text.
async function pasted(b) {
  await b.evaluate(() => {
    const sink = document.createElement('textarea');
    sink.id = 'test-clipboard-sink';
    sink.style.cssText = 'position:fixed;left:0;top:0;width:4em;opacity:0.01';
    document.body.append(sink);
    sink.focus();
  });
  await chord(b, ['Control'], 'v');
  const text = await b.wait(() => b.evaluate(() => document.getElementById('test-clipboard-sink').value || null),
    'the clipboard pasted');
  await b.evaluate(() => document.getElementById('test-clipboard-sink').remove());
  return text;
}

// The native build's export of the game the input plays: the input saved with --save-game,
// then `zarn --export FORMAT` of that file: { status, out (bytes), err }.
function nativeExport(input, format) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'zarn-export-'));
  try {
    execFileSync(NATIVE, ['--save-game', 'game.zarn'], { input: Buffer.from(input, 'latin1'), cwd: dir });
    return nativeExportOf(path.join(dir, 'game.zarn'), format);
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

function nativeExportOf(file, format) {
  const r = spawnSync(NATIVE, ['--export', format, file]);
  return { status: r.status, out: r.stdout, err: r.stderr.toString('latin1') };
}

// The file #export-sgf or #export-mat downloads.
async function exported(b, format) {
  b.clearDownloads();
  await b.click(`#export-${format}`);
  return (await b.waitDownload(EXPORTED(format))).bytes;
}

function assertStep(r, expected) {
  assert.equal(r.step, expected.text, `step ${expected.step}'s line`);
  assert.equal(r.pips, expected.pips, `step ${expected.step}'s pips`);
  assert.equal(r.live.trimEnd(), expected.step === 0 ? expected.text
    : `${expected.text.padEnd(40)}${expected.pips}  ${expected.id}`, `step ${expected.step}'s line in the live region`);
  assert.equal(r.positionId, expected.id, `step ${expected.step}'s Position ID`);
  assert.equal(r.canCopy, expected.id !== '', `step ${expected.step}: Copy offered with an ID only`);
  for (const [point, count] of Object.entries(expected.men)) {
    assert.equal(r.men[point], count, `step ${expected.step}: the men on ${point}`);
  }
  assert.equal(r.dice, expected.dice ?? null, `step ${expected.step}'s dice`);
  assert.equal(r.marked, String(expected.step), 'the step marked on the pip chart');
}

// Example 04 typed ahead to its end, reviewed: the buttons and the keys go through the steps.
forEachBrowser('the review of example 04', async (b, t) => {
  const ex = new Example(EXAMPLE);
  await b.open({ typeahead: ex.input });
  assert.equal(await b.waitSettled(), 'ended');
  await b.wait(async () => (await b.element('#review-open'))?.enabled, 'Review enabled at the end');
  await b.click('#review-open');
  let r = await waitStep(b, STEPS[0].text, 'the review at its first step');
  assertStep(r, STEPS[0]);
  // Under the terminal and taller than the window, the review is scrolled to its top, and a
  // refit of the page (each layout measured in turn) leaves the window where it is.
  const reviewTop = () => b.evaluate(() => document.getElementById('review').getBoundingClientRect().top);
  await b.wait(async () => Math.abs(await reviewTop()) < 1, 'the review scrolled to its top');
  await b.evaluate(() => new Promise((resolve) => {
    window.dispatchEvent(new Event('resize'));
    requestAnimationFrame(() => requestAnimationFrame(() => requestAnimationFrame(resolve)));
  }));
  assert.ok(Math.abs(await reviewTop()) < 1, 'the review still at the top after a refit');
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
  assert.deepEqual([r.positionId, r.canCopy], ['', false], 'the result has no Position ID');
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

  // Step 1's Position ID copied: Chromium is let write the clipboard; an engine that does not
  // let the page write there has the ID selected instead, as the page says.
  await b.click('#review-first');
  await waitStep(b, STEPS[0].text, 'the first step');
  await b.click('#review-forward');
  await waitStep(b, STEPS[1].text, 'step 1 to copy its ID');
  if (b.engine === 'chromium') {
    await b.cdp('Browser.grantPermissions',
      { origin: b.origin, permissions: ['clipboardReadWrite', 'clipboardSanitizedWrite'] });
  }
  await b.click('#review-copy-id');
  const said = await b.wait(async () => {
    const { status } = await b.evaluate(reviewShown);
    return status.startsWith(`Position ID ${STEPS[1].id} `) ? status : null;
  }, 'the copy said');
  if (b.engine === 'chromium') assert.equal(said, `Position ID ${STEPS[1].id} copied.`);
  t.diagnostic(said);
  if (said.endsWith('copied.')) {
    assert.equal(await pasted(b), STEPS[1].id, 'the ID on the clipboard');
  } else {
    assert.equal(said, `Position ID ${STEPS[1].id} selected: copy it with Ctrl+C.`);
    assert.equal(await b.evaluate(() => window.getSelection().toString()), STEPS[1].id, 'the ID selected');
  }
  // A browser that refuses the page the clipboard: step 2's ID selected.
  await b.evaluate(() => {
    navigator.clipboard.writeText = () => Promise.reject(new DOMException('refused', 'NotAllowedError'));
  });
  await b.click('#review-forward');
  await waitStep(b, STEPS[2].text, 'step 2 to copy its ID');
  await b.click('#review-copy-id');
  await b.wait(async () => (await b.evaluate(reviewShown)).status ===
    `Position ID ${STEPS[2].id} selected: copy it with Ctrl+C.`, 'the ID selected said');
  assert.equal(await b.evaluate(() => window.getSelection().toString()), STEPS[2].id, 'the ID selected');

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
  // The question after the computer's answer, 0 (its bar) to 2 and 11 to 14: the typed-ahead
  // lines are all taken and the program waits there.
  const { at } = await b.wait(async () => {
    const { lines } = await b.screen();
    const found = lines.findIndex((l) => l.trimEnd().endsWith('MY MOVE IS FROM 11 TO 14'));
    return found >= 0 ? { at: found } : null;
  }, "the computer's second turn");
  await b.waitQuestion('ANN, WANT TO CONTINUE (YES OR NO)?', at);
  await b.click('#review-open');
  await waitStep(b, STEPS[0].text, 'the review of the game so far');
  await b.click('#review-last');
  assertStep(await waitStep(b, STEPS[3].text, 'the last turn played'), STEPS[3]);
  assert.equal((await b.evaluate(reviewShown)).forward, false, 'the last step');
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

    // Its export is the file's, as the native build exports the same file.
    if (!NO_NATIVE[b.engine]) {
      const native = nativeExportOf(savedPath, 'sgf');
      assert.equal(native.status, 0, native.err);
      assert.ok((await exported(b, 'sgf')).equals(native.out), 'the .sgf of the file reviewed');
    }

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

// The games exported for GNU Backgammon: example 04 at its end, each format the bytes the
// native build exports of the same game, and facts of the game in them (from the transcript:
// the computer, X, opens 64 from 1 to 7 to 11, which gnubg's .mat writes in X's own numbering
// as 24/18 18/14 and its SGF as the points a..x of 1..24). A game whose board was switched at
// READY TO START cannot be a .mat file: the page says so with the program's sentence, as the
// native build says it, and downloads nothing; its SGF holds the edit.
forEachBrowser('the games exported as .sgf and .mat', async (b) => {
  const ex = new Example(EXAMPLE);
  await b.open({ typeahead: ex.input });
  assert.equal(await b.waitSettled(), 'ended');
  await b.wait(async () => (await b.element('#review-open'))?.enabled, 'Review enabled at the end');
  await b.click('#review-open');
  await waitStep(b, STEPS[0].text, 'the review');
  const mat = await exported(b, 'mat');
  const matText = mat.toString('latin1');
  assert.ok(matText.startsWith(' 0 point match\n\n Game 1\n ANN : 0 '), matText.slice(0, 80));
  assert.ok(matText.includes('  1)                             64: 24/18 18/14\n'), 'the opening in the .mat');
  const sgf = await exported(b, 'sgf');
  const sgfText = sgf.toString('latin1');
  assert.ok(sgfText.startsWith('(;FF[4]GM[6]'), sgfText.slice(0, 80));
  assert.ok(sgfText.includes(';B[64aggk]'), 'the opening in the SGF');
  if (!NO_NATIVE[b.engine]) {
    for (const [format, bytes] of [['mat', mat], ['sgf', sgf]]) {
      const native = nativeExport(ex.input, format);
      assert.equal(native.status, 0, native.err);
      assert.ok(bytes.equals(native.out), `the .${format} the native build exports`);
    }
  }

  await b.newOrigin();
  const edited = 'N\n1\nann\nN\nbob\nY\nY\nSWIT\nY\n';
  await b.open({ typeahead: edited });
  await b.waitQuestion('YOUR MOVE IS FROM,TO (##,##)?', -1);
  await b.click('#review-open');
  await waitStep(b, 'Game 1: ANN (O) against BOB (X)', 'the review of the edited game');
  // The edit is a step with the Position ID of the switched board, X on roll.
  await b.click('#review-forward');
  const switched = await waitStep(b, '        SWIT: board switched', 'the edit');
  assert.equal(switched.positionId, '4HPwATDgc/ABMA');
  b.clearDownloads();
  await b.click('#export-mat');
  const refused = await b.wait(async () => {
    const { status } = await b.evaluate(reviewShown);
    return status.startsWith('The game cannot be exported') ? status : null;
  }, 'the .mat refused');
  assert.match(refused,
    /^The game cannot be exported as \.mat: Game 1 cannot be written to a \.mat file: its position was edited/);
  if (!NO_NATIVE[b.engine]) {
    const native = nativeExport(edited, 'mat');
    assert.equal(native.status, 1);
    assert.equal(refused, `The game cannot be exported as .mat: ${native.err.replace(/^zarn: \S+ cannot be exported: /, '').trimEnd()}`);
  }
  assert.deepEqual(fs.readdirSync(b.downloads), [], 'no .mat downloaded');
  const editedSgf = (await exported(b, 'sgf')).toString('latin1');
  assert.ok(editedSgf.includes(';PL[B]AE[a:y]'), 'the switched board as a set-up node');
  assert.ok(!editedSgf.includes(';B[64'), 'the turn cut off at its question left out');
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
