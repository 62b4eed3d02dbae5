// SPDX-License-Identifier: GPL-3.0-or-later
// What the three engine drivers share: the names of the editing keys, the watcher that runs
// inside the page, and the folders of a browser's run.
//
// A driver (chromium.mjs, firefox.mjs, webkit.mjs: launchChromium(), launchFirefox(),
// launchWebKit()) is one browser with one page, and has:
//   engine                    'chromium' | 'firefox' | 'webkit'
//   downloads                 the folder the browser downloads to
//   open(url), reload()       load, and wait for the load event
//   evaluate(fn, ...args)     fn(...args) in the page (a self-contained function, or an
//                             expression string), awaited; JSON-like values come back
//   keys(items)               real key events: texts and names of KEYS, in order
//   typeText(text), pressKeys(...names)
//   click(selector)           a real click on the element
//   chooseFile(selector, path) the file at path chosen in the file field (as a person would
//                             in the browser's file chooser)
//   screenshot()              a PNG Buffer of the page
//   setViewport(width, height)
//   problems()                what the watcher saw since the last call: { requests: [url],
//                             answers: [{ url, status }], errors: [text], refused: [text] }
//   cdp(method, params)       a DevTools Protocol command; Chromium only, the others throw
//   close()

import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

// The keys a test names, with their DOM key names (puppeteer) and W3C WebDriver code points.
export const KEYS = {
  LEFT: { dom: 'ArrowLeft', webdriver: '\uE012' },
  RIGHT: { dom: 'ArrowRight', webdriver: '\uE014' },
  UP: { dom: 'ArrowUp', webdriver: '\uE013' },
  DOWN: { dom: 'ArrowDown', webdriver: '\uE015' },
  HOME: { dom: 'Home', webdriver: '\uE011' },
  END: { dom: 'End', webdriver: '\uE010' },
  BACKSPACE: { dom: 'Backspace', webdriver: '\uE003' },
  DELETE: { dom: 'Delete', webdriver: '\uE017' },
  ENTER: { dom: 'Enter', webdriver: '\uE007' },
  TAB: { dom: 'Tab', webdriver: '\uE004' },
  ESCAPE: { dom: 'Escape', webdriver: '\uE00C' },
};

// A list of texts and key names as steps: { text } or { key }.
export function keySteps(items) {
  return items.map((item) => {
    if (Object.hasOwn(KEYS, item)) return { key: item };
    if (typeof item !== 'string') throw new TypeError(`not a text or a key name: ${item}`);
    return { text: item };
  });
}

// The watcher inside the page, as a function for evaluate or a preload script. It keeps in
// window.__zarnWatch what the page's own policy refused (a request to another host is refused
// there, before the network sees it), and with wrapConsole (WebKit, which has no log endpoint)
// also console.error, uncaught errors and rejections.
export function installPageWatcher(wrapConsole) {
  if (window.__zarnWatch) return false;
  const watch = { refused: [], errors: [] };
  Object.defineProperty(window, '__zarnWatch', { value: watch, enumerable: false });
  const text = (v) => {
    if (v instanceof Error) return `${v.name}: ${v.message}`;
    if (typeof v === 'string') return v;
    try {
      return JSON.stringify(v);
    } catch {
      return String(v);
    }
  };
  window.addEventListener('securitypolicyviolation', (e) => {
    watch.refused.push(`${e.blockedURI || '(inline)'} (${e.violatedDirective})`);
  }, true);
  if (wrapConsole) {
    const original = console.error.bind(console);
    console.error = (...args) => {
      watch.errors.push(args.map(text).join(' '));
      original(...args);
    };
    window.addEventListener('error', (e) => {
      watch.errors.push(`uncaught ${e.error ? text(e.error) : e.message}`);
    });
    window.addEventListener('unhandledrejection', (e) => {
      watch.errors.push(`unhandled rejection ${text(e.reason)}`);
    });
  }
  return true;
}

// What the page's watcher holds, emptied as it is read.
export function drainPageWatcher() {
  const w = window.__zarnWatch;
  if (!w) return { installed: false, refused: [], errors: [] };
  const out = { installed: true, refused: w.refused.splice(0), errors: w.errors.splice(0) };
  return out;
}

// A fresh temporary folder for one browser: its profile, its downloads.
export function scratchDir(engine) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), `zarn-web-${engine}-`));
  fs.mkdirSync(path.join(dir, 'downloads'));
  return dir;
}

export function removeDir(dir) {
  fs.rmSync(dir, { recursive: true, force: true, maxRetries: 3 });
}

// The record a driver's problems() reports: URLs asked for, answers with their status, and
// error texts (console errors, uncaught errors, requests refused by the page's policy).
export function emptyRecord() {
  return { requests: [], answers: [], errors: [], refused: [] };
}

// What a driver of any engine has: its folders, the record of what its watcher saw, keys
// given as texts or names, and a close that runs once. An engine's driver adds keys(items),
// harvest() (what the page's own watcher holds, into the record) and quitBrowser(), and
// stopHelpers() when it has more to stop once the browser has gone.
export class Driver {
  constructor(engine, dir, downloads) {
    this.engine = engine;
    this.dir = dir;
    this.downloads = downloads;
    this.record = emptyRecord();
    this.closed = false;
  }

  typeText(text) {
    return this.keys([text]);
  }

  pressKeys(...names) {
    return this.keys(names);
  }

  cdp() {
    throw new Error(`${this.engine} has no Chrome DevTools Protocol: mark the test chromium only`);
  }

  // What the page's watcher gave back ({ refused, errors }), into the record.
  keepFromPage(got) {
    this.record.refused.push(...got.refused);
    this.record.errors.push(...got.errors);
  }

  // The record since the last call: { requests, answers, errors, refused }.
  async problems() {
    await this.harvest();
    const out = this.record;
    this.record = emptyRecord();
    return out;
  }

  stopHelpers() {}

  async close() {
    if (this.closed) return;
    this.closed = true;
    try {
      await this.quitBrowser();
    } finally {
      this.stopHelpers();
      removeDir(this.dir);
    }
  }
}
