// SPDX-License-Identifier: GPL-3.0-or-later
// The program's files in the browser's storage: two tabs of one browser share them as two
// programs share one folder of a disk (a tab's questions never delete or roll back what the
// other stored, LDDK reads what the other stored last), except the record: a game's record
// is its own in its tab whatever the other tab does (LIST, the recap and the download show
// it), and the store keeps the record of the game that ended last; the download during a game
// is the record so far as a whole file; a store the browser refuses (over quota) leaves the
// game going with the files in the page's memory, and says so; storage blocked altogether is
// said too; the browser is asked to keep the storage only once a file is stored.

import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';

import {
  DISK_SAVE, Example, RECORD, SESSION_TIMEOUT, forEachBrowser, recordFromScreen, recordTexts, sleep,
} from './harness/index.mjs';
import { anotherTab, firefoxWithPrefs } from './harness/tabs.mjs';
import { decide, decideOwnRecord, recordSoFar } from '../../web/page/files.js';

const START = 'N\n1\nANN\nN\nBOB\nY\nY\n';
const FIRST = 'DO YOU WANT INSTRUCTIONS (YES OR NO)?';
const RANDOM = 'ENTER ANY RANDOM NUMBER?';
const READY_Q = 'READY TO START (YES OR NO)?';
const CONTINUE_Q = 'WANT TO CONTINUE (YES OR NO)?';
const RECAP = 'WANT A RECAP (YES OR NO)?';
const AGAIN = 'AGAIN (YES OR NO)?';
const DICE_Q = "BOB'S DICE ROLL IS (#,#)?";
const MOVE_Q = 'YOUR MOVE IS FROM,TO (##,##)?';
// A game of ANN and BOB typing their dice, BOB first, from the random number question to its
// end: a turn of BOB's, then ANN gives up at her CONTINUE question.
const SHORT_GAME = [['1', "WHAT'S YOUR NAME?"], ['ANN', 'WANT TO PLAY AGAINST THE COMPUTER (YES OR NO)?'],
  ['N', "WHAT'S YOUR OPPONENT'S NAME?"], ['BOB', 'WANT COMPUTER TO SET UP BOARD (YES OR NO)?'],
  ['Y', 'WANT COMPUTER TO TOSS DICE (YES OR NO)?'], ['N', "WHO GOES FIRST (O'S OR X'S)?"], ['X', READY_Q],
  ['Y', DICE_Q], ['2,4', MOVE_Q], ['1,5', MOVE_Q], ['5,7', CONTINUE_Q], ['N', RECAP]];
// Its record: BOB's two moves, and BOB's win of one point when ANN gives up.
const SHORT_RECORD = ['BO-1>5', 'BO-5>7', 'BO-WINS 1 PTS'];
const SO_FAR = 'Download the record of this game so far';
const LAST_GAME = 'Download the record of the last game';
// Long enough for a store the other tab makes at its question to be over.
const SETTLE = 700;

const TWO_TABS = {
  skip: { webkit: 'each WebKitWebDriver session starts with empty storage and the driver has one window: two tabs cannot share an origin\'s storage there' },
};

// What a tab does with one file at a store (writing) or before a line (reading), as two
// programs sharing a folder of a disk would have it. A file is its node (made anew by a create
// or a rename) and its bytes; base is the copy last read or stored, with the version then.
test('what a tab does with a file, by what it and the store did since it last read it', () => {
  const [n1, n2] = [{ id: 1 }, { id: 2 }];
  const a = new Uint8Array([1, 2]);
  const ab = new Uint8Array([1, 2, 3]);
  const base = { version: 'v1', node: n1, bytes: a };
  const same = { version: 'v1' };
  const newer = { version: 'v2' };
  const cases = [
    // what, local, stored, writing, expected
    ['unchanged, nobody stored', { node: n1, bytes: a }, same, true, 'none'],
    ['unchanged, another tab stored', { node: n1, bytes: a }, newer, true, 'take'],
    ['unchanged, another tab deleted it', { node: n1, bytes: a }, null, false, 'take'],
    ['written into, nobody stored', { node: n1, bytes: ab }, same, true, 'put'],
    ['written into, nobody stored, before a line', { node: n1, bytes: ab }, same, false, 'none'],
    ['written into, another tab stored: theirs replaced it', { node: n1, bytes: ab }, newer, true, 'take'],
    ['made anew, another tab stored: the later write wins', { node: n2, bytes: a }, newer, true, 'put'],
    ['made anew, before a line: kept to be stored', { node: n2, bytes: ab }, newer, false, 'none'],
    ['deleted, nobody stored', null, same, true, 'delete'],
    ['deleted, another tab stored since', null, newer, true, 'take'],
    ['deleted here and there', null, null, true, 'take'],
  ];
  for (const [what, local, stored, writing, expected] of cases) {
    assert.equal(decide(local, base, stored, writing), expected, what);
  }
  // No copy read before: a file made here goes to the store; one only there comes in.
  assert.equal(decide({ node: n1, bytes: a }, undefined, newer, true), 'put', 'made here and there');
  assert.equal(decide(null, undefined, newer, false), 'take', 'only in the store');
  assert.equal(decide(null, undefined, null, true), 'none', 'nowhere');
});

// Whether a tab stores the record of its own game: the one of its game in progress
// ({ inProgress }) or of its game that ended ({ ended }), over what the store holds (a record
// of a game in progress, of one that ended then, one an earlier edition kept, or none).
test('what a tab stores of its own game\'s record, by what the store holds', () => {
  const inProgress = { inProgress: true };
  const endedAt = (ended) => ({ ended });
  const earlier = { version: 'v0' };  // neither mark: ended before any other
  const cases = [
    // what, candidate, stored, expected
    ['nothing to store', null, inProgress, 'none'],
    ['in progress, nothing stored', inProgress, null, 'put'],
    ['in progress, over another game in progress', inProgress, inProgress, 'put'],
    ['in progress, never over a game that ended', inProgress, endedAt(5), 'none'],
    ['in progress, never over an earlier edition\'s', inProgress, earlier, 'none'],
    ['ended, nothing stored', endedAt(10), null, 'put'],
    ['ended, over a game in progress', endedAt(10), inProgress, 'put'],
    ['ended, over one that ended before', endedAt(10), endedAt(5), 'put'],
    ['ended, not over one that ended after', endedAt(10), endedAt(20), 'none'],
    ['ended, over an earlier edition\'s', endedAt(10), earlier, 'put'],
  ];
  for (const [what, candidate, stored, expected] of cases) {
    assert.equal(decideOwnRecord(candidate, stored), expected, what);
  }
});

// The record so far: the blocks written, the program's pending block, and 26s to the block's end.
test('the record so far is a whole record file', () => {
  const block = (byte, n = 128) => new Uint8Array(n).fill(byte);
  const cases = [
    // what, written, pending, expected
    ['a block written, part of the next', block(65), block(66, 58), [...block(65), ...block(66, 58), ...block(26, 70)]],
    ['a full block pending', new Uint8Array(0), block(67), [...block(67)]],
    ['nothing pending', block(65), new Uint8Array(0), [...block(65)]],
    ['nothing at all', new Uint8Array(0), new Uint8Array(0), []],
  ];
  for (const [what, written, pending, expected] of cases) {
    assert.deepEqual(Array.from(recordSoFar(written, pending)), expected, what);
  }
});

// The indexes of the lines on which question was answered with answer.
function answered(lines, question, answer) {
  const want = `${question.trimEnd()}  ${answer}`;
  return lines.flatMap((line, i) => (line.endsWith(want) ? [i] : []));
}

// The 13 rows of the first board picture after line start: points 13..18, the bar row, points
// 19..24.
function boardAfter(lines, start) {
  for (let i = start; i < lines.length; i++) {
    if (!lines[i].startsWith('13  ')) continue;
    const rows = lines.slice(i, i + 13);
    if (rows.length === 13 && rows[12].startsWith('24  ')) return rows;
  }
  throw new Error(`no board picture after line ${start + 1}`);
}

// The board a tab showed by its last 99 at question.
async function lastBoard(tab, question) {
  const { lines } = await tab.screen();
  const at = answered(lines, question, '99');
  assert.ok(at.length > 0, `99 at ${question}`);
  return boardAfter(lines, at[at.length - 1]);
}

// Types an answer in tab and waits for the next question (tail) after the answer's line.
async function answer(tab, text, tail) {
  const { index } = await tab.cursor();
  await tab.input(`${text}\r`);
  return tab.waitQuestion(tail, index);
}

// Until the answers typed ahead are taken: n lines answer question with answer, and a question
// waits at the cursor after the last of them. (Waiting for a second without output is not
// enough on a busy machine.)
async function untilTaken(tab, question, answer, n = 1) {
  await tab.wait(async () => {
    const [{ lines }, c] = [await tab.screen(), await tab.cursor()];
    const at = answered(lines, question, answer);
    return at.length >= n && c.index > at[at.length - 1] && c.text.endsWith('?  ')
      && c.col === c.text.length;
  }, `${n} answer(s) ${answer} to ${question} and the next question`, { timeout: SESSION_TIMEOUT });
}

// SVDK at the first CONTINUE question of an AUTO game, then 99: the kept position's board.
async function saveFirstPosition(tab) {
  await tab.open({ typeahead: `${START}AUTO\nY\nSVDK\n99\n` });
  await untilTaken(tab, CONTINUE_Q, '99');
  const { lines } = await tab.screen();
  const svdk = answered(lines, CONTINUE_Q, 'SVDK');
  assert.equal(svdk.length, 1, 'SVDK at the CONTINUE question');
  assert.ok(lines[svdk[0] + 1].startsWith('OK!  '), `SVDK answers OK!: ${lines[svdk[0] + 1]}`);
  return lastBoard(tab, CONTINUE_Q);
}

// In tab, from the random number question to READY TO START, then LDDK and 99: the board
// LDDK loaded (after checking it said OK!).
async function loadInTab(tab) {
  let at;
  for (const [text, next] of [['1', "WHAT'S YOUR NAME?"], ['ANN', 'WANT TO PLAY AGAINST THE COMPUTER (YES OR NO)?'],
    ['N', "WHAT'S YOUR OPPONENT'S NAME?"], ['BOB', 'WANT COMPUTER TO SET UP BOARD (YES OR NO)?'],
    ['Y', 'WANT COMPUTER TO TOSS DICE (YES OR NO)?'], ['Y', READY_Q], ['LDDK', READY_Q], ['99', READY_Q]]) {
    at = await answer(tab, text, next);
  }
  const { lines } = await tab.screen();
  const lddk = answered(lines, READY_Q, 'LDDK');
  assert.equal(lddk.length, 1);
  assert.equal(lines[lddk[0] + 1].slice(0, 5), 'OK!  ', `LDDK answers OK! (a file to load): ${lines[lddk[0] + 1]}`);
  assert.ok(at.index > lddk[0]);
  return lastBoard(tab, READY_Q);
}

async function withSecondTab(b, fn) {
  const other = await anotherTab(b);
  let ok = false;
  try {
    await fn(other);
    ok = true;
  } finally {
    const problems = await other.problems().catch((e) => [`the watcher of the second tab: ${e.message}`]);
    await other.close();
    if (ok) assert.deepEqual(problems, [], `the second tab's requests and console:\n${problems.join('\n')}`);
  }
}

// An example session's answers cut before its nth answer to a CONTINUE question: the typed
// lines up to there, the number of CONTINUE questions answered before it, and the answers
// after.
function cutAtContinue(ex, n) {
  const questions = ex.questions();
  const continues = questions.filter((q) => q.prompt.endsWith(`${CONTINUE_Q}  `));
  const at = questions.indexOf(continues[n - 1]);
  return {
    before: ex.answers.slice(0, at).map((a) => `${a}\n`).join(''),
    answered: n - 1,
    after: ex.answers.slice(at).map((a) => `${a}\r`).join(''),
  };
}

// Until n CONTINUE questions are answered and another waits at the cursor.
async function untilContinueWaits(tab, n) {
  await tab.wait(async () => {
    const [{ lines }, c] = [await tab.screen(), await tab.cursor()];
    const at = lines.flatMap((line, i) => (/WANT TO CONTINUE \(YES OR NO\)\? {2}\S/.test(line) ? [i] : []));
    return at.length >= n && c.index > (at[n - 1] ?? -1) && c.text.endsWith(`${CONTINUE_Q}  `)
      && c.col === c.text.length;
  }, `${n} CONTINUE questions answered and the next waiting`, { timeout: SESSION_TIMEOUT });
}

// The line a recap listed after the last time question was answered with answer, and the
// texts on it.
async function lastRecap(tab, question, answer) {
  const { lines } = await tab.screen();
  const at = answered(lines, question, answer);
  assert.ok(at.length > 0, `${question} answered ${answer}`);
  const line = lines[at[at.length - 1] + 1];
  assert.match(line, /:$/, 'a recap line');
  return line.slice(0, -1).split(':');
}

// The game's record worked out from the tab's screen (its last game, from its last
// READY TO START on).
async function recordOnScreen(tab) {
  const { lines } = await tab.screen();
  const start = lines.findLastIndex((l) => l.includes(READY_Q));
  return recordFromScreen(lines.slice(start));
}

// The download's label and state.
async function downloadButton(tab) {
  const e = await tab.element('#download');
  return { label: e.text, enabled: e.enabled };
}

// #download clicked: the bytes of the file downloaded (size bytes). The tab comes to the
// front first: a tab in the background draws nothing, and a click waits for it to.
async function download(tab, size) {
  tab.clearDownloads();
  await tab.driver.page?.bringToFront();
  await tab.click('#download');
  const target = path.join(tab.downloads, RECORD);
  const listing = () => fs.readdirSync(tab.downloads).sort();
  await tab.wait(() => JSON.stringify(listing()) === JSON.stringify([RECORD]) && fs.statSync(target).size === size,
    `the download of ${RECORD}, ${size} bytes (the folder holds ${JSON.stringify(listing())})`, { timeout: 15000 });
  return fs.readFileSync(target);
}

// A turn into a game, SVDK at the CONTINUE question, 99 for the board, and the program to its
// end (a game left in progress would be resumed); after a reload, a new game: 99 shows the
// starting position, LDDK and 99 the position kept.
forEachBrowser('the position kept on disk survives a reload', async (b) => {
  await b.open({ typeahead: `${START}AUTO\nY\nSVDK\n99\nN\nN\nN\n` });
  await b.wait(async () => (await b.state()) === 'ended', 'the end of the game');
  let { lines } = await b.screen();
  const svdk = answered(lines, CONTINUE_Q, 'SVDK');
  assert.equal(svdk.length, 1, 'SVDK typed at the CONTINUE question');
  assert.ok(lines[svdk[0] + 1].startsWith('OK!  '), 'SVDK answers OK!');
  const kept = boardAfter(lines, answered(lines, CONTINUE_Q, '99')[0]);
  const saved = await b.waitStored(DISK_SAVE, { until: (d) => d !== null && d.length > 0 });
  assert.ok(saved && saved.length > 0, 'DORIVOSV.DAT is in the browser storage');

  await b.reload({ typeahead: `${START}99\nLDDK\n99\n` });
  await untilTaken(b, READY_Q, '99', 2);
  ({ lines } = await b.screen());
  assert.deepEqual(answered(lines, CONTINUE_Q, 'SVDK'), [], 'a new page');
  const shows = answered(lines, READY_Q, '99');
  const lddk = answered(lines, READY_Q, 'LDDK');
  assert.deepEqual([shows.length, lddk.length], [2, 1]);
  assert.ok(lines[lddk[0] + 1].startsWith('OK!  '), 'LDDK answers OK!');
  const fresh = boardAfter(lines, shows[0]);
  const loaded = boardAfter(lines, shows[1]);
  assert.notDeepEqual(fresh.map((r) => r.slice(0, 28)), kept.map((r) => r.slice(0, 28)),
    'the men kept are not those of the starting position');
  assert.deepEqual(loaded, kept, 'LDDK brings back the position kept by SVDK');
  assert.deepEqual(await b.stored(DISK_SAVE), saved, 'LDDK leaves the file as it was');
});

// The finished session of example 3; #download saves the record file as the storage keeps it.
forEachBrowser('the download gives the stored record', async (b) => {
  const ex = new Example('03-two-people-typed-dice-game');
  b.clearDownloads();
  await b.open({ typeahead: ex.input });
  await b.wait(async () => (await b.state()) === 'ended', 'the end of the session', { timeout: 60000 });
  const stored = await b.waitStored(RECORD, { expected: ex.expectedRecord });
  assert.deepEqual(stored, ex.expectedRecord);
  await b.wait(async () => (await b.element('#download'))?.enabled, '#download to be enabled', { timeout: 10000 });
  await b.click('#download');
  const target = path.join(b.downloads, RECORD);
  const listing = () => fs.readdirSync(b.downloads).sort();
  await b.wait(() => JSON.stringify(listing()) === JSON.stringify([RECORD]) && fs.statSync(target).size === stored.length,
    `the download of ${RECORD} (the folder holds ${JSON.stringify(listing())})`, { timeout: 15000 });
  assert.deepEqual(fs.readFileSync(target), stored);
});

forEachBrowser('a position saved in one tab survives the questions of another, whose LDDK loads it', async (b) => {
  await withSecondTab(b, async (other) => {
    await other.open();
    await other.waitQuestion(FIRST, -1);

    const kept = await saveFirstPosition(b);
    const saved = await b.waitStored(DISK_SAVE, { until: Boolean });
    assert.ok(saved, `${DISK_SAVE} is stored`);

    // The other tab, open since before the save, answers its first question.
    await answer(other, 'N', RANDOM);
    await sleep(SETTLE);
    assert.deepEqual(await other.stored(DISK_SAVE), saved, `${DISK_SAVE} after the other tab's question`);

    // ... and loads the position the first tab kept, without a reload.
    assert.deepEqual(await loadInTab(other), kept, 'LDDK in the other tab loads the position kept');
    await other.input('N\r');

    // The first tab, its game taken to its end (a game left in progress would be resumed)
    // and reloaded, loads it too.
    await b.input('N\rN\rN\r');
    await b.wait(async () => (await b.state()) === 'ended', 'the end of the game');
    await b.reload({ typeahead: `${START}LDDK\n99\n` });
    await b.waitQuestion(READY_Q, -1);
    const { lines } = await b.screen();
    const lddk = answered(lines, READY_Q, 'LDDK');
    assert.equal(lddk.length, 1);
    assert.ok(lines[lddk[0] + 1].startsWith('OK!  '), `LDDK after the reload answers OK!: ${lines[lddk[0] + 1]}`);
    await b.waitQuestion(READY_Q, lddk[0] + 1);
    assert.deepEqual(await lastBoard(b, READY_Q), kept);
    assert.deepEqual(await b.stored(DISK_SAVE), saved, 'LDDK leaves the file as it was');
  });
}, TWO_TABS);

forEachBrowser('a later save in one tab is not rolled back by a tab that read the earlier one', async (b) => {
  await withSecondTab(b, async (other) => {
    await saveFirstPosition(b);
    const first = await b.waitStored(DISK_SAVE, { until: Boolean });

    // The other tab reads the first save as it loads.
    await other.open();
    await other.waitQuestion(FIRST, -1);

    // The first tab goes on one turn and saves again.
    const { index } = await answer(b, 'Y', CONTINUE_Q);
    await b.input('SVDK\r99\r');
    await b.waitQuestion(CONTINUE_Q, index + 1);
    const later = await lastBoard(b, CONTINUE_Q);
    const second = await b.waitStored(DISK_SAVE, { until: (d) => d && !d.equals(first) });
    assert.notDeepEqual(second, first, 'the second save is another position');

    await answer(other, 'N', RANDOM);
    await sleep(SETTLE);
    assert.deepEqual(await other.stored(DISK_SAVE), second, 'the later save after the other tab\'s question');
    assert.deepEqual(await loadInTab(other), later, 'LDDK in the other tab loads the later save');
  });
}, TWO_TABS);

// The record file is made anew at the start of every game (after the instructions question):
// the other tab has made its own before the first tab's game makes another. The game that
// ends first is stored; the other tab's game, going on meanwhile, keeps its own record (its
// recap and download show it) and stores it when it ends, after the first.
forEachBrowser('the record of a game finished in one tab survives the other tab\'s questions, and the other tab\'s game, ending later, shows and stores its own', async (b) => {
  const ex = new Example('03-two-people-typed-dice-game');
  await withSecondTab(b, async (other) => {
    await other.open();
    await other.waitQuestion(FIRST, -1);
    await answer(other, 'N', RANDOM);
    await other.waitStored(RECORD, { until: (d) => d && d.length === 0 });

    // A whole game in the first tab.
    await b.open({ typeahead: ex.input });
    await b.wait(async () => (await b.state()) === 'ended', 'the end of the session', { timeout: 90000 });
    const record = await b.waitStored(RECORD, { expected: ex.expectedRecord });
    assert.deepEqual(record, ex.expectedRecord, 'the finished game\'s record is stored');

    // The other tab's questions and moves leave it as it is; its game ends (given up): its
    // recap is its own game's, as are its download and the record stored once it has ended.
    for (const [text, next] of SHORT_GAME.slice(0, -1)) await answer(other, text, next);
    await sleep(SETTLE);
    assert.deepEqual(await other.stored(RECORD), ex.expectedRecord, 'the record after the other tab\'s moves');
    assert.deepEqual(await downloadButton(other), { label: SO_FAR, enabled: true });
    await answer(other, ...SHORT_GAME[SHORT_GAME.length - 1]);
    await answer(other, 'Y', 'CONTINUE (Y/N)?');
    assert.deepEqual(await recordOnScreen(other), SHORT_RECORD, 'the game the other tab played');
    assert.deepEqual(await lastRecap(other, RECAP, 'Y'), SHORT_RECORD, 'the recap is the other tab\'s own game');
    await answer(other, 'Y', AGAIN);
    const stored = await other.waitStored(RECORD, { until: (d) => d && !d.equals(ex.expectedRecord) });
    assert.deepEqual(recordTexts(stored), SHORT_RECORD, 'the game that ended last is stored');
    assert.deepEqual(await downloadButton(other), { label: LAST_GAME, enabled: true });
    assert.deepEqual(await download(other, stored.length), stored, 'the other tab\'s download');

    // A new game in the other tab: its record in progress does not go over the one stored.
    await answer(other, 'Y', RANDOM);
    assert.deepEqual(await downloadButton(other), { label: SO_FAR, enabled: true });
    await sleep(SETTLE);
    assert.deepEqual(await other.stored(RECORD), stored, 'the record after the other tab\'s next game began');

    // The first tab's download is still its own game's.
    assert.deepEqual(await downloadButton(b), { label: LAST_GAME, enabled: true });
    assert.deepEqual(await download(b, ex.expectedRecord.length), ex.expectedRecord, 'the first tab\'s download');
  });
}, { ...TWO_TABS, timeout: 240000 });

// Another tab opened while a game goes on starts a game of its own, which makes the record
// anew, and ends it first: the game going on keeps its record (LIST during it, the recap at
// its end and the download show it whole), and once it ends last its record is stored.
forEachBrowser('a game goes on with its own record while another tab plays a game from its start to its end', async (b) => {
  const ex = new Example('03-two-people-typed-dice-game');
  const texts = recordTexts(ex.expectedRecord);
  const cut = cutAtContinue(ex, 8);
  await withSecondTab(b, async (other) => {
    await b.open({ typeahead: cut.before });
    await untilContinueWaits(b, cut.answered);
    const soFar = await recordOnScreen(b);
    assert.deepEqual(soFar, texts.slice(0, soFar.length), 'the example\'s game so far');
    assert.ok(soFar.length > 10, `entries past the first block: ${soFar.length}`);

    // The other tab: a game from its start to its end (a turn, then given up).
    await other.open({ typeahead: `N\n${SHORT_GAME.map(([text]) => `${text}\n`).join('')}` });
    await other.waitQuestion(RECAP, -1);
    assert.deepEqual(await recordOnScreen(other), SHORT_RECORD, 'the game the other tab played');
    await answer(other, 'N', AGAIN);
    await other.input('N\r');
    await other.wait(async () => (await other.state()) === 'ended', 'the other tab\'s program to end');
    const stored = await other.waitStored(RECORD, { until: (d) => d && d.length === 128 });
    assert.deepEqual(recordTexts(stored), SHORT_RECORD, 'the other tab\'s game, ended, is stored');

    // LIST in the first tab: its own game so far.
    const { index } = await b.cursor();
    await b.input('LIST\r');
    await b.waitQuestion('CONTINUE (Y/N)?', index);
    assert.deepEqual(await lastRecap(b, CONTINUE_Q, 'LIST'), soFar, 'LIST lists the game so far');
    await answer(b, 'Y', CONTINUE_Q);

    // The first tab's game to its end: the recap, the download and the store are its record.
    await b.input(cut.after);
    await b.wait(async () => (await b.state()) === 'ended', 'the end of the session', { timeout: 90000 });
    assert.deepEqual(await lastRecap(b, RECAP, 'Y'), texts, 'the recap is the whole game');
    assert.deepEqual(await b.waitStored(RECORD, { expected: ex.expectedRecord }), ex.expectedRecord,
      'the game that ended last is stored');
    assert.deepEqual(await download(b, ex.expectedRecord.length), ex.expectedRecord, 'the download');
  });
}, { ...TWO_TABS, timeout: 240000 });

// During a game Download gives the record so far with the block the program is filling, in
// the record file's layout; at the game's end, the record.
forEachBrowser('the download during a game is the record so far as a whole file', async (b) => {
  const ex = new Example('03-two-people-typed-dice-game');
  const texts = recordTexts(ex.expectedRecord);
  const cut = cutAtContinue(ex, 8);
  await b.open();
  await b.waitQuestion(FIRST, -1);
  assert.deepEqual(await downloadButton(b), { label: LAST_GAME, enabled: false }, 'nothing to download yet');
  await b.input(cut.before.replace(/\n/g, '\r'));
  await untilContinueWaits(b, cut.answered);
  assert.deepEqual(await downloadButton(b), { label: SO_FAR, enabled: true });
  const soFar = await recordOnScreen(b);
  assert.deepEqual(soFar, texts.slice(0, soFar.length), 'the example\'s game so far');
  const size = soFar.reduce((n, text) => n + text.length + 4, 0);
  assert.ok(size > 128 && size % 128 !== 0, `part of a block pending: ${size} bytes`);
  const whole = Math.ceil(size / 128) * 128;
  const bytes = await download(b, whole);
  assert.deepEqual(recordTexts(bytes, { finished: false }), soFar, 'the texts so far, none cut');
  assert.ok(bytes.subarray(size).every((x) => x === 26), 'the last block filled with 26s');

  await b.input(cut.after);
  await b.wait(async () => (await b.state()) === 'ended', 'the end of the session', { timeout: 90000 });
  assert.deepEqual(await downloadButton(b), { label: LAST_GAME, enabled: true });
  assert.deepEqual(await download(b, ex.expectedRecord.length), ex.expectedRecord, 'the game\'s record');
});

// A game in progress is resumed after a reload by replaying it on the files it began with;
// its SVDK, done again by the replay, does not roll back the save another tab made since.
forEachBrowser('a game resumed after a reload does not roll back a save another tab made since', async (b) => {
  await withSecondTab(b, async (other) => {
    const first = await saveFirstPosition(b);
    const saved = await b.waitStored(DISK_SAVE, { until: Boolean });

    // The other tab: a game of its own, saved a turn later (another position).
    await other.open({ typeahead: `${START}AUTO\nY\nY\nSVDK\n99\n` });
    await untilTaken(other, CONTINUE_Q, '99');
    const later = await lastBoard(other, CONTINUE_Q);
    assert.notDeepEqual(later, first, 'another position');
    const second = await other.waitStored(DISK_SAVE, { until: (d) => d && !d.equals(saved) });
    assert.notDeepEqual(second, saved, 'the other tab kept another position');

    // The first tab reloaded: its game is resumed where it was, and goes on.
    await b.reload();
    const { index } = await b.waitQuestion(CONTINUE_Q, -1);
    await b.input('99\r');
    await b.waitQuestion(CONTINUE_Q, index);
    await sleep(SETTLE);
    assert.deepEqual(await b.stored(DISK_SAVE), second, 'the other tab\'s save after the resumed game\'s question');
    const { index: at } = await b.cursor();
    await b.input('LDDK\r99\r');
    await b.waitQuestion(CONTINUE_Q, at + 1);
    const { lines } = await b.screen();
    const lddk = answered(lines, CONTINUE_Q, 'LDDK');
    assert.ok(lines[lddk[lddk.length - 1] + 1].startsWith('OK!  '), 'LDDK answers OK!');
    assert.deepEqual(await lastBoard(b, CONTINUE_Q), later, 'LDDK loads the other tab\'s save');
  });
}, TWO_TABS);

// Files an earlier edition of the page kept (Emscripten's IDBFS: database "/zarn", store
// FILE_DATA, key "/zarn/NAME", the bytes in value.contents) are there for LDDK, and move over.
function keepAsEarlierEdition(name, bytes) {
  return new Promise((resolve, reject) => {
    const open = indexedDB.open('/zarn', 21);
    open.onupgradeneeded = () => {
      const store = open.result.createObjectStore('FILE_DATA');
      store.createIndex('timestamp', 'timestamp', { unique: false });
    };
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const db = open.result;
      const tx = db.transaction('FILE_DATA', 'readwrite');
      const store = tx.objectStore('FILE_DATA');
      store.put({ timestamp: new Date(), mode: 16877 }, '/zarn');
      store.put({ timestamp: new Date(), mode: 33188, contents: new Uint8Array(bytes) }, `/zarn/${name}`);
      tx.oncomplete = () => {
        db.close();
        resolve(true);
      };
      tx.onabort = () => reject(tx.error);
    };
  });
}

forEachBrowser('a position an earlier edition of the page kept is loaded by LDDK and moves to the new store', async (b) => {
  const kept = await saveFirstPosition(b);
  const saved = await b.waitStored(DISK_SAVE, { until: Boolean });

  // A new origin with the file as an earlier edition kept it (written from another page of
  // the site, before the game's page loads).
  assert.deepEqual(await b.problems(), []);
  await b.newOrigin();
  await b.driver.open(`${b.url}icon.svg`);
  assert.equal(await b.evaluate(keepAsEarlierEdition, DISK_SAVE, Array.from(saved)), true);
  // The picture's page asks for the site's /favicon.ico, which the site has not.
  const seen = await b.problems();
  assert.deepEqual(seen.filter((p) => !p.includes('/favicon.ico')), [], 'only the picture\'s icon');
  await b.forgetProblems();
  await b.open({ typeahead: `${START}LDDK\n99\n` });
  await untilTaken(b, READY_Q, '99');
  const { lines } = await b.screen();
  const lddk = answered(lines, READY_Q, 'LDDK');
  assert.equal(lddk.length, 1);
  assert.ok(lines[lddk[0] + 1].startsWith('OK!  '), `LDDK answers OK!: ${lines[lddk[0] + 1]}`);
  assert.deepEqual(await lastBoard(b, READY_Q), kept);
  assert.deepEqual(await b.stored(DISK_SAVE), saved, 'the file in the new store');
  const left = await b.wait(() => b.evaluate(() => (indexedDB.databases
    ? indexedDB.databases().then((all) => ({ names: all.map((d) => d.name) })) : { names: null })),
  'the list of databases');
  if (left.names) {
    await b.wait(async () => !(await b.evaluate(() => indexedDB.databases()
      .then((all) => all.some((d) => d.name === '/zarn')))), 'the earlier edition\'s database to go');
  }
});

forEachBrowser('storage over quota: SVDK says OK!, the page says the files were not kept, the game goes on to its end and again', async (b) => {
  await b.cdp('Storage.overrideQuotaForOrigin', { origin: b.origin, quotaSize: 1 });
  await b.open({ typeahead: `${START}AUTO\nY\nSVDK\n` });
  await untilTaken(b, CONTINUE_Q, 'SVDK');
  const { lines } = await b.screen();
  const svdk = answered(lines, CONTINUE_Q, 'SVDK');
  assert.equal(svdk.length, 1, 'SVDK at the CONTINUE question');
  assert.match(lines[svdk[0] + 1], /^OK! {2}.*WANT TO CONTINUE \(YES OR NO\)\?$/, 'SVDK answers OK!');
  const notice = await b.wait(async () => {
    const e = await b.element('#storage-status');
    return e && e.shown && e.text ? e.text : null;
  }, 'the notice that the browser did not keep the files');
  assert.match(notice, /did not keep the files/);
  assert.match(notice, /Download/);
  assert.deepEqual(await b.evaluate(() => window.zarnStoredFiles().then((f) => Object.keys(f))), [],
    'nothing is stored');

  // The game goes on: the recap reads the record from the page's memory; the end notice and
  // Play again come, the storage notice stays with them.
  await answer(b, 'N', RECAP);
  const recap = await answer(b, 'Y', 'CONTINUE (Y/N)?');
  assert.match((await b.screen()).lines[recap.index - 1], /:$/, 'a recap line');
  await answer(b, 'Y', 'AGAIN (YES OR NO)?');
  await b.input('N\r');
  await b.wait(async () => (await b.state()) === 'ended', 'the program to end');
  await b.wait(async () => (await b.element('#again'))?.shown, '#again to show');
  const [status, storage, download] = await Promise.all(['#status', '#storage-status', '#download'].map((s) => b.element(s)));
  assert.match(status.text, /ended/);
  assert.ok(status.shown && storage.shown, 'the end notice and the storage notice both show');
  assert.equal(storage.text, notice);
  assert.equal(download.enabled, true, 'Download gives the record from the page\'s memory');

  // Play again: the position SVDK kept is still in the page's memory for LDDK.
  const ended = (await b.screen()).cursorLine;
  await b.click('#again');
  await b.waitQuestion(FIRST, ended);
  await answer(b, 'N', RANDOM);
  const board = await loadInTab(b);
  assert.equal(board.length, 13);
  assert.equal((await b.element('#storage-status')).text, notice);
}, { only: ['chromium'], why: 'the quota is set through the DevTools Protocol' });

forEachBrowser('storage blocked: the page says the files last only while it is open, and the game goes on', async (b) => {
  const c = await firefoxWithPrefs(b, { 'network.cookie.cookieBehavior': 2 });
  let ok = false;
  try {
    await c.open({ typeahead: `${START}AUTO\nY\nSVDK\nN\nN\nN\n` });
    await c.wait(async () => (await c.state()) === 'ended', 'the program to end', { timeout: 60000 });
    assert.match((await c.element('#status')).text, /has ended/, 'the program ran to its end');
    const { lines } = await c.screen();
    const svdk = answered(lines, CONTINUE_Q, 'SVDK');
    assert.equal(svdk.length, 1);
    assert.ok(lines[svdk[0] + 1].startsWith('OK!  '), 'SVDK answers OK!');
    await c.wait(async () => (await c.element('#again'))?.shown, '#again to show');
    const [status, storage] = await Promise.all(['#status', '#storage-status'].map((s) => c.element(s)));
    assert.match(status.text, /ended/);
    assert.ok(storage.shown);
    assert.equal(storage.text, 'The browser\u2019s storage is not available: the files last only while this page is open.');
    await assert.rejects(c.evaluate(() => window.zarnStoredFiles()), 'the storage cannot be read');
    ok = true;
  } finally {
    const problems = await c.problems().catch((e) => [`the watcher: ${e.message}`]);
    await c.close();
    if (ok) assert.deepEqual(problems, [], problems.join('\n'));
  }
}, { only: ['firefox'], why: 'Firefox blocks site storage by a preference (network.cookie.cookieBehavior = 2)' });

forEachBrowser('the browser is asked to keep the storage once a file is stored, not at load, and once', async (b) => {
  // Counts the page's calls of navigator.storage.persist (a page that keeps nothing yet).
  await b.driver.page.evaluateOnNewDocument(() => {
    const storage = navigator.storage;
    window.persistAsked = 0;
    if (!storage) return;
    storage.persisted = () => Promise.resolve(false);
    storage.persist = () => {
      window.persistAsked += 1;
      return Promise.resolve(false);
    };
  });
  await b.open();
  await b.waitQuestion(FIRST, -1);
  await sleep(SETTLE);
  assert.equal(await b.evaluate(() => window.persistAsked), 0, 'not asked while nothing is stored');
  // The answer starts a game, which makes the record file.
  await answer(b, 'N', RANDOM);
  await b.waitStored(RECORD, { until: (d) => d !== null });
  await b.wait(async () => (await b.evaluate(() => window.persistAsked)) > 0, 'the page to ask');
  await b.input('1\rANN\rN\rBOB\rY\rY\rAUTO\rY\rSVDK\r');
  await b.waitStored(DISK_SAVE, { until: Boolean });
  await sleep(SETTLE);
  assert.equal(await b.evaluate(() => window.persistAsked), 1, 'asked once');
}, { skip: { webkit: 'the WebDriver client has no script run before the page\'s own' } });
