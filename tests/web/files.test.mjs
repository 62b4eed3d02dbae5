// SPDX-License-Identifier: GPL-3.0-or-later
// The files the page keeps in the browser's storage: the position kept by SVDK across a
// reload, and the download of the record file.

import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';

import { DISK_SAVE, Example, RECORD, forEachBrowser } from './harness/index.mjs';

const START = 'N\n1\nANN\nN\nBOB\nY\nY\n';
const CONTINUE_Q = 'WANT TO CONTINUE (YES OR NO)?';
const READY_Q = 'READY TO START (YES OR NO)?';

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

// The indexes of the lines on which question was answered with answer.
function answered(lines, question, answer) {
  const want = `${question.trimEnd()}  ${answer}`;
  return lines.flatMap((l, i) => (l.endsWith(want) ? [i] : []));
}

// A turn into a game, SVDK at the CONTINUE question, 99 for the board, and the program to its
// end (a game left in progress would be resumed); after a reload, a new game: 99 shows the
// starting position, LDDK and 99 the position kept.
forEachBrowser('the position kept on disk survives a reload', async (b) => {
  await b.open({ typeahead: `${START}AUTO\nY\nSVDK\n99\nN\nN\nN\n` });
  assert.equal(await b.waitSettled(), 'ended');
  let { lines } = await b.screen();
  const svdk = answered(lines, CONTINUE_Q, 'SVDK');
  assert.equal(svdk.length, 1, 'SVDK typed at the CONTINUE question');
  assert.ok(lines[svdk[0] + 1].startsWith('OK!  '), 'SVDK answers OK!');
  const kept = boardAfter(lines, answered(lines, CONTINUE_Q, '99')[0]);
  const saved = await b.waitStored(DISK_SAVE, { until: (d) => d !== null && d.length > 0 });
  assert.ok(saved && saved.length > 0, 'DORIVOSV.DAT is in the browser storage');

  await b.reload({ typeahead: `${START}99\nLDDK\n99\n` });
  await b.waitSettled();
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
