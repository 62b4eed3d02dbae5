// SPDX-License-Identifier: GPL-3.0-or-later
// Firefox (Debian's /usr/bin/firefox-esr, headless) through puppeteer-core over WebDriver
// BiDi. The watcher listens to puppeteer's request, response, console and pageerror events.
// launchFirefox(extraPrefs) gives the browser more preferences (or other values) over its own.

import path from 'node:path';

import puppeteer from 'puppeteer-core';

import { scratchDir } from './common.mjs';
import { PuppeteerDriver } from './puppeteer_base.mjs';

const EXECUTABLE = process.env.FIREFOX || '/usr/bin/firefox-esr';

function prefs(downloads) {
  return {
    'browser.download.dir': downloads,
    'browser.download.folderList': 2,
    'browser.download.useDownloadDir': true,
    'browser.download.always_ask_before_handling_new_types': false,
    'browser.download.manager.showWhenStarting': false,
    // Every request to another host goes to a proxy at a closed port of this machine and
    // fails at once; the page's own 127.0.0.1 never goes through a proxy.
    'network.proxy.type': 1,
    'network.proxy.http': '127.0.0.1',
    'network.proxy.http_port': 9,
    'network.proxy.ssl': '127.0.0.1',
    'network.proxy.ssl_port': 9,
    'network.proxy.share_proxy_settings': true,
    'network.proxy.allow_hijacking_localhost': false,
    'network.dns.disablePrefetch': true,
    'network.captive-portal-service.enabled': false,
    'network.connectivity-service.enabled': false,
    'browser.safebrowsing.update.enabled': false,
    'app.update.enabled': false,
  };
}

class FirefoxDriver extends PuppeteerDriver {
  async start() {
    await super.start();
    const p = this.page;
    p.on('request', (r) => this.record.requests.push(r.url()));
    p.on('response', (r) => this.record.answers.push({ url: r.url(), status: r.status() }));
    p.on('console', (m) => {
      if (m.type() === 'error' || m.type() === 'assert') this.record.errors.push(`console.${m.type()}: ${m.text()}`);
    });
    p.on('pageerror', (e) => this.record.errors.push(`uncaught: ${e?.message ?? e}`));
    await this.setViewport(1100, 900);
  }
}

export async function launchFirefox(extraPrefs = {}) {
  const dir = scratchDir('firefox');
  const downloads = path.join(dir, 'downloads');
  const browser = await puppeteer.launch({
    browser: 'firefox',
    executablePath: EXECUTABLE,
    headless: true,
    userDataDir: path.join(dir, 'profile'),
    extraPrefsFirefox: { ...prefs(downloads), ...extraPrefs },
    protocolTimeout: 60000,
  });
  // A tab opened here: headless Firefox gives the tab it starts with no window focus
  // (document.hasFocus() stays false), and there Enter or Space on a button presses nothing.
  const [first] = await browser.pages();
  const page = await browser.newPage();
  await first?.close();
  const driver = new FirefoxDriver('firefox', browser, page, dir);
  await driver.start();
  return driver;
}
