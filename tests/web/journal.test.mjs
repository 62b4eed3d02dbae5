// SPDX-License-Identifier: GPL-3.0-or-later
// The journal of the game in progress (web/page/journal.js, web/page/replay.js): a reload in
// the middle of a game brings back the screen, scrollback included, the files and the dice to
// come; a journal of another build is replayed the same; one that cannot be replayed
// (damaged, cut short, a later schema, a replay that writes something else) gives a new game
// on the files as they were, the one whose replay went otherwise kept aside for Save old
// game; ?fresh; no journal after a run's end; one journal per tab, never replayed while its
// tab runs it, and taken over by another tab only when the player says so; a hundred games
// resumed (the time it takes is reported).

import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import {
  DISK_SAVE, Example, RECORD, assertScreen, forEachBrowser, sleep,
} from './harness/index.mjs';
import {
  LAST_QUESTION, answerInTurn, assertGameEnded, computerGameStart, replyTo,
} from './harness/computer_game.mjs';
import { anotherTab } from './harness/tabs.mjs';
import { putStoredFile, readJournals, readRows, tamperJournal } from './journal/page.mjs';

const HERE = path.dirname(fileURLToPath(import.meta.url));
const START = 'N\n1\nANN\nN\nBOB\nY\nY\n';  // two people, the computer tosses the dice
const FIRST_QUESTION = 'DO YOU WANT INSTRUCTIONS (YES OR NO)?';
const MOVE_QUESTION = 'YOUR MOVE IS FROM,TO (##,##)?';
const RESUMED = /resumed/i;

const lineCount = (text) => text.split('\n').length - 1;

function journals(b) {
  return b.evaluate(readJournals);
}

// Until the tab's journal holds count lines (it is stored before the program waits), within
// timeout ms (the harness's bound of a step unless given).
async function journalHolds(b, count, { timeout } = {}) {
  return b.wait(async () => {
    const all = await journals(b);
    const newest = all.sort((x, y) => y.updated - x.updated)[0];
    return newest && newest.count === count ? newest : null;
  }, `a journal of ${count} lines`, { timeout });
}

// Reloads the page and waits for the game to be resumed (within timeout ms for the load and
// again for the resume, the harness's bounds unless given): the terminal, row by row with the
// scrollback, and the cursor are what they were.
async function reloadAndCompare(b, what, { timeout } = {}) {
  const before = await b.evaluate(readRows);
  await b.reload({ timeout });
  const after = await b.wait(async () => {
    const r = await b.evaluate(readRows);
    return r.state === 'running' && RESUMED.test(r.said ?? '') ? r : null;
  }, `the game resumed (${what})`, { timeout });
  assert.equal(after.rows.length, before.rows.length, `${what}: the rows kept`);
  assert.deepEqual(after.rows, before.rows, `${what}: the rows after the reload`);
  // The rows in view follow the window (the page's layout), the rows of the buffer do not.
  assert.deepEqual([after.cursorX, after.baseY + after.cursorY], [before.cursorX, before.baseY + before.cursorY],
    `${what}: the cursor after the reload`);
  return after;
}

async function storedFiles(b) {
  return { record: await b.stored(RECORD), save: await b.stored(DISK_SAVE) };
}

// The indexes of the lines where question was answered with answer.
function answered(lines, question, answer) {
  const out = [];
  lines.forEach((l, i) => {
    if (l.endsWith(`${question}  ${answer}`)) out.push(i);
  });
  return out;
}

// The men on the board drawn after line i: the 13 rows from point 13 to point 24, the
// men's columns only.
function boardAfter(lines, i) {
  const top = lines.findIndex((l, j) => j > i && l.startsWith('13  '));
  assert.ok(top > i, `a board after line ${i + 1}`);
  return lines.slice(top, top + 13).map((l) => l.slice(0, 28));
}

forEachBrowser('a game typed ahead to a move question in its middle, reloaded, then typed to its end', async (b) => {
  const ex = new Example('03-two-people-typed-dice-game');
  const questions = ex.questions();
  const at = questions.findIndex((q, i) => i >= questions.length / 2 && q.prompt.endsWith(`${MOVE_QUESTION}  `));
  assert.ok(at > 0, 'a move question in the second half');
  const first = ex.answers.slice(0, at).map((a) => `${a}\n`).join('');
  const rest = ex.answers.slice(at + 1).map((a) => `${a}\n`).join('');
  await b.open({ typeahead: first });
  assert.equal(await b.waitSettled(), 'waiting');
  await journalHolds(b, at);
  const c = await b.cursor();
  assert.ok(c.text.endsWith(`${MOVE_QUESTION}  `), `at a move question: ${JSON.stringify(c.text)}`);

  await reloadAndCompare(b, 'at a move question');
  // The word on the resumed game stays until the next answer, and goes with it.
  await sleep(300);
  assert.match((await b.element('#status')).text, RESUMED, 'the word on the resumed game before the answer');
  await b.typeLine(ex.answers[at]);
  await b.wait(async () => (await b.cursor()).index > c.index, 'the move taken');
  assert.equal((await b.element('#status')).text, '', 'the word on the resumed game after the answer');
  await b.evaluate((text) => window.zarnTypeAhead(text), rest);
  await b.wait(async () => (await b.state()) === 'ended', 'the end of the game');
  assertScreen(await b.screen(), ex.lines, 'the whole transcript');
  assert.deepEqual(await b.waitStored(RECORD, { expected: ex.expectedRecord }), ex.expectedRecord,
    'DORIVORC.DAT as the whole session writes it');
  await b.wait(async () => (await journals(b)).length === 0, 'no journal once the run ended');
});

// A person's move found by trying: every point from the bar down, with each die of the roll;
// a refused one is asked again after ILLEGAL MOVE!. Returns the first question after the
// move that was taken.
async function moveByTrying(b, at) {
  const { lines } = await b.screen();
  const roll = lines.map((l) => /ANN'S ROLL IS (\d) AND (\d)/.exec(l)).filter(Boolean).pop();
  assert.ok(roll, 'the roll of the turn');
  const tries = [];
  for (const d of new Set([Number(roll[1]), Number(roll[2])])) {
    for (let from = 25; from >= 1; from--) tries.push(`${from},${Math.max(from - d, 0)}`);
  }
  for (const move of tries) {
    await b.typeLine(move);
    const q = await b.waitQuestion('?', at);
    at = q.index;
    if (!q.text.includes('ILLEGAL MOVE!')) return q;
  }
  assert.fail('no move taken');
  return null;
}

forEachBrowser('a game against the computer typed live, reloaded at a move question and at CONTINUE', async (b) => {
  await b.open();
  let pause = 0;
  // Every answer waits a little before its first key, so the dice follow the waits.
  const answer = async (text) => {
    pause = (pause + 53) % 170;
    await sleep(20 + pause);
    await b.typeLine(text);
  };
  let at = await answerInTurn(b, computerGameStart({ seed: '7' }), answer);
  let reloads = 0;
  let ended = false;
  let q = await b.waitQuestion('?', at);
  for (let n = 0; n < 400 && !ended; n++) {
    at = q.index;
    const text = q.text.trimEnd();
    if (text.endsWith(MOVE_QUESTION)) {
      if (reloads === 0) {
        await reloadAndCompare(b, 'at a move question');
        reloads = 1;
      }
      q = await moveByTrying(b, at);
      continue;
    }
    if (text.endsWith('ANN, WANT TO CONTINUE (YES OR NO)?') && reloads === 1) {
      await reloadAndCompare(b, 'at a CONTINUE question');
      reloads = 2;
      await answer('AUTO');  // the computer moves for ANN from now on
      q = await b.waitQuestion('OK!  ANN, WANT TO CONTINUE (YES OR NO)?', at);
      at = q.index;
    }
    await answer(replyTo(q.text));
    ended = text.endsWith(LAST_QUESTION);
    if (!ended) q = await b.waitQuestion('?', at);
  }
  assert.equal(reloads, 2, 'reloaded at a move question and at a CONTINUE question');
  assert.ok(ended, 'no end after 400 questions');
  await assertGameEnded(b, 'the recap lists the record kept across the reloads');
  await b.wait(async () => (await journals(b)).length === 0, 'no journal once the run ended');
});

forEachBrowser('SVDK before the run, LDDK and SVDK in it, reloaded: the replay reads the position the run began with', async (b) => {
  // A run keeps a position (A) and ends.
  await b.open({ typeahead: `${START}AUTO\nY\nSVDK\n99\nN\nN\nN\n` });
  await b.wait(async () => (await b.state()) === 'ended', 'the end of the first run');
  let { lines } = await b.screen();
  const a = boardAfter(lines, answered(lines, 'WANT TO CONTINUE (YES OR NO)?', '99')[0]);
  const savedA = await b.waitStored(DISK_SAVE, { until: Boolean });

  // The next run loads A, plays a turn and keeps another position (B) over it.
  const typed = `${START}LDDK\n99\nY\nSVDK\n99\n`;  // (LDDK brings AUTO back on)
  await b.reload({ typeahead: typed });
  assert.equal(await b.waitSettled(), 'waiting');
  await journalHolds(b, lineCount(typed));
  ({ lines } = await b.screen());
  assert.deepEqual(boardAfter(lines, answered(lines, 'READY TO START (YES OR NO)?', '99')[0]), a,
    'LDDK loads the position kept before the run');
  const kept = boardAfter(lines, answered(lines, 'WANT TO CONTINUE (YES OR NO)?', '99')[0]);
  assert.notDeepEqual(kept, a, 'the second position kept is another');
  const savedB = await b.waitStored(DISK_SAVE, { until: (d) => d && !d.equals(savedA) });
  assert.ok(savedB && !savedB.equals(savedA), 'DORIVOSV.DAT holds the second position');

  // The replay's LDDK reads A, as the run did (the storage holds B): the screen comes back.
  await reloadAndCompare(b, 'after the second SVDK');
  assert.deepEqual(await b.stored(DISK_SAVE), savedB, 'DORIVOSV.DAT is the second position still');

  // LDDK after the reload loads B.
  await b.evaluate((text) => window.zarnTypeAhead(text), 'LDDK\n99\n');
  assert.equal(await b.waitSettled(), 'waiting');
  ({ lines } = await b.screen());
  const shows = answered(lines, 'WANT TO CONTINUE (YES OR NO)?', '99');
  assert.equal(shows.length, 2);
  assert.equal(answered(lines, 'WANT TO CONTINUE (YES OR NO)?', 'LDDK').length, 1);
  assert.deepEqual(boardAfter(lines, shows[1]), kept, 'LDDK after the reload loads the second position');
  assert.deepEqual(await b.stored(DISK_SAVE), savedB, 'LDDK leaves the file as it was');
});

// A journal that cannot be replayed: a new game, on the files as the storage keeps them (the
// position kept there is changed after the run stored its journal, so a replay that stored
// its own files would show). One that cannot be read is dropped; one whose replay writes
// otherwise is kept aside (kept), and Save old game saves it.
const UNRESUMABLE = [
  { what: 'with an entry damaged', kind: 'entry', said: /could not be read/i },
  { what: 'cut short', kind: 'cut', said: /could not be read/i },
  { what: 'of a later schema', kind: 'schema', said: /could not be read/i },
  { what: 'whose replay writes other than it recorded at its end', kind: 'digest', said: /could not be replayed/i, kept: true },
  { what: 'with a line that is another', kind: 'line', arg: 2, said: /could not be replayed/i, kept: true },
];

forEachBrowser('a journal that cannot be resumed', async (b, t) => {
  const typed = `${START}AUTO\nY\nSVDK\nY\n`;
  const marker = Buffer.from('a position kept by another tab\r\n', 'latin1');
  for (const c of UNRESUMABLE) {
    await t.test(c.what, async () => {
      await b.newOrigin();
      await b.open({ typeahead: typed });
      assert.equal(await b.waitSettled(), 'waiting');
      const { runId } = await journalHolds(b, lineCount(typed));
      await b.waitStored(DISK_SAVE, { until: Boolean });
      await b.evaluate(putStoredFile, DISK_SAVE, [...marker]);
      const before = await storedFiles(b);
      assert.deepEqual(before.save, marker);
      assert.equal(await b.evaluate(tamperJournal, c.kind, c.arg ?? null), runId);

      await b.reload({ typeahead: '' });  // (with ?typeahead, a new run starts when told)
      const r = await b.wait(async () => {
        const rows = await b.evaluate(readRows);
        return rows.said ? rows : null;
      }, 'a word on the game in progress');
      assert.match(r.said, c.said);
      const { index, text } = await b.waitQuestion(FIRST_QUESTION, -1);
      const s = await b.screen();
      assert.equal(s.lines.filter((l) => l.includes('WANT TO CONTINUE')).length, 0, 'nothing of the old game on the screen');
      assert.equal(s.cursorLine, index, `the new game waits at its first question: ${text}`);
      assert.deepEqual(await storedFiles(b), before, 'the files as they were before the reload');
      const left = (await journals(b)).sort((x, y) => Number(y.aside) - Number(x.aside));
      const kept = c.kept ? [[true, true, lineCount(typed)]] : [];
      assert.deepEqual(left.map((j) => [j.runId === runId, j.aside, j.count]), [...kept, [false, false, 0]],
        c.kept ? 'the journal kept aside, and the new run\'s own' : 'the journal dropped, the new run\'s own');
      if (c.kept) {
        await b.wait(async () => (await b.element('#save-aside'))?.shown, 'Save old game offered');
        b.clearDownloads();
        await b.click('#save-aside');
        const { name, bytes } = await b.waitDownload(/^zarn-game-.*\.zarn$/);
        await b.wait(async () => (await b.element('#status'))?.text === `The game set aside was saved as ${name}.`,
          'the save told on #status');
        const doc = JSON.parse(bytes.toString('utf8'));
        assert.equal(doc.format, 'zarn-journal');
        assert.equal(doc.lines.map((l) => l[1]).join('\n'), typed.slice(0, -1).split('\n')
          .map((l, i) => (c.kind === 'line' && i === c.arg ? `${l}E` : l)).join('\n'), 'the old game\'s lines');
      } else {
        assert.equal((await b.element('#save-aside'))?.shown, false, 'no Save old game');
      }
      await b.typeLine('N');
      await b.waitQuestion('ENTER ANY RANDOM NUMBER?', index);
    });
  }
});

// A journal another build kept is replayed as this build's: its digests are this build's
// output, so the game comes back, and from then on it is this build's.
forEachBrowser('a journal of another build resumes', async (b) => {
  const typed = `${START}AUTO\nY\n`;
  await b.open({ typeahead: typed });
  assert.equal(await b.waitSettled(), 'waiting');
  const { runId, build } = await journalHolds(b, lineCount(typed));
  assert.equal(await b.evaluate(tamperJournal, 'build', null), runId);
  assert.notEqual((await journals(b))[0].build, build);
  const after = await reloadAndCompare(b, 'a journal of another build');
  assert.match(after.said, /another version/i);
  await b.typeLine('Y');
  const later = await journalHolds(b, lineCount(typed) + 1);
  assert.equal((await b.element('#status')).text, '', 'the word on the resumed game gone with the answer');
  assert.deepEqual([later.runId, later.build], [runId, build], 'the same run, now this build\'s');
});

forEachBrowser('?fresh, the end of a run and Play again', async (b) => {
  await b.open({ typeahead: START });
  await journalHolds(b, lineCount(START));
  const [old] = await journals(b);

  await b.open({ query: 'fresh' });
  const r = await b.wait(async () => {
    const rows = await b.evaluate(readRows);
    return rows.said ? rows : null;
  }, 'a word on the game dropped');
  assert.match(r.said, /dropped/i);
  await b.waitQuestion(FIRST_QUESTION, -1);
  const fresh = await journalHolds(b, 0);
  assert.notEqual(fresh.runId, old.runId, 'a new run');
  assert.equal((await journals(b)).length, 1, 'the old journal dropped');

  // Loaded again without ?fresh (the new run's journal resumed), a game quit at its first
  // CONTINUE question: the run ends, its journal goes.
  await b.open({ typeahead: `${START}AUTO\nY\nN\nN\nN\n` });
  await b.wait(async () => (await b.state()) === 'ended', 'the end of the run');
  await b.wait(async () => (await journals(b)).length === 0, 'no journal once the run ended');

  await b.click('#again');
  await b.wait(async () => (await b.state()) === 'running', 'the new run');
  const again = await journalHolds(b, 0);
  assert.notEqual(again.runId, fresh.runId, 'Play again keeps a journal of its own');
  await b.evaluate((text) => window.zarnTypeAhead(text), 'N\n3\n');
  await journalHolds(b, 2);
  // The screen above the new run (the game that ended) comes back too.
  await reloadAndCompare(b, 'a run begun with Play again');
  assert.ok((await b.screen()).lines.some((l) => l.endsWith('AGAIN (YES OR NO)?  N')), 'the run before it on the screen');
});

// A page opened in a tab of its own (puppeteer's), left asking: the harness's anotherTab
// would answer for it.
async function openAsking(tab) {
  tab.playHereWhenAsked = false;
  await tab.live().open(`${tab.url}index.html`);
  await tab.wait(async () => (await tab.state()) === 'asking', 'the tab to ask about the other tab\'s game');
  assert.match((await tab.element('#status')).text, /played in another tab/i);
  for (const choice of ['#take-over', '#play-here']) assert.equal((await tab.element(choice)).shown, true, choice);
}

const upToCursor = (x) => x.rows.slice(0, x.baseY + x.cursorY + 1);

forEachBrowser('a tab opened while another plays says so; another game there leaves the first playing', async (b) => {
  await b.open({ typeahead: START });
  const first = await journalHolds(b, lineCount(START));

  const second = await anotherTab(b);
  try {
    await openAsking(second);
    assert.deepEqual((await journals(second)).map((j) => j.runId), [first.runId], 'nothing stored while it asks');
    await second.click('#play-here');
    await second.waitQuestion(FIRST_QUESTION, -1);
    assert.equal((await second.evaluate(readRows)).said, '', 'the second tab starts a game of its own');
    await second.wait(async () => (await journals(second)).length === 2, 'two journals');
    // The first tab's game goes on. It is brought to the front first: a tab in the background
    // may draw its output only later, and its screen is compared below.
    await b.driver.page.bringToFront();
    await b.input('Y\r');
    await b.wait(async () => (await journals(b)).some((j) => j.runId === first.runId && j.count === first.count + 1),
      'the first tab\'s next answer in its journal');
    assert.equal(await b.waitSettled(), 'waiting');
    const shown = await b.wait(async () => {
      const rows = await b.evaluate(readRows);
      return rows.rows.some((r) => r.includes('TURN NO. 1')) ? rows : null;
    }, 'the first tab\'s board drawn');

    // The first tab goes; a third tab resumes its game (the second still runs its own).
    await b.driver.page.goto('about:blank');
    const third = await anotherTab(second);
    try {
      await third.open();
      const r = await third.wait(async () => {
        const rows = await third.evaluate(readRows);
        return rows.state === 'running' && RESUMED.test(rows.said ?? '') ? rows : null;
      }, 'the first tab\'s game resumed');
      assert.deepEqual(upToCursor(r), upToCursor(shown), 'the first tab\'s screen');
      const all = await journals(third);
      assert.equal(all.length, 2);
      assert.ok(all.some((j) => j.runId === first.runId), 'the first tab\'s journal, now the third tab\'s');
    } finally {
      await third.close();
    }
  } finally {
    await second.close();
  }
}, { only: ['chromium', 'firefox'], why: 'needs a second tab of the same browser' });

forEachBrowser('a tab takes the game of another over: it goes on there, and the other tab says so', async (b) => {
  const typed = `${START}AUTO\nY\n`;
  await b.open({ typeahead: typed });
  assert.equal(await b.waitSettled(), 'waiting');
  const mine = await journalHolds(b, lineCount(typed));
  const before = await b.evaluate(readRows);

  const other = await anotherTab(b);
  try {
    await openAsking(other);
    await other.click('#take-over');
    const r = await other.wait(async () => {
      const rows = await other.evaluate(readRows);
      return rows.state === 'running' && /taken over/i.test(rows.said ?? '') ? rows : null;
    }, 'the game taken over');
    assert.deepEqual(upToCursor(r), upToCursor(before), 'the screen of the game taken over');
    assert.deepEqual([r.cursorX, r.baseY + r.cursorY], [before.cursorX, before.baseY + before.cursorY]);
    await b.wait(async () => (await b.state()) === 'gone', 'the first tab to let its game go');
    assert.match((await b.element('#status')).text, /went on in another tab/i);

    // The game goes on in the tab that took it; the first tab takes no key and stores nothing.
    await other.input('Y\r');
    const later = await other.wait(async () => {
      const all = await journals(other);
      return all.length === 1 && all[0].runId === mine.runId && all[0].count === mine.count + 1 ? all[0] : null;
    }, 'the next answer in the journal of the game taken over');
    const left = await b.evaluate(readRows);
    await b.input('N\r');
    await sleep(700);
    assert.deepEqual((await b.evaluate(readRows)).rows, left.rows, 'the first tab takes no key');
    assert.deepEqual((await journals(other)).map((j) => [j.runId, j.count, j.digest]),
      [[later.runId, later.count, later.digest]], 'the journal as the tab that took it keeps it');
  } finally {
    await other.close();
  }
}, { only: ['chromium', 'firefox'], why: 'needs a second tab of the same browser' });

// Every wait of the hundred games, on a loaded machine too: the games typed ahead, then the
// reload and the resume.
const HUNDRED_GAMES_BOUND = 240000;

forEachBrowser('a hundred games resumed', async (b, t) => {
  const all = fs.readFileSync(path.join(HERE, 'journal', 'hundred-games.txt'), 'latin1');
  // All but the last answer: the run waits at the last AGAIN question.
  const typed = all.slice(0, all.lastIndexOf('\n', all.length - 2) + 1);
  const deadline = Date.now() + HUNDRED_GAMES_BOUND;
  const left = () => Math.max(0, deadline - Date.now());
  await b.open({ typeahead: typed });
  // The hundredth AGAIN question: the journal holds every line typed, and the question stands
  // at the cursor (as every game's did for a moment while the output was drawn).
  await journalHolds(b, lineCount(typed), { timeout: left() });
  await b.wait(async () => {
    const c = await b.cursor();
    return c && c.text === 'OK!  AGAIN (YES OR NO)?  ' ? c : null;
  }, 'the hundredth AGAIN question at the cursor', { timeout: left() });
  const began = Date.now();
  await reloadAndCompare(b, 'after a hundred games', { timeout: left() });
  const outside = Date.now() - began;
  const inside = await b.evaluate(() => window.zarnResume);
  t.diagnostic(`${b.engine}: ${inside.lines} lines resumed: replayed in ${inside.replayMs.toFixed(0)} ms, ` +
    `drawn ${inside.drawnMs.toFixed(0)} ms after the replay began, ${inside.sinceLookMs.toFixed(0)} ms after ` +
    `the journal was looked for, ${inside.sinceLoadMs.toFixed(0)} ms after the page began loading; ` +
    `${outside} ms from the reload to the resumed screen as the test saw it`);
  console.log(`journal resume [${b.engine}]: ${JSON.stringify(inside)}, ${outside} ms seen by the test`);
}, { timeout: 300000 });

// Without Web Locks (a page outside a secure context), the tabs ask each other over a
// BroadcastChannel: a journal a tab still runs is not replayed by another.
forEachBrowser('without Web Locks, a tab still keeps its game to itself', async (b) => {
  const noLocks = () => Object.defineProperty(Navigator.prototype, 'locks', { get: () => undefined, configurable: true });
  const first = await b.driver.page.evaluateOnNewDocument(noLocks);
  let second = null;
  let secondScript = null;
  try {
    await b.open({ typeahead: START });
    assert.equal(await b.evaluate(() => navigator.locks === undefined), true, 'no Web Locks in the page');
    const mine = await journalHolds(b, lineCount(START));
    second = await anotherTab(b);
    secondScript = await second.driver.page.evaluateOnNewDocument(noLocks);
    await second.open();
    await second.waitQuestion(FIRST_QUESTION, -1);
    assert.equal((await second.evaluate(readRows)).said, '', 'the second tab starts a game of its own');
    await second.wait(async () => (await journals(second)).length === 2, 'two journals');
    // The first tab, reloaded while the second runs its own game (the newer journal), gets
    // its own game back.
    await b.driver.page.bringToFront();
    const after = await reloadAndCompare(b, 'the first tab reloaded');
    assert.ok(after.rows.some((r) => r.includes('READY TO START')));
    assert.ok((await journals(b)).some((j) => j.runId === mine.runId && j.count === lineCount(START)));
  } finally {
    if (second) await second.close();
    await b.driver.page.removeScriptToEvaluateOnNewDocument(first.identifier);
  }
}, { only: ['chromium', 'firefox'], why: 'needs a second tab and a script before the page\'s own' });
