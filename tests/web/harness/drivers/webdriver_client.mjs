// SPDX-License-Identifier: GPL-3.0-or-later
// A small W3C WebDriver client over HTTP (Node's fetch), enough for the tests: a session,
// navigation, scripts, key actions, element clicks, screenshots and the window's size.

import { spawn } from 'node:child_process';
import net from 'node:net';

const COMMAND_TIMEOUT = 90000;

function freePort() {
  return new Promise((resolve, reject) => {
    const s = net.createServer();
    s.once('error', reject);
    s.listen(0, '127.0.0.1', () => {
      const { port } = s.address();
      s.close(() => resolve(port));
    });
  });
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

export class WebDriverError extends Error {
  constructor(command, value) {
    super(`${command}: ${value.error}: ${value.message}`);
    this.code = value.error;
  }
}

export class WebDriverServer {
  // Starts executable (a WebDriver server such as WebKitWebDriver) on a free port.
  static async start(executable, { env, logTo } = {}) {
    for (let attempt = 0; ; ++attempt) {
      const port = await freePort();
      const child = spawn(executable, [`--port=${port}`], { env, stdio: ['ignore', 'pipe', 'pipe'] });
      const output = [];
      const keep = (chunk) => {
        output.push(chunk.toString());
        if (output.length > 200) output.shift();
        if (logTo) logTo.write(chunk);
      };
      child.stdout.on('data', keep);
      child.stderr.on('data', keep);
      let exited = false;
      child.once('exit', () => { exited = true; });
      const base = `http://127.0.0.1:${port}`;
      for (let i = 0; i < 100 && !exited; ++i) {
        try {
          const r = await fetch(`${base}/status`, { signal: AbortSignal.timeout(1000) });
          if (r.ok) return new WebDriverServer(child, base, output);
        } catch {
          // not listening yet
        }
        await sleep(50);
      }
      child.kill();
      if (attempt >= 2) throw new Error(`${executable} did not start: ${output.join('')}`);
    }
  }

  constructor(child, base, output) {
    this.child = child;
    this.base = base;
    this.output = output;
  }

  async newSession(capabilities = {}) {
    const value = await request(this.base, 'POST', '/session', { capabilities: { alwaysMatch: capabilities } }, 'new session');
    return new WebDriverSession(this.base, value.sessionId, value.capabilities);
  }

  stop() {
    if (this.child.exitCode !== null) return Promise.resolve();
    return new Promise((resolve) => {
      const timer = setTimeout(() => this.child.kill('SIGKILL'), 5000);
      this.child.once('exit', () => {
        clearTimeout(timer);
        resolve();
      });
      this.child.kill('SIGTERM');
    });
  }
}

async function request(base, method, path, body, what) {
  const r = await fetch(base + path, {
    method,
    headers: body === undefined ? {} : { 'Content-Type': 'application/json; charset=utf-8' },
    body: body === undefined ? undefined : JSON.stringify(body),
    signal: AbortSignal.timeout(COMMAND_TIMEOUT),
  });
  const text = await r.text();
  let parsed;
  try {
    parsed = JSON.parse(text);
  } catch {
    throw new Error(`${what}: HTTP ${r.status}, not JSON: ${text.slice(0, 200)}`);
  }
  const value = parsed?.value;
  if (!r.ok || (value && typeof value === 'object' && typeof value.error === 'string')) {
    throw new WebDriverError(what, value ?? { error: `HTTP ${r.status}`, message: text });
  }
  return value;
}

// The web element reference in a WebDriver answer.
const ELEMENT = 'element-6066-11e4-a52e-4f735466cecf';

export class WebDriverSession {
  constructor(base, id, capabilities) {
    this.base = base;
    this.id = id;
    this.capabilities = capabilities;
  }

  command(method, path, body) {
    return request(this.base, method, `/session/${this.id}${path}`, body, `${method} ${path}`);
  }

  setTimeouts(timeouts) { return this.command('POST', '/timeouts', timeouts); }
  navigate(url) { return this.command('POST', '/url', { url }); }
  currentUrl() { return this.command('GET', '/url'); }
  refresh() { return this.command('POST', '/refresh', {}); }
  executeSync(script, args = []) { return this.command('POST', '/execute/sync', { script, args }); }
  executeAsync(script, args = []) { return this.command('POST', '/execute/async', { script, args }); }
  performActions(actions) { return this.command('POST', '/actions', { actions }); }
  releaseActions() { return this.command('DELETE', '/actions'); }
  async screenshot() { return Buffer.from(await this.command('GET', '/screenshot'), 'base64'); }
  windowRect() { return this.command('GET', '/window/rect'); }
  setWindowRect(rect) { return this.command('POST', '/window/rect', rect); }

  async findElement(selector) {
    const v = await this.command('POST', '/element', { using: 'css selector', value: selector });
    return v[ELEMENT];
  }

  clickElement(id) { return this.command('POST', `/element/${id}/click`, {}); }
  sendKeysToElement(id, text) { return this.command('POST', `/element/${id}/value`, { text }); }
  close() { return this.command('DELETE', ''); }
}
