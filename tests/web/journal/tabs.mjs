// SPDX-License-Identifier: GPL-3.0-or-later
// Another tab of a case's browser on the case's own origin (Chromium and Firefox, through
// puppeteer): a BrowserCase of its own, with the same watcher as the first tab.
//
//   const other = await anotherTab(b);   other.open(...), other.evaluate(...), ...
//   await other.close();                 closes that tab only

import { BrowserCase } from '../harness/index.mjs';

export async function anotherTab(b) {
  const first = b.driver;
  if (!first.browser?.newPage) throw new Error(`${b.engine}: no other tab through this driver`);
  const page = await first.browser.newPage();
  const driver = new first.constructor(first.engine, first.browser, page, first.dir);
  await driver.start();
  const c = new BrowserCase(driver, { name: b.engine }, `${b.title} (another tab)`);
  c.server = b.server;
  c.servers = [b.server];
  c.close = async () => {
    if (driver.closed) return;
    driver.closed = true;
    await page.close({ runBeforeUnload: false });
  };
  return c;
}
