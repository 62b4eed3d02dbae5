// SPDX-License-Identifier: GPL-3.0-or-later
// Lines typed with real keys: the editing keys change the line taken, Up and Down bring back
// earlier answers, and a line is cut to 254 characters, typed or typed ahead.

import assert from 'node:assert/strict';

import { forEachBrowser } from './harness/index.mjs';

const NAMES_LINE = (name) => `${name} IS THE O'S AND COMPUTER IS THE X'S.`;
const LONG = 'abcdefghij'.repeat(30);

// keys typed at WHAT'S YOUR NAME?, the line they make (as shown; null: see the name taken)
const CASES = [
  ['Left and typing in the middle', ['jnes', 'LEFT', 'LEFT', 'LEFT', 'o'], 'jones'],
  ['Home and End', ['ones', 'HOME', 'j', 'END', 'y'], 'jonesy'],
  ['Backspace in the middle', ['joxnes', 'LEFT', 'LEFT', 'LEFT', 'BACKSPACE'], 'jones'],
  ['Delete under the cursor', ['jxones', 'HOME', 'RIGHT', 'DELETE'], 'jones'],
  ['Right back to the end', ['joe', 'LEFT', 'LEFT', 'RIGHT', 'RIGHT', 's'], 'joes'],
  ['Backspace at the start does nothing', ['bob', 'HOME', 'BACKSPACE', 'END', 's'], 'bobs'],
  ['editing across the end of a row', [`${'a'.repeat(60)}${'b'.repeat(20)}`, 'HOME', 'x', 'END', 'BACKSPACE'],
    `x${'a'.repeat(60)}${'b'.repeat(19)}`],
  ['300 characters', [LONG], null],
];

// On an origin of its own (a game left on the origin would be resumed), from the first
// question to the names line, the name typed with nameKeys and every other answer typed
// plainly; returns the screen's lines.
async function nameGame(b, nameKeys) {
  await b.newOrigin();
  await b.open();
  let at = -1;
  for (const [tail, keys] of [
    ['DO YOU WANT INSTRUCTIONS (YES OR NO)?', ['N']],
    ['ENTER ANY RANDOM NUMBER?', ['5']],
    ["WHAT'S YOUR NAME?", nameKeys],
    ['WANT TO PLAY AGAINST THE COMPUTER (YES OR NO)?', ['Y']],
    ['DIFFICULTY LEVEL (1 OR 2)?', ['1']],
    ['WANT COMPUTER TO SET UP BOARD (YES OR NO)?', ['Y']],
    ['WANT COMPUTER TO TOSS DICE (YES OR NO)?', ['Y']],
  ]) {
    ({ index: at } = await b.waitQuestion(tail, at));
    await b.keys(...keys, 'ENTER');
  }
  await b.waitQuestion('READY TO START (YES OR NO)?', at);
  return (await b.screen()).lines;
}

forEachBrowser('editing keys change the name taken', async (b, t) => {
  for (const [what, keys, shown] of CASES) {
    await t.test(what, async () => {
      const lines = await nameGame(b, keys);
      assert.ok(lines.includes(NAMES_LINE((shown ?? LONG.slice(0, 254)).toUpperCase())), 'the name taken');
      if (shown !== null) assert.ok(lines.includes(`WHAT'S YOUR NAME?  ${shown}`), 'the line as it stands');
    });
  }
});

forEachBrowser('a long line typed ahead is cut too', async (b) => {
  await b.open({ typeahead: `N\n5\n${LONG}\nY\n1\nY\nY\n` });
  await b.waitQuestion('READY TO START (YES OR NO)?', -1);
  assert.ok((await b.screen()).lines.includes(NAMES_LINE(LONG.slice(0, 254).toUpperCase())));
});

// Answers N, 5, ann, Y, 2; at the board question Up Up Up Down brings back Y (the starting
// position, no setup dialogue); at the dice question Up brings back a Y (or 2) that Backspace
// and N make N (players type their dice: WHO GOES FIRST follows).
forEachBrowser('Up and Down bring back earlier answers', async (b) => {
  await b.open();
  let at = -1;
  for (const [tail, keys] of [
    ['DO YOU WANT INSTRUCTIONS (YES OR NO)?', ['N']],
    ['ENTER ANY RANDOM NUMBER?', ['5']],
    ["WHAT'S YOUR NAME?", ['ann']],
    ['WANT TO PLAY AGAINST THE COMPUTER (YES OR NO)?', ['Y']],
    ['DIFFICULTY LEVEL (1 OR 2)?', ['2']],
    ['WANT COMPUTER TO SET UP BOARD (YES OR NO)?', ['UP', 'UP', 'UP', 'DOWN']],
    ['WANT COMPUTER TO TOSS DICE (YES OR NO)?', ['UP', 'BACKSPACE', 'N']],
  ]) {
    ({ index: at } = await b.waitQuestion(tail, at));
    await b.keys(...keys, 'ENTER');
  }
  await b.waitQuestion("WHO GOES FIRST (O'S OR X'S)?", at);
  const { lines } = await b.screen();
  assert.ok(lines.includes('WANT COMPUTER TO SET UP BOARD (YES OR NO)?  Y'));
  assert.ok(lines.includes('WANT COMPUTER TO TOSS DICE (YES OR NO)?  N'));
  assert.ok(lines.includes("ANN IS THE O'S AND COMPUTER IS THE X'S."));
});
