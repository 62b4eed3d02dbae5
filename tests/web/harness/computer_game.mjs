// SPDX-License-Identifier: GPL-3.0-or-later
// A game of ANN against the computer at level 2, the computer setting up the board and
// tossing the dice, typed live in the page: the questions of its start with their answers,
// the replies to the questions of its play, and what its end must show.
//
//   const at = await answerInTurn(b, computerGameStart({ seed: '7' }));
//   const reply = replyTo(q.text);            the answer to a question of the play
//   const { lines, texts, win } = await assertGameEnded(b, 'the recap lists the record');

import assert from 'node:assert/strict';

import { RECORD, finishedRecord, recordTexts } from './transcript.mjs';

const REPLIES = [
  ['ANN, WANT TO CONTINUE (YES OR NO)?', 'Y'],
  ['COMPUTER DOUBLES. ACCEPT (YES OR NO)?', 'Y'],
  ['WANT A RECAP (YES OR NO)?', 'Y'],
  ['CONTINUE (Y/N)?', 'Y'],
  ['AGAIN (YES OR NO)?', 'N'],
];

export const LAST_QUESTION = 'AGAIN (YES OR NO)?';

// The questions up to the first roll, each with its answer; with auto, AUTO at READY TO
// START (the computer moves for ANN) and Y at the question asked again after it.
export function computerGameStart({ seed, auto = false }) {
  const ready = auto
    ? [['READY TO START (YES OR NO)?', 'AUTO'], ['OK!  READY TO START (YES OR NO)?', 'Y']]
    : [['READY TO START (YES OR NO)?', 'Y']];
  return [
    ['DO YOU WANT INSTRUCTIONS (YES OR NO)?', 'N'],
    ['ENTER ANY RANDOM NUMBER?', seed],
    ["WHAT'S YOUR NAME?", 'ann'],
    ['WANT TO PLAY AGAINST THE COMPUTER (YES OR NO)?', 'yes'],
    ['DIFFICULTY LEVEL (1 OR 2)?', '2'],
    ['WANT COMPUTER TO SET UP BOARD (YES OR NO)?', 'Y'],
    ['WANT COMPUTER TO TOSS DICE (YES OR NO)?', 'Y'],
    ...ready,
  ];
}

// Answers each question [tail, text] once it stands at the cursor, in order, with
// answer(text) (default: typed, then Enter); the index of the last question's line.
export async function answerInTurn(b, questions, answer = (text) => b.typeLine(text)) {
  let at = -1;
  for (const [tail, text] of questions) {
    ({ index: at } = await b.waitQuestion(tail, at));
    await answer(text);
  }
  return at;
}

// The answer to a question of the play other than a move; fails on a question this game
// does not ask.
export function replyTo(question) {
  const text = question.trimEnd();
  const reply = REPLIES.find(([tail]) => text.endsWith(tail));
  assert.ok(reply, `a question this game should not ask: ${JSON.stringify(question)}`);
  return reply[1];
}

// Once the last question was answered: the program ends, the recap lists the record file
// kept in the browser's storage (what: the message when it does not) and one line names the
// winner. Gives back the screen's lines, the record's texts and the win line.
export async function assertGameEnded(b, what) {
  await b.wait(async () => (await b.state()) === 'ended', 'the program to end');
  const { lines } = await b.screen();
  const texts = recordTexts(await b.waitStored(RECORD, { until: finishedRecord }));
  const recap = lines.indexOf('WANT A RECAP (YES OR NO)?  Y');
  assert.ok(recap >= 0, 'the recap was asked for');
  assert.equal(lines[recap + 1], texts.map((x) => `${x}:`).join(''), what);
  const wins = lines.filter((l) => /^(ANN|COMPUTER) WINS \d+ GAME POINT\(S\)!$/.test(l));
  assert.equal(wins.length, 1, 'one win line');
  return { lines, texts, win: wins[0] };
}
