// SPDX-License-Identifier: GPL-3.0-or-later
// The harness of the browser tests of the web edition: every test case runs in each engine of
// the table ENGINES (Chromium, Firefox, WebKitGTK), one browser per engine and test file, each
// case on an origin of its own (a new port of a local server, so an empty IndexedDB).
//
// A test file (tests/web/NAME.test.mjs, run by node --test through tests/web/run.sh):
//
//   import assert from 'node:assert/strict';
//   import { forEachBrowser, RECORD } from './harness/index.mjs';
//
//   forEachBrowser('the first question asks', async (b, t) => {
//     await b.open();                                  // or b.open({ typeahead: 'N\n5\n' })
//     const { index, text } = await b.waitQuestion('DO YOU WANT INSTRUCTIONS (YES OR NO)?', -1);
//     await b.typeLine('N');                          // real key events, then Enter
//     assert.equal((await b.screen()).lines[index], text);
//   });
//
//   forEachBrowser('a phone', async (b) => { await b.cdp('Emulation.setTouchEmulationEnabled',
//     { enabled: true }); ... }, { only: ['chromium'], why: 'needs the DevTools Protocol' });
//   forEachBrowser('...', fn, { skip: { webkit: 'why it cannot be done there' }, timeout: 120000 });
//
// forEachBrowser(name, fn, options) registers the test "name [engine]" for each engine that
// ZARN_WEB_BROWSERS selects (default chromium,firefox,webkit); an engine left out by
// options.only or named in options.skip is reported as skipped, with the reason. fn(b, t) gets
// the case b (a BrowserCase) and node:test's t (t.test for subtests). At the end of the case
// the watcher's findings fail it: a request to another host, an answer of 400 or more (as the
// browser saw it, and in the server's own log), a console error or uncaught error, a request
// refused by the page's policy. The screen and a screenshot are saved to the artifacts folder.
//
// The case b:
//   b.engine, b.title             the engine's name, the test's name with the engine's
//   b.url, b.origin, b.server     the page's folder and origin, and the server behind them
//   b.open({ typeahead, query, timeout })
//                                 load index.html (with ?typeahead: start with that text
//                                 typed ahead); waits until zarnState is running or ended
//                                 (PAGE_TIMEOUT at most unless timeout is given)
//                                 (a page that asks because another tab plays is answered
//                                 "start another game here", unless b.playHereWhenAsked is
//                                 cleared: the test answers it)
//   b.reload({ typeahead, timeout }) reload the page as it is (same origin: storage stays,
//                                 and the page resumes a game left in progress there)
//   b.newOrigin()                 a fresh origin (new port): empty storage, as a new browser;
//                                 each independent session of a test wants one
//   b.state(), b.screen(), b.cursor(), b.viewport(), b.tail()
//                                 zarnState; the buffer as a Screen (logical lines,
//                                 cursorLine, cursorCol, masked, below, raw); the cursor's
//                                 logical line { index, text, col, state }; the rows in view
//   b.wait(pred, what, { timeout }) poll an (async) predicate until truthy; returns its value
//   b.waitSettled()               until the program ended ('ended') or its output has not
//                                 changed for a second ('waiting')
//   b.waitQuestion(tail, after)   until a question ending in tail stands at the cursor on a
//                                 logical line after index after: { index, text }
//   b.play(questions)             answer Example.questions() one by one with real keys
//   b.keys(...items)              real key events: texts and names (LEFT RIGHT UP DOWN HOME END
//                                 BACKSPACE DELETE ENTER TAB ESCAPE)
//   b.typeLine(text)              b.keys(text, 'ENTER')
//   b.input(...pieces)            zarnTerminal.input for each piece, in one script
//   b.stored(name)                a Buffer of the file as the browser's storage keeps it, or
//                                 null; b.waitStored(name, { expected | until, timeout })
//   b.evaluate(fn, ...args)       run fn(...args) in the page (a self-contained function, or
//                                 an expression string); JSON-like values come back
//   b.element(selector)           { enabled, shown, text } or null; b.click(selector)
//   b.chooseFile(selector, path)  the file at path chosen in the file field selector
//   b.screenshot()                a PNG Buffer; b.setViewport(width, height)
//   b.requestedUrls(), b.answers() what the browser asked for / was answered in this case;
//                                 b.serverLog() what the case's servers answered
//   b.problems()                  the watcher's findings so far; b.forgetProblems() drops them
//   b.downloads, b.clearDownloads() the browser's download folder; b.waitDownload(pattern)
//                                 the one file downloaded whose name matches pattern, once
//                                 whole: { name, bytes }
//   b.cdp(method, params)         a DevTools Protocol command (Chromium only: mark the test
//                                 { only: ['chromium'] })
//   b.driver                      the engine's driver (open, evaluate, keys, reload, click,
//                                 screenshot, setViewport, problems, close)
//
// Transcripts and record files (mask, transcriptLines, firstDifference, Example, examples,
// recordTexts, finishedRecord) come from ./transcript.mjs and are exported here too, with
// assertScreen(screen, expectedLines, what).
//
// Environment: ZARN_WEB_SITE (the built site; default $ZARN_WEB_BUILD_DIR/site, build/web/site),
// ZARN_WEB_BROWSERS, ZARN_WEB_ARTIFACTS (default $ZARN_WEB_BUILD_DIR/web-tests),
// CHROMIUM, FIREFOX, WEBKIT_WEBDRIVER (the executables).

import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, test } from 'node:test';

import { launchChromium } from './drivers/chromium.mjs';
import { launchFirefox } from './drivers/firefox.mjs';
import { launchWebKit } from './drivers/webkit.mjs';
import { serveSite } from './server.mjs';
import { REPO, firstDifference, mask, rstrip } from './transcript.mjs';
import {
  elementState, focusTerminal, inputPieces, readCursor, readScreen, readStoredFile, readViewport,
} from './page_scripts.mjs';

export * from './transcript.mjs';

// -- the table of engines ---------------------------------------------------------------------

export const ENGINES = [
  { name: 'chromium', launch: launchChromium, about: 'Chromium over the DevTools Protocol (puppeteer)' },
  { name: 'firefox', launch: launchFirefox, about: 'Firefox over WebDriver BiDi (puppeteer)' },
  { name: 'webkit', launch: launchWebKit, about: 'WebKitGTK over W3C WebDriver (WebKitWebDriver)' },
];

export const BUILD_DIR = path.resolve(REPO, process.env.ZARN_WEB_BUILD_DIR || path.join('build', 'web'));
export const SITE = path.resolve(process.env.ZARN_WEB_SITE || path.join(BUILD_DIR, 'site'));
export const ARTIFACTS = path.resolve(process.env.ZARN_WEB_ARTIFACTS || path.join(BUILD_DIR, 'web-tests'));
// The program's folder in the page (its files' names there are /zarn/NAME).
export const IDB_DIR = '/zarn';

export function selectedEngines() {
  const names = (process.env.ZARN_WEB_BROWSERS || ENGINES.map((e) => e.name).join(','))
    .split(',').map((s) => s.trim()).filter(Boolean);
  for (const n of names) {
    if (!ENGINES.some((e) => e.name === n)) throw new Error(`ZARN_WEB_BROWSERS names no engine ${n}`);
  }
  return ENGINES.filter((e) => names.includes(e.name));
}

// Bounds of the waits, in milliseconds; nothing waits longer than these without failing.
export const PAGE_TIMEOUT = 30000;
export const STEP_TIMEOUT = 20000;
export const SESSION_TIMEOUT = 90000;
export const QUIET = 1000; // without change, the program counts as waiting
const TEST_TIMEOUT = 300000;

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// -- one browser per engine and test file ------------------------------------------------------

const browsers = new Map(); // engine name -> Promise of a driver

let closing = false;

// Called at the top level of a test file (by forEachBrowser), so that the browsers close after
// the file's last test, not after the test that launched them.
function closeBrowsersAtTheEnd() {
  if (closing) return;
  closing = true;
  after(closeBrowsers);
}

function browserFor(engine) {
  if (!browsers.has(engine.name)) browsers.set(engine.name, engine.launch());
  return browsers.get(engine.name);
}

async function closeBrowsers() {
  const all = [...browsers.values()];
  browsers.clear();
  await Promise.all(all.map((p) => p.then((d) => d.close(), () => {})));
}

// After a failed case: a browser that no longer answers is closed, and the next case launches
// another.
async function checkBrowser(engine) {
  const pending = browsers.get(engine.name);
  if (!pending) return;
  const driver = await pending.catch(() => null);
  const alive = driver && await Promise.race([
    driver.evaluate('1').then(() => true, () => false),
    sleep(10000).then(() => false),
  ]);
  if (!alive) {
    browsers.delete(engine.name);
    if (driver) await driver.close().catch(() => {});
  }
}

// -- the screen -------------------------------------------------------------------------------

// The terminal's buffer as logical lines (wrapped rows joined).
export class Screen {
  constructor(raw) {
    if (!raw) throw new Error('window.zarnTerminal is missing');
    this.raw = raw;
    this.allLines = raw.lines.map(rstrip);
    this.cursorLine = raw.cursorLine;
    this.cursorCol = raw.cursorCol;
    this.state = raw.state;
    // Below the cursor nothing is written; those rows are the screen's empty rest.
    this.lines = this.allLines.slice(0, this.cursorLine + 1);
    this.below = this.allLines.slice(this.cursorLine + 1).filter(Boolean);
  }

  get masked() {
    return mask(this.lines);
  }
}

// Fails unless the screen shows exactly expectedLines (masked), with nothing below the cursor.
export function assertScreen(screen, expectedLines, what = '') {
  assert.deepEqual(screen.below, [], 'text below the cursor');
  const diff = firstDifference(expectedLines, screen.masked);
  if (diff) assert.fail((what ? `${what}: ` : '') + diff);
}

// -- the watcher ------------------------------------------------------------------------------

const IGNORED_SCHEMES = new Set(['data:', 'blob:', 'about:']);
const WEB_SCHEMES = new Set(['http:', 'https:', 'ws:', 'wss:']);
const short = (url) => (url.length > 200 ? `${url.slice(0, 200)}...` : url);

function watcherProblems(seen, hosts, serverLogs) {
  const out = [];
  for (const url of seen.requests) {
    let u;
    try {
      u = new URL(url);
    } catch {
      out.push(`request to an address that is no URL: ${short(url)}`);
      continue;
    }
    if (IGNORED_SCHEMES.has(u.protocol)) continue;
    if (!WEB_SCHEMES.has(u.protocol) || !hosts.has(u.host)) out.push(`request to another host: ${short(url)}`);
  }
  for (const { url, status } of seen.answers) {
    if (status >= 400) out.push(`answer ${status} for ${short(url)}`);
  }
  for (const [origin, log] of serverLogs) {
    for (const e of log) if (e.status >= 400) out.push(`the server answered ${e.status} for ${origin}${short(e.path)}`);
  }
  for (const text of seen.errors) out.push(`console error: ${short(text)}`);
  for (const text of seen.refused) out.push(`refused by the page's policy: ${short(text)}`);
  return [...new Set(out)];
}

// -- a test case in one browser ---------------------------------------------------------------

export class BrowserCase {
  constructor(driver, engine, title) {
    this.driver = driver;
    this.engine = engine.name;
    this.title = title;
    this.servers = [];
    this.server = null;
    this.seen = { requests: [], answers: [], errors: [], refused: [] };
    this.forgotten = { answersFrom: new Map() };
    this.over = false; // set when node:test gave up on the case (a time-out)
    this.playHereWhenAsked = true;
  }

  // The driver, unless the case is over: a case that timed out must not go on driving the
  // browser that the next case uses.
  live() {
    if (this.over) throw new Error(`${this.title} is over (timed out or cancelled)`);
    return this.driver;
  }

  get url() { return this.server.url; }
  get origin() { return this.server.origin; }
  get downloads() { return this.driver.downloads; }

  async newOrigin() {
    await this.collect();
    this.server = await serveSite(SITE);
    this.servers.push(this.server);
    return this.server.url;
  }

  // -- the page --------------------------------------------------------------------------------

  evaluate(fn, ...args) {
    return this.live().evaluate(fn, ...args);
  }

  async open({ typeahead = null, query = '', timeout = PAGE_TIMEOUT } = {}) {
    let q = query;
    if (typeahead !== null && typeahead !== undefined) q = `typeahead${query ? `&${query}` : ''}`;
    await this.live().open(`${this.server.url}index.html${q ? `?${q}` : ''}`);
    await this.begin(typeahead, timeout);
  }

  async reload({ typeahead = null, timeout = PAGE_TIMEOUT } = {}) {
    await this.live().reload();
    await this.begin(typeahead, timeout);
  }

  async begin(typeahead, timeout = PAGE_TIMEOUT) {
    if (typeahead !== null && typeahead !== undefined) {
      await this.wait(() => this.evaluate(() => typeof window.zarnTypeAhead === 'function'),
        'window.zarnTypeAhead to be defined', { timeout });
      await this.evaluate((text) => window.zarnTypeAhead(text), typeahead);
    }
    await this.wait(async () => {
      const state = await this.state();
      // (the button pressed from the page's script: a tab behind another takes no real click)
      if (state === 'asking' && this.playHereWhenAsked) await this.evaluate(() => document.getElementById('play-here').click());
      return ['running', 'ended'].includes(state);
    }, 'zarnState to become running', { timeout });
  }

  state() {
    return this.evaluate(() => window.zarnState ?? null);
  }

  async screen() {
    return new Screen(await this.evaluate(readScreen));
  }

  cursor() {
    return this.evaluate(readCursor);
  }

  viewport() {
    return this.evaluate(readViewport);
  }

  element(selector) {
    return this.evaluate(elementState, selector);
  }

  click(selector) {
    return this.live().click(selector);
  }

  chooseFile(selector, filePath) {
    return this.live().chooseFile(selector, filePath);
  }

  screenshot() {
    return this.live().screenshot();
  }

  setViewport(width, height) {
    return this.live().setViewport(width, height);
  }

  cdp(method, params) {
    return this.live().cdp(method, params);
  }

  async wait(predicate, what, { timeout = STEP_TIMEOUT, interval = 20 } = {}) {
    const deadline = Date.now() + timeout;
    for (;;) {
      const value = await predicate();
      if (value) return value;
      if (Date.now() > deadline || this.over) {
        throw new Error(`timed out after ${Math.round(timeout / 1000)} s waiting for ${what}; screen ends:\n${await this.tail()}`);
      }
      await sleep(interval);
    }
  }

  async tail(n = 12) {
    try {
      const s = await this.screen();
      const lines = s.lines.slice(0, s.cursorLine + 1).slice(-n);
      return `${lines.map((l) => `  | ${l}`).join('\n')}\n  (cursor at line ${s.cursorLine} column ${s.cursorCol}, state ${s.state})`;
    } catch (e) {
      return `(no screen: ${e.message})`;
    }
  }

  // Until the program has ended, or its output has not changed for QUIET (it waits at a
  // question).
  async waitSettled(timeout = SESSION_TIMEOUT) {
    const deadline = Date.now() + timeout;
    let last = null;
    let since = Date.now();
    for (;;) {
      const c = await this.cursor();
      if (c && c.state === 'ended') return 'ended';
      const sig = c ? JSON.stringify([c.index, c.text, c.col, c.length]) : null;
      const now = Date.now();
      if (sig !== last) {
        last = sig;
        since = now;
      } else if (c && c.state === 'running' && now - since >= QUIET) {
        return 'waiting';
      }
      if (now > deadline) throw new Error(`the program neither ended nor settled in ${timeout / 1000} s:\n${await this.tail()}`);
      await sleep(50);
    }
  }

  // -- files in the browser's storage ----------------------------------------------------------

  // The bytes of the file name as the browser's storage keeps it (not the run's memory), or
  // null when it is not kept.
  async stored(name) {
    const r = await this.evaluate(readStoredFile, name);
    if (!r || r.error) throw new Error(`reading ${name} from the browser's storage failed: ${JSON.stringify(r)}`);
    if (r.missing) return null;
    return Buffer.from(r.bytes);
  }

  // The stored bytes once they equal expected (or satisfy until), or when the time is up: the
  // page stores at questions and at the end, not at every write.
  async waitStored(name, { expected, until, timeout = 10000 } = {}) {
    const deadline = Date.now() + timeout;
    for (;;) {
      const data = await this.stored(name);
      const ok = until ? until(data) : (data !== null && expected && data.equals(expected));
      if (ok || Date.now() > deadline) return data;
      await sleep(100);
    }
  }

  // -- typing ----------------------------------------------------------------------------------

  async focus() {
    await this.wait(() => this.evaluate(focusTerminal), "the terminal's text area to have the focus", { timeout: 5000 });
  }

  async keys(...items) {
    await this.focus();
    await this.live().keys(items);
  }

  typeLine(text) {
    return this.keys(text, 'ENTER');
  }

  input(...pieces) {
    return this.evaluate(inputPieces, pieces);
  }

  // Until a question whose line ends in tail (blanks aside) stands at the cursor on a logical
  // line after index after; returns that line's index and text.
  async waitQuestion(tail, after, timeout = SESSION_TIMEOUT) {
    const want = rstrip(tail);
    const c = await this.wait(async () => {
      const c = await this.cursor();
      return c && c.index > after && rstrip(c.text).endsWith(want) && c.col === c.text.length
        && c.text.endsWith('  ') ? c : null;
    }, `the question ${JSON.stringify(tail)} after line ${after + 1}`, { timeout });
    return { index: c.index, text: c.text };
  }

  // Types each answer with real keys once its question stands at the cursor: the prompt's
  // text, the cursor right after it, on the line the expected transcript has it on or later (a
  // roll-off's ties add lines; the later questions shift with them).
  async play(questions) {
    let shift = 0;
    for (const { index, prompt, answer } of questions) {
      const c = await this.wait(async () => {
        const c = await this.cursor();
        return c && c.index >= index + shift && rstrip(c.text) === rstrip(prompt) && c.col === prompt.length ? c : null;
      }, `the question ${JSON.stringify(prompt)} on line ${index + shift + 1} (to answer ${JSON.stringify(answer)})`);
      shift = c.index - index;
      await this.typeLine(answer);
    }
  }

  // -- what the browser asked for --------------------------------------------------------------

  async collect() {
    const got = await this.live().problems();
    for (const k of Object.keys(this.seen)) this.seen[k].push(...got[k]);
  }

  async requestedUrls() {
    await this.collect();
    return [...this.seen.requests];
  }

  async answers() {
    await this.collect();
    return [...this.seen.answers];
  }

  serverLog() {
    return this.servers.flatMap((s) => s.log.map((e) => ({ ...e, origin: s.origin })));
  }

  async problems() {
    await this.collect();
    const hosts = new Set(this.servers.map((s) => new URL(s.url).host));
    const logs = this.servers.map((s) => [s.origin, s.log.slice(this.forgotten.answersFrom.get(s) ?? 0)]);
    return watcherProblems(this.seen, hosts, logs);
  }

  // Drops what the watcher found so far (for a test of the watcher itself).
  async forgetProblems() {
    await this.collect();
    for (const k of Object.keys(this.seen)) this.seen[k].length = 0;
    for (const s of this.servers) this.forgotten.answersFrom.set(s, s.log.length);
  }

  clearDownloads() {
    for (const name of fs.readdirSync(this.downloads)) fs.rmSync(path.join(this.downloads, name), { recursive: true, force: true });
  }

  // The one file in the download folder whose name matches pattern, once no other file is
  // there (a browser writes a download under another name first) and its size has held.
  async waitDownload(pattern, { timeout = 15000 } = {}) {
    let last = null;
    const found = await this.wait(() => {
      const names = fs.readdirSync(this.downloads);
      if (names.length !== 1 || !pattern.test(names[0])) return null;
      const size = fs.statSync(path.join(this.downloads, names[0])).size;
      const now = `${names[0]} ${size}`;
      const whole = now === last;
      last = now;
      return whole ? names[0] : null;
    }, `a download named like ${pattern} (the folder holds ${JSON.stringify(fs.readdirSync(this.downloads))})`,
    { timeout, interval: 200 });
    return { name: found, bytes: fs.readFileSync(path.join(this.downloads, found)) };
  }

  // -- the end of the case ---------------------------------------------------------------------

  async saveArtifacts() {
    const dir = path.join(ARTIFACTS, this.engine);
    const base = path.join(dir, this.title.replace(/[^A-Za-z0-9._-]+/g, '_').slice(0, 120));
    try {
      fs.mkdirSync(dir, { recursive: true });
      const s = await this.screen();
      fs.writeFileSync(`${base}.screen.txt`, `${s.lines.join('\n')}\n`);
      fs.writeFileSync(`${base}.png`, await this.screenshot());
    } catch {
      // no page to save
    }
  }

  async closeServers() {
    await Promise.all(this.servers.map((s) => s.close()));
  }
}

// Registers the test "name [engine]" for each selected engine (see the opening comment).
export function forEachBrowser(name, fn, options = {}) {
  closeBrowsersAtTheEnd();
  for (const engine of selectedEngines()) {
    let skip = false;
    if (options.only && !options.only.includes(engine.name)) {
      skip = `${options.only.join(' and ')} only${options.why ? `: ${options.why}` : ''}`;
    } else if (options.skip && options.skip[engine.name]) {
      skip = options.skip[engine.name];
    }
    const title = `${name} [${engine.name}]`;
    test(title, { skip, timeout: options.timeout ?? TEST_TIMEOUT }, async (t) => {
      const driver = await browserFor(engine);
      const b = new BrowserCase(driver, engine, title);
      t.signal?.addEventListener('abort', () => { b.over = true; });
      let ok = false;
      try {
        await b.newOrigin();
        await fn(b, t);
        ok = true;
      } finally {
        const problems = await b.problems().catch((e) => [`the watcher could not read the browser: ${e.message}`]);
        await b.saveArtifacts();
        await b.closeServers();
        b.over = true;
        if (!ok) {
          if (problems.length) t.diagnostic(`the watcher also found:\n${problems.join('\n')}`);
          await checkBrowser(engine);
        }
        if (ok) assert.deepEqual(problems, [], `the page's requests and console:\n${problems.join('\n')}`);
      }
    });
  }
}
