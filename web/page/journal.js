// SPDX-License-Identifier: GPL-3.0-or-later
// The journal of the game in progress, so that a reload (or a closed tab) never loses it.
//
// The program is deterministic: what it writes, and what it writes to its files, follows
// only from the files it starts with, the lines it takes, and the key checks each question
// counted while it waited for its first key. So a run is kept as:
//   - the identity of the build that ran it (BUILD_ID, the SHA-256 of zarn.wasm);
//   - the two files as they were when the run started (a file not there is not listed);
//   - the terminal's contents when the run started (what earlier runs of the page left);
//   - one entry for every line the program took, in order, a plain list
//       [checks, line, drawnAs, digest]
//     checks: the key checks counted while the question waited for its first key;
//     line: the line's bytes as the program was given them (Uint8Array, before its cut
//       to 254 characters);
//     drawnAs: null when the line was typed ahead of its question (the program echoes it),
//       else the text the terminal was given for it by the line being typed (the typed text
//       with tabs as blanks, then CR LF), which the program does not echo;
//     digest: the FNV-1a (32 bits) of all the program wrote up to that question.
// The list says nothing of the page around the program, so a native front end could keep
// and replay the same journal beneath its own Terminal.
//
// A resumed run replays the journal on a scratch copy of the starting files and goes on
// live where it stopped (web/page/replay.js). The journal lives in its own IndexedDB database,
// one journal per run: a head (build, files, how many entries, the digest at the question the
// run waits at) and the entries in chunks of CHUNK, so a store writes only the head and the
// chunks that changed, in one transaction. While a tab runs a run it holds the Web Lock
// named after it; a journal whose lock is free is a run no tab is running any more. A journal
// whose replay went another way than it says (a build that answers otherwise) is set aside:
// kept, marked in its head, never resumed again, for the player to save.

import { BUILD_ID } from './build_id.js';
import { Connection, request, transaction } from './idb.js';

const DATABASE = 'zarn-journal';
const DATABASE_VERSION = 1;
const JOURNAL_SCHEMA = 1;  // the layout of a head and its entries
const HEADS = 'heads';            // runId -> head
const CHUNKS = 'chunks';          // [runId, n] -> entries n*CHUNK .. ; [runId, -1] -> screen
const CHUNK = 256;
const SCREEN_CHUNK = -1;
const LOCK_PREFIX = 'zarn-run-';
const RELEASE_WAIT = 500;  // ms
// The names a file of the run's folder may have (as files.js has them).
const FILE_NAME = /^[A-Za-z0-9_-][A-Za-z0-9._-]{0,63}$/;

// FNV-1a, 32 bits, over bytes, going on from digest.
export const DIGEST_START = 0x811c9dc5;
export function digestOf(digest, bytes) {
  let h = digest;
  for (let i = 0; i < bytes.length; ++i) h = Math.imul(h ^ bytes[i], 0x01000193);
  return h >>> 0;
}

// A journal that is there but cannot be replayed as it stands.
export class JournalUnreadable extends Error {}

// Whether a journal (as read() gives it) was kept by this build. Another build's is replayed
// just the same, its digests checked: its program may answer the same lines otherwise.
export function madeByThisBuild({ head }) {
  return head.build === BUILD_ID;
}

// The build as a saved game names it: this one, or another whose identity a journal kept.
export function buildName(id = BUILD_ID) {
  return `zarn 2.1 web ${id}`;
}

function chunkRange(runId) {
  return IDBKeyRange.bound([runId, -Infinity], [runId, Infinity]);
}

// --- Checking what was read -------------------------------------------------------------

function isBytes(v) {
  return v instanceof Uint8Array;
}

function isUint32(v) {
  return Number.isInteger(v) && v >= 0 && v <= 0xffffffff;
}

function checkedEntry(e) {
  if (!Array.isArray(e) || e.length !== 4) throw new JournalUnreadable('an entry is not well formed');
  const [checks, line, drawnAs, digest] = e;
  if (!isUint32(checks) || checks < 1) throw new JournalUnreadable('an entry has no key checks');
  if (!isBytes(line)) throw new JournalUnreadable('an entry has no line');
  if (drawnAs !== null && typeof drawnAs !== 'string') {
    throw new JournalUnreadable('an entry has a line drawn in no known way');
  }
  if (!isUint32(digest)) throw new JournalUnreadable('an entry has no digest');
  return e;
}

function checkedFiles(files) {
  if (files === null || typeof files !== 'object') throw new JournalUnreadable('no files');
  const names = Object.keys(files);
  for (const name of names) {
    if (!FILE_NAME.test(name) || !isBytes(files[name])) {
      throw new JournalUnreadable(`a file that is not the program's: ${name}`);
    }
  }
  return files;
}

// Only the fields every schema has are looked at before the schema is known.
function checkedHead(head, runId) {
  if (head === null || typeof head !== 'object') throw new JournalUnreadable('no head');
  if (head.schema !== JOURNAL_SCHEMA) {
    throw new JournalUnreadable(`a journal of schema ${String(head.schema)}`);
  }
  if (head.runId !== runId || typeof head.build !== 'string') {
    throw new JournalUnreadable('the head is not well formed');
  }
  if (!Number.isInteger(head.count) || head.count < 0) throw new JournalUnreadable('no count');
  if (head.digest !== null && !isUint32(head.digest)) throw new JournalUnreadable('no digest');
  checkedFiles(head.files);
  return head;
}

// --- Locks: a run is one tab's ---------------------------------------------------------

// Without Web Locks (a page not in a secure context) the tabs ask each other over a
// BroadcastChannel whether one runs a run; without that either, every journal is free.
const ASK_TIME = 150;
class Presence {
  constructor() {
    this.mine = new Set();
    this.channel = null;
    try {
      if (typeof BroadcastChannel === 'function') this.channel = new BroadcastChannel('zarn-runs');
    } catch {
      // refused where the site's storage is blocked: every journal counts as free
    }
    if (this.channel) {
      this.channel.onmessage = ({ data }) => {
        if (data && data.ask && this.mine.has(data.ask)) this.channel.postMessage({ mine: data.ask });
      };
    }
  }

  async claim(name, ask) {
    if (this.channel && ask) {
      const taken = await new Promise((resolve) => {
        const listen = new BroadcastChannel('zarn-runs');
        const timer = setTimeout(() => {
          listen.close();
          resolve(false);
        }, ASK_TIME);
        listen.onmessage = ({ data }) => {
          if (data && data.mine === name) {
            clearTimeout(timer);
            listen.close();
            resolve(true);
          }
        };
        listen.postMessage({ ask: name });
      });
      if (taken || this.mine.has(name)) return null;
    }
    this.mine.add(name);
    return { release: () => this.mine.delete(name) };
  }
}

let presence = null;

// Holds the lock named after the run, or resolves to null when another tab holds it (still
// holds it after waitMs: a page being reloaded lets its locks go only as it is torn down,
// which may be after the new page asks).
function claimRun(runId, waitMs = 0, { made = false } = {}) {
  const name = LOCK_PREFIX + runId;
  const byPresence = () => {
    if (!presence) presence = new Presence();
    return presence.claim(name, !made);  // nobody else can run a run just made
  };
  let locks;
  try {
    locks = typeof navigator !== 'undefined' ? navigator.locks : undefined;
  } catch {
    locks = undefined;  // a browser that refuses the page its storage may refuse this too
  }
  if (!locks || typeof locks.request !== 'function') return byPresence();
  const options = { ifAvailable: true };
  let timer = null;
  if (waitMs > 0 && typeof AbortController === 'function') {
    const abort = new AbortController();
    timer = setTimeout(() => abort.abort(), waitMs);
    delete options.ifAvailable;
    options.signal = abort.signal;
  }
  return new Promise((resolve) => {
    const refused = (error) => {
      clearTimeout(timer);
      // Where storage is blocked the lock manager is refused as well (SecurityError): the
      // tabs then tell each other over a channel instead.
      if (error && error.name === 'SecurityError') {
        resolve(byPresence());
        return;
      }
      if (error && error.name !== 'AbortError') console.warn('ZARN: a lock could not be had:', error);
      resolve(null);
    };
    try {
      locks.request(name, options, (lock) => {
        clearTimeout(timer);
        if (!lock) {
          resolve(null);
          return undefined;
        }
        // Held until released: the promise the lock waits on.
        return new Promise((release) => resolve({ release }));
      }).catch(refused);
    } catch (error) {
      refused(error);
    }
  });
}

function newRunId() {
  const bytes = new Uint8Array(12);
  crypto.getRandomValues(bytes);
  return `${Date.now().toString(36)}-${Array.from(bytes, (b) => b.toString(16).padStart(2, '0')).join('')}`;
}

// --- The journals of this page --------------------------------------------------------

export class Journals {
  constructor() {
    this.connection = new Connection({
      name: DATABASE,
      version: DATABASE_VERSION,
      upgrade(db) {
        if (!db.objectStoreNames.contains(HEADS)) db.createObjectStore(HEADS);
        if (!db.objectStoreNames.contains(CHUNKS)) db.createObjectStore(CHUNKS);
      },
    });
  }

  database() {
    return this.connection.open();
  }

  // The journals of runs that no tab runs now, newest first, each claimed (its lock held):
  // free, [{ runId, lock }], which the caller releases where it does not keep them; and
  // held, [runId], those newer than every free one that another tab runs, newest first.
  // Journals set aside are neither.
  async freeJournals() {
    const db = await this.database();
    const [keys, heads] = await transaction(db, HEADS, 'readonly', (tx) => Promise.all([
      request(tx.objectStore(HEADS).getAllKeys()),
      request(tx.objectStore(HEADS).getAll()),
    ]));
    const found = keys.map((runId, i) => ({ runId, head: heads[i] }))
      .filter(({ runId, head }) => typeof runId === 'string' && !head?.aside);
    const updated = (h) => (h && typeof h.updated === 'number' ? h.updated : 0);
    found.sort((a, b) => updated(b.head) - updated(a.head));
    const locks = await Promise.all(found.map((f) => claimRun(f.runId)));
    // The page this one replaces (a reload) lets its lock go only within moments: journals
    // held and newer than every free one are waited for a little.
    const firstFree = locks.findIndex(Boolean);
    const newer = firstFree === -1 ? found.length : firstFree;
    if (newer > 0) {
      const late = await Promise.all(found.slice(0, newer).map((f) => claimRun(f.runId, RELEASE_WAIT)));
      late.forEach((lock, i) => { locks[i] = lock; });
    }
    return {
      free: found.map(({ runId }, i) => ({ runId, lock: locks[i] })).filter((f) => f.lock),
      held: found.slice(0, newer).map(({ runId }) => runId).filter((runId, i) => !locks[i]),
    };
  }

  // The lock of runId once no other tab holds it (waiting waitMs at most), or null.
  claim(runId, waitMs = 0) {
    return claimRun(runId, waitMs);
  }

  // The journal runId set aside: kept, never resumed again.
  async setAside(runId) {
    const db = await this.database();
    await transaction(db, HEADS, 'readwrite', (tx) => {
      const heads = tx.objectStore(HEADS);
      heads.get(runId).onsuccess = (e) => {
        const head = e.target.result;
        if (head) heads.put({ ...head, aside: Date.now() }, runId);
      };
    });
  }

  // The whole journal of runId: { head, screen, entries }; JournalUnreadable when it is not
  // whole or not well formed.
  async read(runId) {
    const db = await this.database();
    const [head, keys, chunks] = await transaction(db, [HEADS, CHUNKS], 'readonly', (tx) => {
      const chunks = tx.objectStore(CHUNKS);
      return Promise.all([
        request(tx.objectStore(HEADS).get(runId)),
        request(chunks.getAllKeys(chunkRange(runId))),
        request(chunks.getAll(chunkRange(runId))),
      ]);
    });
    checkedHead(head, runId);
    let screen = '';
    const entries = [];
    keys.forEach((key, i) => {
      const n = key[1];
      if (n === SCREEN_CHUNK) {
        if (typeof chunks[i] !== 'string') throw new JournalUnreadable('the screen is not text');
        screen = chunks[i];
        return;
      }
      if (n !== entries.length / CHUNK || !Array.isArray(chunks[i])) {
        throw new JournalUnreadable('a part of the journal is missing');
      }
      if (chunks[i].length > CHUNK || (chunks[i].length < CHUNK && i + 1 < keys.length)) {
        throw new JournalUnreadable('a part of the journal is cut short');
      }
      for (const e of chunks[i]) entries.push(checkedEntry(e));
    });
    if (entries.length < head.count) throw new JournalUnreadable('the journal is cut short');
    entries.length = head.count;  // entries past the head's count were never confirmed
    return { head, screen, entries };
  }

  async drop(runId) {
    const db = await this.database();
    await transaction(db, [HEADS, CHUNKS], 'readwrite', (tx) => {
      tx.objectStore(HEADS).delete(runId);
      tx.objectStore(CHUNKS).delete(chunkRange(runId));
    });
  }

  // The journal of a new run, or of a resumed one (from what read() gave and its lock).
  async begin({ files, screen }) {
    const runId = newRunId();
    const lock = await claimRun(runId, 0, { made: true });
    return new RunJournal(this, {
      runId, lock, files, screen, entries: [], started: Date.now(), storedCount: 0,
      screenStored: false,
    });
  }

  resume(runId, lock, { head, screen, entries }) {
    return new RunJournal(this, {
      runId, lock, files: head.files, screen, entries, started: head.started,
      storedCount: entries.length, screenStored: true,
    });
  }

  // The journal of a run that resumes a game from elsewhere (an opened game): a new run's,
  // holding that game's entries, none of them stored yet.
  async adopt({ head, screen, entries }) {
    const runId = newRunId();
    const lock = await claimRun(runId, 0, { made: true });
    return new RunJournal(this, {
      runId, lock, files: head.files, screen, entries, started: Date.now(), storedCount: 0,
      screenStored: false,
    });
  }
}

// The journal of the run in progress: entries are added as the program takes lines and
// stored when asked; stores never overlap, and one asked for while another is under way is
// made after it with what is there then.
class RunJournal {
  constructor(journals, state) {
    this.journals = journals;
    Object.assign(this, state);
    this.digest = null;     // at the question the run waits at, when it waits at one
    this.storedDigest = state.storedCount > 0 ? undefined : null;
    this.storing = null;
    this.again = false;
    this.removed = false;
    this.failed = false;
  }

  add(checks, line, drawnAs, digest) {
    this.entries.push([checks, line, drawnAs, digest]);
    this.digest = null;
  }

  // The run waits at a question: the digest of all the program wrote up to it.
  atQuestion(digest) {
    this.digest = digest;
  }

  // Stores what changed since the last store (nothing when nothing did: a page being left
  // starts no transaction it does not need, which a browser may hold frozen with the page).
  store() {
    if (this.removed || !this.changed()) return this.storing || Promise.resolve();
    if (this.storing) {
      this.again = true;
      return this.storing;
    }
    this.storing = this.write().catch((error) => {
      if (!this.failed) console.warn('ZARN: the journal could not be stored:', error);
      this.failed = true;
    }).then(() => {
      this.storing = null;
      if (this.again) {
        this.again = false;
        return this.store();
      }
      return undefined;
    });
    return this.storing;
  }

  changed() {
    return !this.screenStored || this.storedCount !== this.entries.length ||
      this.storedDigest !== this.digest;
  }

  async write() {
    const db = await this.journals.database();
    if (this.removed) return;
    const count = this.entries.length;
    const digest = this.digest;
    await transaction(db, [HEADS, CHUNKS], 'readwrite', (tx) => {
      const chunks = tx.objectStore(CHUNKS);
      if (!this.screenStored) chunks.put(this.screen, [this.runId, SCREEN_CHUNK]);
      for (let n = Math.floor(this.storedCount / CHUNK); n * CHUNK < count; ++n) {
        const entries = this.entries.slice(n * CHUNK, Math.min(count, (n + 1) * CHUNK));
        chunks.put(entries, [this.runId, n]);
      }
      tx.objectStore(HEADS).put({
        schema: JOURNAL_SCHEMA,
        runId: this.runId,
        build: BUILD_ID,
        started: this.started,
        updated: Date.now(),
        files: this.files,
        count,
        digest,
      }, this.runId);
    });
    this.storedCount = count;
    this.storedDigest = digest;
    this.screenStored = true;
  }

  // The run has ended: its journal goes, and so does its lock.
  async remove() {
    this.removed = true;
    try {
      if (this.storing) await this.storing;
      await this.journals.drop(this.runId);
    } catch (error) {
      console.warn('ZARN: the journal could not be removed:', error);
    } finally {
      this.release();
    }
  }

  // Another run takes the tab (the journal stays, for a later load to resume).
  release() {
    this.removed = true;
    if (this.lock) this.lock.release();
    this.lock = null;
  }

  // Nothing more is stored; the journal stays as stored, and so does its lock, until it is
  // removed or released (while the run that replaces it is not stored yet).
  hold() {
    this.removed = true;
  }

  // The run's replay went another way than its journal says: the journal is kept, set aside.
  async setAside() {
    this.removed = true;
    try {
      if (this.storing) await this.storing;
      await this.journals.setAside(this.runId);
    } catch (error) {
      console.warn('ZARN: the journal could not be set aside:', error);
    } finally {
      this.release();
    }
  }
}
