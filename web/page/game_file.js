// SPDX-License-Identifier: GPL-3.0-or-later
// A saved game: the journal of a run (journal.js) as one document, the same document the
// program keeps at a terminal (README, "The journal's format"), so a game saved in the page
// goes on in the page or at a terminal and back. The program reads and writes it: the page
// hands it the bytes and takes back its answer, and holds nothing of the format itself.
//
// Each call goes to a program of its own that runs no game (runs.js, codec()): the program of
// the run waits suspended at its question (Asyncify) and is not to be called into then. An
// answer is the program's text (src/web/saved_game_exports.cpp): a first line, empty when the
// program's reader takes the document and else the sentence saying why not, then the journal
// as the program writes it, JSON the reader has checked already.
//
// The journal in the page's form: { head: { build, files: { name: Uint8Array }, digest },
// screen (text), entries: [[checks, Uint8Array line, drawnAs, digest]] }, drawnAs null for a
// line typed ahead, else the text the terminal is given for it.
//
//   readGameFile(program, file)   what the program makes of a file (a Blob): { journal } in
//                                 the page's form, or { refused } (the sentence saying why)
//   writeGameFile(program, { build, files, screen, entries, digest })
//                                 { text, refused }: the document's text, and why the program's
//                                 reader would not take it back (empty when it would)

import { drawnLine } from './line_editor.js';

const decoder = new TextDecoder();
const encoder = new TextEncoder();
// Drawn on the terminal, a line or the screen of a document keeps its text and line ends and
// nothing that would move the cursor or change the terminal.
const NOT_SHOWN = /[\x00-\x08\x0a-\x1f\x7f-\x9f]/g;
const NOT_SHOWN_ON_SCREEN = /[\x00-\x09\x0b\x0c\x0e-\x1f\x7f-\x9f]/g;

// --- calling the program ------------------------------------------------------------------

// The answer of the program's call on the bytes: { why, text } (see above).
function called(program, call, bytes) {
  const at = program._malloc(Math.max(bytes.length, 1));
  if (!at) throw new Error('the program has no room for the file');
  let answer = 0;
  try {
    program.HEAPU8.set(bytes, at);
    answer = call(at, bytes.length);
  } finally {
    program._free(at);
  }
  if (!answer) throw new Error('the program could not take the saved game');
  const all = program.UTF8ToString(answer);
  program._free(answer);
  const lineEnd = all.indexOf('\n');
  return { why: all.slice(0, lineEnd), text: all.slice(lineEnd + 1) };
}

// --- reading ---------------------------------------------------------------------------

// A string of one character a byte as the bytes.
function textBytes(text) {
  const bytes = new Uint8Array(text.length);
  for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
  return bytes;
}

// The journal the program wrote, in the page's form.
export function pageJournal(doc) {
  const files = {};
  for (const [name, base64] of Object.entries(doc.files)) files[name] = textBytes(atob(base64));
  const entries = doc.lines.map(([checks, line, shown, digest]) => {
    const bytes = textBytes(line);
    const drawnAs = shown === 'typed' ? drawnLine(decoder.decode(bytes).replace(NOT_SHOWN, '')) : null;
    return [checks, bytes, drawnAs, digest];
  });
  const screen = doc.screen === undefined ? ''
    : decoder.decode(textBytes(doc.screen)).replace(NOT_SHOWN_ON_SCREEN, '');
  return { head: { build: doc.build, files, digest: doc.digest }, screen, entries };
}

export async function readGameFile(program, file) {
  // One byte beyond the most a document may have is enough for the program to refuse it.
  const most = program._zarn_largest_saved_game();
  const bytes = new Uint8Array(await file.slice(0, most + 1).arrayBuffer());
  const { why, text } = called(program, program._zarn_read_saved_game, bytes);
  return why ? { refused: why } : { journal: pageJournal(JSON.parse(text)) };
}

// --- writing ---------------------------------------------------------------------------

// The journal in the flat form the program takes (src/saved_game/page_journal.hpp): numbers
// in four bytes, least significant first; byte strings as their length and their bytes.
function flatJournal({ build, files, screen, entries, digest }) {
  const parts = [];
  const number = (n) => {
    const bytes = new Uint8Array(4);
    new DataView(bytes.buffer).setUint32(0, n, true);
    parts.push(bytes);
  };
  const string = (bytes) => {
    number(bytes.length);
    parts.push(bytes);
  };
  string(encoder.encode(build));
  number(digest);
  string(encoder.encode(screen));
  const named = Object.entries(files);
  number(named.length);
  for (const [name, bytes] of named) {
    string(encoder.encode(name));
    string(bytes);
  }
  number(entries.length);
  for (const [checks, line, drawnAs, lineDigest] of entries) {
    number(checks);
    string(line);
    number(drawnAs === null ? 1 : 0);
    number(lineDigest);
  }
  const flat = new Uint8Array(parts.reduce((n, p) => n + p.length, 0));
  let at = 0;
  for (const p of parts) {
    flat.set(p, at);
    at += p.length;
  }
  return flat;
}

export function writeGameFile(program, journal) {
  const { why, text } = called(program, program._zarn_write_saved_game, flatJournal(journal));
  return { text, refused: why };
}
