// SPDX-License-Identifier: GPL-3.0-or-later
// JSON text (RFC 8259) read strictly, for documents that come from outside the page. Unlike
// JSON.parse it refuses a member named twice in one object (JSON.parse keeps the last), keeps
// apart a number written as a whole number from one written otherwise (1 and 1.0, 1e0, -0
// are one number to JSON.parse), and nests no deeper than it is told (a text of a million
// brackets is refused, not a stack overflow).
//
//   parseStrictJson(text, { depth })  the value; objects have no prototype (a member named
//                                     __proto__ is a member like any other)
//   a number: a Number when it is written as a whole number of at most ten digits (no sign,
//   fraction or exponent), else a NotWholeNumber holding its text
//   JsonRefused                       thrown for a text that is not JSON or nests too deep;
//                                     DuplicateMember (one) for an object naming a member twice

export class JsonRefused extends Error {}
export class DuplicateMember extends JsonRefused {}

export class NotWholeNumber {
  constructor(text) {
    this.text = text;
  }
}

const NUMBER = /-?(?:0|[1-9][0-9]*)(?:\.[0-9]+)?(?:[eE][+-]?[0-9]+)?/y;
const WHOLE = /^(?:0|[1-9][0-9]{0,9})$/;
const ESCAPES = { '"': '"', '\\': '\\', '/': '/', b: '\b', f: '\f', n: '\n', r: '\r', t: '\t' };
const HEX4 = /^[0-9A-Fa-f]{4}$/;

class Reader {
  constructor(text, depth) {
    this.text = text;
    this.at = 0;
    this.depth = depth;
  }

  fail(what) {
    throw new JsonRefused(`${what} at character ${this.at + 1}`);
  }

  blanks() {
    const t = this.text;
    for (;;) {
      const c = t.charCodeAt(this.at);
      if (c !== 0x20 && c !== 0x09 && c !== 0x0a && c !== 0x0d) return;
      ++this.at;
    }
  }

  value(level) {
    this.blanks();
    const c = this.text[this.at];
    if (c === '{') return this.object(level + 1);
    if (c === '[') return this.array(level + 1);
    if (c === '"') return this.string();
    if (c === '-' || (c >= '0' && c <= '9')) return this.number();
    for (const [word, value] of [['true', true], ['false', false], ['null', null]]) {
      if (this.text.startsWith(word, this.at)) {
        this.at += word.length;
        return value;
      }
    }
    return this.fail(c === undefined ? 'the text ends where a value was to come' : 'no value');
  }

  nest(level) {
    if (level > this.depth) this.fail('nested too deep');
    ++this.at;
    this.blanks();
  }

  object(level) {
    this.nest(level);
    const out = Object.create(null);
    if (this.text[this.at] === '}') {
      ++this.at;
      return out;
    }
    for (;;) {
      this.blanks();
      if (this.text[this.at] !== '"') this.fail('no member name');
      const name = this.string();
      if (Object.hasOwn(out, name)) {
        throw new DuplicateMember(`the member ${JSON.stringify(name.slice(0, 40))} is named twice`);
      }
      this.blanks();
      if (this.text[this.at] !== ':') this.fail('no colon after a member name');
      ++this.at;
      out[name] = this.value(level);
      this.blanks();
      const c = this.text[this.at++];
      if (c === '}') return out;
      if (c !== ',') this.fail('no comma or closing brace');
    }
  }

  array(level) {
    this.nest(level);
    const out = [];
    if (this.text[this.at] === ']') {
      ++this.at;
      return out;
    }
    for (;;) {
      out.push(this.value(level));
      this.blanks();
      const c = this.text[this.at++];
      if (c === ']') return out;
      if (c !== ',') this.fail('no comma or closing bracket');
    }
  }

  string() {
    const t = this.text;
    let at = this.at + 1;
    let from = at;
    let out = '';
    for (;;) {
      const c = t.charCodeAt(at);
      if (Number.isNaN(c)) {
        this.at = at;
        this.fail('a string that does not end');
      }
      if (c === 0x22) break;
      if (c < 0x20) {
        this.at = at;
        this.fail('a control character in a string');
      }
      if (c !== 0x5c) {
        ++at;
        continue;
      }
      out += t.slice(from, at);
      const e = t[at + 1];
      if (e === 'u') {
        const hex = t.slice(at + 2, at + 6);
        if (!HEX4.test(hex)) {
          this.at = at;
          this.fail('a bad \\u escape');
        }
        out += String.fromCharCode(parseInt(hex, 16));
        at += 6;
      } else if (Object.hasOwn(ESCAPES, e)) {
        out += ESCAPES[e];
        at += 2;
      } else {
        this.at = at;
        this.fail('a bad escape');
      }
      from = at;
    }
    this.at = at + 1;
    return out + t.slice(from, at);
  }

  number() {
    NUMBER.lastIndex = this.at;
    const m = NUMBER.exec(this.text);
    if (!m) this.fail('a bad number');
    this.at += m[0].length;
    return WHOLE.test(m[0]) ? Number(m[0]) : new NotWholeNumber(m[0]);
  }
}

export function parseStrictJson(text, { depth = 64 } = {}) {
  const reader = new Reader(text, depth);
  const value = reader.value(0);
  reader.blanks();
  if (reader.at !== text.length) reader.fail('more after the value');
  return value;
}
