// SPDX-License-Identifier: GPL-3.0-or-later
// What the page's saves say: each of Save game, Save transcript and Download says on #status
// what it saved, in the place of the word of the save before. (In a file of its own: in
// WebKit's browser every download adds a bar to the window, which the pictures of other tests
// would lose the height of.)

import { forEachBrowser } from './harness/index.mjs';

// The saves during a game, each after the one before, then Download once the game has ended.
const TO_CONTINUE = 'N\n1\nANN\nN\nBOB\nY\nY\nAUTO\nY\n';
const SAVES = [
  ['Save game', '#save-game', /^zarn-game-[-\d]+\.zarn$/, (name) => `The game was saved as ${name}; it goes on here.`],
  ['Save transcript', '#save-transcript', /^zarn-transcript-[-\d]+\.txt$/, (name) => `The transcript was saved as ${name}.`],
  ['Download', '#download', /^DORIVORC\.DAT$/, () => 'The record of this game so far was saved as DORIVORC.DAT.'],
  ['Save game again', '#save-game', /^zarn-game-[-\d]+\.zarn$/, (name) => `The game was saved as ${name}; it goes on here.`],
];

// The control clicked and its file downloaded, named like file: its name, once #status says
// said(name).
async function saveAndHear(b, selector, file, said) {
  b.clearDownloads();
  await b.wait(async () => (await b.element(selector))?.enabled, `${selector} to be enabled`);
  await b.click(selector);
  const { name } = await b.waitDownload(file);
  await b.wait(async () => (await b.element('#status')).text === said(name),
    `#status to say ${JSON.stringify(said(name))} (it says ${JSON.stringify((await b.element('#status')).text)})`);
  return name;
}

forEachBrowser('each save says on #status what it saved', async (b, t) => {
  await b.open({ typeahead: TO_CONTINUE });
  await b.waitQuestion('WANT TO CONTINUE (YES OR NO)?', -1);
  for (const [what, selector, file, said] of SAVES) {
    await t.test(what, () => saveAndHear(b, selector, file, said));
  }
  await t.test('Download at the end', async () => {
    await b.input('N\r', 'N\r', 'N\r');
    await b.wait(async () => (await b.state()) === 'ended', 'the end of the game');
    await saveAndHear(b, '#download', /^DORIVORC\.DAT$/, () => 'The record of the last game was saved as DORIVORC.DAT.');
  });
});
