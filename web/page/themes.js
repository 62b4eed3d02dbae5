// SPDX-License-Identifier: GPL-3.0-or-later
// The page's colour themes, and the theme of the player's choice put on the page before its
// first paint.
//
// A classic script that index.html runs in <head>, after its style sheets and before the
// body, so nothing is drawn in another theme first. It reads the choice kept in the browser
// (localStorage 'zarn.theme'; 'auto' when none is kept, it names no theme, or the storage is
// refused), turns 'auto' into the theme the system asks for, and puts that theme on the root
// element: its name as data-theme, its colours as custom properties (--zarn-NAME for the
// page's, --zarn-terminal-NAME for the terminal's; theme.css colours the page with them), its
// color-scheme, and its page colour as <meta name="theme-color">. page/theme_choice.js does
// the rest with window.zarnThemes: the choice in #theme, the terminal's colours, the
// system's changes and forced colours.
//
// Every theme holds, against the WCAG's relative luminance: the text (the muted too) at least
// 7:1 on the page, on the answer field and on the buttons; the terminal's text 7:1 on its
// background; the cursor 3:1 on the background and the character under it 7:1 on the cursor;
// selected text 4.5:1 on the selection; the focus rings and the edges of the buttons and
// fields 3:1 on the page.
(function defineThemes() {
  'use strict';

  if (window.zarnThemes) return;

  const AUTO = 'auto';
  const STORAGE_KEY = 'zarn.theme';

  // page: the page's colours (background, text, muted text, buttons and the disabled ones,
  // the answer field and the theme's own field, their edge, the terminal's frame, the focus
  // rings); terminal: the terminal's, under the names of xterm.js's theme.
  const THEMES = {
    dark: {
      scheme: 'dark',
      page: {
        background: '#1b1d1a', text: '#d8d4c8', muted: '#b8b4a8',
        button: '#c9b77a', buttonText: '#1b1d1a', buttonOff: '#6b6a62', buttonOffText: '#1b1d1a',
        field: '#000000', border: '#7a786f', frame: '#4a4d45',
        focus: '#e8cf7e', terminalFocus: '#8f8259',
      },
      terminal: {
        background: '#000000', foreground: '#d8d4c8', cursor: '#ffffff', cursorAccent: '#000000',
        selectionBackground: '#5b5439', selectionForeground: '#ffffff',
      },
    },
    green: {
      scheme: 'dark',
      page: {
        background: '#08130a', text: '#7dfc98', muted: '#66dd82',
        button: '#41ff6e', buttonText: '#03170a', buttonOff: '#24512f', buttonOffText: '#08130a',
        field: '#020b03', border: '#2f9a4c', frame: '#1d4a28',
        focus: '#c2ffd0', terminalFocus: '#2fb553',
      },
      terminal: {
        background: '#020b03', foreground: '#41ff6e', cursor: '#41ff6e', cursorAccent: '#020b03',
        selectionBackground: '#1d6630', selectionForeground: '#ffffff',
      },
    },
    amber: {
      scheme: 'dark',
      page: {
        background: '#150e03', text: '#ffc457', muted: '#e8aa45',
        button: '#ffb000', buttonText: '#1a1000', buttonOff: '#5c4314', buttonOffText: '#150e03',
        field: '#0c0700', border: '#a7730f', frame: '#4d3608',
        focus: '#ffe2a6', terminalFocus: '#c08600',
      },
      terminal: {
        background: '#0c0700', foreground: '#ffb000', cursor: '#ffb000', cursorAccent: '#0c0700',
        selectionBackground: '#6e4c00', selectionForeground: '#ffffff',
      },
    },
    paper: {
      scheme: 'light',
      page: {
        background: '#f3efe4', text: '#1f1c15', muted: '#48443a',
        button: '#3d3520', buttonText: '#fbf8f0', buttonOff: '#c9c3b3', buttonOffText: '#4f4a3d',
        field: '#fbf8f0', border: '#6e6857', frame: '#b4ad9b',
        focus: '#1f5fbf', terminalFocus: '#7a6d48',
      },
      terminal: {
        background: '#fbf8f0', foreground: '#1f1c15', cursor: '#1f1c15', cursorAccent: '#fbf8f0',
        selectionBackground: '#1f5fbf', selectionForeground: '#ffffff',
      },
    },
    'high-contrast': {
      scheme: 'dark',
      page: {
        background: '#000000', text: '#ffffff', muted: '#ffffff',
        button: '#ffff00', buttonText: '#000000', buttonOff: '#808080', buttonOffText: '#000000',
        field: '#000000', border: '#ffffff', frame: '#ffffff',
        focus: '#00ffff', terminalFocus: '#00ffff',
      },
      terminal: {
        background: '#000000', foreground: '#ffffff', cursor: '#ffff00', cursorAccent: '#000000',
        selectionBackground: '#ffffff', selectionForeground: '#000000',
      },
    },
  };

  function deepFreeze(value) {
    if (value && typeof value === 'object') {
      Object.values(value).forEach(deepFreeze);
      Object.freeze(value);
    }
    return value;
  }

  // The theme the system asks for: more contrast first, then light or dark.
  function systemTheme() {
    if (window.matchMedia('(prefers-contrast: more)').matches) return 'high-contrast';
    if (window.matchMedia('(prefers-color-scheme: light)').matches) return 'paper';
    return 'dark';
  }

  function isTheme(name) {
    return typeof name === 'string' && Object.hasOwn(THEMES, name);
  }

  // The name of the theme a choice shows: the theme it names, or for 'auto' the system's.
  function themeFor(choice) {
    return choice !== AUTO && isTheme(choice) ? choice : systemTheme();
  }

  // The choice kept in this browser: a theme's name, else 'auto' (nothing kept, a name of no
  // theme, or the storage refused).
  function storedChoice() {
    let kept = null;
    try {
      kept = window.localStorage.getItem(STORAGE_KEY);
    } catch {
      // storage refused: the choice is 'auto'
    }
    return isTheme(kept) ? kept : AUTO;
  }

  // Keeps the choice ('auto' keeps nothing); where the storage is refused it lasts only while
  // the page is open.
  function storeChoice(choice) {
    try {
      if (isTheme(choice)) window.localStorage.setItem(STORAGE_KEY, choice);
      else window.localStorage.removeItem(STORAGE_KEY);
    } catch {
      // as above
    }
  }

  function customProperty(prefix, key) {
    return `--zarn-${prefix}${key.replace(/[A-Z]/g, (c) => `-${c.toLowerCase()}`)}`;
  }

  // Puts the theme named on the root element (for theme.css and the browser) and its page
  // colour in <meta name="theme-color">.
  function apply(name) {
    const theme = THEMES[name];
    const root = document.documentElement;
    for (const [key, color] of Object.entries(theme.page)) {
      root.style.setProperty(customProperty('', key), color);
    }
    for (const [key, color] of Object.entries(theme.terminal)) {
      root.style.setProperty(customProperty('terminal-', key), color);
    }
    root.style.colorScheme = theme.scheme;
    root.dataset.theme = name;
    const meta = document.querySelector('meta[name="theme-color"]');
    if (meta) meta.content = theme.page.background;
    return theme;
  }

  window.zarnThemes = Object.freeze({
    AUTO,
    THEMES: deepFreeze(THEMES),
    themeFor,
    storedChoice,
    storeChoice,
    apply,
  });
  apply(themeFor(storedChoice()));
}());
