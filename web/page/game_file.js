// SPDX-License-Identifier: GPL-3.0-or-later
// A saved game: the journal of a run (journal.js) as one JSON document, the same document the
// program keeps at a terminal, so a game saved in the page goes on in the page or at a terminal
// and back. Its text:
//
//   {"format": "zarn-journal", "version": 1, "build": "zarn 2.1 web 09b3...",
//    "files": {"DORIVORC.DAT": "<base64>", "DORIVOSV.DAT": "<base64>"},
//    "lines": [[checks, "line", "typed" | "ahead", digest], ...],
//    "digest": <at the question the run waits at>, "screen": "<what the terminal showed>"}
//
// A line and the screen are strings of one character a byte (U+0000..U+00FF); the files are
// the run's starting files in base64 (a file that was not there is not listed); a line is as
// the program took it (no line end, at most 254 bytes), "typed" when the player's terminal
// showed it as it was typed, "ahead" when the program echoed it; the digests are the FNV-1a
// of the program's output as journal.js has them. "screen" is the page's own and optional.
//
// The journal in the page's form: { head: { build, files: { name: Uint8Array }, digest },
// screen (text), entries: [[checks, Uint8Array line, drawnAs, digest]] }, drawnAs null for a
// line typed ahead, else the text the terminal is given for it.
//
//   gameFileText({ build, files, screen, entries, digest })   the document's text
//   readGameFile(bytes)     the journal of a document (a Uint8Array of the file), every member
//                           checked first; GameFileRefused (its message: why) for a file that
//                           is not one: too large, not JSON, another format, a later version,
//                           a member missing, unknown or named twice, a file name other than
//                           the two, a line too long or not of bytes, a check count or digest
//                           that is not a whole number in its range, bad base64.

import { DuplicateMember, JsonRefused, parseStrictJson } from './strict_json.js';
import { drawnLine } from './line_editor.js';

export const FORMAT = 'zarn-journal';
export const VERSION = 1;
export const FILE_NAMES = ['DORIVORC.DAT', 'DORIVOSV.DAT'];
export const LARGEST_FILE = 8 * 1024 * 1024;
const MOST_LINES = 1000000;
const LONGEST_LINE = 254;
const LARGEST_SCREEN = 1000000;
const LONGEST_BUILD = 200;
const LARGEST_UINT32 = 0xffffffff;
const MEMBERS = new Set(['format', 'version', 'build', 'files', 'lines', 'digest', 'screen']);
const REQUIRED = ['format', 'version', 'build', 'files', 'lines', 'digest'];
const SHOWN = { typed: true, ahead: false };
const BASE64 = /^(?:[A-Za-z0-9+/]{4})*(?:[A-Za-z0-9+/]{2}==|[A-Za-z0-9+/]{3}=)?$/;
const PRINTABLE = /^[\x20-\x7e]+$/;
const NOT_A_BYTE = /[^\x00-\xff]/;
// Drawn on the terminal, a line or the screen of a document keeps its text and line ends and
// nothing that would move the cursor or change the terminal.
const NOT_SHOWN = /[\x00-\x08\x0a-\x1f\x7f-\x9f]/g;
const NOT_SHOWN_ON_SCREEN = /[\x00-\x09\x0b\x0c\x0e-\x1f\x7f-\x9f]/g;

const decoder = new TextDecoder();
const strictDecoder = new TextDecoder('utf-8', { fatal: true });
const encoder = new TextEncoder();

export class GameFileRefused extends Error {}

const damaged = (why) => new GameFileRefused(`the file is damaged: ${why}`);

// --- bytes as text ---------------------------------------------------------------------

function byteText(bytes) {
  let out = '';
  for (let i = 0; i < bytes.length; i += 8192) {
    out += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
  }
  return out;
}

function textBytes(text) {
  const bytes = new Uint8Array(text.length);
  for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
  return bytes;
}

// The line as the program takes it (src/terminal/terminal.cpp, takenLine): without a CR at
// its end, at most 254 bytes.
function takenLine(bytes) {
  const end = bytes.length > 0 && bytes[bytes.length - 1] === 13 ? bytes.length - 1 : bytes.length;
  return bytes.subarray(0, Math.min(end, LONGEST_LINE));
}

// The screen in at most LARGEST_SCREEN bytes: its last rows that fit, from a row's start.
function keptScreen(screen) {
  const bytes = encoder.encode(screen);
  if (bytes.length <= LARGEST_SCREEN) return bytes;
  let from = bytes.length - LARGEST_SCREEN;
  while (from < bytes.length && !(bytes[from - 2] === 13 && bytes[from - 1] === 10)) ++from;
  return bytes.subarray(from);
}

// --- writing ---------------------------------------------------------------------------

export function gameFileText({ build, files, screen, entries, digest }) {
  const kept = {};
  for (const name of FILE_NAMES) {
    if (files[name]) kept[name] = btoa(byteText(files[name]));
  }
  const head = `{"format": ${JSON.stringify(FORMAT)}, "version": ${VERSION}, ` +
    `"build": ${JSON.stringify(build)},\n"files": ${JSON.stringify(kept)},\n"lines": [`;
  const lines = entries.map(([checks, bytes, drawnAs, lineDigest]) => JSON.stringify(
    [checks, byteText(takenLine(bytes)), drawnAs === null ? 'ahead' : 'typed', lineDigest]));
  const tail = [`"digest": ${digest}`];
  if (screen) tail.push(`"screen": ${JSON.stringify(byteText(keptScreen(screen)))}`);
  return `${head}${lines.length ? `\n${lines.join(',\n')}\n` : ''}],\n${tail.join(',\n')}}\n`;
}

// --- reading ---------------------------------------------------------------------------

function isUint32(v) {
  return typeof v === 'number' && v <= LARGEST_UINT32;
}

function isObject(v) {
  return v !== null && typeof v === 'object' && !Array.isArray(v);
}

function readFiles(files) {
  if (!isObject(files)) throw damaged('its files are not a list of names');
  const out = {};
  for (const [name, value] of Object.entries(files)) {
    if (!FILE_NAMES.includes(name)) {
      throw damaged(`a file named ${JSON.stringify(name.slice(0, 80))} (only ${FILE_NAMES.join(' and ')})`);
    }
    if (typeof value !== 'string' || !BASE64.test(value)) throw damaged(`${name} is not in base64`);
    const text = atob(value);
    if (btoa(text) !== value) throw damaged(`${name} is not in base64`);
    out[name] = textBytes(text);
  }
  return out;
}

// The text a typed line of a document is drawn with.
function shownText(line) {
  return decoder.decode(line).replace(NOT_SHOWN, '');
}

function readLines(lines) {
  if (!Array.isArray(lines)) throw damaged('its lines are not a list');
  if (lines.length > MOST_LINES) throw damaged(`it has more than ${MOST_LINES} lines`);
  return lines.map((entry, i) => {
    const n = i + 1;
    if (!Array.isArray(entry) || entry.length !== 4) throw damaged(`line ${n} is not [checks, line, how, digest]`);
    const [checks, line, how, digest] = entry;
    if (!isUint32(checks) || checks < 1) {
      throw damaged(`the key checks of line ${n} are not a whole number from 1 to ${LARGEST_UINT32}`);
    }
    if (typeof line !== 'string') throw damaged(`line ${n} is not text`);
    if (line.length > LONGEST_LINE) throw damaged(`line ${n} is longer than ${LONGEST_LINE} bytes`);
    if (NOT_A_BYTE.test(line)) throw damaged(`line ${n} holds a character that stands for no byte`);
    if (line.includes('\n')) throw damaged(`line ${n} holds a line end`);
    if (!Object.hasOwn(SHOWN, how)) throw damaged(`line ${n} is shown neither "ahead" nor "typed"`);
    if (!isUint32(digest)) throw damaged(`the digest of line ${n} is not a whole number from 0 to ${LARGEST_UINT32}`);
    const bytes = textBytes(line);
    return [checks, bytes, SHOWN[how] ? drawnLine(shownText(bytes)) : null, digest];
  });
}

function readScreen(screen) {
  if (screen === undefined) return '';
  if (typeof screen !== 'string' || screen.length > LARGEST_SCREEN || NOT_A_BYTE.test(screen)) {
    throw damaged(`its screen is not text of at most ${LARGEST_SCREEN} bytes`);
  }
  return decoder.decode(textBytes(screen)).replace(NOT_SHOWN_ON_SCREEN, '');
}

function parsed(bytes) {
  let text;
  try {
    text = strictDecoder.decode(bytes);
  } catch {
    throw new GameFileRefused('the file is not a saved game (it is not UTF-8 text)');
  }
  try {
    return parseStrictJson(text, { depth: 8 });
  } catch (error) {
    if (error instanceof DuplicateMember) throw damaged(error.message);
    if (error instanceof JsonRefused) throw new GameFileRefused(`the file is not a saved game (it is not JSON: ${error.message})`);
    throw error;
  }
}

export function readGameFile(bytes) {
  if (bytes.length > LARGEST_FILE) throw new GameFileRefused('the file is larger than 8 MiB');
  const doc = parsed(bytes);
  if (!isObject(doc) || doc.format !== FORMAT) {
    throw new GameFileRefused('the file is not a saved game of ZARN BACKGAMMON');
  }
  if (typeof doc.version === 'number' && doc.version > VERSION) {
    throw new GameFileRefused('the game was saved by a newer version of the program');
  }
  if (doc.version !== VERSION) throw damaged('its version is not a whole number');
  for (const name of Object.keys(doc)) {
    if (!MEMBERS.has(name)) throw damaged(`it has a member ${JSON.stringify(name.slice(0, 40))} of no saved game`);
  }
  for (const name of REQUIRED) if (!Object.hasOwn(doc, name)) throw damaged(`it has no "${name}"`);
  if (typeof doc.build !== 'string' || doc.build.length > LONGEST_BUILD || !PRINTABLE.test(doc.build)) {
    throw damaged(`its build is not 1 to ${LONGEST_BUILD} printable characters`);
  }
  const files = readFiles(doc.files);
  const entries = readLines(doc.lines);
  if (!isUint32(doc.digest)) throw damaged(`its digest is not a whole number from 0 to ${LARGEST_UINT32}`);
  const screen = readScreen(doc.screen);
  return { head: { build: doc.build, files, digest: doc.digest }, screen, entries };
}
