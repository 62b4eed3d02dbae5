// SPDX-License-Identifier: GPL-3.0-or-later
// Screen reader mode: the log (role "log") holds the program's lines once and in order, each
// question when it is asked, never the player's answer, and after every board picture the
// position in words; the answer field is named after the question; the switch is reached with
// the keyboard and remembered. In Chromium the accessibility tree is read as a screen reader
// gets it; in every engine the log's DOM.

import assert from 'node:assert/strict';

import { Example, NOTICE, assertScreen, forEachBrowser, rstrip } from './harness/index.mjs';
import { readJournals } from './journal/page.mjs';

const SESSION = new Example('03-two-people-typed-dice-game');
// SESSION's answers up to the dice of the second picture; the move question after that
// picture waits.
const ANSWERED = 14;

// The position after each picture of SESSION, worked out from the moves typed: the start,
// then Q's 1 TO 5 and 5 TO 7.
const POSITIONS = [
  "O'S: 2 ON 24, 5 ON 13, 3 ON 8, 5 ON 6. X'S: 2 ON 1, 5 ON 12, 3 ON 17, 5 ON 19.",
  "O'S: 2 ON 24, 5 ON 13, 3 ON 8, 5 ON 6. X'S: 1 ON 1, 1 ON 7, 5 ON 12, 3 ON 17, 5 ON 19.",
];

// Example 4 up to the question after its third picture, where ANN's 6,1 has put an X on the
// bar: the position after each picture, worked out from the moves (the computer's 1 TO 7 and
// 7 TO 11, then ANN's 8,4 and 6,1).
const ON_THE_BAR = {
  example: new Example('04-against-the-computer-level-2'),
  answered: 12,
  positions: [
    POSITIONS[0],
    "O'S: 2 ON 24, 5 ON 13, 3 ON 8, 5 ON 6. X'S: 1 ON 1, 1 ON 11, 5 ON 12, 3 ON 17, 5 ON 19.",
    "O'S: 2 ON 24, 5 ON 13, 2 ON 8, 4 ON 6, 1 ON 4, 1 ON 1. X'S: 1 ON THE BAR, 1 ON 11, 5 ON 12, 3 ON 17, 5 ON 19.",
  ],
};

const NOTE_COLUMN = 32;  // a picture row's notes start after its first 32 characters
const BAR = '    - - - -   BAR   - - - -';

// Which board picture's row a line of the transcript is, found by where the rows stand, not
// by their look: a picture starts with its row 13 after four empty lines, and its rows come in
// order, 13 to 24 with the bar line between 18 and 19; lines that are not the next row (the
// line end after the dice typed on row 22, an improper answer's message) come between them.
// row: the number of the row to come (19 while the bar line is to come too), 0 outside a
// picture. Gives { point } (a point row's number) or { bar: true } or neither, and the row
// to come after the line.
function pictureRow(lines, i, text, row) {
  if (row === 0 && text.startsWith('13  ') && i >= 4 && lines.slice(i - 4, i).every((l) => l === '')) row = 13;
  if (row === 19 && text.startsWith(BAR)) return { bar: true, row };
  if (row !== 0 && text.startsWith(`${row}  `)) return { point: row, row: row === 24 ? 0 : row + 1 };
  return { row };
}

// What the log holds once the first `answered` answers of the example are typed: the
// transcript's lines up to the question that waits, without the answers (a question line is
// its prompt), without blank lines, with blanks at the ends dropped, and of the board
// pictures only the notes beside the rows (from column 33 on), nothing of the bar line;
// after each picture's last row the position, and then that row's note. question: what the
// answer field is named at the question that waits.
function expectedLog(example, answered, positions) {
  const questions = example.questions();
  const lines = example.expected.split('\r\n');
  const prompts = new Map(questions.slice(0, answered + 1).map((q) => [q.index, q.prompt]));
  const waiting = questions[answered];
  const out = [];
  let pictures = 0;
  let row = 0;
  let question = null;
  const add = (text) => {
    if (text.trim() !== '') out.push(text.trim());
  };
  for (let i = 0; i <= waiting.index; ++i) {
    let text = prompts.has(i) ? prompts.get(i) : lines[i];
    const seen = pictureRow(lines, i, text, row);
    row = seen.row;
    if (seen.bar) continue;
    if (seen.point) text = text.slice(NOTE_COLUMN);
    if (seen.point === 24) out.push(positions[pictures++]);
    add(text);
    if (i === waiting.index) question = text.trim();
  }
  assert.equal(pictures, positions.length, 'the pictures of the example up to the question');
  return {
    log: out,
    question,
    // The terminal as the transcript has it, up to the question that waits.
    screen: [...example.lines.slice(0, waiting.index), rstrip(waiting.prompt)],
  };
}

// The log's lines and the names of the answer field, from the page.
function readLog() {
  const log = document.getElementById('reader-log');
  return {
    role: log.getAttribute('role'),
    live: log.getAttribute('aria-live'),
    hidden: log.hidden || log.closest('[aria-hidden="true"]') !== null,
    lines: [...log.children].map((e) => e.textContent),
    fieldName: window.zarnTerminal.textarea.getAttribute('aria-label'),
    touchFieldName: document.getElementById('answer')?.labels?.[0]?.textContent ?? null,
    switchOn: document.getElementById('screen-reader').checked,
  };
}

// Fails unless the lines are the expected ones; the implementer's notice lines (NOTICE in the
// transcript) are there, with any text.
function assertLines(actual, expected, what) {
  const shown = (list) => list.map((l, i) => `  ${String(i + 1).padStart(4)} ${JSON.stringify(l)}`).join('\n');
  const same = actual.length === expected.length &&
    expected.every((line, i) => (line === NOTICE ? actual[i] !== '' : actual[i] === line));
  assert.ok(same, `${what}:\nexpected\n${shown(expected)}\ngot\n${shown(actual)}`);
}

// The log, once it ends with the question; with lines, once it holds that many too (the same
// question may have been asked before).
async function waitForQuestion(b, question, lines = 0) {
  return b.wait(async () => {
    const r = await b.evaluate(readLog);
    const there = r.lines.length >= lines && r.lines[r.lines.length - 1] === question;
    return there && r.fieldName === question ? r : null;
  }, `the log to end with ${JSON.stringify(question)}`);
}

// The log once the first question stands at the cursor.
async function logAtFirstQuestion(b) {
  await b.waitQuestion(`${FIRST_QUESTION}  `, -1);
  return b.evaluate(readLog);
}

// The page opened and the switch clicked at the first question: the mode is on and the log
// says the question.
async function openAndSwitchOn(b) {
  await b.open();
  await b.waitQuestion(`${FIRST_QUESTION}  `, -1);
  await b.click('#screen-reader');
  const r = await b.evaluate(readLog);
  assert.deepEqual([r.switchOn, r.hidden, r.lines], [true, false, [FIRST_QUESTION]], 'on at the question');
}

async function logAfterReload(b) {
  await b.reload();
  return logAtFirstQuestion(b);
}

const EXPECTED = expectedLog(SESSION, ANSWERED, POSITIONS);

// A line of the log that is a row of a board picture: a point row (its number, two blanks)
// or the bar line.
const looksLikeRow = (line) => /^(1[3-9]|2[0-4]) {2}/.test(line) || line.startsWith('- - - -');

// Answers typed with real keys at their questions, and the same answers typed ahead (which the
// program echoes itself): the same log, and the terminal shows what it shows without the mode.
forEachBrowser('the log holds every line once, the questions and the positions', async (b, t) => {
  await t.test('typed at the questions', async () => {
    await b.open({ query: 'screenreader' });
    await b.play(SESSION.questions().slice(0, ANSWERED));
    const r = await waitForQuestion(b, EXPECTED.question, EXPECTED.log.length);
    assert.deepEqual([r.role, r.live, r.hidden, r.switchOn], ['log', 'polite', false, true]);
    assertLines(r.lines, EXPECTED.log, 'the log');
    assert.deepEqual(r.lines.filter(looksLikeRow), [], 'no row of a board picture in the log');
    for (const note of ["Q'S X'S MOVE 0 TO 25", '**  ZARN BACKGAMMON 2.1   **', 'TURN NO. 1', POSITIONS[1]]) {
      assert.ok(r.lines.includes(note), `the note ${JSON.stringify(note)} beside the rows in the log`);
    }
    assertScreen(await b.screen(), EXPECTED.screen, 'the terminal in screen reader mode');
    assert.equal(r.touchFieldName, EXPECTED.question, 'the touch answer field is named too');
  });
  await t.test('typed ahead', async () => {
    await b.newOrigin();
    const typed = `${SESSION.answers.slice(0, ANSWERED).join('\n')}\n`;
    await b.open({ typeahead: typed, query: 'screenreader' });
    const r = await waitForQuestion(b, EXPECTED.question, EXPECTED.log.length);
    assertLines(r.lines, EXPECTED.log, 'the log');
    assertScreen(await b.screen(), EXPECTED.screen, 'the terminal in screen reader mode');
  });
  await t.test('a man on the bar', async () => {
    await b.newOrigin();
    const typed = `${ON_THE_BAR.example.answers.slice(0, ON_THE_BAR.answered).join('\n')}\n`;
    await b.open({ typeahead: typed, query: 'screenreader' });
    const expected = expectedLog(ON_THE_BAR.example, ON_THE_BAR.answered, ON_THE_BAR.positions);
    const r = await waitForQuestion(b, expected.question, expected.log.length);
    assertLines(r.lines, expected.log, 'the log');
    assert.deepEqual(r.lines.filter(looksLikeRow), [], 'no row of a board picture in the log');
  });
});

// The answer field is named by the question alone, in either mode: on the picture's dice row
// without the row; after an improper answer, by the message and the question asked again.
// what, answers typed ahead, the improper answer typed then (or none), the mode, the name
const IMPROPER = 'improper input - reenter';
const NAMES = [
  ['the dice question on a row of the picture', 13, null, 'screenreader', expectedLog(SESSION, 13, POSITIONS.slice(0, 1)).question],
  ['the move question after an improper answer', ANSWERED, '1,2,3', 'screenreader', `${IMPROPER}: ${EXPECTED.question}`],
  ['a question of its own line after an improper answer, the mode off', 1, '1,2', '', `${IMPROPER}: ENTER ANY RANDOM NUMBER?`],
];

forEachBrowser('the answer field is named by the question being asked', async (b, t) => {
  for (const [what, answered, improper, query, name] of NAMES) {
    await t.test(what, async () => {
      await b.newOrigin();
      await b.open({ typeahead: SESSION.answers.slice(0, answered).map((a) => `${a}\n`).join(''), query });
      const waiting = SESSION.questions()[answered];
      const { index } = await b.waitQuestion(rstrip(waiting.prompt), -1);
      if (improper !== null) {
        await b.typeLine(improper);
        await b.wait(async () => (await b.cursor()).index > index, 'the question asked again');
      }
      // In the mode the log ends with the message, said once after the answer.
      const logged = (lines) => !query || improper === null || lines.at(-1) === IMPROPER;
      const r = await b.wait(async () => {
        const now = await b.evaluate(readLog);
        return now.fieldName === name && logged(now.lines) ? now : null;
      }, `the answer field named ${JSON.stringify(name)}`).catch(async (e) => {
        const now = await b.evaluate(readLog);
        assert.fail(`${e.message.split(';')[0]}: it is ${JSON.stringify(now.fieldName)}, the log ends ${JSON.stringify(now.lines.slice(-2))}`);
      });
      assert.equal(r.touchFieldName, name, 'the touch answer field\'s label');
      if (query && improper !== null) assert.equal(r.lines.filter((l) => l === IMPROPER).length, 1, 'the message said once');
    });
  }
});

// Turned on during a game whose first answers were typed ahead with the mode off: from the
// question it is turned on at, the log holds what it would hold had it been on from the start.
forEachBrowser('turned on during a game, the log goes on from the question', async (b) => {
  const before = 4;  // answers typed ahead with the mode off, all before the first picture
  const atSwitch = expectedLog(SESSION, before, []);
  const typed = `${SESSION.answers.slice(0, before).join('\n')}\n`;
  await b.open({ typeahead: typed });
  await b.waitQuestion(SESSION.questions()[before].prompt.trimEnd(), -1);
  await b.click('#screen-reader');
  await waitForQuestion(b, atSwitch.question);
  await b.play(SESSION.questions().slice(before, ANSWERED));
  const from = atSwitch.log.length - 1;
  const r = await waitForQuestion(b, EXPECTED.question, EXPECTED.log.length - from);
  assertLines(r.lines, EXPECTED.log.slice(from), 'the log from the question it was turned on at');
});

// A game resumed after a reload is not said again from the start: the log holds the question
// the game waits at, and the answer field is named after it.
forEachBrowser('a resumed game says the question it waits at', async (b) => {
  const questions = SESSION.questions();
  await b.open({ query: 'screenreader' });
  await b.play(questions.slice(0, 11));
  const waiting = questions[11];
  await b.waitQuestion(waiting.prompt, waiting.index - 1);
  await b.reload();
  const question = waiting.prompt.trim();
  const r = await waitForQuestion(b, question);
  assert.deepEqual(r.lines, [question]);
  assertScreen(await b.screen(), [...SESSION.lines.slice(0, waiting.index), rstrip(waiting.prompt)],
    'the terminal after the resume');
});

// A game resumed at a question on the last row of a board picture: the question alone is
// said, and names the answer field, without the row's picture (which the replayed program
// counted as it drew it).
forEachBrowser('a game resumed at a question on a row of the picture says the question alone', async (b) => {
  const questions = SESSION.questions();
  const at = questions.findIndex((q) => q.prompt.startsWith('24  '));
  assert.ok(at > 0, 'a question on row 24 of a picture');
  const waiting = questions[at];
  await b.open({ query: 'screenreader' });
  await b.play(questions.slice(0, at));
  await b.waitQuestion(rstrip(waiting.prompt), waiting.index - 1);
  // (the journal stored with every answer, before the reload)
  await b.wait(async () => (await b.evaluate(readJournals)).some((j) => j.count === at), 'the journal stored');
  await b.reload();
  const question = waiting.prompt.slice(NOTE_COLUMN).trim();
  assert.equal(question, 'YOUR MOVE IS FROM,TO (##,##)?');
  const r = await waitForQuestion(b, question);
  assert.deepEqual(r.lines, [question]);
});

// A long output (the instructions, read three times) keeps only the log's last KEPT lines,
// each once and in order, the last of them the question that waits.
const KEPT = 400;
forEachBrowser('the log keeps its last lines', async (b) => {
  const example = new Example('01-instructions-to-ready');
  const lines = example.expected.split('\r\n');
  const [asked] = example.questions();
  const repeat = lines.findIndex((l) => l.startsWith('REPEAT INSTRUCTIONS'));
  const reading = lines.slice(asked.index + 1, repeat).map((l) => l.trim()).filter(Boolean);
  const repeatQuestion = 'REPEAT INSTRUCTIONS (YES OR NO)?';
  const pages = example.answers.slice(1, 11);  // HIT RETURN TO CONTINUE, ten times
  assert.deepEqual(pages, Array(10).fill(''));
  const said = [asked.prompt.trim()];
  for (let n = 0; n < 3; ++n) said.push(...reading, repeatQuestion);
  assert.ok(said.length > KEPT, 'three readings are more than the log keeps');

  const typed = ['YES', ...pages, 'YES', ...pages, 'YES', ...pages].join('\n');
  await b.open({ typeahead: `${typed}\n`, query: 'screenreader' });
  await b.wait(async () => (await b.evaluate(readLog)).lines.filter((l) => l === repeatQuestion).length >= 2,
    'the third reading');
  const r = await waitForQuestion(b, repeatQuestion);
  assertLines(r.lines, said.slice(-KEPT), 'the log\'s last lines');
});

const FIRST_QUESTION = 'DO YOU WANT INSTRUCTIONS (YES OR NO)?';

// The switch is the first control after the heading: Tab from there reaches it and Space
// turns the mode on; at a question the question is said first.
forEachBrowser('the switch is reached with Tab and pressed with Space', async (b) => {
  await b.open();
  let r = await logAtFirstQuestion(b);
  assert.deepEqual([r.switchOn, r.hidden, r.lines], [false, true, []], 'off at first');
  assert.equal(r.fieldName, FIRST_QUESTION, 'the answer field is named after the question in either mode');

  await b.click('h1');  // where Tab goes on from
  await b.driver.keys(['TAB']);
  assert.equal(await b.evaluate(() => document.activeElement.id), 'screen-reader');
  await b.driver.keys([' ']);
  r = await b.wait(async () => {
    const now = await b.evaluate(readLog);
    return now.switchOn ? now : null;
  }, 'Space to turn the switch on');
  assert.deepEqual([r.switchOn, r.hidden, r.lines], [true, false, [FIRST_QUESTION]], 'on at the question');
});

// The choice outlasts a reload, and so does turning it off. Off, the log is out of the tree
// and stays empty while the program writes.
forEachBrowser('the switch is remembered', async (b) => {
  await openAndSwitchOn(b);

  await b.reload();
  let r = await waitForQuestion(b, FIRST_QUESTION);
  assert.equal(r.switchOn, true, 'on after a reload');
  assert.equal(r.lines.filter((l) => l === FIRST_QUESTION).length, 1, 'the question said once');

  await b.click('#screen-reader');
  r = await logAfterReload(b);
  assert.deepEqual([r.switchOn, r.hidden, r.lines], [false, true, []], 'off after a reload');
});

// A browser that refuses the page its storage (site data blocked) still gives the mode for
// as long as the page is open, with no error; it is not remembered.
forEachBrowser('the switch works where the storage is refused', async (b) => {
  const refuse = await b.driver.page.evaluateOnNewDocument(() => {
    for (const name of ['getItem', 'setItem']) {
      Object.defineProperty(Storage.prototype, name, {
        value() { throw new DOMException('The operation is insecure.', 'SecurityError'); },
      });
    }
  });
  try {
    await openAndSwitchOn(b);
    const r = await logAfterReload(b);
    assert.deepEqual([r.switchOn, r.hidden, r.lines], [false, true, []], 'not kept');
  } finally {
    await b.driver.page.removeScriptToEvaluateOnNewDocument(refuse.identifier);
  }
}, { only: ['chromium', 'firefox'], why: 'a script before the page\'s own is puppeteer\'s' });

// What a screen reader gets: a log (live, polite) whose text is the lines in order, the
// switch and the answer field with their names.
forEachBrowser('the accessibility tree has the log, the switch and the named answer field', async (b) => {
  await b.open({ query: 'screenreader' });
  await b.play(SESSION.questions().slice(0, ANSWERED));
  await waitForQuestion(b, EXPECTED.question);
  const { nodes } = await b.cdp('Accessibility.getFullAXTree', {});
  const byId = new Map(nodes.map((n) => [n.nodeId, n]));
  const role = (n) => n.role?.value;
  const property = (n, name) => n.properties?.find((p) => p.name === name)?.value?.value;
  const texts = (n) => {
    if (role(n) === 'StaticText') return n.ignored ? [] : [n.name?.value ?? ''];
    return (n.childIds ?? []).flatMap((id) => (byId.has(id) ? texts(byId.get(id)) : []));
  };

  const logs = nodes.filter((n) => !n.ignored && role(n) === 'log');
  assert.equal(logs.length, 1, 'one log in the tree');
  const [log] = logs;
  assert.equal(property(log, 'live'), 'polite');
  // The tree's text has the runs of blanks of a line as one.
  const collapsed = EXPECTED.log.map((line) => line.replace(/\s+/g, ' '));
  assertLines(texts(log), collapsed, 'the log in the accessibility tree');

  const named = (r, name) => nodes.some((n) => !n.ignored && role(n) === r && n.name?.value === name);
  assert.ok(named('checkbox', 'Screen reader mode'), 'the switch, a checkbox named Screen reader mode');
  assert.ok(named('textbox', EXPECTED.question), `the answer field named ${JSON.stringify(EXPECTED.question)}`);
  // Outside the log the tree holds no line of the program (the terminal's rows are hidden).
  const outside = nodes.filter((n) => !n.ignored && role(n) === 'StaticText' && !texts(log).includes(n.name?.value));
  assert.ok(!outside.some((n) => n.name?.value?.includes('ZARN BACKGAMMON 2.1')), 'the terminal\'s rows are not read');
}, { only: ['chromium'], why: 'reads the accessibility tree over the DevTools Protocol' });
