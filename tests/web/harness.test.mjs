// SPDX-License-Identifier: GPL-3.0-or-later
// The harness's own checks, without a browser: the record file's layout check refuses each
// kind of fault and takes the example records, and the record worked out from a game's
// screen is the example sessions' record; the transcript's masking covers the notice
// lines and a fatal report's address and nothing else; an example's questions are found after
// their prompts and after a refusal.

import assert from 'node:assert/strict';
import { test } from 'node:test';

import {
  Example, INSTR_TITLE, NOTICE, REPEAT_Q, TITLE, examples, finishedRecord, mask, recordFromScreen,
  recordTexts,
} from './harness/index.mjs';

// A record file of texts, its last block filled with bytes of 26.
function record(texts, { fill = 26 } = {}) {
  const body = Buffer.from(texts.map((t) => `"${t}"\r\n`).join(''), 'latin1');
  const size = Math.ceil((body.length + 1) / 128) * 128;
  return Buffer.concat([body, Buffer.alloc(size - body.length, fill)]);
}

const GOOD = ['Q-1>5', 'SM-24>20', 'Q-BLKD', 'SM-DOUB', 'Q-WINS 2 PTS'];

test('the record layout check takes a well-formed record and the examples\'', () => {
  assert.deepEqual(recordTexts(record(GOOD)), GOOD);
  for (const ex of examples()) {
    if (ex.ends) assert.ok(finishedRecord(ex.expectedRecord), `${ex.name}: a finished record`);
  }
});

test('the record layout check of a game still going on takes no result line', () => {
  const soFar = GOOD.slice(0, -1);
  assert.deepEqual(recordTexts(record(soFar), { finished: false }), soFar);
  assert.throws(() => recordTexts(record(soFar)), /the last line is no result line/);
  assert.throws(() => recordTexts(record(GOOD), { finished: false }), /a result line "Q-WINS 2 PTS" before the end/);
  assert.throws(() => recordTexts(record(soFar).subarray(0, 64), { finished: false }), /not a positive multiple/);
});

// The example sessions' screens give their records: moves typed, moves shown, blocked turns,
// a double accepted and the win, of people and of the computer.
test('the record worked out from a game\'s screen is the example\'s record', () => {
  for (const name of ['03-two-people-typed-dice-game', '04-against-the-computer-level-2']) {
    const ex = new Example(name);
    assert.deepEqual(recordFromScreen(ex.lines), recordTexts(ex.expectedRecord), name);
  }
  // A game's screen cut short: the record so far.
  const ex = new Example('04-against-the-computer-level-2');
  const lines = ex.lines;
  const cut = lines.findIndex((l) => l.startsWith('COMPUTER DOUBLES.'));
  const texts = recordTexts(ex.expectedRecord);
  const soFar = recordFromScreen(lines.slice(0, cut + 1));
  assert.ok(soFar.length > 10 && soFar[soFar.length - 1] === 'CO-DOUB', 'up to the double accepted');
  assert.deepEqual(soFar, texts.slice(0, soFar.length));
});

test('the record layout check refuses each fault', async (t) => {
  const good = record(GOOD);
  const withByte = (at, value) => {
    const b = Buffer.from(good);
    b[at] = value;
    return b;
  };
  const cases = [
    ['nothing', Buffer.alloc(0), /not a positive multiple of 128/],
    ['a block cut short', good.subarray(0, 127), /not a positive multiple of 128/],
    ['a line without its opening quote', withByte(0, 0x51), /no quoted line ending in CR LF at byte 0/],
    ['a line without its CR LF', record(['Q-1>5Q-WINS 2 PTS']).fill(0x20, 19, 21), /no quoted line/],
    ['a byte other than 26 in the fill', withByte(good.length - 1, 0), /bytes other than 26/],
    ['a whole block of fill', Buffer.concat([good, Buffer.alloc(128, 26)]), /a whole block or more/],
    ['a text of no record form', record(['Q-1-5', 'Q-WINS 2 PTS']), /line 1 "Q-1-5" is no record text/],
    ['a name of three letters', record(['ANN-1>5', 'Q-WINS 2 PTS']), /is no record text/],
    ['a result before the end', record(['Q-WINS 2 PTS', 'SM-1>5', 'SM-WINS 1 PTS']), /a result line "Q-WINS 2 PTS" before the end/],
    ['no result line', record(['Q-1>5', 'SM-2>4']), /the last line is no result line/],
  ];
  for (const [what, bytes, message] of cases) {
    await t.test(what, () => {
      assert.throws(() => recordTexts(bytes), message);
      assert.equal(finishedRecord(bytes), false);
    });
  }
});

test('the masking covers the notice lines and a fatal report\'s address only', () => {
  const lines = Array.from({ length: 14 }, (_, i) => `line ${i}`);
  lines[6] = TITLE;
  lines[10] = '              BY SOMEONE';
  const masked = mask(lines);
  assert.deepEqual(masked.filter((l, i) => l !== lines[i]), [NOTICE, `              ${NOTICE}`]);
  assert.deepEqual([masked[9], masked[10]], [NOTICE, `              ${NOTICE}`]);

  const instructions = ['a', INSTR_TITLE, '         (C) SOMEONE', 'b', 'c', 'd', 'e', `${REPEAT_Q}  `];
  assert.deepEqual(mask(instructions), ['a', INSTR_TITLE, `         ${NOTICE}`, NOTICE, NOTICE, NOTICE, 'e', `${REPEAT_Q}  `]);

  assert.deepEqual(mask(['ERROR BS AT IP 1A2FH', 'ERROR BS AT IP 1A2F', 'ERROR at IP 1A2FH']),
    ['ERROR BS AT IP ####H', 'ERROR BS AT IP 1A2F', 'ERROR at IP 1A2FH']);
  assert.deepEqual(mask(['short', TITLE]), ['short', TITLE], 'a title elsewhere masks nothing');
});

test('an example\'s answers are found after their prompts and after a refusal', () => {
  const ex = new Example('02-setup-dialogue-errors');
  const q = ex.questions();
  assert.equal(q.length, ex.answers.length);
  assert.deepEqual(q[0], { index: 13, prompt: 'DO YOU WANT INSTRUCTIONS (YES OR NO)?  ', answer: 'N' });
  const lines = ex.expected.split('\r\n');
  for (const { index, prompt, answer } of q) {
    assert.equal(lines[index], prompt + answer, `line ${index + 1} is the prompt and its answer`);
    assert.ok(prompt.endsWith('  ') || lines[index - 1] === 'improper input - reenter', `${JSON.stringify(prompt)} is a question`);
  }
  assert.ok(q.some((x) => x.prompt === ''), 'an answer typed again after a refusal');
  assert.equal(ex.ends, false, 'example 2 stops at a question');
});
