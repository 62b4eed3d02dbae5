// SPDX-License-Identifier: GPL-3.0-or-later
// What the Chromium and Firefox drivers share: one page (tab) of a browser that puppeteer
// launched, driven with real key and mouse events. The engine modules add their launch and
// the events their watcher listens to.

import path from 'node:path';

import { Driver, KEYS, drainPageWatcher, installPageWatcher, keySteps } from './common.mjs';

const NAVIGATION_TIMEOUT = 30000;

export class PuppeteerDriver extends Driver {
  constructor(engine, browser, page, dir) {
    super(engine, dir, path.join(dir, 'downloads'));
    this.browser = browser;
    this.page = page;
    page.setDefaultTimeout(NAVIGATION_TIMEOUT);
  }

  async start() {
    // Installed before the page's own scripts run, in every document the tab loads.
    await this.page.evaluateOnNewDocument(installPageWatcher, false);
  }

  async open(url) {
    await this.harvest();
    await this.page.goto(url, { waitUntil: 'load', timeout: NAVIGATION_TIMEOUT });
  }

  async reload() {
    await this.harvest();
    await this.page.reload({ waitUntil: 'load', timeout: NAVIGATION_TIMEOUT });
  }

  // fn: a function (called with args in the page) or an expression; its value, awaited when
  // it is a Promise, comes back as JSON does.
  evaluate(fn, ...args) {
    return this.page.evaluate(fn, ...args);
  }

  async keys(items) {
    for (const step of keySteps(items)) {
      if (step.key) await this.page.keyboard.press(KEYS[step.key].dom);
      else await this.page.keyboard.type(step.text);
    }
  }

  click(selector) {
    return this.page.click(selector);
  }

  async chooseFile(selector, filePath) {
    const field = await this.page.$(selector);
    if (!field) throw new Error(`no ${selector} to choose a file in`);
    try {
      await field.uploadFile(filePath);
    } finally {
      await field.dispose();
    }
  }

  screenshot() {
    return this.page.screenshot({ type: 'png' }).then((data) => Buffer.from(data));
  }

  setViewport(width, height) {
    return this.page.setViewport({ width, height });
  }

  // What the page's own watcher holds, moved into the record (before the page goes away).
  async harvest() {
    if (this.closed) return;
    let got;
    try {
      got = await this.page.evaluate(drainPageWatcher);
    } catch {
      return; // no page yet, or one that is going away
    }
    this.keepFromPage(got);
  }

  quitBrowser() {
    return this.browser.close();
  }
}
