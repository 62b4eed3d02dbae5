// SPDX-License-Identifier: GPL-3.0-or-later
// The site kept for offline play, the page embedded in a portal's frame, and the zip for game
// portals.
//
// Offline (Chromium, whose DevTools Protocol takes the network away): after one visit the
// page can be installed as an app, and with no network it loads and plays an example session
// byte for byte. A rebuilt site (all engines) is served at the next visit online and replaces
// the kept copy, while a site caught half uploaded (a new sw.js beside an old file) is not
// kept; with no network (Chromium) the kept copy is the new build. A newer build's worker
// waits while a page still loads through the older one, and takes over once it has loaded
// (all engines). Embedded (all engines): in a frame sandboxed with allow-same-origin on a page
// of another origin the page plays, takes real keys and downloads the record; without
// allow-same-origin #status says what the page needs. The zip: exactly the site's files, as
// built.

import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { test } from 'node:test';

import {
  Example, RECORD, REPO, SITE, Screen, assertScreen, forEachBrowser, sleep,
} from './harness/index.mjs';
import { readScreen, readStoredFile } from './harness/page_scripts.mjs';
import {
  CACHE_PREFIX, clickAndTypeInFrame, copyOfSite, giveNetworkBack, inFrame, serveAllowingAnyOrigin,
  servePortal, serveForCase, takeNetworkAway,
  workerOf, zipEntries,
} from './offline/site.mjs';

const EXAMPLE = new Example('01-instructions-to-ready');
const CHROMIUM_ONLY = { only: ['chromium'], why: 'takes the network away through the DevTools Protocol' };

// -- in the page ------------------------------------------------------------------------------

// The site's service worker as the page sees it: the states of its registration's workers,
// whether one controls the page, and the names of the caches the site keeps. Once the worker is
// settled (activated, controlling the page, no newer one installing or waiting) the addresses
// that the cache named cacheName holds are read too; no other cache is opened, as opening one
// that an activation is deleting makes it again, empty.
function workerState(b, cacheName) {
  return b.evaluate(async (name) => {
    const reg = await navigator.serviceWorker.getRegistration();
    const state = {
      active: reg?.active?.state ?? null,
      installing: reg?.installing?.state ?? null,
      waiting: reg?.waiting?.state ?? null,
      controlled: Boolean(navigator.serviceWorker.controller),
      caches: (await caches.keys()).sort(),
      files: null,
    };
    state.settled = state.active === 'activated' && !state.installing && !state.waiting && state.controlled;
    if (state.settled && state.caches.includes(name)) {
      state.files = (await (await caches.open(name)).keys()).map((r) => r.url).sort();
    }
    return state;
  }, cacheName);
}

// Until the worker is settled and the site keeps exactly the build's cache with the build's
// files in it; a time-out says what the worker stood at last.
async function waitKept(b, worker, what) {
  const files = worker.files.map((f) => new URL(f, b.url).href).sort();
  let last = null;
  try {
    return await b.wait(async () => {
      last = await workerState(b, worker.cache);
      const kept = last.settled && JSON.stringify(last.caches) === JSON.stringify([worker.cache])
        && JSON.stringify(last.files) === JSON.stringify(files);
      return kept ? last : null;
    }, what);
  } catch (error) {
    error.message += `\nthe worker last: ${JSON.stringify({ ...last, files: last?.files?.length ?? null })}, ` +
      `wanted ${worker.cache} with ${files.length} files`;
    throw error;
  }
}

// What reached the server after mark (a count of its log), the browser's own checks for a
// newer sw.js aside.
function requestsSince(server, mark) {
  return server.log.slice(mark).filter((e) => e.path !== '/sw.js').map((e) => e.path);
}

function assertPlaysExample(screen, stored) {
  assertScreen(screen, EXAMPLE.lines, EXAMPLE.name);
  assert.deepEqual(stored, EXAMPLE.expectedRecord, `${RECORD} in the browser storage`);
}

// -- offline ----------------------------------------------------------------------------------

forEachBrowser('one visit, then the page plays with no network', async (b) => {
  const worker = workerOf();
  await b.open({ typeahead: '' });
  const kept = await waitKept(b, worker, "the site's files kept in the build's cache");
  assert.deepEqual(kept.caches, [CACHE_PREFIX + worker.hash]);
  // The manifest as Chromium reads it: no errors, and nothing that keeps the page from being
  // installed as an app.
  const manifest = await b.cdp('Page.getAppManifest');
  assert.deepEqual([manifest.url, manifest.errors], [`${b.url}manifest.webmanifest`, []]);
  assert.deepEqual((await b.cdp('Page.getInstallabilityErrors')).installabilityErrors, []);

  try {
    assert.ok(await takeNetworkAway(b) >= 1, 'a service worker to take the network from');
    const mark = b.server.log.length;
    await b.reload({ typeahead: EXAMPLE.input });
    assert.equal(await b.waitSettled(), EXAMPLE.ends ? 'ended' : 'waiting');
    assertPlaysExample(await b.screen(), await b.waitStored(RECORD, { expected: EXAMPLE.expectedRecord }));
    assert.deepEqual(requestsSince(b.server, mark), [], 'requests that reached the server while offline');
    assert.doesNotMatch((await b.element('#status')).text, /could not|fail|error|stopped/i, '#status with no network');

    // The site's folder, as a bookmark names it, is the page too.
    await b.driver.open(b.url);
    await b.wait(async () => (await b.state()) === 'running', 'the program to run, opened at the folder');
    assert.equal(await b.evaluate(() => document.title), 'ZARN BACKGAMMON');
    assert.deepEqual(requestsSince(b.server, mark), [], 'requests that reached the server while offline');
  } finally {
    await giveNetworkBack(b);
  }
}, CHROMIUM_ONLY);

// The browser's own checks for a newer sw.js are not the test's to time: WebKit makes the check
// of a load a second after it (the check of the half-uploaded load may still be to come, or be
// installing, when the whole upload is made), makes none for a load while that second runs, and
// drops one while another is still installing. So the case reads what is kept only once no
// worker is installing or waiting, asks for the check of the whole upload itself (a check the
// page asks for runs after those in progress), and removes its copy of the site only once its
// servers have closed: a check still to come then finds no server rather than a 404.
forEachBrowser('a rebuilt site is served at the next visit and replaces the kept one', async (b, t) => {
  const site = copyOfSite();
  t.after(() => site.remove());
  try {
    const server = await serveForCase(b, site.dir);
    const first = workerOf(site.dir);
    await b.open({ typeahead: '' });
    await waitKept(b, first, 'the first build kept');

    // The next build: one byte of a page module changed, and its sw.js written again.
    const main = site.file('page/main.js');
    const before = fs.readFileSync(main, 'utf8');
    const marked = `${before}document.body.dataset.rebuilt = 'yes';\n`;
    fs.writeFileSync(main, marked);
    const next = site.rebuild();
    assert.notEqual(next.hash, first.hash, 'a new hash for the changed file');

    // Caught half uploaded: the new sw.js beside the old page/main.js. The page is served as
    // it is; the kept copy stays the first build's.
    fs.writeFileSync(main, before);
    await b.reload({ typeahead: '' });
    const outcome = await b.evaluate(async () => {
      const reg = await navigator.serviceWorker.getRegistration();
      await reg.update();
      const w = reg.installing;
      if (!w) return 'no new worker';
      return new Promise((resolve) => {
        const settled = () => ['redundant', 'activated'].includes(w.state);
        if (settled()) resolve(w.state);
        w.addEventListener('statechange', () => settled() && resolve(w.state));
      });
    });
    assert.equal(outcome, 'redundant', 'the worker of a half-uploaded build');
    await waitKept(b, first, 'the first build still kept after a half upload, with no check of it installing');

    // Uploaded whole: the new page/main.js is served at once, and replaces the kept copy.
    fs.writeFileSync(main, marked);
    await b.reload({ typeahead: '' });
    assert.equal(await b.evaluate(() => document.body.dataset.rebuilt ?? null), 'yes', 'the rebuilt module, online');
    await b.evaluate(async () => { await (await navigator.serviceWorker.getRegistration()).update(); });
    await waitKept(b, next, 'the rebuilt site kept, the old build dropped');

    // With no network the kept copy is the new build (where the network can be taken away).
    if (b.engine !== 'chromium') return;
    await takeNetworkAway(b);
    const mark = server.log.length;
    await b.reload({ typeahead: EXAMPLE.input });
    assert.equal(await b.evaluate(() => document.body.dataset.rebuilt ?? null), 'yes', 'the rebuilt module, offline');
    await b.waitSettled();
    assertScreen(await b.screen(), EXAMPLE.lines, EXAMPLE.name);
    assert.deepEqual(requestsSince(server, mark), [], 'requests that reached the server while offline');
  } finally {
    if (b.engine === 'chromium') await giveNetworkBack(b);
  }
});

// The worker of a newer build does not take over while a page of the site still loads through
// the older one (an activation ends the older worker and, in WebKit, the answers it is still
// giving: the page's modules then never run). A page opened with ?typeahead has not started its
// program until zarnTypeAhead is called, so it counts as loading until then.
forEachBrowser('a newer build waits until the page has loaded, then takes over', async (b, t) => {
  const site = copyOfSite();
  t.after(() => site.remove());
  await serveForCase(b, site.dir);
  const first = workerOf(site.dir);
  await b.driver.open(`${b.url}index.html?typeahead`);
  await waitKept(b, first, 'the first build kept (no older worker to wait for)');
  assert.equal(await b.state(), 'loading', 'the program not started yet');

  const main = site.file('page/main.js');
  fs.writeFileSync(main, `${fs.readFileSync(main, 'utf8')}document.body.dataset.rebuilt = 'yes';\n`);
  const next = site.rebuild();
  const installed = await b.evaluate(async () => {
    const reg = await navigator.serviceWorker.getRegistration();
    await reg.update();
    const w = reg.installing;
    if (!w) return 'no new worker';
    return new Promise((resolve) => {
      const settled = () => ['installed', 'redundant', 'activated'].includes(w.state);
      if (settled()) resolve(w.state);
      w.addEventListener('statechange', () => settled() && resolve(w.state));
    });
  });
  assert.equal(installed, 'installed', 'the newer build installed');
  await sleep(1000);
  const loading = await workerState(b, first.cache);
  assert.deepEqual([loading.active, loading.waiting, loading.caches.includes(first.cache), loading.controlled],
    ['activated', 'installed', true, true], 'while the page loads: the first build active, the newer one waiting');

  await b.begin('');
  await waitKept(b, next, 'the newer build taken over once the page has loaded, the old build dropped');
});

// -- embedded in a portal ---------------------------------------------------------------------

const SAME_ORIGIN_SANDBOX = 'allow-scripts allow-same-origin allow-downloads';

forEachBrowser('embedded in a sandboxed frame on another origin, the page plays', async (b) => {
  const portal = await servePortal(b, `${b.url}index.html?typeahead`, SAME_ORIGIN_SANDBOX);
  await b.driver.open(portal.url);
  await b.wait(() => inFrame(b, () => typeof window.zarnTypeAhead === 'function'),
    'the page in the frame to be ready for the typed-ahead keys');
  assert.equal(await inFrame(b, () => window.origin), b.origin, "the frame's origin is the site's");
  await inFrame(b, (text) => window.zarnTypeAhead(text), EXAMPLE.input);

  const last = EXAMPLE.lines[EXAMPLE.lines.length - 1];
  const screen = await b.wait(async () => {
    const s = new Screen(await inFrame(b, readScreen));
    return s.lines.length === EXAMPLE.lines.length && s.lines[s.cursorLine] === last.trimEnd() ? s : null;
  }, 'the example session to stand at its last question in the frame');
  const stored = await b.wait(async () => {
    const r = await inFrame(b, readStoredFile, RECORD);
    return r && r.bytes && Buffer.from(r.bytes).equals(EXAMPLE.expectedRecord) ? Buffer.from(r.bytes) : null;
  }, `${RECORD} stored in the frame's storage`);
  assertPlaysExample(screen, stored);

  // A player clicks into the frame and types: the keys reach the program's question.
  await clickAndTypeInFrame(b, '#terminal', ['N', 'ENTER']);
  await b.wait(async () => {
    const s = new Screen(await inFrame(b, readScreen));
    return s.lines.length === EXAMPLE.lines.length + 1 && s.lines[s.cursorLine] === last.trimEnd();
  }, 'the question asked again after N typed with real keys in the frame');

  // Download, from the frame (allow-downloads), gives the stored record.
  await b.wait(() => inFrame(b, () => !document.getElementById('download').disabled), '#download to be enabled');
  b.clearDownloads();
  await clickAndTypeInFrame(b, '#download', []);
  const target = path.join(b.downloads, RECORD);
  await b.wait(() => fs.existsSync(target) && fs.statSync(target).size === stored.length
    && fs.readdirSync(b.downloads).length === 1, `the download of ${RECORD} from the frame`, { timeout: 15000 });
  assert.deepEqual(fs.readFileSync(target), stored);
});

// Where the server allows no other origin the browser refuses the page's modules there
// (embedding_notice.js, a classic script, says it); where it allows any, the modules load
// and embedding.js stops the page before the program starts. WebKit matches the policy's
// 'self' against the frame's own origin, which there is none: it refuses every script and
// style sheet of the page, the notice's too, and the frame stays blank.
const NO_ORIGIN_SERVERS = [
  { name: 'from a server that allows no other origin', serve: (b) => b.server, modules: false },
  { name: 'from a server that allows any origin', serve: serveAllowingAnyOrigin, modules: true },
];

forEachBrowser('in a frame sandboxed without allow-same-origin, #status says what the page needs', async (b, t) => {
  for (const { name, serve, modules } of NO_ORIGIN_SERVERS) {
    await t.test(name, async () => {
      await b.newOrigin();
      const site = await serve(b);
      const portal = await servePortal(b, `${site.url}index.html`, 'allow-scripts');
      await b.driver.open(portal.url);
      const seen = await b.wait(async () => {
        const r = await inFrame(b, () => ({
          origin: window.origin,
          status: document.getElementById('status').textContent,
          state: window.zarnState ?? null,
          terminal: Boolean(window.zarnTerminal),
        }));
        return r.status ? r : null;
      }, 'a notice in #status');
      assert.equal(seen.origin, 'null');
      assert.match(seen.status, /^This page needs to be embedded with allow-same-origin\b/);
      assert.match(seen.status, /sandbox="allow-scripts allow-same-origin allow-downloads"/);
      assert.doesNotMatch(seen.status, /fetch|could not run/i);
      assert.equal(seen.state, 'ended');
      assert.equal(seen.terminal, false, 'the page stopped before it made its terminal');
      const asked = site.log.map((e) => e.path);
      assert.equal(asked.includes('/page/embedding.js'), modules, 'the modules asked for');
      // The browser itself refuses the page's modules and its early fetch of zarn.wasm there
      // (requests from another origin) and may say so on its console; nothing else may.
      const other = (await b.problems()).filter((p) => !/CORS|Cross-Origin|cross-origin|ERR_FAILED|Access-Control|origin 'null'/i.test(p));
      assert.deepEqual(other, [], 'problems besides the refused requests from the sandboxed frame');
      await b.forgetProblems();
    });
  }
}, { skip: { webkit: "WebKit's policy refuses the page's own scripts in a frame without an origin" } });

// -- the zip ----------------------------------------------------------------------------------

// The site's files as the build makes them: those copied from web/ (the page's scripts are
// every web/page/*.js), the built ones, and the modules the page imports that the build writes.
function expectedSiteFiles() {
  const web = path.join(REPO, 'web');
  const copied = ['index.html', 'theme.css', 'icon.svg', 'icon-192.png', 'icon-512.png', 'manifest.webmanifest',
    ...fs.readdirSync(path.join(web, 'page')).filter((n) => n.endsWith('.js')).map((n) => `page/${n}`)];
  const built = ['sw.js', 'xterm.css', 'xterm.js', 'zarn.js', 'zarn.wasm'];
  const names = new Set([...copied, ...built]);
  for (const name of [...names].filter((n) => n.startsWith('page/'))) {
    const text = fs.readFileSync(path.join(SITE, name), 'utf8');
    for (const m of text.matchAll(/(?:from|import)\s+'\.\/([A-Za-z0-9_]+\.js)'/g)) names.add(`page/${m[1]}`);
  }
  return [...names].sort();
}

test('the zip holds exactly the site\u2019s files, as built, in a fixed order and time', () => {
  const zipPath = path.join(SITE, '..', 'zarn-web.zip');
  const entries = zipEntries(fs.readFileSync(zipPath));
  const names = entries.map((e) => e.name);
  assert.deepEqual(names, expectedSiteFiles(), 'the names in the zip');
  assert.deepEqual(names, [...workerOf().files, 'sw.js'].sort(), "the zip's names are the worker's files and sw.js");
  for (const e of entries) {
    const data = e.method === 8 ? zlib.inflateRawSync(e.data) : e.method === 0 ? e.data : null;
    assert.ok(data, `${e.name}: packed with method ${e.method}`);
    assert.ok(data.equals(fs.readFileSync(path.join(SITE, e.name))), `${e.name}: the site's bytes`);
    assert.equal(zlib.crc32 ? zlib.crc32(data) : e.crc, e.crc, `${e.name}: its CRC`);
    assert.deepEqual([e.date, e.time], [entries[0].date, entries[0].time], `${e.name}: the time stamp of every entry`);
    assert.equal(e.mode & 0o777, 0o644, `${e.name}: its permissions`);
  }
  // 2000-01-01 00:00 in MS-DOS form.
  assert.deepEqual([entries[0].date, entries[0].time], [((2000 - 1980) << 9) | (1 << 5) | 1, 0]);
});

test("the worker keeps the build's files and no other, under the build's hash", () => {
  const worker = workerOf();
  assert.deepEqual(worker.files, expectedSiteFiles().filter((n) => n !== 'sw.js'));
  const manifest = JSON.parse(fs.readFileSync(path.join(SITE, 'manifest.webmanifest'), 'utf8'));
  for (const icon of manifest.icons) {
    assert.ok(worker.files.includes(icon.src), `the manifest's icon ${icon.src} is kept`);
    const png = /^(\d+)x\1$/.exec(icon.sizes);
    if (!png) continue;
    const data = fs.readFileSync(path.join(SITE, icon.src));
    assert.equal(data.toString('latin1', 1, 4), 'PNG', `${icon.src} is a PNG`);
    assert.deepEqual([data.readUInt32BE(16), data.readUInt32BE(20)], [Number(png[1]), Number(png[1])],
      `${icon.src} is ${icon.sizes} as the manifest says`);
  }
});
