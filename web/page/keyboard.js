// SPDX-License-Identifier: GPL-3.0-or-later
// The keys the page takes before the terminal does.
//
// Leaving the terminal: Tab belongs to the answer (an answer may hold one), so the terminal
// keeps it. Escape then Tab moves the focus on to the next control of the page, Escape then
// Shift+Tab back to the one before, as code editors in a page do: the browser's own focus
// move, from the terminal's text area. The Escape waits for the next key: before Tab it is
// used up; before any other key, or when the focus goes elsewhere in the page, it is typed
// first, as it would have been on its own.
//
// The clipboard: Ctrl+V, Ctrl+Shift+V and Cmd+V are the browser's paste, which xterm.js
// types in (a line end, CR LF, CR or LF, as Enter); Ctrl+C with text selected in the
// terminal, Ctrl+Shift+C and Cmd+C are the browser's copy, which xterm.js fills with the
// selection. Ctrl+C with nothing selected does nothing: the page has no interrupt.

const MODIFIERS = new Set(['Shift', 'Control', 'Alt', 'AltGraph', 'Meta', 'OS', 'CapsLock']);

// The letter of a shortcut, whatever the keyboard layout types on that key.
function letterOf(event) {
  if (/^Key[A-Z]$/.test(event.code)) return event.code.slice(3).toLowerCase();
  return event.key.length === 1 ? event.key.toLowerCase() : '';
}

// 'paste', 'copy' or null: the clipboard shortcut the event is.
function clipboardShortcut(event, hasSelection) {
  if (event.altKey) return null;
  const letter = letterOf(event);
  const command = event.metaKey && !event.ctrlKey;
  const control = event.ctrlKey && !event.metaKey;
  if (letter === 'v' && (command || control)) return 'paste';
  if (letter === 'c' && (command || (control && (event.shiftKey || hasSelection)))) return 'copy';
  if (letter === 'c' && control) return 'nothing';
  return null;
}

// The key without Ctrl, Alt or Meta (Shift allowed). WebKitGTK names Shift+Tab's key
// 'Unidentified' (the ISO_Left_Tab of GTK); its code is still Tab.
function plainKey(event, key) {
  return (event.key === key || event.code === key) &&
    !event.ctrlKey && !event.altKey && !event.metaKey;
}

export function manageTerminalKeys(term) {
  let escapeHeld = false;

  function typeHeldEscape() {
    if (!escapeHeld) return;
    escapeHeld = false;
    term.input('\x1b');
  }

  // false: xterm.js leaves the event alone (and the browser does what it does by default).
  function terminalKey(event) {
    if (event.type !== 'keydown') {
      // What follows a keydown the page took is the page's too.
      return clipboardShortcut(event, term.hasSelection()) === null &&
        !(event.key === 'Escape' && escapeHeld);
    }
    if (MODIFIERS.has(event.key)) return true;
    if (plainKey(event, 'Tab') && escapeHeld) {
      escapeHeld = false;
      return false;  // the browser moves the focus, as Tab does outside the terminal
    }
    typeHeldEscape();
    if (plainKey(event, 'Escape') && !event.shiftKey && !event.isComposing) {
      escapeHeld = true;
      return false;
    }
    const shortcut = clipboardShortcut(event, term.hasSelection());
    if (shortcut === 'nothing') {
      event.preventDefault();
      return false;
    }
    return shortcut === null;
  }

  term.attachCustomKeyEventHandler(terminalKey);
  // The focus going elsewhere in the page ends the wait; the window losing the focus (to
  // another window, or a test driver's) leaves the focus where it is and does not.
  term.textarea.addEventListener('blur', () => {
    setTimeout(() => {
      if (document.activeElement !== term.textarea) typeHeldEscape();
    }, 0);
  });
}
