// SPDX-License-Identifier: GPL-3.0-or-later
// A static file server for the built site, on 127.0.0.1 at a port of its own: each test case
// gets its own server, so its own origin (and so an empty IndexedDB) in one browser. Every
// request is logged with the status it got, which the watcher checks in every engine.
//
//   const server = await serveSite(siteDir);   // server.url ends in '/'
//   server.log        [{ method, path, status }] in the order answered
//   await server.close();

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

async function answer(root, req, res) {
  if (req.method !== 'GET' && req.method !== 'HEAD') return [405, null];
  const file = fileFor(root, new URL(req.url, 'http://127.0.0.1').pathname);
  if (!file) return [400, null];
  let data;
  try {
    data = await fs.readFile(file);
  } catch {
    return [404, null];
  }
  res.setHeader('Content-Type', TYPES[path.extname(file).toLowerCase()] ?? 'application/octet-stream');
  res.setHeader('Content-Length', data.length);
  res.setHeader('Cache-Control', 'no-cache');
  return [200, req.method === 'HEAD' ? null : data];
}

export async function serveSite(siteDir) {
  const root = path.resolve(siteDir);
  const log = [];
  const sockets = new Set();
  const server = http.createServer((req, res) => {
    answer(root, req, res).then(([status, body]) => {
      log.push({ method: req.method, path: req.url, status });
      res.statusCode = status;
      if (status !== 200) res.setHeader('Content-Type', 'text/plain; charset=utf-8');
      res.end(body ?? (status === 200 ? undefined : `${status}\n`));
    }, (error) => {
      log.push({ method: req.method, path: req.url, status: 500 });
      res.statusCode = 500;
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
