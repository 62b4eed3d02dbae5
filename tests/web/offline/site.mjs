// SPDX-License-Identifier: GPL-3.0-or-later
// What the offline, embedding and zip tests share: the built site's worker (its hash and list
// of files), a copy of the site that a test changes and "rebuilds" with the build's own
// script, a second local origin with a page that embeds the site, the network taken away from
// a Chromium tab and its service workers, and scripts run in the page's frame in each engine.

import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { REPO, SITE } from '../harness/index.mjs';
import { serveLocal, serveSite } from '../harness/server.mjs';

export const CACHE_PREFIX = 'zarn-site-';
const WORKER_SCRIPT = path.join(REPO, 'web', 'site_worker.cmake');
const WORKER_TEMPLATE = path.join(REPO, 'web', 'sw.js');

// The hash and the list of files that the build wrote into a site's sw.js.
export function workerOf(siteDir = SITE) {
  const text = fs.readFileSync(path.join(siteDir, 'sw.js'), 'utf8');
  const hash = /^const SITE_HASH = '([0-9a-f]{64})';$/m.exec(text);
  const list = /^const SITE_FILES = \[\n((?: {2}'[^'\n]+',\n)*)\];$/m.exec(text);
  if (!hash || !list) throw new Error(`${siteDir}/sw.js holds no build hash and file list`);
  const files = list[1].split('\n').filter(Boolean).map((l) => l.trim().slice(1, -2));
  return { hash: hash[1], files, cache: CACHE_PREFIX + hash[1] };
}

// A copy of the built site in a temporary folder, with rebuild() writing its sw.js again
// from its files as the build does (web/site_worker.cmake).
export function copyOfSite() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'zarn-site-copy-'));
  fs.cpSync(SITE, dir, { recursive: true });
  const { files } = workerOf(dir);
  const list = path.join(dir, '..', `${path.basename(dir)}.files`);
  fs.writeFileSync(list, `${files.join('\n')}\n`);
  return {
    dir,
    file: (name) => path.join(dir, name),
    rebuild() {
      execFileSync('cmake', [`-DMODE=worker`, `-DSITE_DIR=${dir}`, `-DFILES=${list}`,
        `-DTEMPLATE=${WORKER_TEMPLATE}`, `-DOUTPUT=${path.join(dir, 'sw.js')}`, '-P', WORKER_SCRIPT]);
      return workerOf(dir);
    },
    remove() {
      fs.rmSync(dir, { recursive: true, force: true });
      fs.rmSync(list, { force: true });
    },
  };
}

// Serves dir as one more origin of the case b (the watcher counts its host as the page's own).
export async function serveForCase(b, dir) {
  const server = await serveSite(dir);
  b.servers.push(server);
  b.server = server;
  return server;
}

// A page on an origin of its own (another port) that embeds url in a frame with the sandbox
// flags given, as a game portal does; counted as one of the case's servers.
export async function servePortal(b, url, sandbox) {
  const page = '<!DOCTYPE html>\n<html lang="en"><head><meta charset="utf-8">' +
    '<title>A portal</title><link rel="icon" href="data:,"></head><body>' +
    `<iframe id="game" sandbox="${sandbox}" src="${url}" width="1000" height="820"></iframe>` +
    '</body></html>\n';
  const portal = await serveLocal((req) => {
    const ok = req.url === '/';
    return { status: ok ? 200 : 404, headers: { 'Content-Type': 'text/html; charset=utf-8' }, body: ok ? page : 'not here\n' };
  });
  b.servers.push(portal);
  return portal;
}

// The case's site again on an origin of its own whose answers allow any origin to read them
// (Access-Control-Allow-Origin: *), as many CDNs send: there a frame without an origin of its
// own loads the page's modules too. A request that cannot be relayed is answered with a 502.
export async function serveAllowingAnyOrigin(b) {
  const upstream = b.url;
  const relay = await serveLocal(async (req) => {
    const answer = await fetch(new URL(req.url.slice(1), upstream));
    const body = Buffer.from(await answer.arrayBuffer());
    const headers = {
      'Content-Type': answer.headers.get('Content-Type') ?? 'application/octet-stream',
      'Access-Control-Allow-Origin': '*',
    };
    return { status: answer.status, headers, body };
  }, 502);
  b.servers.push(relay);
  return relay;
}

// -- Chromium: the network taken away --------------------------------------------------------

const OFFLINE = { offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1 };
const ONLINE = { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 };

// The tab and every service worker of the browser go offline (a worker fetches through a
// target of its own, which the tab's emulation does not cover). The browser's own check for a
// newer sw.js is not a request of either and still reaches the server. Gives back the number
// of workers; giveNetworkBack(b) undoes it (the browser serves the file's later cases).
export async function takeNetworkAway(b) {
  await b.cdp('Network.emulateNetworkConditions', OFFLINE);
  const workers = b.driver.browser.targets().filter((t) => t.type() === 'service_worker');
  b.offlineSessions ??= [];
  for (const target of workers) {
    const session = await target.createCDPSession();
    await session.send('Network.enable');
    await session.send('Network.emulateNetworkConditions', OFFLINE);
    b.offlineSessions.push(session);
  }
  return workers.length;
}

export async function giveNetworkBack(b) {
  await b.cdp('Network.emulateNetworkConditions', ONLINE);
  for (const session of b.offlineSessions ?? []) {
    await session.send('Network.emulateNetworkConditions', ONLINE).catch(() => {});
    await session.detach().catch(() => {});
  }
  b.offlineSessions = [];
}

// -- the page in its frame -------------------------------------------------------------------

const ELEMENT = 'element-6066-11e4-a52e-4f735466cecf';

// WebDriver (WebKit): action() with the session's commands aimed at the portal's frame.
async function inWebDriverFrame(b, action) {
  const session = b.driver.session;
  const frame = await session.findElement('iframe');
  await session.command('POST', '/frame', { id: { [ELEMENT]: frame } });
  try {
    return await action(session);
  } finally {
    await session.command('POST', '/frame/parent', {});
  }
}

function puppeteerFrame(b) {
  const page = b.driver.page;
  const frame = page.frames().find((f) => f !== page.mainFrame());
  if (!frame) throw new Error('the portal has no frame');
  return frame;
}

// Runs fn(...args) in the document of the page's frame (the portal's only iframe) and gives
// back its value, as b.evaluate does in the top document.
export function inFrame(b, fn, ...args) {
  if (b.engine === 'webkit') return inWebDriverFrame(b, () => b.driver.evaluate(fn, ...args));
  return puppeteerFrame(b).evaluate(fn, ...args);
}

// Clicks selector inside the page's frame, then types items (texts and key names) with real
// key events, as a player does.
export async function clickAndTypeInFrame(b, selector, items) {
  if (b.engine === 'webkit') {
    await inWebDriverFrame(b, async (session) => {
      await session.clickElement(await session.findElement(selector));
      await b.driver.keys(items);
    });
    return;
  }
  const page = b.driver.page;
  await puppeteerFrame(b).click(selector);
  // Headless Firefox's pointer actions leave the focus of the top document where it was; the
  // portal's own page moves it to the frame, as a click there does in a browser with a window.
  if (b.engine === 'firefox') await page.evaluate(() => document.querySelector('iframe').focus());
  await b.driver.keys(items);
}

// The entries of a zip file (a Buffer) from its central directory: { name, method, crc, size,
// compressedSize, time, date, mode, data } with data the stored bytes as packed.
export function zipEntries(zip) {
  let end = zip.length - 22;
  while (end >= 0 && zip.readUInt32LE(end) !== 0x06054b50) end--;
  if (end < 0) throw new Error('no end of central directory');
  const count = zip.readUInt16LE(end + 10);
  let at = zip.readUInt32LE(end + 16);
  const out = [];
  for (let i = 0; i < count; i++) {
    if (zip.readUInt32LE(at) !== 0x02014b50) throw new Error(`no central directory entry ${i}`);
    const nameLength = zip.readUInt16LE(at + 28);
    const extraLength = zip.readUInt16LE(at + 30);
    const commentLength = zip.readUInt16LE(at + 32);
    const local = zip.readUInt32LE(at + 42);
    const entry = {
      name: zip.toString('utf8', at + 46, at + 46 + nameLength),
      method: zip.readUInt16LE(at + 10),
      time: zip.readUInt16LE(at + 12),
      date: zip.readUInt16LE(at + 14),
      crc: zip.readUInt32LE(at + 16),
      compressedSize: zip.readUInt32LE(at + 20),
      size: zip.readUInt32LE(at + 24),
      mode: zip.readUInt32LE(at + 38) >>> 16,
    };
    if (zip.readUInt32LE(local) !== 0x04034b50) throw new Error(`${entry.name}: no local header`);
    const dataAt = local + 30 + zip.readUInt16LE(local + 26) + zip.readUInt16LE(local + 28);
    entry.data = zip.subarray(dataAt, dataAt + entry.compressedSize);
    out.push(entry);
    at += 46 + nameLength + extraLength + commentLength;
  }
  return out;
}
