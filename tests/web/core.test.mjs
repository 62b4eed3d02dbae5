// SPDX-License-Identifier: GPL-3.0-or-later
// The web edition's program under Node, with the page's runtime, without a browser: a run
// whose input ends at a question and one stopped by a fatal report end as they do natively
// (the line ended, exit status 0; the report, exit status 1), and a run played to its end
// ends with 0. The web edition catches the program's stop in one function only; this is
// where a build that lost it shows.

import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import { test } from 'node:test';

import { BUILD_DIR } from './harness/index.mjs';

const CHECK = path.join(BUILD_DIR, 'core', 'zarn_core_check.js');

// run, exit status, end of the output
const EXPECTED = [
  ['input ends at a question', 0, 'WANT TO PLAY AGAINST THE COMPUTER (YES OR NO)?  \r\n'],
  ['played to the end', 0, 'WANT A RECAP (YES OR NO)?  N\r\nAGAIN (YES OR NO)?  N\r\n\r\n'],
  ['fatal report', 1, 'DO YOU WANT INSTRUCTIONS (YES OR NO)?  N\r\n\r\nERROR ME AT IP 5A20H'],
];

test('the program stops in WebAssembly as it does natively', () => {
  const runs = execFileSync(process.execPath, [CHECK], { encoding: 'latin1', timeout: 60000 })
    .trim().split('\n').map((line) => JSON.parse(line));
  assert.deepEqual(runs.map((r) => r.run), EXPECTED.map(([name]) => name), 'the runs, all of them');
  for (const [name, status, end] of EXPECTED) {
    const r = runs.find((x) => x.run === name);
    assert.equal(r.status, status, `${name}: exit status`);
    assert.ok(r.end.endsWith(end), `${name}: ends ${JSON.stringify(r.end)}`);
  }
});
