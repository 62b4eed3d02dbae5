// SPDX-License-Identifier: GPL-3.0-or-later
// The review of a saved game and its export for GNU Backgammon, as the program makes them
// (src/web/review_exports.cpp): the document's bytes are handed to an instance of the module of
// their own, never the one whose program plays (that one waits at a question), which replays the
// game in a folder of its own memory and gives back the review as JSON: { games: [{ heading,
// nameO, nameX, finished, steps: [{ line, text, positionId, pips, pipCounts: { O, X }, board (26
// values), oOff, xOff, cube: { value, owner }, turn, side, dice }], dice: { O, X } }],
// run: { O, X } }, or { refused: why } for a document the program does not take; or the
// games' SGF or .mat text, exactly the bytes `zarn --export` writes.
//
//   reviewOf(bytes, instantiate)   a Promise of that object; instantiate(zarnPage, failed) is
//                                  the page's (runs.js); rejects where the program cannot run
//   exportOf(bytes, format, instantiate)
//                                  format 'sgf' or 'mat': a Promise of { bytes } (a
//                                  Uint8Array) or { refused } (the program's sentence)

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

const FORMATS = { sgf: 0, mat: 1 };

// The program's answer on the document's bytes, as bytes of its memory copied out.
async function answerOf(bytes, instantiate, call) {
  let failure = null;
  const program = await instantiate(NO_PAGE, (what) => { failure = what; });
  const room = program._zarn_review_buffer(bytes.length);
  program.HEAPU8.set(bytes, room);
  const at = call(program, bytes.length);
  const length = program._zarn_review_length();
  if (failure !== null) throw new Error(String(failure));
  // (the memory may have grown meanwhile: HEAPU8 is read after the call)
  return program.HEAPU8.slice(at, at + length);
}

export async function reviewOf(bytes, instantiate) {
  const answer = await answerOf(bytes, instantiate, (program, size) => program._zarn_review(size));
  return JSON.parse(decoder.decode(answer));
}

export async function exportOf(bytes, format, instantiate) {
  const answer = await answerOf(bytes, instantiate,
    (program, size) => program._zarn_export(size, FORMATS[format]));
  // A first line, empty when the text was made, else the sentence saying why not.
  const lineEnd = answer.indexOf(10);
  if (lineEnd > 0) return { refused: decoder.decode(answer.subarray(0, lineEnd)) };
  return { bytes: answer.subarray(lineEnd + 1) };
}
