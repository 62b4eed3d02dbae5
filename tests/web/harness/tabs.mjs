// SPDX-License-Identifier: GPL-3.0-or-later
// More browsers for a case, beyond the one it was given (Chromium and Firefox, through
// puppeteer): another tab of the case's browser on the case's own origin, and a Firefox of
// its own launched with extra preferences. Each is a BrowserCase on the case's server whose
// watcher's findings are its own.
//
//   const other = await anotherTab(b);   other.open(...), other.evaluate(...), ...
//   await other.close();                 closes that tab only
//   const c = await firefoxWithPrefs(b, { 'network.cookie.cookieBehavior': 2 });
//   await c.close();                     closes that browser

import { BrowserCase } from './index.mjs';
import { launchFirefox } from './drivers/firefox.mjs';

function caseOn(b, driver, what, close) {
  const c = new BrowserCase(driver, { name: b.engine }, `${b.title} (${what})`);
  c.server = b.server;
  c.servers = [b.server];
  c.close = close;
  return c;
}

export async function anotherTab(b) {
  const first = b.driver;
  if (!first.browser?.newPage) throw new Error(`${b.engine}: no other tab through this driver`);
  const page = await first.browser.newPage();
  // The engine's own driver class, so the new tab has the same watcher as the first.
  const driver = new first.constructor(first.engine, first.browser, page, first.dir);
  await driver.start();
  return caseOn(b, driver, 'another tab', async () => {
    if (driver.closed) return;
    driver.closed = true;
    await page.close({ runBeforeUnload: false });
    // Chromium forgets the download folder with the session of the tab that set it last.
    if (first.downloadHere) await first.downloadHere();
  });
}

export async function firefoxWithPrefs(b, prefs) {
  const driver = await launchFirefox(prefs);
  return caseOn(b, driver, 'Firefox with its own preferences', () => driver.close());
}
