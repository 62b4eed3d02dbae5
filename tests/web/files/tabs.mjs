// SPDX-License-Identifier: GPL-3.0-or-later
// What the tests of the files need beyond the harness: a second tab of the case's browser on
// the case's own origin, and a Firefox of its own launched with extra preferences (storage
// blocked).
//
//   const other = await secondTab(b);   a BrowserCase on a new page of b's browser, same
//                                       server; other.close() closes that page only
//   const c = await firefoxWithPrefs(b, { 'network.cookie.cookieBehavior': 2 });
//                                       a BrowserCase on a Firefox of its own, on b's server;
//                                       c.close() closes that browser

import puppeteer from 'puppeteer-core';

import { BrowserCase } from '../harness/index.mjs';
import { scratchDir } from '../harness/drivers/common.mjs';
import { PuppeteerDriver } from '../harness/drivers/puppeteer_base.mjs';

// A case on b's server with its own driver: the watcher's findings of that driver are its own.
function caseOn(b, driver, what, close) {
  const c = new BrowserCase(driver, { name: b.engine }, `${b.title} (${what})`);
  c.server = b.server;
  c.servers = [b.server];
  c.close = close;
  return c;
}

export async function secondTab(b) {
  const first = b.driver;
  if (!first.browser?.newPage) throw new Error(`${b.engine}: no second tab through this driver`);
  const page = await first.browser.newPage();
  // The engine's own driver class, so the new tab has the same watcher as the first.
  const driver = new first.constructor(first.engine, first.browser, page, first.dir);
  await driver.start();
  return caseOn(b, driver, 'second tab', async () => {
    if (driver.closed) return;
    driver.closed = true;
    await page.close();
  });
}

// The preferences every Firefox of the tests has (the harness's driver sets the same): every
// request to another host goes to a closed port of this machine.
const QUIET_FIREFOX = {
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

class WatchedFirefox extends PuppeteerDriver {
  async start() {
    await super.start();
    const p = this.page;
    p.on('request', (r) => this.record.requests.push(r.url()));
    p.on('response', (r) => this.record.answers.push({ url: r.url(), status: r.status() }));
    p.on('console', (m) => {
      if (m.type() === 'error' || m.type() === 'assert') this.record.errors.push(`console.${m.type()}: ${m.text()}`);
    });
    p.on('pageerror', (e) => this.record.errors.push(`uncaught: ${e?.message ?? e}`));
  }
}

export async function firefoxWithPrefs(b, prefs) {
  const dir = scratchDir('firefox-prefs');
  const browser = await puppeteer.launch({
    browser: 'firefox',
    executablePath: process.env.FIREFOX || '/usr/bin/firefox-esr',
    headless: true,
    userDataDir: `${dir}/profile`,
    extraPrefsFirefox: { ...QUIET_FIREFOX, ...prefs },
    protocolTimeout: 60000,
  });
  const [page] = await browser.pages();
  const driver = new WatchedFirefox('firefox', browser, page ?? await browser.newPage(), dir);
  await driver.start();
  return caseOn(b, driver, 'Firefox with its own preferences', () => driver.close());
}
