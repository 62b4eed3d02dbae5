// SPDX-License-Identifier: GPL-3.0-or-later
// Where the page cannot run: a document without an origin of its own (window.origin is
// 'null'), as in a frame sandboxed without allow-same-origin or a page opened from a file.
// There every request for the site's files counts as one from another origin (the program's
// fetch of zarn.wasm fails unless the server allows any origin) and the browser's storage
// throws, so instead of the program's failure the page says in #status what it needs.
//
// The check and its words are embedding_notice.js, a classic script that index.html runs
// before the modules: where the server does not allow other origins the browser refuses the
// modules themselves, and only a classic script can still say why the page stays empty. Where
// the modules do load, this one runs it again (it is written to run either way) and stops the
// page: pageCanRun(statusLine) is awaited before anything else starts; it resolves at once
// where the page can run, and never where it cannot.

import './embedding_notice.js';

export function pageCanRun(statusLine) {
  if (!statusLine.hasAttribute('data-cannot-run')) return Promise.resolve();
  return new Promise(() => {});
}
