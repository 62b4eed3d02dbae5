// SPDX-License-Identifier: GPL-3.0-or-later
// Functions the journal tests run inside the page (sent whole to the browser, so each stands
// alone): the terminal row by row, the journals kept in the page's database 'zarn-journal'
// (web/page/journal.js: store 'heads', runId -> head; store 'chunks', [runId, n] -> entries
// n*256.., [runId, -1] -> the screen), a journal changed as a damaged or foreign one would
// be, and a file put into the file store 'zarn-files' as another tab stores one.

// Every row of the terminal's buffer, scrollback included, as it stands, with its wrapped
// mark, and the cursor: what a reload must bring back exactly.
export function readRows() {
  const t = window.zarnTerminal;
  const b = t.buffer.active;
  const rows = [];
  for (let i = 0; i < b.length; i++) {
    const l = b.getLine(i);
    rows.push(`${l.isWrapped ? '+' : ' '}${l.translateToString(true)}`);
  }
  return {
    rows, length: b.length, baseY: b.baseY, cursorX: b.cursorX, cursorY: b.cursorY,
    state: window.zarnState, said: document.getElementById('status')?.textContent ?? null,
  };
}

// The journals kept: [{ runId, schema, build, count, digest, aside, chunks }] (aside: set
// aside, never resumed; chunks: the chunk numbers stored, -1 the screen).
export function readJournals() {
  return new Promise((resolve, reject) => {
    const open = indexedDB.open('zarn-journal');
    open.onupgradeneeded = () => open.transaction.abort();
    open.onerror = () => resolve([]);
    open.onsuccess = () => {
      const db = open.result;
      if (!db.objectStoreNames.contains('heads')) {
        db.close();
        resolve([]);
        return;
      }
      const tx = db.transaction(['heads', 'chunks']);
      const heads = tx.objectStore('heads').getAll();
      const keys = tx.objectStore('chunks').getAllKeys();
      tx.oncomplete = () => {
        db.close();
        resolve(heads.result.map((h) => ({
          runId: h.runId, schema: h.schema, build: h.build, count: h.count, digest: h.digest,
          updated: h.updated, aside: Boolean(h.aside), files: Object.keys(h.files || {}).sort(),
          chunks: keys.result.filter((k) => k[0] === h.runId).map((k) => k[1]),
        })));
      };
      tx.onerror = () => reject(tx.error);
    };
  });
}

// Changes the newest journal as kind says: 'build' (made by another build), 'entry' (an
// entry that is no entry), 'cut' (its first chunk gone), 'schema' (a later schema), 'digest'
// (the digest at the question it waits at is another), 'line' (the line of entry arg is
// another text, so the replay writes something else from there on).
export function tamperJournal(kind, arg) {
  return new Promise((resolve, reject) => {
    const open = indexedDB.open('zarn-journal');
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const db = open.result;
      const tx = db.transaction(['heads', 'chunks'], 'readwrite');
      const heads = tx.objectStore('heads');
      const chunks = tx.objectStore('chunks');
      const all = heads.getAll();
      let done = null;
      all.onsuccess = () => {
        const head = all.result.sort((a, b) => b.updated - a.updated)[0];
        if (!head) {
          done = 'no journal';
          return;
        }
        const key = [head.runId, 0];
        if (kind === 'build') {
          head.build = '0'.repeat(64);
          heads.put(head, head.runId);
        } else if (kind === 'schema') {
          head.schema += 1;
          heads.put(head, head.runId);
        } else if (kind === 'digest') {
          head.digest = (head.digest ^ 1) >>> 0;
          heads.put(head, head.runId);
        } else if (kind === 'cut') {
          chunks.delete(key);
        } else {
          const get = chunks.get(key);
          get.onsuccess = () => {
            const entries = get.result;
            if (kind === 'entry') entries[1] = 'not an entry';
            else entries[arg][1] = new TextEncoder().encode(String.fromCharCode(...entries[arg][1]) + 'E');
            chunks.put(entries, key);
          };
        }
        done = head.runId;
      };
      tx.oncomplete = () => {
        db.close();
        resolve(done);
      };
      tx.onerror = () => reject(tx.error);
    };
  });
}

// A file put into the page's file store as another tab stores one (files.js: database
// 'zarn-files', store 'files', { name, bytes, version, stamp }).
export function putStoredFile(name, bytes) {
  return new Promise((resolve, reject) => {
    const open = indexedDB.open('zarn-files');
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const db = open.result;
      const tx = db.transaction('files', 'readwrite');
      tx.objectStore('files').put({
        name, bytes: new Uint8Array(bytes), version: `test-${Date.now()}`, stamp: Date.now(),
      });
      tx.oncomplete = () => {
        db.close();
        resolve(true);
      };
      tx.onerror = () => reject(tx.error);
    };
  });
}
