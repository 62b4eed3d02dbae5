// SPDX-License-Identifier: GPL-3.0-or-later
// Screen reader mode. The terminal's rows are a picture a screen reader does not read, so in
// this mode the page also keeps the program's output as lines of text in a log (#reader-log,
// role "log", read out politely as lines are added): every line once and in order, a question
// when it is asked, and after every board picture the position as the program describes it.
// The player's answers are not added: the screen reader has read them out as they were typed.
// The log keeps the last KEPT_LINES lines.
//
// The board picture itself is not read: the position in words stands for it. The program
// says, before a picture's lines go out, how many characters at the start of each of them
// are the picture's (pictureLines): a point row's first 32, so that the log gets the notes
// the program writes from column 33 (the turn, the dice, the moves, the questions there), all
// of the bar line, and none of any other line, which is read whole (the example of a board in
// the instructions too). A point whose men do not fit its row, which only a board set up by
// hand can give, spills onto the next line: the program has that row read as it stands.
//
// In every mode the field the answer is typed in (the terminal's text area, and the touch
// answer field #answer, by its visible label, where there is one) is named after the
// question being asked: the question alone, without the picture's row it stands on. A
// question asked again on a line of its own after a message (improper input - reenter) is
// named by the message and the question: "improper input - reenter: YOUR MOVE IS FROM,TO
// (##,##)?".
//
// The switch #screen-reader turns the mode on and off, and the browser keeps the choice;
// index.html?screenreader turns it on as well.

const STORAGE_KEY = 'zarn.screenReader';
const KEPT_LINES = 400;

// What a line says: without control characters, a tab as a blank, no blanks at the ends.
function spoken(text) {
  // eslint-disable-next-line no-control-regex
  return text.replace(/\t/g, ' ').replace(/[\x00-\x1f\x7f]/g, '').trim();
}

// The last line said of the whole lines of text from start to the line end at last, in a list
// of one, or an empty list when they are all blank; width(n): the picture's part of the nth
// of these lines.
function lastSaid(text, start, last, width) {
  let n = 0;
  for (let i = text.indexOf('\n', start); i !== -1 && i < last; i = text.indexOf('\n', i + 1)) ++n;
  for (let end = last; end >= start; --n) {
    const begin = text.lastIndexOf('\n', end - 1) + 1;
    const said = spoken(text.slice(Math.max(begin, start), end).slice(width(n)));
    if (said !== '') return [said];
    end = begin - 1;
  }
  return [];
}

// The program's output as lines of text. CR LF (or LF) ends a line. A question ends its line
// too: the answer typed at it is drawn by the page, and the echo of a line typed ahead of it
// is left out. The part of a line before a description is given out with the description,
// and only the rest when the line ends. Blank lines and the board picture's part of a line
// (as the program counts it, pictureLines) are not given out.
class OutputLines {
  constructor() {
    this.restart();
  }

  restart() {
    this.decoder = new TextDecoder();
    this.line = '';         // the line being written, decoded so far
    this.told = 0;          // the length of the part of it given out already
    this.skipEcho = false;  // the echo of a line typed ahead is still to end
    this.width = 0;         // the length of the board picture's part of it
    this.widths = [];       // the picture's part of the lines after it
  }

  // The board picture's part of the line being written and of the lines after it.
  pictureLines(widths) {
    this.width = widths[0] ?? 0;
    this.widths = widths.slice(1);
  }

  // A line has ended: the next one's part of the picture.
  nextLine() {
    this.width = this.widths.length > 0 ? this.widths.shift() : 0;
  }

  // The lines the bytes end; with onlyLast, only the last of them (none when none is said):
  // what is kept while the mode is off, found from the end without going through the rest.
  write(bytes, { onlyLast = false } = {}) {
    const text = this.decoder.decode(bytes, { stream: true });
    const ended = [];
    let start = 0;
    for (let end; (end = text.indexOf('\n', start)) !== -1; start = end + 1) {
      this.line += text.slice(start, end);
      if (this.skipEcho) {
        this.skipEcho = false;
        this.forget();
      } else {
        this.tellRest(ended);
      }
      this.nextLine();
      if (onlyLast) {
        const last = text.lastIndexOf('\n');
        if (last > end) {
          const widths = [this.width, ...this.widths];
          ended.push(...lastSaid(text, end + 1, last, (n) => widths[n] ?? 0));
          for (let i = text.indexOf('\n', end + 1); i !== -1; i = text.indexOf('\n', i + 1)) this.nextLine();
        }
        start = last + 1;
        break;
      }
    }
    this.line += text.slice(start);
    return onlyLast ? ended.slice(-1) : ended;
  }

  // The question, which is the line written so far (the part not given out yet).
  question() {
    const told = [];
    this.tellRest(told);
    return told[0] ?? '';
  }

  // The program has taken a line; one typed ahead of its question it echoes next, one typed
  // at its question the page has drawn, with its line end: the output goes on on the next
  // line.
  lineTaken(typedAhead) {
    this.skipEcho = typedAhead;
    if (!typedAhead) {
      this.forget();
      this.nextLine();
    }
  }

  // The lines a description comes with: the line written so far, then the description.
  describe(text) {
    const told = [];
    const rest = this.untold();
    if (rest !== '') told.push(rest);
    this.told = this.line.length;
    const description = spoken(text);
    if (description !== '') told.push(description);
    return told;
  }

  // The lines at the program's end: the last one, when no line end followed it.
  end() {
    const told = [];
    this.tellRest(told);
    return told;
  }

  tellRest(into) {
    const rest = this.untold();
    if (rest !== '') into.push(rest);
    this.forget();
  }

  // What the line written so far says beyond the part given out and the picture's part.
  untold() {
    return spoken(this.line.slice(Math.max(this.told, this.width)));
  }

  forget() {
    this.line = '';
    this.told = 0;
  }
}

function storedChoice() {
  try {
    return window.localStorage.getItem(STORAGE_KEY);
  } catch {
    return null;  // storage refused: the choice lasts only while the page is open
  }
}

function storeChoice(on) {
  try {
    window.localStorage.setItem(STORAGE_KEY, on ? 'on' : 'off');
  } catch {
    // as above
  }
}

// The program's hooks (program_side.js) call programWrote, questionAsked, lineTaken,
// described, pictureLines and programEnded; a resumed game's replay (replay.js) calls
// resumed, and a new run (runs.js) runStarting. toggle: the switch #screen-reader; log: #reader-log; term: the
// xterm.js Terminal; fieldLabel: the visible label of the touch answer field #answer.
export class ScreenReaderMode {
  constructor({ toggle, log, term, fieldLabel }) {
    this.toggle = toggle;
    this.log = log;
    this.term = term;
    this.fieldLabel = fieldLabel;
    this.lines = new OutputLines();
    this.asking = null;  // the question waiting for its answer, or null
    this.lastSaid = '';
    this.lastQuestion = '';  // the last question with words of its own
    this.pending = [];      // lines not in the log yet
    this.flushing = null;   // the timer that adds them
    const asked = new URLSearchParams(window.location.search).has('screenreader');
    this.setOn(asked || storedChoice() === 'on');
    toggle.addEventListener('change', () => {
      storeChoice(toggle.checked);
      this.setOn(toggle.checked);
      // Turned on at a question: the question is the first thing said.
      if (this.on && this.asking !== null) this.add([this.asking]);
      this.flush();
    });
  }

  setOn(on) {
    this.on = on;
    this.toggle.checked = on;
    this.log.hidden = !on;
    if (!on) {
      this.pending = [];
      this.log.replaceChildren();
    }
  }

  programWrote(bytes) {
    this.add(this.lines.write(bytes, { onlyLast: !this.on }));
  }

  questionAsked() {
    const question = this.lines.question();
    if (question !== '') {
      this.add([question]);
      this.lastQuestion = question;
      this.asking = question;
    } else {
      this.asking = this.askedAgain();
    }
    this.nameAnswerField(this.asking);
  }

  // A question with no words of its own on its line: the question before asked again after
  // the message said since, or else what was said last.
  askedAgain() {
    const message = this.lastSaid;
    const question = this.lastQuestion;
    if (question === '' || message === '' || message === question) return message;
    return `${message}: ${question}`;
  }

  lineTaken(typedAhead) {
    this.lines.lineTaken(typedAhead);
    this.asking = null;
  }

  described(text) {
    this.add(this.lines.describe(text));
  }

  // Before a board picture's lines: how many characters at the start of each are the
  // picture's, from the line being written on.
  pictureLines(widths) {
    this.lines.pictureLines(widths);
  }

  programEnded() {
    this.add(this.lines.end());
    this.asking = null;
  }

  // The screen a game resumed after a reload starts from: its lines were said before the
  // reload and are not said again; the question it waits at is said when it is asked.
  // pictureWidths: the board pictures' part of the screen's last lines, the last for the line
  // the screen ends on.
  resumed(bytes, pictureWidths = []) {
    this.lines.restart();
    const text = new TextDecoder().decode(bytes);
    let ends = 0;
    for (let i = text.indexOf('\n'); i !== -1; i = text.indexOf('\n', i + 1)) ++ends;
    // From the screen's first line: none of the picture before the lines counted.
    const counted = pictureWidths.slice(Math.max(0, pictureWidths.length - (ends + 1)));
    this.lines.pictureLines([...new Array(ends + 1 - counted.length).fill(0), ...counted]);
    this.lastSaid = this.lines.write(bytes).at(-1) ?? '';
    this.lastQuestion = '';
  }

  runStarting() {
    this.add(this.lines.end());
    this.lines.restart();
    this.asking = null;
    this.lastQuestion = '';
  }

  nameAnswerField(name) {
    if (name === '') return;
    this.term.textarea?.setAttribute('aria-label', name);
    if (this.fieldLabel && this.fieldLabel.textContent !== name) this.fieldLabel.textContent = name;
  }

  // Lines are said in order; the log takes them in one piece once the program lets the page
  // run again (a burst of output, as typed-ahead answers give, adds only its last lines).
  add(texts) {
    if (texts.length === 0) return;
    this.lastSaid = texts[texts.length - 1];
    if (!this.on) return;
    this.pending.push(...texts.slice(-KEPT_LINES));
    if (this.pending.length > 2 * KEPT_LINES) this.pending.splice(0, this.pending.length - KEPT_LINES);
    if (this.flushing === null) this.flushing = setTimeout(() => this.flush(), 0);
  }

  flush() {
    clearTimeout(this.flushing);
    this.flushing = null;
    const texts = this.pending.slice(-KEPT_LINES);
    this.pending = [];
    if (!this.on || texts.length === 0) return;
    const lines = document.createDocumentFragment();
    for (const text of texts) {
      const line = document.createElement('p');
      line.textContent = text;
      lines.append(line);
    }
    this.log.append(lines);
    for (let extra = this.log.childElementCount - KEPT_LINES; extra > 0; --extra) {
      this.log.firstElementChild.remove();
    }
  }
}
