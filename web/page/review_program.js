// SPDX-License-Identifier: GPL-3.0-or-later
// The review of a saved game, as the program makes it (src/web/review_exports.cpp): the
// document's bytes are handed to an instance of the module of their own, never the one whose
// program plays (that one waits at a question), which replays the game in a folder of its own
// memory and gives back the review as JSON: { games: [{ heading, nameO, nameX, finished,
// steps: [{ line, text, pips, pipCounts: { O, X }, board (26 values), oOff, xOff,
// cube: { value, owner }, turn, side, dice }], dice: { O, X } }], run: { O, X } }, or
// { refused: why } for a document the program does not take.
//
//   reviewOf(bytes, instantiate)   a Promise of that object; instantiate(zarnPage, failed) is
//                                  the page's (runs.js); rejects where the program cannot run

const decoder = new TextDecoder();
const never = () => new Promise(() => {});

// The review's instance runs no program: nothing of the page is asked of it.
const NO_PAGE = {
  write: () => {},
  describe: () => {},
  questionAsked: () => {},
  firstKeyNow: () => 0,
  nextLineNow: () => -1,
  waitForFirstKey: never,
  nextLine: never,
  takeLine: () => ({ bytes: new Uint8Array(0), typedAhead: true }),
  recordPending: () => {},
  programEnded: () => {},
};

export async function reviewOf(bytes, instantiate) {
  let failure = null;
  const program = await instantiate(NO_PAGE, (what) => { failure = what; });
  const room = program._zarn_review_buffer(bytes.length);
  program.HEAPU8.set(bytes, room);
  const at = program._zarn_review(bytes.length);
  const length = program._zarn_review_length();
  if (failure !== null) throw new Error(String(failure));
  // (the memory may have grown meanwhile: HEAPU8 is read after the call)
  return JSON.parse(decoder.decode(program.HEAPU8.subarray(at, at + length)));
}
