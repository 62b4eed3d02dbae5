// SPDX-License-Identifier: GPL-3.0-or-later
// Saved games and transcripts (web/page/game_file.js, game_controls.js, transcript.js): Save
// game in the middle of a game, New game, Open game of the saved file (chosen, and dropped
// on the page): the game goes on at the same question with the same screen and comes to the
// same end as one played straight through, and so does a game kept at a terminal; the
// documents of tests/data/saved_games judged as the terminal judges them: each refused one
// with the program's own sentence and nothing asked or touched, each sound one opened; New
// game asking only during a game; the transcript of a session typed ahead is the native
// program's output with LF line ends, and one typed at the questions holds each answer after
// its question; the controls with the keyboard and their names.

import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { test } from 'node:test';

import { Example, RECORD, REPO, assertScreen, forEachBrowser, mask, rstrip } from './harness/index.mjs';
import { readJournals, readRows } from './journal/page.mjs';
import { answerConfirm, confirmsAsked, dropFile, focusedRing } from './game_files/page.mjs';
import { pageJournal } from '../../web/page/game_file.js';

const START = 'N\n1\nANN\nN\nBOB\nY\nY\n';  // two people, the computer tosses the dice
const FIRST_QUESTION = 'DO YOU WANT INSTRUCTIONS (YES OR NO)?';
const NAME_QUESTION = "WHAT'S YOUR NAME?";
const READY_QUESTION = 'READY TO START (YES OR NO)?';
const MOVE_QUESTION = 'YOUR MOVE IS FROM,TO (##,##)?';
const GAME_FILE = /^zarn-game-(\d{4})-(\d\d)-(\d\d)-(\d\d)(\d\d)(\d\d)\.zarn$/;
const TRANSCRIPT_FILE = /^zarn-transcript-\d{4}-\d\d-\d\d-\d{6}\.txt$/;
const MiB = 1024 * 1024;
const SAVED_GAMES = path.join(REPO, 'tests', 'data', 'saved_games');
const TERMINAL_GAME = path.join(REPO, 'tests', 'data', 'journals', 'terminal-first-move.zarn');

// tests/data/saved_games/refused.tsv: [the document's file, the sentence it is refused with].
const REFUSED = fs.readFileSync(path.join(SAVED_GAMES, 'refused.tsv'), 'utf8')
  .split('\n').filter(Boolean).map((line) => line.split('\t'))
  .map(([name, why]) => [path.join(SAVED_GAMES, 'refused', name), why]);

const NATIVE = path.join(REPO, 'build', 'release', 'zarn');
const NO_NATIVE = fs.existsSync(NATIVE) ? {} : Object.fromEntries(['chromium', 'firefox', 'webkit']
  .map((e) => [e, 'the native release build (build/release) has no zarn to compare with']));

const lineCount = (text) => text.split('\n').length - 1;

function scratch() {
  return fs.mkdtempSync(path.join(os.tmpdir(), 'zarn-game-files-'));
}

// The native program's output for input on a pipe, run in a folder of its own.
function nativeOutput(input) {
  const dir = scratch();
  try {
    return execFileSync(NATIVE, [], { input: Buffer.from(input, 'latin1'), cwd: dir, maxBuffer: 1 << 26 });
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

async function newestJournal(b) {
  const all = await b.evaluate(readJournals);
  return all.filter((j) => !j.aside).sort((x, y) => y.updated - x.updated)[0] ?? null;
}

// Until the tab's journal holds count lines and the digest of the question it waits at.
function journalHolds(b, count) {
  return b.wait(async () => {
    const j = await newestJournal(b);
    return j && j.count === count && j.digest !== null ? j : null;
  }, `a journal of ${count} lines`);
}

async function saidExactly(b, text) {
  return b.wait(async () => (await b.element('#status'))?.text === text,
    `#status to say ${JSON.stringify(text)}`);
}

async function said(b, pattern, what) {
  return b.wait(async () => {
    const text = (await b.element('#status'))?.text ?? '';
    return pattern.test(text) ? text : null;
  }, `#status to say ${what} (${pattern})`);
}

// The terminal row by row with the cursor: what an opened game must bring back exactly.
async function rowsNow(b) {
  const r = await b.evaluate(readRows);
  return { rows: r.rows.slice(0, r.baseY + r.cursorY + 1), cursor: [r.cursorX, r.baseY + r.cursorY] };
}

async function saveGame(b) {
  b.clearDownloads();
  await b.click('#save-game');
  return b.waitDownload(GAME_FILE);
}

async function saveTranscript(b) {
  b.clearDownloads();
  await b.wait(async () => (await b.element('#save-transcript'))?.enabled, '#save-transcript to be enabled');
  await b.click('#save-transcript');
  return (await b.waitDownload(TRANSCRIPT_FILE)).bytes.toString('latin1');
}

// The saved file of example 3 typed ahead up to a move question in its second half, then
// New game, then Open game: the game goes on there, to its end.
forEachBrowser('Save game mid-game, New game, Open game: the game goes on to its end', async (b) => {
  const ex = new Example('03-two-people-typed-dice-game');
  assert.ok(ex.ends, 'a session that ends');
  const questions = ex.questions();
  const at = questions.findIndex((q, i) => i >= questions.length / 2 && q.prompt.endsWith(`${MOVE_QUESTION}  `));
  assert.ok(at > 0, 'a move question in the second half');
  const first = ex.answers.slice(0, at).map((a) => `${a}\n`).join('');
  const rest = ex.answers.slice(at).map((a) => `${a}\n`).join('');
  const dir = scratch();
  try {
    await b.open({ typeahead: first });
    assert.equal(await b.waitSettled(), 'waiting');
    const kept = await journalHolds(b, at);
    const before = await rowsNow(b);

    // Save game: a document of the run so far, and the game goes on untouched.
    const began = new Date();
    const saved = await saveGame(b);
    const [, y, mo, d, h, mi, s] = GAME_FILE.exec(saved.name).map(Number);
    const stamp = new Date(y, mo - 1, d, h, mi, s);
    assert.ok(Math.abs(stamp - began) < 120000, `${saved.name} is named for the local time (${began})`);
    const doc = JSON.parse(saved.bytes.toString('utf8'));
    assert.deepEqual([doc.format, doc.version, typeof doc.build], ['zarn-journal', 1, 'string']);
    assert.deepEqual(doc.files, {}, 'no file was there when the run began');
    assert.deepEqual(doc.lines.map((l) => l[1]), ex.answers.slice(0, at), 'the lines are the answers taken');
    assert.ok(doc.lines.every((l) => l[0] === 1 && l[2] === 'ahead'), 'typed ahead: one key check each, echoed');
    assert.equal(doc.digest, kept.digest, 'the digest at the question the run waits at');
    assert.match((await b.element('#status')).text, new RegExp(saved.name.replace(/\./g, '\\.')));
    assert.deepEqual(await rowsNow(b), before, 'the screen after Save game');
    assert.equal(await b.state(), 'running');
    const savedPath = path.join(dir, saved.name);
    fs.writeFileSync(savedPath, saved.bytes);

    // New game: asked first, then the first question of a new run, whose record replaces
    // the saved game's in the storage; a reload brings the new game back, not the old.
    await b.evaluate(answerConfirm, true);
    await b.click('#new-game');
    const { index } = await b.waitQuestion(FIRST_QUESTION, -1);
    assert.equal(index, 13, 'the first question of a run on a clean terminal');
    assert.equal((await b.evaluate(confirmsAsked)).length, 1, 'New game asked first');
    await b.input('N\r', '1\r');
    await b.waitQuestion(NAME_QUESTION, index);
    await b.waitStored(RECORD, { until: (data) => data && data.length === 0 });
    await b.reload();
    await said(b, /resumed/i, 'the new game resumed');
    await b.waitQuestion(NAME_QUESTION, index);
    const left = (await b.evaluate(readJournals)).filter((j) => !j.aside);
    assert.equal(left.length, 1, 'one journal');
    assert.notEqual(left[0].runId, kept.runId, 'the saved game\'s journal dropped');

    // Open game: asked first (a game is in progress), then the saved game as it was.
    await b.evaluate(answerConfirm, true);
    await b.chooseFile('#open-game', savedPath);
    await said(b, /was opened\./, 'the game opened');
    await b.wait(async () => (await b.state()) === 'running', 'the opened game running');
    assert.equal((await b.evaluate(confirmsAsked)).length, 1, 'Open game asked first');
    assert.deepEqual(await rowsNow(b), before, 'the screen of the opened game');
    const opened = await journalHolds(b, at);
    await b.wait(async () => (await b.evaluate(readJournals)).length === 1, 'the new game\'s journal dropped');
    assert.equal(opened.digest, kept.digest);

    // The rest of the session: the end of the session played straight through, with its
    // record, and a transcript of the whole run, the replayed part included.
    await b.evaluate((text) => window.zarnTypeAhead(text), rest);
    await b.wait(async () => (await b.state()) === 'ended', 'the end of the game');
    assertScreen(await b.screen(), ex.lines, 'the whole session');
    assert.deepEqual(await b.waitStored(RECORD, { expected: ex.expectedRecord }), ex.expectedRecord,
      'DORIVORC.DAT as the whole session writes it');
    const transcript = await saveTranscript(b);
    assert.deepEqual(mask(transcript.split('\n')), mask(ex.expected.split('\r\n')), 'the transcript');
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}, { timeout: 180000 });

// The game a terminal kept (tests/data/journals/about.txt: the fourth example's first nine
// answers, each shown by the terminal as it was typed, hung up at the first move question),
// opened in the page: it goes on at that question with the session's screen so far, and the
// rest of the answers typed ahead bring the session's own end and record.
forEachBrowser('Open game of a game kept at a terminal: the session goes on to its end', async (b) => {
  const ex = new Example('04-against-the-computer-level-2');
  const kept = 9;
  const file = path.join(REPO, 'tests', 'data', 'journals', 'terminal-first-move.zarn');
  const doc = JSON.parse(fs.readFileSync(file, 'utf8'));
  assert.deepEqual(doc.lines.map((l) => [l[1], l[2]]), ex.answers.slice(0, kept).map((a) => [a, 'typed']),
    'the file holds the first answers, shown by the terminal');
  const asked = ex.questions()[kept];
  assert.ok(asked.prompt.endsWith(`${MOVE_QUESTION}  `), 'the next answer is a move');

  await b.open();
  await b.waitQuestion(FIRST_QUESTION, -1);
  await b.chooseFile('#open-game', file);
  await said(b, /was opened\./, 'the game opened');
  await b.wait(async () => (await b.state()) === 'running', 'the opened game running');
  const { index } = await b.waitQuestion(MOVE_QUESTION, -1);
  assert.equal(index, asked.index, 'the move question where the session asks it');
  assertScreen(await b.screen(), [...ex.lines.slice(0, asked.index), rstrip(asked.prompt)],
    'the screen at the move question');
  assert.equal((await journalHolds(b, kept)).digest, doc.digest, 'the digest at that question, as the terminal had it');

  await b.evaluate((text) => window.zarnTypeAhead(text), ex.answers.slice(kept).map((a) => `${a}\n`).join(''));
  await b.wait(async () => (await b.state()) === 'ended', 'the end of the session', { timeout: 60000 });
  assertScreen(await b.screen(), ex.lines, 'the whole session');
  assert.deepEqual(await b.waitStored(RECORD, { expected: ex.expectedRecord }), ex.expectedRecord,
    'DORIVORC.DAT as the page stores it');
  b.clearDownloads();
  await b.wait(async () => (await b.element('#download'))?.enabled, '#download to be enabled');
  await b.click('#download');
  assert.deepEqual((await b.waitDownload(/^DORIVORC\.DAT$/)).bytes, ex.expectedRecord, 'DORIVORC.DAT downloaded');
}, { timeout: 120000 });

// What Open game refuses: each document of the table, and those made here (too large to be
// kept in the tree, or a sound document whose game does not replay as it says): [the file,
// the bytes to write there or null for a file of the table, the sentence after its name].
function refusedFiles(dir, saved) {
  const made = (name, bytes, why) => [path.join(dir, name), bytes, why];
  const screen = fs.readFileSync(path.join(SAVED_GAMES, 'accepted', 'a-screen-of-1-mib.zarn'), 'latin1');
  return [
    ...REFUSED.map(([file, why]) => [file, null, why]),
    made('too-large.zarn', saved + ' '.repeat(8 * MiB + 1 - saved.length), 'it is larger than 8 MiB'),
    made('a-screen-of-1-mib-and-1.zarn', Buffer.from(screen.replace('"screen":"', '"screen":"x'), 'latin1'),
      'its "screen" is longer than 1 MiB'),
    // (a document in order whose game writes otherwise: 7 lines, the digest at the 8th question)
    made('a-digest-the-replay-does-not-give.zarn',
      JSON.stringify({ ...JSON.parse(saved), digest: (JSON.parse(saved).digest ^ 1) >>> 0 }),
      'its game does not replay as it was saved (answer 8)'),
  ];
}

forEachBrowser('the files Open game refuses say the program\'s sentence, ask nothing and leave the game as it was; a dropped file opens', async (b, t) => {
  const dir = scratch();
  try {
    await b.open({ typeahead: START });
    await b.waitQuestion(READY_QUESTION, -1);
    const kept = await journalHolds(b, lineCount(START));
    const good = await saveGame(b);
    const before = await rowsNow(b);
    const stored = [await b.stored(RECORD), await b.stored('DORIVOSV.DAT')];
    await b.evaluate(answerConfirm, true);
    for (const [file, bytes, why] of refusedFiles(dir, good.bytes.toString('latin1'))) {
      const name = path.basename(file);
      await t.test(name, async () => {
        if (bytes !== null) fs.writeFileSync(file, bytes);
        await b.chooseFile('#open-game', file);
        await saidExactly(b, `${name} was not opened: ${why}.`);
        assert.deepEqual(await b.evaluate(confirmsAsked), [], 'nothing asked: the file is checked first');
        assert.equal(await b.state(), 'running');
        assert.deepEqual(await rowsNow(b), before, 'the screen as it was');
        const now = await newestJournal(b);
        assert.deepEqual([now.runId, now.count, now.digest], [kept.runId, kept.count, kept.digest], 'the journal as it was');
        assert.equal((await b.evaluate(readJournals)).length, 1, 'no other journal');
        assert.deepEqual([await b.stored(RECORD), await b.stored('DORIVOSV.DAT')], stored, 'the files as they were');
      });
    }
    // The game goes on where it was.
    const { index } = await b.waitQuestion(READY_QUESTION, -1);
    await b.typeLine('Y');
    await b.waitQuestion('?', index);
    assert.notDeepEqual(await rowsNow(b), before);

    // The good file, dropped on the page, brings its game back once asked for.
    assert.equal(await b.evaluate(dropFile, good.name, [...good.bytes]), true, 'the page takes the drop');
    await said(b, /was opened\./, 'the dropped game opened');
    await b.wait(async () => (await b.state()) === 'running', 'the opened game running');
    assert.equal((await b.evaluate(confirmsAsked)).length, 1, 'asked once the file was found sound');
    assert.deepEqual(await rowsNow(b), before, 'the screen of the dropped game');
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}, { timeout: 240000 });

// The sound documents of the table, and the terminal's game padded to the most bytes a
// document may have, each opened in turn (the one before in progress, so each is asked for):
// the game goes on at its move question, below the screen the document holds.
forEachBrowser('the sound documents Open game takes: a byte order mark, a screen of 1 MiB, 8 MiB', async (b, t) => {
  const dir = scratch();
  try {
    const atTheLimit = path.join(dir, 'eight-mib.zarn');
    const game = fs.readFileSync(TERMINAL_GAME);
    fs.writeFileSync(atTheLimit, Buffer.concat([game, Buffer.alloc(8 * MiB - game.length, ' ')]));
    const accepted = (name) => path.join(SAVED_GAMES, 'accepted', name);
    const files = [
      [accepted('byte-order-mark.zarn'), null],
      [accepted('a-screen-of-1-mib.zarn'), 'ZARN SAVED SCREEN, ROW 13107.'],
      [atTheLimit, null],
    ];
    await b.open();
    await b.waitQuestion(FIRST_QUESTION, -1);
    await b.evaluate(answerConfirm, true);
    for (const [file, lastRow] of files) {
      const name = path.basename(file);
      await t.test(name, async () => {
        const asked = (await b.evaluate(confirmsAsked)).length;
        await b.chooseFile('#open-game', file);
        await saidExactly(b, `The saved game ${name} was opened.`);
        await b.wait(async () => (await b.state()) === 'running', 'the opened game running');
        const { index } = await b.waitQuestion(MOVE_QUESTION, -1);
        assert.equal((await b.evaluate(confirmsAsked)).length, asked + (file === files[0][0] ? 0 : 1),
          'asked while a game was in progress');
        assert.equal((await journalHolds(b, 9)).digest, JSON.parse(game.toString('utf8')).digest);
        if (lastRow) {
          const row = (await b.screen()).lines.findIndex((l) => l.startsWith(lastRow));
          assert.ok(row >= 0 && row < index, `the document's last row above the game: ${lastRow}`);
        }
      });
    }
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}, { timeout: 180000 });

forEachBrowser('New game asks only during a game', async (b) => {
  const runIdNow = async () => (await journalHolds(b, 0)).runId;
  // Before the first answer: at once.
  await b.open();
  await b.waitQuestion(FIRST_QUESTION, -1);
  await b.evaluate(answerConfirm, false);
  const first = await runIdNow();
  await b.click('#new-game');
  await b.wait(async () => (await newestJournal(b))?.runId !== first, 'a new run');
  await b.waitQuestion(FIRST_QUESTION, -1);
  assert.deepEqual(await b.evaluate(confirmsAsked), [], 'nothing asked before the first answer');

  // During a game, answered no: the game goes on as it was.
  await b.evaluate((text) => window.zarnTerminal.input(text), START.replace(/\n/g, '\r'));
  await b.waitQuestion(READY_QUESTION, -1);
  const playing = await journalHolds(b, lineCount(START));
  const before = await rowsNow(b);
  await b.click('#new-game');
  assert.equal((await b.evaluate(confirmsAsked)).length, 1, 'asked during a game');
  assert.deepEqual(await rowsNow(b), before);
  assert.deepEqual((await newestJournal(b)).runId, playing.runId);

  // After the end: at once, and Play again is no longer offered.
  const ex = new Example('04-against-the-computer-level-2');
  await b.newOrigin();
  await b.open({ typeahead: ex.input });
  await b.wait(async () => (await b.state()) === 'ended' && (await b.element('#again'))?.shown, 'the end');
  await b.evaluate(answerConfirm, false);
  await b.click('#new-game');
  await b.waitQuestion(FIRST_QUESTION, -1);
  assert.deepEqual(await b.evaluate(confirmsAsked), [], 'nothing asked after the end');
  assert.equal((await b.element('#again')).shown, false);
  assert.equal((await b.screen()).lines.length, 14, 'a clean terminal');
});

forEachBrowser('the transcript of a session typed ahead is the native program\'s output, CR LF as LF', async (b) => {
  const ex = new Example('04-against-the-computer-level-2');
  await b.open({ typeahead: ex.input });
  await b.wait(async () => (await b.state()) === 'ended', 'the end of the session', { timeout: 60000 });
  const native = nativeOutput(ex.input).toString('latin1');
  assert.ok(native.includes('\r\n') && !/\r(?!\n)/.test(native), 'the native output has CR LF line ends');
  assert.equal(await saveTranscript(b), native.replace(/\r\n/g, '\n'));
}, { skip: NO_NATIVE });

forEachBrowser('the transcript of a session typed at its questions holds each answer after its question', async (b) => {
  const ex = new Example('01-instructions-to-ready');
  await b.open();
  await b.play(ex.questions());
  assert.equal(await b.waitSettled(), 'waiting');
  const transcript = await saveTranscript(b);
  assert.ok(!transcript.includes('\r'), 'no CR');
  assert.deepEqual(mask(transcript.split('\n')), mask(ex.screen.split('\r\n')));
}, { timeout: 120000 });

forEachBrowser('the game controls are reached with the keyboard and show focus rings', async (b) => {
  await b.open({ typeahead: 'N\n' });
  await b.waitQuestion('ENTER ANY RANDOM NUMBER?', -1);
  await b.wait(async () => (await b.element('#save-game'))?.enabled, 'the controls enabled');
  await b.focus();
  await b.keys('ESCAPE', 'TAB');
  const rings = [await b.evaluate(focusedRing)];
  for (let i = 0; i < 3; ++i) {
    await b.driver.pressKeys('TAB');  // (b.keys would give the terminal the focus first)
    rings.push(await b.evaluate(focusedRing));
  }
  const ring = { visible: true, outline: 'solid', width: '2px' };
  assert.deepEqual(rings, ['new-game', 'save-game', 'open-game', 'save-transcript'].map((id) => ({ id, ...ring })));
});

forEachBrowser('the game controls are named for a screen reader', async (b) => {
  await b.open();
  await b.waitQuestion(FIRST_QUESTION, -1);
  const { nodes } = await b.cdp('Accessibility.getFullAXTree', {});
  const named = (name) => nodes.filter((n) => !n.ignored && n.name?.value === name).map((n) => n.role?.value);
  for (const name of ['New game', 'Save game', 'Open game', 'Save transcript']) {
    assert.deepEqual(named(name).filter((r) => r === 'button'), ['button'], `one button named ${name}`);
  }
}, { only: ['chromium'], why: 'reads the accessibility tree over the DevTools Protocol' });

// The page's form of a journal the program read (under Node): the text the program writes
// (JSON it has checked) as the page replays and draws it: the files' bytes, each line's bytes,
// a typed line drawn without what would move the cursor, a line typed ahead not drawn (the
// program echoes it), the screen as text without control characters but its line ends.
test('a journal the program read, in the page\'s form', () => {
  const text = '{"format":"zarn-journal","version":1,"build":"zarn 2.1 web test",\n' +
    '"files":{"DORIVORC.DAT":"IkEiDQoaGg==","DORIVOSV.DAT":""},\n"lines":[\n' +
    '[2,"N","typed",2166136261],\n[4294967295,"a\\tb\\u00e9","ahead",0],\n' +
    '[1,"\\u001b[2Jx\\u00c3\\u00a9\\t!","typed",7]\n],\n"digest":4294967295,\n' +
    '"screen":"ZARN \\u00c3\\u00a9\\u001b[H\\u0007\\r\\n"}\n';
  const journal = pageJournal(JSON.parse(text));
  assert.deepEqual(journal.head, {
    build: 'zarn 2.1 web test', digest: 4294967295,
    files: { 'DORIVORC.DAT': new Uint8Array([34, 65, 34, 13, 10, 26, 26]), 'DORIVOSV.DAT': new Uint8Array([]) },
  });
  assert.deepEqual(journal.entries, [
    [2, new Uint8Array([78]), 'N\r\n', 2166136261],
    [4294967295, new Uint8Array([97, 9, 98, 0xe9]), null, 0],
    [1, new Uint8Array([27, 91, 50, 74, 120, 0xc3, 0xa9, 9, 33]), '[2Jx\u00e9 !\r\n', 7],
  ]);
  assert.equal(journal.screen, 'ZARN \u00e9[H\r\n');
  assert.equal(pageJournal(JSON.parse(fs.readFileSync(TERMINAL_GAME, 'utf8'))).screen, '', 'no screen');
});
