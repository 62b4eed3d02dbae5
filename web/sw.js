// SPDX-License-Identifier: GPL-3.0-or-later
// The service worker that keeps the site for playing offline.
//
// Network first: while the network answers, every request is answered by it, exactly as
// without this worker, so a rebuilt site is picked up at the next load. Only when a request
// fails (no network, the server gone) is it answered from the kept copy of the site.
//
// The kept copy is one cache per build, named after the build's content hash: the build
// writes the hash and the list of the site's files into the copy of this file it serves
// (web/site_worker.cmake fills in the two lines below). A new build therefore is a new
// worker script; the browser installs it at the next visit online, the install fetches
// every file of the build into a new cache and checks them against the hash (a site caught
// half uploaded, or a proxy that altered a file, is not kept: the old copy stays), and its
// activation deletes the caches of older builds.
//
// A new build takes over from the worker of an older one only when a page of the site asks
// for it, once the page has all it loads (web/page/offline.js), or when no page of the site is
// open: an activation ends the older worker, and in WebKit with it the answers it is still
// giving a page that loads, whose modules then never run.
//
// The worker script itself is kept by the browser with the registration, not in the cache.

const SITE_HASH = '@ZARN_SITE_HASH@';
const SITE_FILES = [/* @ZARN_SITE_FILES@ */];

const CACHE_PREFIX = 'zarn-site-';
const CACHE_NAME = CACHE_PREFIX + SITE_HASH;
const INDEX = 'index.html';

function hex(buffer) {
  return Array.from(new Uint8Array(buffer), (b) => b.toString(16).padStart(2, '0')).join('');
}

// The hash of a build as web/site_worker.cmake computes it: SHA-256 of the lines
// "<SHA-256 of the file>  <name>\n", one for each file in the order of SITE_FILES.
async function siteHash(bodies) {
  let text = '';
  for (let i = 0; i < SITE_FILES.length; ++i) {
    text += `${hex(await crypto.subtle.digest('SHA-256', bodies[i]))}  ${SITE_FILES[i]}\n`;
  }
  return hex(await crypto.subtle.digest('SHA-256', new TextEncoder().encode(text)));
}

function fileUrl(name) {
  return new URL(name, self.registration.scope).href;
}

// Every file of this build, kept only when all of them came and their hash is this build's.
// Each is asked for past the browser's HTTP cache and with the build's hash as its query, so
// that a cache between here and the server (a portal's CDN) answers with this build's file,
// not one it kept from an older build under the same address; the server ignores the query.
async function keepSite() {
  const responses = await Promise.all(SITE_FILES.map(async (name) => {
    const response = await fetch(`${fileUrl(name)}?build=${SITE_HASH}`, { cache: 'no-cache' });
    if (!response.ok) throw new Error(`${name}: ${response.status} ${response.statusText}`);
    return response;
  }));
  const bodies = await Promise.all(responses.map((r) => r.clone().arrayBuffer()));
  const hash = await siteHash(bodies);
  if (hash !== SITE_HASH) {
    throw new Error(`the files served are not those of build ${SITE_HASH} (${hash})`);
  }
  await caches.delete(CACHE_NAME);
  const cache = await caches.open(CACHE_NAME);
  await Promise.all(SITE_FILES.map((name, i) => cache.put(fileUrl(name), responses[i])));
}

async function dropOlderBuilds() {
  const names = await caches.keys();
  await Promise.all(names.filter((name) => name.startsWith(CACHE_PREFIX) && name !== CACHE_NAME)
    .map((name) => caches.delete(name)));
}

const TAKE_OVER = 'zarn-take-over';

self.addEventListener('install', (event) => {
  event.waitUntil(keepSite());
});

self.addEventListener('message', (event) => {
  if (event.data === TAKE_OVER) event.waitUntil(self.skipWaiting());
});

self.addEventListener('activate', (event) => {
  event.waitUntil(dropOlderBuilds().then(() => self.clients.claim()));
});

// The kept file for a request: the page itself for the folder of the site.
async function keptAnswer(request) {
  const cache = await caches.open(CACHE_NAME);
  const url = new URL(request.url);
  url.hash = '';
  if (request.mode === 'navigate') {
    url.search = '';
    if (url.href === self.registration.scope) url.href = fileUrl(INDEX);
  }
  return cache.match(url.href);
}

async function answer(request) {
  try {
    return await fetch(request);
  } catch (error) {
    const kept = await keptAnswer(request);
    if (kept) return kept;
    throw error;
  }
}

self.addEventListener('fetch', (event) => {
  const { request } = event;
  if (request.method !== 'GET' || !request.url.startsWith(self.registration.scope)) return;
  event.respondWith(answer(request));
});
