// SPDX-License-Identifier: GPL-3.0-or-later
// The page's way with IndexedDB, for the files (files.js) and the journal (journal.js).
//
// Every step that can fail gives a Promise that rejects with what the browser said (a
// DOMException, or an Error where the browser gave no answer at all) and settles only once
// the step is over. A transaction settles once it has completed or aborted, so a store the
// browser refuses at its commit (over quota: the transaction aborts, no request fails) is
// rejected as a request refused on its way is. A browser that refuses the site its storage
// refuses the open itself, and the connection's Promise rejects.

// An open that has not answered by then counts as refused.
const OPEN_TIMEOUT_MS = 10000;

function openDatabase(name, version, upgrade) {
  return new Promise((resolve, reject) => {
    if (typeof indexedDB === 'undefined') throw new Error('no IndexedDB');
    const open = indexedDB.open(name, version);  // throws where the storage is blocked
    let late = false;
    const timer = setTimeout(() => {
      late = true;
      reject(new Error(`the browser did not open its storage (${name})`));
    }, OPEN_TIMEOUT_MS);
    open.onupgradeneeded = () => upgrade(open.result);
    open.onsuccess = () => {
      clearTimeout(timer);
      if (late) open.result.close();
      else resolve(open.result);
    };
    open.onerror = () => {
      clearTimeout(timer);
      reject(open.error);
    };
    open.onblocked = () => {
      console.warn(`ZARN: the storage (${name}) waits for another tab to close it`);
    };
  });
}

// The page's one connection to a database, opened when first wanted (made at version with
// upgrade(db) where it is not there yet) and opened again after an open failed or the browser
// closed it (another tab upgrading the database, the site's data cleared). opened(db) runs on
// each new connection before it is handed out.
export class Connection {
  constructor({ name, version, upgrade, opened = async () => {} }) {
    this.name = name;
    this.version = version;
    this.upgrade = upgrade;
    this.opened = opened;
    this.opening = null;
  }

  // A Promise of the open database.
  open() {
    if (!this.opening) {
      const opening = openDatabase(this.name, this.version, this.upgrade).then(async (db) => {
        db.onversionchange = () => {
          db.close();
          this.forget(opening);
        };
        db.onclose = () => this.forget(opening);
        await this.opened(db);
        return db;
      });
      this.opening = opening;
      opening.catch(() => this.forget(opening));
    }
    return this.opening;
  }

  forget(opening) {
    if (this.opening === opening) this.opening = null;
  }
}

// A database that is there, opened as it is, or null where there is none (none is made).
export async function openExisting(name) {
  if (indexedDB.databases) {
    const all = await indexedDB.databases();
    if (!all.some((d) => d.name === name)) return null;
  }
  return new Promise((resolve, reject) => {
    const open = indexedDB.open(name);
    let none = false;
    open.onupgradeneeded = () => {
      none = true;
      open.transaction.abort();
    };
    open.onsuccess = () => resolve(open.result);
    open.onerror = () => (none ? resolve(null) : reject(open.error));
  });
}

export function deleteDatabase(name) {
  indexedDB.deleteDatabase(name);
}

// The result of one request.
export function request(req) {
  return new Promise((resolve, reject) => {
    req.onsuccess = () => resolve(req.result);
    req.onerror = () => reject(req.error);
  });
}

// One transaction over stores (a name or a list): work(tx) makes its requests and may give a
// Promise of what they answer. Resolves to what work gave once the transaction has
// completed; rejects with what ended it (a request refused, the commit refused, work
// throwing) once it is over.
export async function transaction(db, stores, mode, work) {
  const tx = db.transaction(stores, mode);
  const over = new Promise((resolve, reject) => {
    tx.oncomplete = () => resolve();
    tx.onabort = () => {
      reject(tx.error ?? new DOMException('the transaction was aborted', 'AbortError'));
    };
  });
  let given;
  try {
    given = work(tx);
  } catch (error) {
    try {
      tx.abort();
    } catch {
      // over already
    }
    await over.catch(() => {});
    throw error;
  }
  const [value, end] = await Promise.allSettled([given, over]);
  if (end.status === 'rejected') throw end.reason;
  if (value.status === 'rejected') throw value.reason;
  return value.value;
}
