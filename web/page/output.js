// SPDX-License-Identifier: GPL-3.0-or-later
// The program's output on its way into the terminal, with flow control: xterm.js parses what
// it is given a piece at a time between the page's other work and drops data once far too
// much waits (about 50 MB), so the program is held at its next question while more than
// HIGH_WATER bytes wait to be parsed, until no more than LOW_WATER do. xterm.js's write
// callback tells when a piece has been parsed.

const HIGH_WATER = 1 << 20;
const LOW_WATER = 1 << 17;

export class Output {
  constructor(term) {
    this.term = term;
    this.waiting = 0;     // bytes given to the terminal and not parsed yet
    this.drainedNow = null;
    this.drain = null;    // the Promise the program waits on, while it waits
  }

  write(bytes) {
    const size = bytes.length;
    this.waiting += size;
    this.term.write(bytes, () => this.parsed(size));
  }

  parsed(size) {
    this.waiting -= size;
    if (this.drainedNow && this.waiting <= LOW_WATER) {
      const resolve = this.drainedNow;
      this.drainedNow = null;
      this.drain = null;
      resolve();
    }
  }

  // Whether the program is to wait for the terminal to catch up.
  mustCatchUp() {
    return this.waiting > HIGH_WATER;
  }

  // A Promise to wait on when too much is waiting, else null.
  tooMuchWaiting() {
    if (!this.mustCatchUp()) return null;
    if (!this.drain) {
      this.drain = new Promise((resolve) => {
        this.drainedNow = resolve;
      });
    }
    return this.drain;
  }
}
