// SPDX-License-Identifier: GPL-3.0-or-later
// Makes the saved games of tests/data/journals that the page writes (see about.txt there),
// for the native program's test of a game kept by either front end (tests/saved_game_test.cpp):
// each one an example session's first answers typed ahead in the page, up to the question
// named, then Save game; the file downloaded is checked and written in place, whole.
//
//   node tests/web/make_fixtures.mjs [ENGINE]    ENGINE: chromium (default), firefox, webkit
//
// It needs the site built (tests/web/run.sh builds it, or cmake --preset web && cmake --build
// --preset web) and the tests' npm packages (tests/web/run.sh installs them).

import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';

import { BrowserCase, ENGINES, Example, REPO, SITE, rstrip } from './harness/index.mjs';

// [the file, the example session, how many of its answers, the question it waits at then]
const FIXTURES = [
  ['page-first-move.zarn', '04-against-the-computer-level-2', 9, 'YOUR MOVE IS FROM,TO (##,##)?'],
];

const JOURNALS = path.join(REPO, 'tests', 'data', 'journals');
const GAME_FILE = /^zarn-game-\d{4}-\d\d-\d\d-\d{6}\.zarn$/;

// The saved game's text, checked: the answers it holds are the example's first `count`, each
// typed ahead (one key check, echoed by the program), and no file was there when it began.
function checkedGameFile(bytes, ex, count) {
  const doc = JSON.parse(bytes.toString('utf8'));
  assert.deepEqual([doc.format, doc.version, doc.files], ['zarn-journal', 1, {}]);
  assert.deepEqual(doc.lines.map((l) => l[1]), ex.answers.slice(0, count), 'the answers taken');
  assert.ok(doc.lines.every((l) => l[0] === 1 && l[2] === 'ahead'), 'each line typed ahead');
  return bytes;
}

async function make(b, [file, name, count, question]) {
  const ex = new Example(name);
  const asked = ex.questions()[count];
  assert.ok(rstrip(asked.prompt).endsWith(question), `answer ${count + 1} of ${name} is asked by ${question}`);
  await b.newOrigin();
  await b.open({ typeahead: ex.answers.slice(0, count).map((a) => `${a}\n`).join('') });
  await b.waitQuestion(question, asked.index - 1);
  assert.equal(await b.waitSettled(), 'waiting');
  b.clearDownloads();
  await b.wait(async () => (await b.element('#save-game'))?.enabled, '#save-game to be enabled');
  await b.click('#save-game');
  const saved = await b.waitDownload(GAME_FILE);
  const bytes = checkedGameFile(saved.bytes, ex, count);
  const problems = await b.problems();
  assert.deepEqual(problems, [], `the page's requests and console:\n${problems.join('\n')}`);
  const target = path.join(JOURNALS, file);
  const partial = `${target}.partial`;
  fs.writeFileSync(partial, bytes);
  fs.renameSync(partial, target);
  console.log(`${path.relative(REPO, target)}: ${ex.name}, ${count} answers typed ahead (${b.engine})`);
}

async function main() {
  const wanted = process.argv[2] ?? 'chromium';
  const engine = ENGINES.find((e) => e.name === wanted);
  if (!engine) throw new Error(`no engine ${wanted} (${ENGINES.map((e) => e.name).join(', ')})`);
  if (!fs.existsSync(path.join(SITE, 'zarn.wasm'))) throw new Error(`no site built in ${SITE}`);
  const driver = await engine.launch();
  const b = new BrowserCase(driver, engine, 'make_fixtures');
  try {
    for (const fixture of FIXTURES) await make(b, fixture);
  } finally {
    await b.closeServers();
    await driver.close();
  }
}

main().catch((error) => {
  console.error(`make_fixtures: ${error.stack ?? error}`);
  process.exitCode = 1;
});
