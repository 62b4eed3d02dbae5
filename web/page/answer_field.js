// SPDX-License-Identifier: GPL-3.0-or-later
// Answers typed into a text field under the terminal where the pointer is coarse (a touch
// screen), so that the phone's own keyboard, its editing, its suggestions and its input
// methods work as in any field. The field is the line being typed seen from the phone: each
// change of its text goes to the line editor as keys (to the line's end, cut to its start,
// then the field's text), by the way keys from the terminal take, so the first change is the
// answer's first key and the terminal shows the answer as it grows; Enter, or the Send button
// beside the field, ends the line as Enter in the terminal does. The program gets the same
// line and the terminal the same bytes as typing in the terminal gives. The field's visible
// label is the question being asked (access.js names it). Send leaves the focus in the field,
// and so the phone's keyboard up.
//
// A tap on the terminal, or anything that focuses it, focuses the field instead; the
// terminal's own text area leaves the order of Tab.

const TO_END_AND_CUT = '\x05\x15';

export function manageAnswerField({ field, send, term, box, typeKeys }) {
  const coarse = window.matchMedia('(pointer: coarse)');
  let sent = '';  // the field's text as the line editor last got it

  function inUse() {
    return coarse.matches;
  }

  function apply() {
    const on = inUse();
    document.body.classList.toggle('answer-field', on);
    field.disabled = !on;
    send.disabled = !on;
    term.textarea.tabIndex = on ? -1 : 0;
    if (on && document.activeElement === term.textarea) field.focus({ preventScroll: true });
  }

  function sync() {
    if (field.value === sent) return;
    sent = field.value;
    typeKeys(TO_END_AND_CUT + sent);
  }

  field.addEventListener('input', (event) => {
    if (event.isComposing) return;  // the word being composed comes with its end
    sync();
  });
  field.addEventListener('compositionend', sync);
  // The line as the field has it, ended.
  function sendLine() {
    sync();
    field.value = '';
    sent = '';
    typeKeys('\r');
  }

  field.addEventListener('keydown', (event) => {
    if (event.key !== 'Enter' || event.isComposing || event.keyCode === 229) return;
    event.preventDefault();
    sendLine();
  });
  send.addEventListener('mousedown', (event) => event.preventDefault());  // the focus stays
  send.addEventListener('click', () => {
    sendLine();
    if (document.activeElement !== field) field.focus({ preventScroll: true });
  });
  term.textarea.addEventListener('focus', () => {
    if (inUse()) field.focus({ preventScroll: true });
  });
  box.addEventListener('click', () => {
    if (inUse() && !term.hasSelection()) field.focus();
  });
  coarse.addEventListener('change', apply);
  apply();

  return {
    // A new run starts with nothing typed.
    clear() {
      field.value = '';
      sent = '';
    },
  };
}
