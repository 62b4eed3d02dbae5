// SPDX-License-Identifier: GPL-3.0-or-later
// The program's two files, DORIVORC.DAT and DORIVOSV.DAT, in the folder /zarn of each run,
// kept in the browser's storage for the page's origin (Emscripten's IDBFS, an IndexedDB
// database). A run's folder is filled from the storage before the program starts and stored
// again at every question and at the program's end.
//
// IDBFS stores a file whose time stamp differs from the stored one; two writes within one
// millisecond would keep the same stamp, so a file whose bytes changed since the last sync
// gets a new stamp first.

export const FILES_DIR = '/zarn';
export const RECORD_FILE = 'DORIVORC.DAT';

function sameBytes(a, b) {
  if (!a || !b || a.length !== b.length) return false;
  for (let i = 0; i < a.length; ++i) if (a[i] !== b[i]) return false;
  return true;
}

function filesOf(run) {
  return run.FS.readdir(FILES_DIR).filter((name) => name !== '.' && name !== '..')
    .map((name) => `${FILES_DIR}/${name}`)
    .filter((path) => run.FS.isFile(run.FS.stat(path).mode));
}

export class Files {
  // failed(error) is told when the browser does not keep the files, stored() after each
  // store.
  constructor({ failed, stored }) {
    this.failed = failed;
    this.stored = stored;
    this.run = null;
    this.storedBytes = new Map();
    this.lastStamp = 0;
    this.chain = Promise.resolve();
    this.waiting = null;
  }

  // Makes the run's folder, fills it from the storage and makes it the current folder.
  async open(run) {
    run.FS.mkdir(FILES_DIR);
    run.FS.mount(run.IDBFS, {}, FILES_DIR);
    await new Promise((resolve) => {
      run.FS.syncfs(true, (error) => {
        if (error) this.failed(error);
        resolve();
      });
    });
    this.storedBytes.clear();
    for (const path of filesOf(run)) this.storedBytes.set(path, run.FS.readFile(path));
    run.FS.chdir(FILES_DIR);
    this.run = run;
  }

  stampChanged(run) {
    for (const path of filesOf(run)) {
      const bytes = run.FS.readFile(path);
      if (sameBytes(bytes, this.storedBytes.get(path))) continue;
      const stamp = Math.max(Date.now(), this.lastStamp + 1,
        run.FS.stat(path).mtime.getTime() + 1);
      this.lastStamp = stamp;
      run.FS.utime(path, stamp, stamp);
      this.storedBytes.set(path, bytes);
    }
  }

  // Stores the files as they are when the store starts; one asked for while another waits to
  // start is that one.
  store() {
    if (this.waiting) return this.waiting.then(() => this.stored());
    const run = this.run;
    this.waiting = this.chain.then(() => new Promise((resolve) => {
      this.waiting = null;
      this.stampChanged(run);
      run.FS.syncfs(false, (error) => {
        if (error) this.failed(error);
        resolve();
      });
    }));
    this.chain = this.waiting;
    return this.waiting.then(() => this.stored());
  }

  // Before the program takes a line: a Promise when the run's folder is being brought up to
  // date with the storage, or null when it is.
  beforeLine() {
    return null;
  }

  // The record file of the current run, or null.
  recordBytes() {
    const path = `${FILES_DIR}/${RECORD_FILE}`;
    if (!this.run || !this.run.FS.analyzePath(path).exists) return null;
    return this.run.FS.readFile(path);
  }
}

// The files as the browser's storage keeps them: { name: [bytes] }, for scripts and tests.
export function storedFiles() {
  return new Promise((resolve, reject) => {
    const open = indexedDB.open(FILES_DIR);
    let none = false;  // no database yet: nothing is stored
    open.onerror = () => (none ? resolve({}) : reject(open.error));
    open.onupgradeneeded = () => {
      none = true;
      open.transaction.abort();
    };
    open.onsuccess = () => {
      const db = open.result;
      const files = {};
      if (!db.objectStoreNames.contains('FILE_DATA')) {
        db.close();
        resolve(files);
        return;
      }
      const cursor = db.transaction('FILE_DATA').objectStore('FILE_DATA').openCursor();
      cursor.onerror = () => reject(cursor.error);
      cursor.onsuccess = () => {
        const at = cursor.result;
        if (!at) {
          db.close();
          resolve(files);
          return;
        }
        const name = String(at.key).slice(FILES_DIR.length + 1);
        if (at.value.contents) files[name] = Array.from(at.value.contents);
        at.continue();
      };
    };
  });
}
