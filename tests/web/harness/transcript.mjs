// SPDX-License-Identifier: GPL-3.0-or-later
// Transcripts and record files: the masking of a transcript's notice lines, the comparison of
// two transcripts line by line, the example sessions of tests/data/examples with their typed
// lines, expected transcripts and record files, and the layout check of a record file.
//
// Bytes are read as latin-1 strings, one character a byte, so that places in a string are
// places in the file.

import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const REPO = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..', '..');
export const EXAMPLES = process.env.ZARN_WEB_EXAMPLES || path.join(REPO, 'tests', 'data', 'examples');

export const RECORD = 'DORIVORC.DAT';
export const DISK_SAVE = 'DORIVOSV.DAT';

// -- transcripts ------------------------------------------------------------------------------

// The masking of tests/tools/compare-transcript, on a list of lines: the implementer's own
// notice lines become <NOTICE>, a fatal report's hex digits ####. The lines are compared with
// their trailing blanks dropped, so the question texts are matched without theirs.
export const TITLE = '**********     ZARN BACKGAMMON 2.1     **********';
export const INSTR_TITLE = `${' '.repeat(19)}ZARN BACKGAMMON 2.1`;
export const REPEAT_Q = 'REPEAT INSTRUCTIONS (YES OR NO)?';
export const NOTICE = '<NOTICE>';
const FATAL = /ERROR ([A-Z]{2}) AT IP [0-9A-F]{4}H/g;

// Trailing white space as Python's str.rstrip() drops it.
const TRAILING_SPACE = /[\t\n\x0b\x0c\r\x1c-\x20\x85\xa0\u1680\u2000-\u200a\u2028\u2029\u202f\u205f\u3000]+$/;
export function rstrip(text) {
  return text.replace(TRAILING_SPACE, '');
}

export function mask(input) {
  const lines = [...input];
  if (lines.length > 10 && lines[6] === TITLE) {
    lines[9] = NOTICE;
    lines[10] = lines[10].slice(0, 14) + NOTICE;
  }
  const before = [...lines];
  before.forEach((text, i) => {
    if (text === INSTR_TITLE && i + 1 < lines.length) lines[i + 1] = lines[i + 1].slice(0, 9) + NOTICE;
    if (text.startsWith(REPEAT_Q) && i >= 4) lines.splice(i - 4, 3, NOTICE, NOTICE, NOTICE);
  });
  return lines.map((text) => text.replace(FATAL, 'ERROR $1 AT IP ####H'));
}

// The lines of a captured or expected transcript (a latin-1 string or a Buffer, lines ending in
// CR LF), with their trailing blanks dropped and masked. The last one is the text after the
// last line end: the open question, or empty.
export function transcriptLines(data) {
  const text = Buffer.isBuffer(data) ? data.toString('latin1') : data;
  return mask(text.split('\r\n').map(rstrip));
}

const show = (v) => (v === undefined ? 'None' : JSON.stringify(v));

// null when the two lists of lines are equal, else a report of the first difference with its
// neighbours, in the manner of compare-transcript.
export function firstDifference(expected, actual) {
  const n = Math.max(expected.length, actual.length);
  for (let i = 0; i < n; ++i) {
    if (expected[i] === actual[i]) continue;
    const out = [`first difference at line ${i + 1} (of ${expected.length} expected, ${actual.length} on screen):`];
    for (let j = Math.max(0, i - 3); j < i + 2; ++j) out.push(`  expected ${String(j + 1).padStart(5)} ${show(expected[j])}`);
    for (let j = Math.max(0, i - 3); j < i + 2; ++j) out.push(`  screen   ${String(j + 1).padStart(5)} ${show(actual[j])}`);
    return out.join('\n');
  }
  return null;
}

// -- the example sessions ---------------------------------------------------------------------

const escapeRegExp = (s) => s.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');

// One session of tests/data/examples: its typed lines, expected transcript and record.
export class Example {
  constructor(name) {
    this.name = name;
    this.dir = path.join(EXAMPLES, name);
    this.input = fs.readFileSync(path.join(this.dir, 'input.txt')).toString('latin1');
    this.expected = fs.readFileSync(path.join(this.dir, 'expected-output.txt')).toString('latin1');
    this.expectedRecord = fs.readFileSync(path.join(this.dir, 'expected-DORIVORC.DAT'));
    this.about = fs.readFileSync(path.join(this.dir, 'about.txt'), 'utf8');
    const answers = this.input.split('\n');
    if (answers.length && answers[answers.length - 1] === '') answers.pop();
    this.answers = answers;

    // Piped, a session that stops at a question ends with the line end written at the end of
    // input; in the page the question just waits for more keys.
    const last = answers[answers.length - 1];
    const lastEcho = this.expected.lastIndexOf(`${last}\r\n`);
    const rest = this.expected.slice(lastEcho + last.length + 2);
    this.ends = !rest.endsWith('  \r\n');
    this.screen = this.ends ? this.expected : this.expected.slice(0, -2);
  }

  // The expected screen as lines (see transcriptLines).
  get lines() {
    return transcriptLines(this.screen);
  }

  // The last line of the about text: what the session is about.
  get summary() {
    const lines = this.about.trim().split('\n');
    return lines[lines.length - 1];
  }

  // For every typed line, where its question stands in the expected transcript: the index of
  // the line, the text in front of the answer, and the answer. An answer is echoed right after
  // its prompt, whose last two characters are blanks (the prompt's own and the one the
  // question adds), or on a line of its own after the refusal "improper input - reenter".
  questions() {
    const out = [];
    const ex = this.expected;
    let pos = 0;
    for (const answer of this.answers) {
      const echo = new RegExp(`${escapeRegExp(answer)}\r\n`, 'g');
      let at = pos;
      let m;
      let s;
      for (;;) {
        echo.lastIndex = at;
        m = echo.exec(ex);
        if (!m) {
          throw new Error(`${this.name}: the answer ${JSON.stringify(answer)} is not echoed in the expected transcript after byte ${pos}`);
        }
        s = m.index;
        const before = ex.slice(0, s);
        if (before.endsWith('  ') || before.endsWith('improper input - reenter\r\n')) break;
        at = s + 1;
      }
      const lineEnd = s >= 2 ? ex.lastIndexOf('\r\n', s - 2) : -1;
      const lineStart = lineEnd < 0 ? 0 : lineEnd + 2;
      out.push({ index: ex.slice(0, s).split('\r\n').length - 1, prompt: ex.slice(lineStart, s), answer });
      pos = m.index + m[0].length;
    }
    return out;
  }
}

export function examples() {
  return fs.readdirSync(EXAMPLES, { withFileTypes: true })
    .filter((d) => d.isDirectory() && fs.existsSync(path.join(EXAMPLES, d.name, 'input.txt')))
    .map((d) => d.name)
    .sort()
    .map((name) => new Example(name));
}

// -- the record file --------------------------------------------------------------------------

const RECORD_TEXT = /^[^\r\n]{0,2}-(\d+>\d+|BLKD|DOUB|WINS \d+ PTS)$/;

// The texts of a finished record file (a Buffer), after checking its layout: whole 128-byte
// blocks; quoted lines ending in CR LF, each text one of the record's forms and the last one
// the result; then only bytes of 26, less than a block of them. Throws on a fault. With
// { finished: false }, the record of a game still going on: no result line at all.
export function recordTexts(bytes, { finished = true } = {}) {
  const data = (bytes ?? Buffer.alloc(0)).toString('latin1');
  const problems = [];
  if (!data.length || data.length % 128) problems.push(`length ${data.length} is not a positive multiple of 128`);
  const texts = [];
  let i = 0;
  while (i < data.length && data.charCodeAt(i) !== 26) {
    const j = data.indexOf('\r\n', i);
    if (j < 0 || data[i] !== '"' || data[j - 1] !== '"' || j - i < 2) {
      problems.push(`no quoted line ending in CR LF at byte ${i}: ${JSON.stringify(data.slice(i, i + 40))}`);
      break;
    }
    texts.push(data.slice(i + 1, j - 1));
    i = j + 2;
  }
  const fill = problems.length ? '' : data.slice(i);
  if (/[^\x1a]/.test(fill)) problems.push(`bytes other than 26 after the last line, at byte ${i}`);
  if (fill.length >= 128) problems.push(`${fill.length} fill bytes, a whole block or more`);
  texts.forEach((text, n) => {
    if (!RECORD_TEXT.test(text)) problems.push(`line ${n + 1} ${JSON.stringify(text)} is no record text`);
    else if (text.includes('-WINS ') && (n !== texts.length - 1 || !finished)) problems.push(`a result line ${JSON.stringify(text)} before the end`);
  });
  if (finished && !problems.length && (!texts.length || !texts[texts.length - 1].includes('-WINS '))) {
    problems.push('the last line is no result line');
  }
  if (problems.length) throw new Error(`record file not well formed: ${problems.join('; ')}`);
  return texts;
}

// True when bytes is a finished record file (see recordTexts).
export function finishedRecord(bytes) {
  try {
    recordTexts(bytes ?? Buffer.alloc(0));
    return true;
  } catch {
    return false;
  }
}

// The texts a game's record holds, worked out from the game's screen (its logical lines,
// from before the game's first turn): in a board picture's right-hand panel, a turn's
// "NAME'S ROLL IS ..." or "NAME'S DICE ROLL IS ..." names the mover, each move typed ("YOUR
// MOVE IS FROM,TO (##,##)?  24,20") or the computer's ("MY MOVE IS FROM 24 TO 20") is
// NA-24>20, "ALL LEGAL MOVES NOW BLOCKED" NA-BLKD; a double accepted ("NAME DOUBLES. ACCEPT
// (YES OR NO)?  Y") is the doubler's NA-DOUB and the win line "NAME WINS n GAME POINT(S)!"
// NA-WINS n PTS, NA the name's first two characters. For games whose moves are typed or the
// computer's, none refused (not the moves AUTO makes for a player).
export function recordFromScreen(lines) {
  const texts = [];
  let mover = null;
  const who = (name) => name.slice(0, 2);
  for (const line of lines) {
    const panel = /^(\d\d {2}| {32})/.test(line) ? line.slice(32) : null;
    let m;
    if (panel !== null) {
      if ((m = /^(.+?)'S (?:DICE )?ROLL IS /.exec(panel))) {
        mover = m[1];
      } else if ((m = /^YOUR MOVE IS FROM,TO \(##,##\)\?\s+\D*(\d+)\D+(\d+)/.exec(panel))
        || (m = /^MY MOVE IS FROM\s*(\d+) TO\s*(\d+)/.exec(panel))) {
        texts.push(`${who(mover)}-${Number(m[1])}>${Number(m[2])}`);
      }
      if (panel.includes('ALL LEGAL MOVES NOW BLOCKED')) texts.push(`${who(mover)}-BLKD`);
    } else if ((m = /^(.+) DOUBLES\. ACCEPT \(YES OR NO\)\?\s+Y/i.exec(line))) {
      texts.push(`${who(m[1])}-DOUB`);
    } else if ((m = /^(.+) WINS (\d+) GAME POINT\(S\)!$/.exec(line))) {
      texts.push(`${who(m[1])}-WINS ${m[2]} PTS`);
    }
  }
  return texts;
}
