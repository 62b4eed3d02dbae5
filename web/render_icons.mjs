// SPDX-License-Identifier: GPL-3.0-or-later
// Draws icon.svg as the PNG icons the web app manifest names (icon-192.png, icon-512.png),
// with Debian's Chromium through puppeteer-core (from tests/web). The PNGs are committed;
// run this again after a change to icon.svg:
//   node web/render_icons.mjs
// (from the top of the checkout, after `npm ci` in tests/web).

import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const require = createRequire(path.join(here, '..', 'tests', 'web', 'package.json'));
const puppeteer = require('puppeteer-core');

const SIZES = [192, 512];
const svg = fs.readFileSync(path.join(here, 'icon.svg'), 'utf8');
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'zarn-icons-'));
const args = ['--disable-gpu', `--user-data-dir=${profile}`];
if (os.userInfo().uid === 0) args.push('--no-sandbox');
const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true, args,
});
try {
  const page = await browser.newPage();
  for (const size of SIZES) {
    await page.setViewport({ width: size, height: size, deviceScaleFactor: 1 });
    const data = Buffer.from(svg).toString('base64');
    await page.setContent('<!DOCTYPE html><style>html,body{margin:0;background:transparent}' +
      `img{display:block;width:${size}px;height:${size}px}</style>` +
      `<img src="data:image/svg+xml;base64,${data}">`);
    await page.waitForFunction(() => document.querySelector('img').complete);
    const png = await page.screenshot({ type: 'png', omitBackground: true });
    fs.writeFileSync(path.join(here, `icon-${size}.png`), png);
  }
} finally {
  await browser.close();
  fs.rmSync(profile, { recursive: true, force: true });
}
