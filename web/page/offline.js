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

const WORKER = 'sw.js';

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

async function register(container) {
  if (!(await storageAllowed())) return;
  let registering;
  try {
    registering = container.register(WORKER, { scope: './' });
  } catch (error) {
    registering = Promise.reject(error);
  }
  registering.catch((error) => {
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
