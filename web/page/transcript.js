// SPDX-License-Identifier: GPL-3.0-or-later
// The transcript of a run: what the program wrote, with the lines typed at their questions in
// place as the terminal showed them, as one stream of bytes. Given out as plain text with LF
// line ends (each CR LF becomes LF, as a text file has it), unwrapped: the stream itself, not
// the terminal's 80-column rows. For a run typed ahead it is the program's output on a pipe
// with its CR LF as LF. A resumed run's transcript holds its replayed part too.
//
//   const t = new Transcript()
//   t.wrote(bytes)    the program wrote bytes
//   t.typed(text)     a line typed at its question, as drawn (the text, then CR LF)
//   t.text()          a Uint8Array of the transcript so far, LF line ends

const encoder = new TextEncoder();
const BLOCK = 1 << 20;

export class Transcript {
  constructor() {
    this.blocks = [];
    this.block = new Uint8Array(BLOCK);
    this.used = 0;
  }

  // Kept in blocks of a mebibyte: the program's many small writes are copied, not held.
  wrote(bytes) {
    let from = 0;
    while (from < bytes.length) {
      if (this.used === BLOCK) {
        this.blocks.push(this.block);
        this.block = new Uint8Array(BLOCK);
        this.used = 0;
      }
      const n = Math.min(bytes.length - from, BLOCK - this.used);
      this.block.set(bytes.subarray(from, from + n), this.used);
      this.used += n;
      from += n;
    }
  }

  typed(text) {
    this.wrote(encoder.encode(text));
  }

  text() {
    const size = this.blocks.length * BLOCK + this.used;
    const all = new Uint8Array(size);
    this.blocks.forEach((block, i) => all.set(block, i * BLOCK));
    all.set(this.block.subarray(0, this.used), this.blocks.length * BLOCK);
    let to = 0;
    for (let i = 0; i < size; ++i) {
      if (all[i] === 13 && all[i + 1] === 10) continue;
      all[to++] = all[i];
    }
    return all.subarray(0, to);
  }
}
