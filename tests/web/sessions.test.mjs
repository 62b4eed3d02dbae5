// SPDX-License-Identifier: GPL-3.0-or-later
// Whole sessions in the page: the example sessions typed ahead and typed key by key, and a game
// against the computer typed at the players' own pace.

import assert from 'node:assert/strict';

import {
  Example, RECORD, assertScreen, examples, firstDifference, forEachBrowser,
} from './harness/index.mjs';
import {
  LAST_QUESTION, answerInTurn, assertGameEnded, computerGameStart, replyTo,
} from './harness/computer_game.mjs';

const ROLL_OFF = "LET'S HAVE A ROLL-OFF TO SEE WHO GOES FIRST!";
const ROLL_LINE = /^(.*)'S ROLL IS +(\d)\.  (.*)'S ROLL IS +(\d)\.$/;
const TIE = "IT'S A TIE.  LET'S TRY AGAIN!";

// The lines with the roll-off's rolls, ties and winner line replaced by one <ROLL-OFF> line,
// and those lines.
function splitRollOff(lines) {
  const start = lines.indexOf(ROLL_OFF) + 1;
  assert.ok(start > 0, 'a roll-off');
  let end = start;
  while (end < lines.length && !lines[end].startsWith('READY TO START')) end++;
  return [[...lines.slice(0, start), '<ROLL-OFF>', ...lines.slice(end)], lines.slice(start, end)];
}

// What is wrong with a roll-off's lines: rolls of 1..6; a tie line after every equal roll and
// after no other; the last roll unequal; the higher roller named as first.
function rollOffProblems(block) {
  const problems = [];
  let winner = null;
  for (let i = 0; i < block.length;) {
    const m = ROLL_LINE.exec(block[i]);
    if (!m) {
      problems.push(`not a roll line: ${JSON.stringify(block[i])}`);
      break;
    }
    const [oName, oRoll, xName, xRoll] = [m[1], Number(m[2]), m[3], Number(m[4])];
    if (!(oRoll >= 1 && oRoll <= 6 && xRoll >= 1 && xRoll <= 6)) problems.push(`a roll outside 1..6: ${JSON.stringify(block[i])}`);
    if (oRoll === xRoll) {
      if (block[i + 1] !== TIE || false) problems.push(`no tie line after ${JSON.stringify(block[i])}`);
      i += 2;
      continue;
    }
    winner = oRoll > xRoll ? oName : xName;
    const rest = block.slice(i + 1);
    if (JSON.stringify(rest) !== JSON.stringify([`${winner} WILL GO FIRST!`])) {
      problems.push(`after ${JSON.stringify(block[i])} the lines are ${JSON.stringify(rest)}`);
    }
    break;
  }
  if (winner === null && !problems.length) problems.push('no unequal roll');
  return problems;
}

// Each example session typed ahead whole: the screen reads as the piped transcript and the
// stored record file is the expected one.
forEachBrowser('examples typed ahead', async (b, t) => {
  for (const ex of examples()) {
    await t.test(ex.name, async () => {
      await b.newOrigin();
      await b.open({ typeahead: ex.input });
      const how = await b.waitSettled();
      assert.equal(how, ex.ends ? 'ended' : 'waiting', `how the session stops (${ex.summary})`);
      const s = await b.screen();
      assertScreen(s, ex.lines);
      const lastLine = ex.screen.split('\r\n').pop();
      assert.deepEqual([s.cursorLine, s.cursorCol], [ex.lines.length - 1, lastLine.length],
        'the cursor stands where the transcript ends');
      assert.deepEqual(await b.waitStored(RECORD, { expected: ex.expectedRecord }), ex.expectedRecord,
        'DORIVORC.DAT in the browser storage');
      const status = (await b.element('#status')).text;
      if (ex.ends) {
        assert.match(status, /\bend/i, '#status once the program ended');
      } else {
        assert.equal(await b.state(), 'running');
        assert.doesNotMatch(status, /\bended\b/i, '#status while it waits');
      }
    });
  }
});

// The example sessions typed with real key events, each line once its question stands at the
// cursor. The dice that the computer tosses come from the time spent waiting at the questions
// before the game's random number; the other answers' pace changes nothing.
//   ahead: how many first lines are typed ahead (so that the dice are those of the piped
//   session); rollOff: the roll-off depends on the pace and is checked for its form.
const LIVE_CASES = {
  '01-instructions-to-ready': { ahead: 0, rollOff: false },
  '02-setup-dialogue-errors': { ahead: 0, rollOff: true },
  '03-two-people-typed-dice-game': { ahead: 0, rollOff: false },
  '04-against-the-computer-level-2': { ahead: 2, rollOff: false },
};

forEachBrowser('examples typed live', async (b, t) => {
  assert.deepEqual(examples().map((ex) => ex.name), Object.keys(LIVE_CASES).sort(), 'the examples this test knows');
  for (const [name, c] of Object.entries(LIVE_CASES).sort()) {
    const ex = new Example(name);
    await t.test(name, async () => {
      await b.newOrigin();
      const questions = ex.questions();
      if (c.ahead) await b.open({ typeahead: ex.answers.slice(0, c.ahead).map((a) => `${a}\n`).join('') });
      else await b.open();
      await b.play(questions.slice(c.ahead));
      assert.equal(await b.waitSettled(), ex.ends ? 'ended' : 'waiting');
      const s = await b.screen();
      assert.deepEqual(s.below, []);
      let expected = ex.lines;
      let actual = s.masked;
      if (c.rollOff) {
        [expected] = splitRollOff(expected);
        let block;
        [actual, block] = splitRollOff(actual);
        assert.deepEqual(rollOffProblems(block), [], `the roll-off: ${JSON.stringify(block)}`);
      }
      const diff = firstDifference(expected, actual);
      if (diff) assert.fail(diff);
      assert.deepEqual(await b.waitStored(RECORD, { expected: ex.expectedRecord }), ex.expectedRecord,
        'DORIVORC.DAT in the browser storage');
    });
  }
}, { timeout: 600000 });

// Level 2, the computer tossing the dice, AUTO from the start: every answer typed once its
// question asks, so the dice are whatever the pace gives. The game must come to its end with a
// record file of the right layout that the recap lists whole.
forEachBrowser('a game against the computer at its own pace', async (b) => {
  await b.open();
  let at = await answerInTurn(b, computerGameStart({ seed: '3.14', auto: true }));
  let accepted = 0;
  let ended = false;
  for (let n = 0; n < 400 && !ended; n++) {
    const q = await b.waitQuestion('?', at);
    at = q.index;
    const text = q.text.trimEnd();
    const reply = replyTo(q.text);
    if (q.text.includes('DOUBLES. ACCEPT')) accepted++;
    await b.typeLine(reply);
    ended = text.endsWith(LAST_QUESTION);
  }
  assert.ok(ended, 'no end after 400 questions');
  const { lines, texts, win } = await assertGameEnded(b, 'the recap lists the record');
  const [, who, points] = /^(\S+) WINS (\d+) GAME/.exec(win);
  assert.equal(texts[texts.length - 1], `${who.slice(0, 2)}-WINS ${points} PTS`);
  const shown = lines.reduce((n, l) => n + (l.match(/(?:MY|YOUR) MOVE IS FROM *\d+ TO +\d+/g) ?? []).length, 0);
  assert.equal(shown, texts.filter((x) => /-\d+>\d+$/.test(x)).length, 'a record line for every move shown');
  assert.equal(lines.reduce((n, l) => n + l.split('ALL LEGAL MOVES NOW BLOCKED').length - 1, 0),
    texts.filter((x) => x.endsWith('-BLKD')).length, 'a record line for every block');
  assert.equal(accepted, texts.filter((x) => x.endsWith('-DOUB')).length, 'a record line for every double accepted');
});
