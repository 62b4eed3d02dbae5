// SPDX-License-Identifier: GPL-3.0-or-later
// A static file server for the built site, on 127.0.0.1 at a port of its own: each test case
// gets its own server, so its own origin (and so an empty IndexedDB) in one browser. Every
// request is logged with the status it got, which the watcher checks in every engine.
//
//   const server = await serveSite(siteDir);   // server.url ends in '/'
//   server.log        [{ method, path, status }] in the order answered
//   await server.close();
//
//   const other = await serveLocal((req) => ({ status, headers, body }));   any other answers

import fs from 'node:fs/promises';
import http from 'node:http';
import path from 'node:path';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.txt': 'text/plain; charset=utf-8',
};

// The file under root that a request path names, or null for a path that leaves root or is
// not well formed.
function fileFor(root, urlPath) {
  let decoded;
  try {
    decoded = decodeURIComponent(urlPath);
  } catch {
    return null;
  }
  if (decoded.includes('\0') || !decoded.startsWith('/')) return null;
  const rel = decoded.endsWith('/') ? `${decoded}index.html` : decoded;
  const file = path.resolve(root, `.${rel}`);
  return file === root || file.startsWith(root + path.sep) ? file : null;
}

// The answer to a request for a file of root: { status, headers, body }.
async function answer(root, req) {
  const refusal = (status) => ({ status, headers: { 'Content-Type': 'text/plain; charset=utf-8' }, body: `${status}\n` });
  if (req.method !== 'GET' && req.method !== 'HEAD') return refusal(405);
  const file = fileFor(root, new URL(req.url, 'http://127.0.0.1').pathname);
  if (!file) return refusal(400);
  let data;
  try {
    data = await fs.readFile(file);
  } catch {
    return refusal(404);
  }
  const headers = {
    'Content-Type': TYPES[path.extname(file).toLowerCase()] ?? 'application/octet-stream',
    'Content-Length': data.length,
    'Cache-Control': 'no-cache',
  };
  return { status: 200, headers, body: req.method === 'HEAD' ? undefined : data };
}

export function serveSite(siteDir) {
  const root = path.resolve(siteDir);
  return serveLocal((req) => answer(root, req));
}

// A server on 127.0.0.1 at a port of its own that answers each request with what
// handle(req) gives back, { status, headers, body } or a Promise of it, and logs the status.
// A handle that fails is answered with failStatus and the error's text.
export async function serveLocal(handle, failStatus = 500) {
  const log = [];
  const sockets = new Set();
  const server = http.createServer((req, res) => {
    Promise.resolve().then(() => handle(req)).then(({ status, headers = {}, body }) => {
      log.push({ method: req.method, path: req.url, status });
      res.statusCode = status;
      for (const [name, value] of Object.entries(headers)) res.setHeader(name, value);
      res.end(body);
    }, (error) => {
      log.push({ method: req.method, path: req.url, status: failStatus });
      res.statusCode = failStatus;
      res.end(`${error}\n`);
    });
  });
  server.on('connection', (s) => {
    sockets.add(s);
    s.on('close', () => sockets.delete(s));
  });
  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(0, '127.0.0.1', resolve);
  });
  const { port } = server.address();
  return {
    url: `http://127.0.0.1:${port}/`,
    origin: `http://127.0.0.1:${port}`,
    log,
    close() {
      for (const s of sockets) s.destroy();
      return new Promise((resolve) => server.close(() => resolve()));
    },
  };
}
