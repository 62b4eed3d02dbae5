// SPDX-License-Identifier: GPL-3.0-or-later
// Where the page cannot run, said in #status: a document without an origin of its own
// (window.origin is 'null': a frame sandboxed without allow-same-origin) or a page opened
// from a file can neither fetch zarn.wasm nor use the browser's storage. #status then says
// what the page needs and carries data-cannot-run; zarnState is 'ended'.
//
// A classic script, run by index.html before the page's modules, and imported again by
// embedding.js: where the server does not allow requests from other origins the browser
// refuses the modules themselves, and only a classic script can still say why the page stays
// empty. So it has no imports or exports, and running it twice shows the same words.
(function showEmbeddingProblem() {
  'use strict';

  var NEEDS_SAME_ORIGIN = 'This page needs to be embedded with allow-same-origin: it is in a ' +
    'frame sandboxed without it, where it can neither load its program (zarn.wasm) nor keep ' +
    'its files. Embed it as <iframe sandbox="allow-scripts allow-same-origin allow-downloads">.';
  var NEEDS_SERVER = 'This page needs to be served by a web server (http or https): opened ' +
    'as a file, it can neither load its program (zarn.wasm) nor keep its files.';
  var NEEDS_ORIGIN = 'This page needs an origin of its own: it is sandboxed without ' +
    'allow-same-origin, where it can neither load its program (zarn.wasm) nor keep its files.';

  function inFrame() {
    try {
      return window.self !== window.top;
    } catch (e) {
      return true;
    }
  }

  function problem() {
    if (window.location.protocol === 'file:') return NEEDS_SERVER;
    if (window.origin !== 'null') return null;
    return inFrame() ? NEEDS_SAME_ORIGIN : NEEDS_ORIGIN;
  }

  var why = problem();
  var status = document.getElementById('status');
  if (!why || !status) return;
  status.textContent = why;
  status.setAttribute('data-cannot-run', '');
  window.zarnState = 'ended';
  document.body.dataset.state = 'ended';
}());
