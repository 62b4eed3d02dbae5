// SPDX-License-Identifier: GPL-3.0-or-later
// The program's files in the browser's storage: two tabs of one browser share them as two
// programs share one folder of a disk (a tab's questions never delete or roll back what the
// other stored, LDDK and the recap read what the other stored last); a store the browser
// refuses (over quota) leaves the game going with the files in the page's memory, and says
// so; storage blocked altogether is said too; the browser is asked to keep the storage only
// once a file is stored.

import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';

import {
  DISK_SAVE, Example, RECORD, SESSION_TIMEOUT, forEachBrowser, recordTexts, sleep,
} from './harness/index.mjs';
import { anotherTab, firefoxWithPrefs } from './harness/tabs.mjs';
import { decide } from '../../web/page/files.js';

const START = 'N\n1\nANN\nN\nBOB\nY\nY\n';
const FIRST = 'DO YOU WANT INSTRUCTIONS (YES OR NO)?';
const RANDOM = 'ENTER ANY RANDOM NUMBER?';
const READY_Q = 'READY TO START (YES OR NO)?';
const CONTINUE_Q = 'WANT TO CONTINUE (YES OR NO)?';
const RECAP = 'WANT A RECAP (YES OR NO)?';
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
// the other tab has made its own before the first tab's game makes another.
forEachBrowser('the record of a game finished in one tab survives the other tab\'s questions and is what its recap shows', async (b) => {
  const ex = new Example('03-two-people-typed-dice-game');
  const expectedRecap = recordTexts(ex.expectedRecord).map((text) => `${text}:`).join('');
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

    // The other tab's questions leave it as it is.
    for (const [text, next] of [['1', "WHAT'S YOUR NAME?"], ['ANN', 'WANT TO PLAY AGAINST THE COMPUTER (YES OR NO)?'],
      ['N', "WHAT'S YOUR OPPONENT'S NAME?"], ['BOB', 'WANT COMPUTER TO SET UP BOARD (YES OR NO)?'],
      ['Y', 'WANT COMPUTER TO TOSS DICE (YES OR NO)?'], ['Y', READY_Q]]) {
      await answer(other, text, next);
    }
    await sleep(SETTLE);
    assert.deepEqual(await other.stored(RECORD), ex.expectedRecord, 'the record after the other tab\'s questions');

    // The other tab's game goes on, writing to the file it made, which is no longer the one in
    // the folder; at its end the recap reads the folder's: the game the first tab finished.
    await answer(other, 'AUTO', READY_Q);
    await answer(other, 'Y', CONTINUE_Q);
    await answer(other, 'N', RECAP);
    const { index } = await answer(other, 'Y', 'CONTINUE (Y/N)?');
    const { lines } = await other.screen();
    const asked = answered(lines, RECAP, 'Y');
    assert.equal(lines.slice(asked[asked.length - 1] + 1, index).join(''), expectedRecap,
      'the recap is the record of the game the first tab finished');
    await answer(other, 'Y', 'AGAIN (YES OR NO)?');
    await sleep(SETTLE);
    assert.deepEqual(await other.stored(RECORD), ex.expectedRecord, 'the record after the other tab\'s game');
    assert.equal((await b.element('#download')).enabled, true);
  });
}, { ...TWO_TABS, timeout: 240000 });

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
