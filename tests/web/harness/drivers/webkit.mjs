// SPDX-License-Identifier: GPL-3.0-or-later
// WebKitGTK (Debian's webkit2gtk-driver: /usr/bin/WebKitWebDriver, whose browser is
// MiniBrowser) over W3C WebDriver. It has no headless mode: it needs an X display, and each
// browser gets an Xvfb display of its own, so that its window is the one with the focus (on a
// shared display only one window has it, and a page without it matches no :focus-within). It has no log endpoint either: after every load the driver installs the page
// watcher (console.error, uncaught errors, refusals of the page's policy) and reads what the
// page asked for from performance.getEntries(); messages during the load itself are missed,
// which the server's own log of answers makes up for as far as statuses go.

import { spawn } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';

import { Driver, KEYS, installPageWatcher, keySteps, removeDir, scratchDir } from './common.mjs';
import { WebDriverServer } from './webdriver_client.mjs';

const EXECUTABLE = process.env.WEBKIT_WEBDRIVER || '/usr/bin/WebKitWebDriver';
const SCRIPT_TIMEOUT = 60000;

// The page's side of a harvest: what its watcher holds, the entries of its performance
// timeline not reported yet, and its address; a page without a watcher gets one.
function harvestPage(install) {
  const w = window.__zarnWatch;
  const all = performance.getEntries()
    .filter((e) => e.entryType === 'navigation' || e.entryType === 'resource');
  const from = w ? (w.entriesSeen || 0) : 0;
  const out = {
    installed: Boolean(w),
    href: String(location.href),
    entries: all.slice(from).map((e) => ({ url: e.name, status: e.responseStatus ?? null })),
    refused: w ? w.refused.splice(0) : [],
    errors: w ? w.errors.splice(0) : [],
  };
  if (!w) install(true);
  window.__zarnWatch.entriesSeen = all.length;
  return out;
}

// The script that calls fn (its source) with the arguments given and hands back its value,
// awaited, or its error.
function asyncCall(source) {
  return `const done = arguments[arguments.length - 1];
const args = Array.prototype.slice.call(arguments, 0, arguments.length - 1);
Promise.resolve().then(() => (${source}).apply(null, args)).then(
  (v) => done({ ok: v === undefined ? null : v }),
  (e) => done({ error: String((e && e.stack) || e) }));`;
}

// Starts Xvfb on a free display; resolves to { display, stop }. Its screen holds the largest
// window a test asks for (1920x1080 inside the browser's frame), and its middle, where the
// pointer stands, is inside the window of the harness's size: with no window manager the
// window under the pointer has the focus.
function startDisplay() {
  const child = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '2048x1280x24', '-nolisten', 'tcp'],
    { stdio: ['ignore', 'ignore', 'pipe', 'pipe'] });
  return new Promise((resolve, reject) => {
    let number = '';
    let errors = '';
    const timer = setTimeout(() => {
      child.kill();
      reject(new Error(`Xvfb did not start: ${errors}`));
    }, 15000);
    child.stderr.on('data', (chunk) => { errors = (errors + chunk).slice(-2000); });
    child.once('error', (error) => {
      clearTimeout(timer);
      reject(new Error(`Xvfb could not be started (apt-get install xvfb): ${error.message}`));
    });
    child.once('exit', (code) => {
      clearTimeout(timer);
      reject(new Error(`Xvfb ended with status ${code}: ${errors}`));
    });
    child.stdio[3].on('data', (chunk) => {
      number += chunk;
      if (!number.includes('\n')) return;
      clearTimeout(timer);
      child.removeAllListeners('exit');
      resolve({ display: `:${number.trim()}`, stop: () => child.kill() });
    });
  });
}

class WebKitDriver extends Driver {
  constructor(server, session, dir) {
    super('webkit', dir, path.join(dir, 'Downloads'));
    this.server = server;
    this.session = session;
  }

  async afterLoad() {
    await this.harvest();
  }

  async open(url) {
    await this.harvest();
    await this.session.navigate(url);
    await this.afterLoad();
  }

  async reload() {
    await this.harvest();
    await this.session.refresh();
    await this.afterLoad();
  }

  async evaluate(fn, ...args) {
    const source = typeof fn === 'function' ? fn.toString() : `() => (${fn})`;
    const r = await this.session.executeAsync(asyncCall(source), args);
    if (r && Object.hasOwn(r, 'error')) throw new Error(`in the page: ${r.error}`);
    return r?.ok;
  }

  async keys(items) {
    const actions = [];
    for (const step of keySteps(items)) {
      const chars = step.key ? [KEYS[step.key].webdriver] : Array.from(step.text);
      for (const c of chars) actions.push({ type: 'keyDown', value: c }, { type: 'keyUp', value: c });
    }
    if (actions.length === 0) return;
    await this.session.performActions([{ type: 'key', id: 'keyboard', actions }]);
    await this.session.releaseActions();
  }

  async click(selector) {
    await this.session.clickElement(await this.session.findElement(selector));
  }

  // WebDriver's Element Send Keys on a file field chooses the file at the path typed.
  async chooseFile(selector, filePath) {
    await this.session.sendKeysToElement(await this.session.findElement(selector), filePath);
  }

  screenshot() {
    return this.session.screenshot();
  }

  setViewport(width, height) {
    return this.session.setWindowRect({ width, height });
  }

  async harvest() {
    if (this.closed) return;
    let got;
    try {
      got = await this.session.executeSync(`return (${harvestPage})(${installPageWatcher});`);
    } catch {
      return; // no page, or one going away
    }
    if (!got) return;
    for (const e of got.entries) {
      this.record.requests.push(e.url);
      if (typeof e.status === 'number' && e.status > 0) this.record.answers.push({ url: e.url, status: e.status });
    }
    if (!got.installed && !got.entries.some((e) => e.url === got.href)) this.record.requests.push(got.href);
    // A navigation that failed leaves an error page at about:blank; the session still names
    // the address asked for.
    const current = await this.session.currentUrl().catch(() => null);
    if (current && current !== got.href && current !== this.failedUrl) this.record.requests.push(current);
    this.failedUrl = current !== got.href ? current : null;
    this.keepFromPage(got);
  }

  async quitBrowser() {
    await this.session.close().catch(() => {});
    await this.server.stop();
  }

  stopHelpers() {
    this.screen?.stop();
    this.log?.end();
  }
}

export async function launchWebKit() {
  const screen = await startDisplay();
  const dir = scratchDir('webkit');
  fs.mkdirSync(path.join(dir, 'Downloads'));
  // A home of its own: MiniBrowser keeps its data there, and its downloads in the download
  // folder that the home's user-dirs.dirs names.
  fs.mkdirSync(path.join(dir, '.config'));
  fs.writeFileSync(path.join(dir, '.config', 'user-dirs.dirs'), 'XDG_DOWNLOAD_DIR="$HOME/Downloads"\n');
  const env = { ...process.env, HOME: dir, DISPLAY: screen.display };
  delete env.WAYLAND_DISPLAY;
  for (const v of ['XDG_CONFIG_HOME', 'XDG_DATA_HOME', 'XDG_CACHE_HOME']) delete env[v];
  const log = fs.createWriteStream(path.join(dir, 'webdriver.log'));
  let server;
  try {
    server = await WebDriverServer.start(EXECUTABLE, { env, logTo: log });
    const session = await server.newSession({});
    await session.setTimeouts({ script: SCRIPT_TIMEOUT, pageLoad: 60000, implicit: 0 });
    const driver = new WebKitDriver(server, session, dir);
    driver.log = log;
    driver.screen = screen;
    await driver.setViewport(1100, 900);
    return driver;
  } catch (error) {
    if (server) await server.stop();
    screen.stop();
    log.end();
    removeDir(dir);
    throw error;
  }
}
