// SPDX-License-Identifier: GPL-3.0-or-later
// Chromium (Debian's /usr/bin/chromium, headless) through puppeteer-core over the Chrome
// DevTools Protocol. The watcher listens to the protocol's Network, Log and Runtime events;
// cdp(method, params) sends any command of the protocol to the page.

import os from 'node:os';
import path from 'node:path';

import puppeteer from 'puppeteer-core';

import { scratchDir } from './common.mjs';
import { PuppeteerDriver } from './puppeteer_base.mjs';

const EXECUTABLE = process.env.CHROMIUM || '/usr/bin/chromium';
// The browser's own pages (the new tab page and the like) are not the page's.
const BROWSER_PAGES = ['chrome://', 'chrome-untrusted://', 'chrome-search://', 'devtools://'];

function launchArgs(dir) {
  const args = [
    '--disable-gpu', '--disable-dev-shm-usage', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--no-first-run',
    '--no-default-browser-check', '--disable-default-apps', '--disable-extensions',
    '--disable-quic', '--window-size=1100,900',
    // Nothing resolves but the server's own address: a request to another host fails at
    // once, and the watcher still sees it asked for.
    '--host-resolver-rules=MAP * ~NOTFOUND , EXCLUDE 127.0.0.1',
    `--user-data-dir=${path.join(dir, 'profile')}`,
  ];
  if (os.userInfo().uid === 0) args.push('--no-sandbox');
  return args;
}

class ChromiumDriver extends PuppeteerDriver {
  async start() {
    await super.start();
    this.session = await this.page.createCDPSession();
    const s = this.session;
    s.on('Network.requestWillBeSent', (p) => {
      if (BROWSER_PAGES.some((prefix) => (p.documentURL || '').startsWith(prefix))) return;
      this.record.requests.push(p.request.url);
    });
    s.on('Network.responseReceived', (p) => {
      this.record.answers.push({ url: p.response.url, status: p.response.status });
    });
    s.on('Log.entryAdded', ({ entry }) => {
      if (entry.level === 'error') this.record.errors.push(`${entry.source}: ${entry.text}${entry.url ? ` (${entry.url})` : ''}`);
    });
    s.on('Runtime.consoleAPICalled', (p) => {
      if (p.type !== 'error' && p.type !== 'assert') return;
      const text = p.args.map((a) => (a.value !== undefined ? String(a.value) : a.description ?? a.type)).join(' ');
      this.record.errors.push(`console.${p.type}: ${text}`);
    });
    s.on('Runtime.exceptionThrown', ({ exceptionDetails: d }) => {
      this.record.errors.push(`uncaught: ${d.exception?.description ?? d.text}`);
    });
    await Promise.all([s.send('Network.enable'), s.send('Log.enable'), s.send('Runtime.enable')]);
    await this.downloadHere();
  }

  // Downloads go to this driver's folder. The setting is the browser's, and lasts while the
  // session that made it does: once another tab that made it since is closed, it is made again.
  downloadHere() {
    return this.session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: this.downloads });
  }

  cdp(method, params = {}) {
    return this.session.send(method, params);
  }
}

export async function launchChromium() {
  const dir = scratchDir('chromium');
  const browser = await puppeteer.launch({
    executablePath: EXECUTABLE,
    headless: true,
    args: launchArgs(dir),
    defaultViewport: { width: 1100, height: 900 },
    protocolTimeout: 60000,
    // puppeteer hides the scroll bars of a headless Chromium; a player's Chromium draws them,
    // and a scroll bar that comes and goes changes the page's width and its visible part.
    ignoreDefaultArgs: ['--hide-scrollbars'],
  });
  const [page] = await browser.pages();
  const driver = new ChromiumDriver('chromium', browser, page ?? await browser.newPage(), dir);
  await driver.start();
  return driver;
}
