// SPDX-License-Identifier: GPL-3.0-or-later
// The program's files, DORIVORC.DAT and DORIVOSV.DAT, in the folder /zarn of each run: the
// run's folder lives in the page's memory (Emscripten's MEMFS), and the browser keeps the
// files for the page's origin in an IndexedDB database of their own. Every tab of the origin
// shares that one store as two programs share one folder of a disk.
//
// The store: database "zarn-files", object store "files", one record per file:
//   { name: 'DORIVOSV.DAT', bytes: Uint8Array, version: 'unique text', stamp: ms since 1970 }
// A record's version changes at every store of it (a text no other store gives), so a tab
// knows whether anybody stored the file since this tab last read or stored it. The record
// file's record says what game it is of: ended: ms since 1970, when its game ended, or
// inProgress: true, its game still going on (one with neither, kept by an earlier edition,
// counts as a game that ended before any other).
//
// What a tab stores, at each question and at the program's end, is what it changed in its
// folder since it last read or stored the file, and only that:
//   - a file this tab made anew (created, or replaced by a rename, as SVDK does) is stored
//     over whatever is there: the latest to write a file wins, as on a disk;
//   - a file this tab only wrote more into is stored only if nobody stored it since; if
//     somebody did, theirs replaced the file, and this tab's copy is the one a disk would
//     have unlinked under the open file: the tab takes theirs;
//   - a file this tab deleted is deleted only if nobody stored it since.
// Before the program takes each line, the files other tabs stored since are brought into the
// folder; a BroadcastChannel tells the other tabs which files a store changed, so a tab reads
// only those (without BroadcastChannel it reads every file before each line). Everything a
// tab does with the store runs in order, one step after the other.
//
// The record file, DORIVORC.DAT, goes its own way: the program makes it anew at every game's
// start, and a game's record is that game's whatever the other tabs do.
//   - A tab's own record: from the moment its program first makes the record (a game
//     starts), the record in the tab's folder is the tab's own: its game's while the game
//     goes on, then, once the game has ended, that game's, until the program makes the next
//     (Play again keeps it; a page loaded anew, or a run started over after a replay gone
//     astray, has none until its first game starts). Another tab's record never comes into
//     a folder holding the tab's own; into one that holds none (the program not yet at a
//     game) the stored record comes in as any file does. So the recap, LIST during the game
//     and the download always show the tab's own game.
//   - What the store holds: the record of the game that ended last. A game's record is
//     stored, finished, when the game ends (the program closes it), with the time it ended,
//     over a record of a game in progress and over a finished one that ended before it, not
//     over one that ended after it. A record of a game in progress is stored (as it is on
//     the page's disk, whole blocks) only where the store holds none or one of another game
//     in progress, never over a finished one (this tab's own last game's included).
// The program tells its record's pending block, the bytes not yet written to the file, and
// whether the record is open (recordPending); while a game's record is being written its
// download is the record so far as a whole file: the file, the pending block and its fill.
//
// A store the browser refuses, aborts or finds over quota never stops the game: the files go
// on living in the page's memory, and the page is told (storage('not kept')) until a later
// store keeps everything. A store that cannot be opened at all (storage blocked) is told as
// storage('unavailable'); the first run's folder then starts empty, and the files last while
// the page is open (a run after another starts with that one's folder).
//
// Files an earlier edition kept (Emscripten's IDBFS: database "/zarn", store FILE_DATA) are
// moved into the store when it is opened, where the store has no file of that name; the old
// database then goes.
//
// API:
//   const files = new Files({ storage(state, error), stored(), record() })
//       state: 'kept' | 'not kept' | 'unavailable', told when it changes; stored() after each
//       files.store() has finished; record() when recordInProgress() or hasRecord() changes.
//   await files.open(program)              makes the run's folder /zarn in the program (the
//                                          run's Emscripten module), fills it with the stored
//                                          files and makes it the current folder
//   await files.open(program, { scratch }) the same, filled with scratch ({ name: bytes })
//                                          instead: the run never reads or writes the store
//                                          (until files.live())
//   (a run opened after another, Play again, starts with that run's folder, what it did not
//   store still to be stored, and what the store holds read in)
//   files.store()                          a Promise, settled when what the run changed is
//                                          stored (never rejects)
//   files.beforeLine()                     null, or a Promise while the folder is brought up
//                                          to date with what other tabs stored
//   files.mustReadIn()                     whether beforeLine() has that to do
//   files.recordPending(bytes, open)       the program's record: its pending block, and
//                                          whether it is open (a game's record being written)
//   files.recordBytes()                    the record file to download, or null: the tab's
//                                          own game's so far while it is being written (the
//                                          pending block in, filled to a whole block), else
//                                          DORIVORC.DAT as the folder holds it
//   files.hasRecord()                      whether there is a record to download (an empty
//                                          one included: a game with nothing recorded yet)
//   files.recordInProgress()               whether a game's record is being written
//   files.live({ opened })                 a Promise: the run opened on scratch reads and
//                                          writes the store from now on; where the store
//                                          changed since the run began, its file wins (see
//                                          live() below); with opened (the scratch files
//                                          came from another folder: an opened game) what
//                                          the run changed is its own whatever the store holds
//   storedFiles()                          a Promise of { name: [bytes] } read from the store
//                                          (window.zarnStoredFiles)
//
// What IndexedDB does is idb.js's; what a failed step means for the files is this module's.

import { Connection, deleteDatabase, openExisting, request, transaction } from './idb.js';

const FILES_DIR = '/zarn';
export const RECORD_FILE = 'DORIVORC.DAT';
// The record file's layout: whole blocks, the last one filled with bytes of value 26.
const RECORD_BLOCK = 128;
const FILL_BYTE = 26;
const NO_BYTES = new Uint8Array(0);

const DB_NAME = 'zarn-files';
const DB_VERSION = 1;
const STORE = 'files';
const CHANNEL = 'zarn-files';
// Where earlier editions of the page kept the files (Emscripten's IDBFS).
const OLD_DB_NAME = '/zarn';
const OLD_STORE = 'FILE_DATA';
// The names a file of the folder may have; anything else in the store is left alone.
const FILE_NAME = /^[A-Za-z0-9_-][A-Za-z0-9._-]{0,63}$/;

function isFileName(name) {
  return typeof name === 'string' && FILE_NAME.test(name);
}

function sameBytes(a, b) {
  if (a.length !== b.length) return false;
  for (let i = 0; i < a.length; ++i) if (a[i] !== b[i]) return false;
  return true;
}

// The bytes of a stored record, or null for a record that is not one of a file.
function recordBytes(record) {
  if (!record || !isFileName(record.name) || typeof record.version !== 'string') return null;
  if (record.bytes instanceof Uint8Array) return record.bytes;
  if (record.bytes instanceof ArrayBuffer) return new Uint8Array(record.bytes);
  return null;
}

const tabId = `${Date.now().toString(36)}-${Math.random().toString(36).slice(2, 10)}`;
let versionCount = 0;
function newVersion() {
  versionCount += 1;
  return `${tabId}-${versionCount}`;
}

// more: what else the record says (the record file's ended or inProgress).
function fileRecord(name, bytes, more = {}) {
  return { name, bytes, version: newVersion(), stamp: Date.now(), ...more };
}

// When the game of a stored record file ended: 0 for one that says nothing (an earlier
// edition's).
function endedAt(record) {
  return typeof record.ended === 'number' ? record.ended : 0;
}

// Whether a tab stores its own record: candidate is { inProgress: true } for the record of its
// game in progress, { ended } for the one of its game that ended, null for nothing to store;
// stored is the store's record now (null when there is none). 'put' or 'none'. Exported for
// the tests.
export function decideOwnRecord(candidate, stored) {
  if (!candidate) return 'none';
  if (!stored) return 'put';
  const storedFinished = stored.inProgress !== true;
  if (candidate.inProgress) return storedFinished ? 'none' : 'put';
  return storedFinished && endedAt(stored) > candidate.ended ? 'none' : 'put';
}

// The record so far as a whole record file: the blocks written (written, whole blocks), the
// pending block after them, and the fill of the last block. Exported for the tests.
export function recordSoFar(written, pending) {
  const bytes = new Uint8Array(written.length + Math.ceil(pending.length / RECORD_BLOCK) * RECORD_BLOCK);
  bytes.fill(FILL_BYTE);
  bytes.set(written);
  bytes.set(pending, written.length);
  return bytes;
}

// One transaction over the store: work(store) makes its requests (idb.js's transaction).
function inStore(db, mode, work) {
  return transaction(db, STORE, mode, (tx) => work(tx.objectStore(STORE)));
}

// The files earlier editions kept ({ name: Uint8Array }), or null when there are none.
async function oldFiles() {
  const db = await openExisting(OLD_DB_NAME);
  if (!db) return null;
  try {
    if (!db.objectStoreNames.contains(OLD_STORE)) return null;
    const [keys, values] = await transaction(db, OLD_STORE, 'readonly', (tx) => {
      const store = tx.objectStore(OLD_STORE);
      return Promise.all([request(store.getAllKeys()), request(store.getAll())]);
    });
    const files = {};
    keys.forEach((key, i) => {
      const name = String(key).slice(FILES_DIR.length + 1);
      const contents = values[i]?.contents;
      if (String(key).startsWith(`${FILES_DIR}/`) && isFileName(name) && contents instanceof Uint8Array) {
        files[name] = contents;
      }
    });
    return files;
  } finally {
    db.close();
  }
}

// The files of earlier editions moved into the store (those it does not hold already); the
// old database goes once they are in.
async function moveOldFiles(db) {
  let old;
  try {
    old = await oldFiles();
  } catch (error) {
    console.warn('ZARN: the files of an earlier edition could not be read:', error);
    return;
  }
  if (!old) return;
  try {
    await inStore(db, 'readwrite', (store) => {
      for (const [name, bytes] of Object.entries(old)) {
        store.get(name).onsuccess = (e) => {
          if (!e.target.result) store.put(fileRecord(name, bytes));
        };
      }
    });
  } catch (error) {
    console.warn('ZARN: the files of an earlier edition could not be moved:', error);
    return;
  }
  deleteDatabase(OLD_DB_NAME);
}

// The one connection of the page to the store.
const connection = new Connection({
  name: DB_NAME,
  version: DB_VERSION,
  upgrade(db) {
    if (!db.objectStoreNames.contains(STORE)) db.createObjectStore(STORE, { keyPath: 'name' });
  },
  opened: moveOldFiles,
});

// { name: Uint8Array } of every file in the store.
async function readStore() {
  const db = await connection.open();
  return inStore(db, 'readonly', (store) => {
    const files = {};
    store.getAll().onsuccess = (e) => {
      for (const record of e.target.result) {
        const bytes = recordBytes(record);
        if (bytes) files[record.name] = bytes;
      }
    };
    return files;
  });
}

// The files as the browser's storage keeps them: { name: [bytes] }, for scripts and tests.
export async function storedFiles() {
  const files = await readStore();
  return Object.fromEntries(Object.entries(files).map(([name, bytes]) => [name, Array.from(bytes)]));
}

// What a name of the folder holds: { node, bytes } (the file's MEMFS node and its bytes), or
// null when there is no file of that name.
function localFile(program, name) {
  const path = `${FILES_DIR}/${name}`;
  let node;
  try {
    node = program.FS.lookupPath(path).node;
  } catch {
    return null;
  }
  if (!program.FS.isFile(node.mode)) return null;
  return { node, bytes: program.FS.readFile(path) };
}

function localNames(program) {
  return program.FS.readdir(FILES_DIR).filter((name) => isFileName(name) && localFile(program, name));
}

// Whether a file of the folder is still as the tab last read or stored it (base).
function unchangedSince(local, base) {
  if (!local || !base) return !local && !base;
  return local.node === base.node && sameBytes(local.bytes, base.bytes);
}

// What to do with one file, given the folder's copy (local), the one last read or stored
// (base) and the store's record now (stored, null when there is none): 'none', 'take' (the
// stored one into the folder), 'put' or 'delete' (in the store, when writing). Exported for
// the tests.
export function decide(local, base, stored, writing) {
  const storedVersion = stored ? stored.version : null;
  const storedSince = storedVersion !== (base ? base.version : null);
  if (unchangedSince(local, base)) return storedSince ? 'take' : 'none';
  const madeAnew = local !== null && (!base || local.node !== base.node);
  if (storedSince && !madeAnew) return 'take';
  if (!writing) return 'none';
  return local ? 'put' : 'delete';
}

export class Files {
  constructor({ storage = () => {}, stored = () => {}, record = () => {} } = {}) {
    this.tellStorage = storage;
    this.stored = stored;
    this.tellRecord = record;
    this.state = 'kept';
    this.program = null;
    this.scratch = false;
    this.base = new Map();      // name -> { version, node, bytes } as last read or stored
    this.marked = new Set();    // names other tabs stored since the folder was brought up to date
    this.chain = Promise.resolve();
    this.waiting = null;        // the store that waits for its turn
    this.persistAsked = false;
    this.markEverything = false;  // every file to be read before the next line
    this.scratchFiles = new Map();
    // The tab's own record (see the opening comment), null while the folder holds none:
    //   open      its game's record is being written; pending: the program's pending block
    //   finished  { bytes, ended, settled } of its last game that ended: the record as the
    //             program closed it, when, and whether the store has it or one that ended later
    //   progress  the bytes of the game in progress last stored (or found not to be stored)
    this.own = null;
    this.recordTold = { open: false, has: false };
    this.channel = null;
    try {
      this.channel = new BroadcastChannel(CHANNEL);
      this.channel.onmessage = (e) => this.othersStored(e.data);
    } catch {
      // none (or refused with the storage): every file is read before each line
    }
    this.everyLine = this.channel === null;
    // A page brought back from the back-forward cache may have missed what others stored.
    window.addEventListener('pageshow', (e) => {
      if (e.persisted) this.markAll();
    });
  }

  othersStored(message) {
    const names = message && Array.isArray(message.names) ? message.names : [];
    for (const name of names) if (isFileName(name) && !this.keepsOwn(name)) this.marked.add(name);
  }

  // Whether the folder's file of that name is the tab's own record, which nothing comes over.
  keepsOwn(name) {
    return name === RECORD_FILE && this.own !== null;
  }

  markAll() {
    for (const name of this.base.keys()) this.marked.add(name);
    this.markEverything = true;
  }

  setState(state, error) {
    if (state === this.state) return;
    if (error) console.warn(`ZARN: the browser storage: ${state}:`, error);
    this.state = state;
    this.tellStorage(state, error);
  }

  // Runs step after every step asked for before it; settles when it has run, never rejects.
  queue(step) {
    const done = this.chain.then(step).catch((error) => console.warn('ZARN: files:', error));
    this.chain = done;
    return done;
  }

  // Opens the storage ahead of the first run, while the program downloads and compiles.
  openStorage() {
    connection.open().catch(() => {});
  }

  async open(program, { scratch } = {}) {
    await this.chain;
    program.FS.mkdir(FILES_DIR);
    const previous = this.scratch ? null : this.program;
    const previousBase = this.base;
    if (!previous || scratch) this.own = null;
    this.program = program;
    this.base = new Map();
    this.marked.clear();
    this.markEverything = false;
    this.scratch = Boolean(scratch);
    this.scratchFiles = new Map();  // name -> { node, bytes } as the scratch files were given
    if (scratch) {
      for (const [name, bytes] of Object.entries(scratch)) {
        if (!isFileName(name)) continue;
        program.FS.writeFile(`${FILES_DIR}/${name}`, bytes);
        this.scratchFiles.set(name, localFile(program, name));
      }
    } else {
      if (previous) this.carryOver(previous, previousBase, program);
      await this.queue(() => this.bringUpToDate(program, { everything: true }));
    }
    program.FS.chdir(FILES_DIR);
  }

  // The folder of the run before (Play again) into the new one, with what it did not store
  // still to be stored: the files last while the page is open, stored or not.
  carryOver(previous, previousBase, program) {
    for (const name of localNames(previous)) {
      const file = localFile(previous, name);
      program.FS.writeFile(`${FILES_DIR}/${name}`, file.bytes);
      const base = previousBase.get(name);
      if (base && unchangedSince(file, base)) {
        this.base.set(name, { version: base.version, ...localFile(program, name) });
      } else if (base) {
        this.base.set(name, base);  // its node is not the new file's: made anew, stored as such
      }
    }
    for (const [name, base] of previousBase) {
      if (!this.base.has(name)) this.base.set(name, base);  // deleted, still to be deleted
    }
  }

  async connect() {
    if (this.state === 'unavailable') return null;
    try {
      return await connection.open();
    } catch (error) {
      this.setState('unavailable', error);
      return null;
    }
  }

  // The stored record (or none) into the folder, as a new file: a file the program holds
  // open keeps its own copy, as a file unlinked under it on a disk.
  place(program, name, record, bytes) {
    const path = `${FILES_DIR}/${name}`;
    if (localFile(program, name)) program.FS.unlink(path);
    if (!record) {
      this.base.delete(name);
      return;
    }
    program.FS.writeFile(path, bytes);
    this.base.set(name, { version: record.version, ...localFile(program, name) });
  }

  // Stores what the run changed, as it is when the store's turn comes; one asked for while
  // another waits for its turn is that one.
  store() {
    if (this.waiting) return this.waiting;
    if (!this.program || this.scratch) return Promise.resolve().then(() => this.stored());
    const program = this.program;
    const waiting = this.queue(async () => {
      this.waiting = null;
      await this.bringUpToDate(program, { writing: true });
    }).then(() => this.stored());
    this.waiting = waiting;
    return waiting;
  }

  // Whether the folder is to be brought up to date before the next line.
  mustReadIn() {
    if (!this.program || this.scratch || this.state === 'unavailable') return false;
    return this.everyLine || this.markEverything || this.marked.size > 0;
  }

  beforeLine() {
    if (!this.mustReadIn()) return null;
    const program = this.program;
    return this.queue(() => this.bringUpToDate(program, {}));
  }

  // The files other tabs stored since into the folder, and with writing what this run
  // changed into the store, in one transaction.
  async bringUpToDate(program, { writing = false, everything: all = false }) {
    if (program !== this.program) return;
    const names = new Set(this.marked);
    const everything = all || this.everyLine || this.markEverything;
    this.marked.clear();
    this.markEverything = false;
    const local = new Map();
    if (writing) {
      for (const name of new Set([...this.base.keys(), ...localNames(program)])) {
        if (this.keepsOwn(name)) continue;
        const file = localFile(program, name);
        if (!unchangedSince(file, this.base.get(name))) names.add(name);
      }
      if (this.ownRecordToStore(program)) names.add(RECORD_FILE);
    }
    if (names.size === 0 && !everything) return;
    const db = await this.connect();
    if (!db) return;
    const decisions = [];
    try {
      await inStore(db, writing ? 'readwrite' : 'readonly', (store) => {
        const look = (name, stored) => {
          const record = recordBytes(stored) ? stored : null;
          if (this.keepsOwn(name)) {
            if (writing) this.lookAtOwnRecord(program, store, record, decisions);
            return;
          }
          const file = local.has(name) ? local.get(name) : localFile(program, name);
          local.set(name, file);
          const base = this.base.get(name);
          const what = decide(file, base, record, writing);
          if (what === 'put') {
            const put = fileRecord(name, file.bytes);
            store.put(put);
            decisions.push({ name, what, record: put, file });
          } else if (what === 'delete') {
            store.delete(name);
            decisions.push({ name, what, file });
          } else if (what === 'take') {
            decisions.push({ name, what, record, file });
          }
        };
        if (everything) {
          store.getAll().onsuccess = (e) => {
            const byName = new Map(e.target.result.filter((r) => isFileName(r?.name))
              .map((r) => [r.name, r]));
            for (const name of new Set([...names, ...byName.keys(), ...this.base.keys()])) {
              look(name, byName.get(name) ?? null);
            }
          };
        } else {
          for (const name of names) store.get(name).onsuccess = (e) => look(name, e.target.result ?? null);
        }
      });
    } catch (error) {
      if (!writing) {
        for (const name of names) this.marked.add(name);
        console.warn('ZARN: the browser storage could not be read:', error);
        return;
      }
      this.setState('not kept', error);
      return;
    }
    this.apply(program, decisions);
    const changed = decisions.filter((d) => ['put', 'delete', 'put own'].includes(d.what)).map((d) => d.name);
    if (writing) this.setState('kept');
    if (changed.length > 0) {
      this.channel?.postMessage({ names: changed });
      this.askToPersist();
    }
  }

  // What the tab has to store of its own record: its last game that ended, unless the store
  // has it (or one that ended later), else its game in progress where its file changed since
  // last looked at; null for nothing.
  ownRecordToStore(program) {
    const own = this.own;
    if (!own) return null;
    if (own.finished && !own.finished.settled) {
      return { bytes: own.finished.bytes, ended: own.finished.ended, finished: own.finished };
    }
    if (!own.open) return null;
    const file = localFile(program, RECORD_FILE);
    if (!file || (own.progress && sameBytes(own.progress, file.bytes))) return null;
    return { bytes: file.bytes, inProgress: true };
  }

  // In a store's transaction: the tab's own record put where decideOwnRecord says.
  lookAtOwnRecord(program, store, stored, decisions) {
    const candidate = this.ownRecordToStore(program);
    if (!candidate) return;
    if (decideOwnRecord(candidate, stored) === 'put') {
      const more = candidate.inProgress ? { inProgress: true } : { ended: candidate.ended };
      const put = fileRecord(RECORD_FILE, candidate.bytes, more);
      store.put(put);
      decisions.push({ name: RECORD_FILE, what: 'put own', candidate });
    } else {
      decisions.push({ name: RECORD_FILE, what: 'left', candidate });
    }
  }

  apply(program, decisions) {
    if (program !== this.program) return;
    for (const { name, what, record, file, candidate } of decisions) {
      if (what === 'put own' || what === 'left') {
        if (candidate.finished) candidate.finished.settled = true;
        else if (this.own) this.own.progress = candidate.bytes;
      } else if (what === 'put') {
        this.base.set(name, { version: record.version, node: file.node, bytes: file.bytes });
      } else if (what === 'delete') {
        this.base.delete(name);
      } else if (unchangedSince(localFile(program, name), file)) {
        // taken only if the program did not change the file again meanwhile
        this.place(program, name, record, record && recordBytes(record));
      }
    }
  }

  // After the first file is stored, the browser is asked to keep the storage; never at load.
  askToPersist() {
    if (this.persistAsked || !navigator.storage?.persist) return;
    this.persistAsked = true;
    const kept = navigator.storage.persisted ? navigator.storage.persisted() : Promise.resolve(false);
    kept.then((yes) => yes || navigator.storage.persist())
      .catch((error) => console.warn('ZARN: persistent storage:', error));
  }

  // A run opened on scratch goes on with the store (a replayed game, once it is where it
  // was left): from now on it reads and writes the store as a run opened from it does. For
  // each file, given what the run was opened on, what its folder holds now and what the store
  // holds:
  //   - the folder's the same as the store's: read from the store;
  //   - changed by the run (made, changed or deleted since it was opened) while the store
  //     still holds what the run was opened on: the run's own, stored at the next store;
  //   - otherwise (left as given, or the store changed since the run began: by this run
  //     before it was replayed, or by another tab) the store's comes into the folder, so a
  //     replay never rolls back what was stored after the run began.
  // A run opened on another folder's files (opened) keeps what it changed in any case.
  live({ opened = false } = {}) {
    if (!this.program || !this.scratch) return Promise.resolve();
    const program = this.program;
    const given = this.scratchFiles;
    this.scratch = false;
    this.scratchFiles = new Map();
    return this.queue(async () => {
      const db = await this.connect();
      if (!db || program !== this.program) return;
      let value;
      try {
        value = await inStore(db, 'readonly', (store) => {
          const records = [];
          store.getAll().onsuccess = (e) => records.push(...e.target.result);
          return records;
        });
      } catch (error) {
        this.setState('unavailable', error);
        return;
      }
      const stored = new Map();
      for (const record of value) {
        const bytes = recordBytes(record);
        if (bytes) stored.set(record.name, { record, bytes });
      }
      const same = (a, b) => (a && b ? sameBytes(a.bytes, b.bytes) : !a && !b);
      for (const name of new Set([...stored.keys(), ...given.keys(), ...localNames(program)])) {
        if (this.keepsOwn(name)) continue;  // stored as its game goes
        const local = localFile(program, name);
        const kept = stored.get(name) ?? null;
        const start = given.get(name) ?? null;
        if (local && kept && same(local, kept)) {
          this.base.set(name, { version: kept.record.version, ...local });
        } else if (!unchangedSince(local, start) && (opened || same(kept, start))) {
          // the run's own: a node of no file, so the next store puts (or deletes) it
          if (kept) this.base.set(name, { version: kept.record.version, node: null, bytes: kept.bytes });
        } else {
          this.place(program, name, kept?.record ?? null, kept?.bytes);
        }
      }
    });
  }

  // The program's record: its pending block (bytes, a copy) and whether it is open. A record
  // closed is a game ended: its record is kept as it is then, to be stored.
  recordPending(bytes, open) {
    if (!this.program) return;
    if (!this.own) this.own = { open: false, pending: NO_BYTES, finished: null, progress: null };
    const own = this.own;
    const wasOpen = own.open;
    own.open = open;
    own.pending = open ? bytes : NO_BYTES;
    if (wasOpen && !open) {
      const file = localFile(this.program, RECORD_FILE);
      own.finished = { bytes: file ? file.bytes : NO_BYTES, ended: Date.now(), settled: false };
    } else if (open && !wasOpen) {
      own.progress = null;
    }
    this.marked.delete(RECORD_FILE);
    const told = { open, has: this.hasRecord() };
    if (told.open !== this.recordTold.open || told.has !== this.recordTold.has) {
      this.recordTold = told;
      this.tellRecord();
    }
  }

  recordInProgress() {
    return this.program !== null && this.own !== null && this.own.open;
  }

  // The record file to download (see the API above), or null.
  recordBytes() {
    if (!this.program) return null;
    const file = localFile(this.program, RECORD_FILE);
    if (!this.recordInProgress() || this.own.pending.length === 0) return file ? file.bytes : null;
    return recordSoFar(file ? file.bytes : NO_BYTES, this.own.pending);
  }

  hasRecord() {
    if (!this.program) return false;
    try {
      return this.program.FS.isFile(this.program.FS.stat(`${FILES_DIR}/${RECORD_FILE}`).mode);
    } catch {
      return false;
    }
  }
}
