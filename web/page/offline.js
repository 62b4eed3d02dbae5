// SPDX-License-Identifier: GPL-3.0-or-later
// Keeping the site for offline play: registers sw.js (the service worker that keeps the
// site's files, network first; see its opening comment) once the page has loaded, so its
// copy of the site does not compete with the page's own downloads.
//
// Where the browser offers no service workers the page works as before, online only: over
// http from a host other than localhost, in a frame sandboxed without allow-same-origin
// (where even reading navigator.serviceWorker throws), in a private window or with the site's
// storage turned off (where register() fails). None of these is an error of the page: at most
// a console warning says why the site is not kept.
//
// The worker of a newer build, once installed, waits (see sw.js) until this page has all it
// loads, its program fetched and started (body[data-state] no longer 'loading'), and is then
// asked to take over.

const WORKER = 'sw.js';
const TAKE_OVER = 'zarn-take-over';

function serviceWorkers() {
  try {
    if (!window.isSecureContext) return null;
    return navigator.serviceWorker ?? null;
  } catch {
    return null;
  }
}

// Whether the site may keep files at all: where its storage is blocked Firefox reports a
// refused registration as an error of its own even when the page handles it, so the page
// does not ask.
async function storageAllowed() {
  try {
    await window.caches.keys();
    return true;
  } catch {
    return false;
  }
}

// Resolves once the page needs nothing more from the network: its program has been fetched and
// has started, or could not be (main.js sets body[data-state] to 'running' or 'ended').
function loaded() {
  const done = () => ['running', 'ended'].includes(document.body.dataset.state);
  if (done()) return Promise.resolve();
  return new Promise((resolve) => {
    const observer = new MutationObserver(() => {
      if (!done()) return;
      observer.disconnect();
      resolve();
    });
    observer.observe(document.body, { attributes: true, attributeFilter: ['data-state'] });
  });
}

// Asks the worker of a newer build to take over once it waits and the page has loaded: the
// one installing or waiting now, and one found later (a check for a newer build while the page
// is open).
function handOver(registration) {
  const askWaiting = () => loaded().then(() => registration.waiting?.postMessage(TAKE_OVER));
  const watch = (worker) => worker?.addEventListener('statechange', () => {
    if (worker.state === 'installed') askWaiting();
  });
  watch(registration.installing);
  registration.addEventListener('updatefound', () => watch(registration.installing));
  askWaiting();
}

async function register(container) {
  if (!(await storageAllowed())) return;
  let registering;
  try {
    registering = container.register(WORKER, { scope: './' });
  } catch (error) {
    registering = Promise.reject(error);
  }
  registering.then(handOver, (error) => {
    // With the site kept already, a failed check for a newer build (offline, say) changes
    // nothing: the kept copy stays.
    if (container.controller) return;
    console.warn('ZARN: the site is not kept for offline play:', error);
  });
}

export function keepForOffline() {
  const container = serviceWorkers();
  if (!container) return;
  if (document.readyState === 'complete') register(container);
  else window.addEventListener('load', () => register(container), { once: true });
}
