// SPDX-License-Identifier: GPL-3.0-or-later
// The theme the page and the terminal are shown in: the player's choice in #theme, kept in
// the browser, with 'auto' (the default) following the system's light or dark mode and its
// wish for more contrast as they change, no reload needed. Where the system forces its own
// colours (forced-colors: active, as Windows' high contrast does) the browser colours the
// page, and the terminal takes the system's colours too, whatever the choice.
//
// The themes and their first application, before the page's first paint, are page/themes.js
// (window.zarnThemes); this module keeps the choice and the terminal in step with them.

const { AUTO, THEMES, themeFor, storedChoice, storeChoice, apply } = window.zarnThemes;

const FORCED = window.matchMedia('(forced-colors: active)');
// The system's settings a theme depends on.
const SYSTEM = ['(prefers-color-scheme: light)', '(prefers-contrast: more)', '(forced-colors: active)'];

// #rrggbb, or #rrggbbaa where the colour is translucent, of a colour as the browser computes
// it (rgb(), rgba()).
function hex(cssColor) {
  const [r, g, b, alpha = 1] = (cssColor.match(/[\d.]+/g) ?? []).map(Number);
  const byte = (v) => Math.round(v).toString(16).padStart(2, '0');
  return `#${byte(r)}${byte(g)}${byte(b)}${alpha < 1 ? byte(alpha * 255) : ''}`;
}

export class ThemeChoice {
  // select: the #theme field; meta: <meta name="theme-color">.
  constructor({ select, meta }) {
    this.select = select;
    this.meta = meta;
    this.term = null;
    this.probe = null;
    this.choice = storedChoice();
    this.name = themeFor(this.choice);
    select.value = this.choice;
    select.addEventListener('change', () => this.choose(select.value));
    for (const query of SYSTEM) window.matchMedia(query).addEventListener('change', () => this.show());
    this.show();
  }

  // The colours for the terminal, as xterm.js's theme option takes them (a translucent
  // selection it draws over the background).
  terminalTheme() {
    return FORCED.matches ? this.systemColors() : { ...THEMES[this.name].terminal };
  }

  // The terminal to keep in the theme (made with terminalTheme()).
  follow(term) {
    this.term = term;
  }

  choose(choice) {
    this.choice = choice === AUTO || Object.hasOwn(THEMES, choice) ? choice : AUTO;
    storeChoice(this.choice);
    this.show();
  }

  show() {
    this.name = themeFor(this.choice);
    apply(this.name);
    if (FORCED.matches) this.meta.content = this.systemColor('Canvas');
    if (this.term) this.term.options.theme = this.terminalTheme();
  }

  // The system's colours as the browser has them now: xterm.js needs them as colours, not
  // as the keywords of CSS.
  systemColors() {
    const canvas = this.systemColor('Canvas');
    const canvasText = this.systemColor('CanvasText');
    return {
      background: canvas,
      foreground: canvasText,
      cursor: canvasText,
      cursorAccent: canvas,
      selectionBackground: this.systemColor('Highlight'),
      selectionForeground: this.systemColor('HighlightText'),
    };
  }

  systemColor(keyword) {
    if (!this.probe) {
      this.probe = document.createElement('span');
      this.probe.hidden = true;
      this.probe.style.forcedColorAdjust = 'none';  // its colour as set, not forced
      document.body.append(this.probe);
    }
    this.probe.style.color = keyword;
    return hex(getComputedStyle(this.probe).color);
  }
}
