// SPDX-License-Identifier: GPL-3.0-or-later
// The cursor blinks while the player is active and stands still, steady, after ten seconds
// without a key, as desktop terminals do; it never blinks while the page is hidden or when
// the player asks for reduced motion, nor once the run has ended (until a new run starts).
// A blinking cursor redraws the terminal about twice a second, which a page left at a
// question should not pay for.
//
//   const cursor = manageCursorBlink(term)
//   cursor.active()          a key reached the program another way than the terminal
//   cursor.setEnded(ended)   the run has ended (or gone to another tab), or a new one runs

const BLINK_MILLIS = 10000;

export function manageCursorBlink(term) {
  const reducedMotion = window.matchMedia('(prefers-reduced-motion: reduce)');
  let timer = 0;
  let ended = false;

  function setBlink(on) {
    if (term.options.cursorBlink !== on) term.options.cursorBlink = on;
  }

  function active() {
    clearTimeout(timer);
    timer = 0;
    if (ended || reducedMotion.matches || document.hidden) {
      setBlink(false);
      return;
    }
    setBlink(true);
    timer = setTimeout(() => {
      timer = 0;
      setBlink(false);
    }, BLINK_MILLIS);
  }

  term.onKey(active);
  term.onData(active);
  document.addEventListener('visibilitychange', active);
  reducedMotion.addEventListener('change', active);
  active();
  return {
    active,
    setEnded(on) {
      if (ended === on) return;
      ended = on;
      active();
    },
  };
}
