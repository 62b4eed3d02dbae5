// SPDX-License-Identifier: GPL-3.0-or-later
// The page's themes: every theme's colours, as the page and the terminal draw them, hold their
// contrast (WCAG relative luminance); 'auto' follows the system's light or dark mode and its
// wish for more contrast, also as they change; forced colours give the terminal the system's
// colours whatever the choice; the choice is kept over a reload and is there before the first
// paint, and a browser that refuses its storage gets 'auto' and a page that works. The README's
// pictures of two themes (doc/web-theme-paper.png, doc/web-theme-green.png) are made anew with
// ZARN_WEB_THEME_PICTURES=doc; a test run leaves the tree as it was.

import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';

import { ARTIFACTS, Example, REPO, forEachBrowser, sleep } from './harness/index.mjs';
import { chord } from './layout/page.mjs';

const FIRST = 'DO YOU WANT INSTRUCTIONS (YES OR NO)?';
const CHROMIUM = { only: ['chromium'], why: 'the system settings are emulated over the DevTools Protocol' };

// -- colours ----------------------------------------------------------------------------------

// [r, g, b, alpha] of a CSS colour as browsers compute it (rgb(), rgba()) or of #rrggbb(aa).
function channels(color) {
  const hex = /^#([0-9a-f]{6})([0-9a-f]{2})?$/i.exec(color);
  if (hex) {
    const n = parseInt(hex[1], 16);
    return [n >> 16, (n >> 8) & 255, n & 255, hex[2] ? parseInt(hex[2], 16) / 255 : 1];
  }
  const rgb = /^rgba?\(\s*([\d.]+)[,\s]+([\d.]+)[,\s]+([\d.]+)(?:\s*[,/]\s*([\d.]+))?\s*\)$/.exec(color);
  assert.ok(rgb, `a colour: ${color}`);
  return [Number(rgb[1]), Number(rgb[2]), Number(rgb[3]), rgb[4] === undefined ? 1 : Number(rgb[4])];
}

function sameColor(a, b) {
  return channels(a).every((v, i) => Math.abs(v - channels(b)[i]) <= (i < 3 ? 1 : 0.01));
}

function luminance(color) {
  const [r, g, b, alpha] = channels(color);
  assert.equal(alpha, 1, `an opaque colour: ${color}`);
  const linear = (c) => {
    const s = c / 255;
    return s <= 0.04045 ? s / 12.92 : ((s + 0.055) / 1.055) ** 2.4;
  };
  return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
}

function contrast(a, b) {
  const [hi, lo] = [luminance(a), luminance(b)].sort((x, y) => y - x);
  return (hi + 0.05) / (lo + 0.05);
}

// The WCAG's own figures for the extremes and a grey between.
test('contrast is worked out as the WCAG define it', () => {
  assert.equal(contrast('#ffffff', '#000000'), 21);
  assert.equal(contrast('rgb(0, 0, 0)', 'rgb(0, 0, 0)'), 1);
  assert.equal(contrast('#777777', '#ffffff').toFixed(2), '4.48');
});

// -- the page ---------------------------------------------------------------------------------

// #theme set to choice, as the player's pick in the list sets it.
function chooseInPage(choice) {
  const select = document.getElementById('theme');
  select.value = choice;
  select.dispatchEvent(new Event('change', { bubbles: true }));
  return select.value;
}

async function choose(b, choice) {
  assert.equal(await b.evaluate(chooseInPage, choice), choice, `#theme offers ${choice}`);
}

// The colours the page and the terminal have now, as drawn: the computed CSS of the page and
// its controls, the terminal's theme, and a line of the terminal selected.
async function drawnColors() {
  const css = (selector) => getComputedStyle(document.querySelector(selector));
  const frames = () => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
  const term = window.zarnTerminal;
  const page = {
    background: css('body').backgroundColor,
    text: css('body').color,
    hint: css('.terminal-hint').color,
    aside: css('#side p').color,
    button: css('#new-game').backgroundColor,
    buttonText: css('#new-game').color,
    buttonEnabled: !document.getElementById('new-game').disabled,
    select: css('#theme').backgroundColor,
    selectText: css('#theme').color,
    selectEdge: css('#theme').borderTopColor,
    field: css('#answer').backgroundColor,
    fieldText: css('#answer').color,
    fieldEdge: css('#answer').borderTopColor,
    terminalBox: css('#terminal').backgroundColor,
    meta: document.querySelector('meta[name="theme-color"]').content,
  };
  // The first line in view with text on it, selected.
  const buffer = term.buffer.active;
  let row = 0;
  while (row < term.rows - 1 && buffer.getLine(buffer.viewportY + row).translateToString(true).trim() === '') row += 1;
  term.selectLines(buffer.viewportY + row, buffer.viewportY + row);
  await frames();
  const spans = [...document.querySelectorAll('#terminal .xterm-rows > div')[row].querySelectorAll('span')]
    .filter((s) => s.textContent.trim() !== '');
  const selection = {
    background: css('#terminal .xterm-selection div').backgroundColor,
    text: [...new Set(spans.map((s) => getComputedStyle(s).color))],
  };
  term.clearSelection();
  return { theme: document.documentElement.dataset.theme, page, terminal: { ...term.options.theme }, selection };
}

// The focus rings, each control reached with real keys (a Tab away and back) and the
// terminal focused: which one, its selector, the keys.
const RINGS = [
  ['button', '#new-game', [[], 'Tab'], [['Shift'], 'Tab']],
  ['theme field', '#theme', [['Shift'], 'Tab'], [[], 'Tab']],
];

function ringOf(selector, within) {
  const e = document.querySelector(selector);
  const style = getComputedStyle(e);
  return { color: style.outlineColor, style: style.outlineStyle, focused: e.matches(within ? ':focus-within' : ':focus-visible') };
}

async function focusRings(b) {
  const rings = {};
  for (const [what, selector, ...keys] of RINGS) {
    await b.evaluate((s) => document.querySelector(s).focus(), selector);
    for (const [modifiers, key] of keys) await chord(b, modifiers, key);
    rings[what] = await b.evaluate(ringOf, selector, false);
  }
  await b.focus();
  rings.terminal = await b.evaluate(ringOf, '#terminal', true);
  return rings;
}

// The figures a theme must meet: what, foreground, background, the least contrast.
function figures(c) {
  const { page, terminal, rings, selection } = c;
  return [
    ['page text', page.text, page.background, 7],
    ['hint under the terminal', page.hint, page.background, 7],
    ['text of the side column', page.aside, page.background, 7],
    ['button text', page.buttonText, page.button, 7],
    ['button on the page', page.button, page.background, 3],
    ['theme field text', page.selectText, page.select, 7],
    ['theme field edge', page.selectEdge, page.background, 3],
    ['answer field text', page.fieldText, page.field, 7],
    ['answer field edge', page.fieldEdge, page.background, 3],
    ['terminal text', terminal.foreground, terminal.background, 7],
    ['cursor', terminal.cursor, terminal.background, 3],
    ['character under the cursor', terminal.cursorAccent, terminal.cursor, 7],
    ...selection.text.map((text) => ['selected text', text, selection.background, 4.5]),
    ...Object.entries(rings).map(([what, ring]) => [`focus ring of the ${what}`, ring.color, page.background, 3]),
  ];
}

forEachBrowser('every theme holds its contrast, in the page and in the terminal', async (b, t) => {
  await b.open();
  await b.waitQuestion(FIRST, -1);
  const choices = await b.evaluate(() => [...document.getElementById('theme').options].map((o) => o.value));
  assert.equal(choices[0], 'auto', 'auto first');
  assert.equal(await b.evaluate(() => document.getElementById('theme').value), 'auto', 'auto by default');
  const themes = choices.slice(1);
  for (const name of ['dark', 'green', 'amber', 'paper', 'high-contrast']) assert.ok(themes.includes(name), `#theme offers ${name}`);
  const backgrounds = new Set();
  for (const name of themes) {
    await choose(b, name);
    const c = { ...await b.evaluate(drawnColors), rings: await focusRings(b) };
    assert.equal(c.theme, name, `${name} is on the page`);
    assert.ok(c.page.buttonEnabled, 'the button measured is enabled');
    assert.ok(c.selection.text.length > 0, `${name}: selected text measured`);
    for (const [what, ring] of Object.entries(c.rings)) {
      assert.ok(ring.focused && ring.style === 'solid', `${name}: the ${what} shows its focus ring: ${JSON.stringify(ring)}`);
    }
    // The page and the terminal alike: the terminal's frame and the address bar in its colours.
    assert.ok(sameColor(c.page.terminalBox, c.terminal.background), `${name}: the frame ${c.page.terminalBox} round the terminal ${c.terminal.background}`);
    assert.ok(sameColor(c.page.meta, c.page.background), `${name}: theme-color ${c.page.meta}, the page ${c.page.background}`);
    const measured = figures(c).map(([what, fg, bg, least]) => ({ what, fg, bg, least, ratio: contrast(fg, bg) }));
    t.diagnostic(`${name}: ${measured.map((m) => `${m.what} ${m.ratio.toFixed(2)}`).join(', ')}`);
    for (const m of measured) assert.ok(m.ratio >= m.least, `${name}: ${m.what} ${m.fg} on ${m.bg} is ${m.ratio.toFixed(2)}:1, under ${m.least}:1`);
    backgrounds.add(channels(c.page.background).join());
  }
  assert.equal(backgrounds.size, themes.length, 'each theme its own page colour');
}, { ...CHROMIUM, why: 'the colours are measured once, in one engine' });

// -- the system's settings --------------------------------------------------------------------

function emulate(b, features) {
  return b.cdp('Emulation.setEmulatedMedia', { features });
}

// The theme on the page, its page and terminal colours, and the theme's own from the table.
function shownTheme() {
  const name = document.documentElement.dataset.theme;
  const theme = window.zarnThemes.THEMES[name];
  return {
    name,
    choice: document.getElementById('theme').value,
    page: getComputedStyle(document.body).backgroundColor,
    terminal: window.zarnTerminal?.options.theme.background ?? null,
    meta: document.querySelector('meta[name="theme-color"]').content,
    table: theme && { page: theme.page.background, terminal: theme.terminal.background },
  };
}

// Until the theme name is on the page, and the page and the terminal in its colours.
async function waitTheme(b, name, what) {
  const inColors = (s) => s.name === name && s.terminal && sameColor(s.page, s.table.page)
    && sameColor(s.terminal, s.table.terminal) && sameColor(s.meta, s.table.page);
  let last = null;
  return b.wait(async () => {
    last = await b.evaluate(shownTheme);
    return inColors(last) && last;
  }, `${name} on the page (${what})`, { timeout: 5000 }).catch((e) => {
    assert.fail(`${what}: not in ${name}'s colours: ${JSON.stringify(last)} (${e.message.split(';')[0]})`);
  });
}

const LIGHT = { name: 'prefers-color-scheme', value: 'light' };
const DARK = { name: 'prefers-color-scheme', value: 'dark' };
const MORE = { name: 'prefers-contrast', value: 'more' };

// The system's settings, one after another in one page, and the theme auto gives for each.
const SYSTEM = [
  ['light', [LIGHT], 'paper'],
  ['dark', [DARK], 'dark'],
  ['more contrast, light', [MORE, LIGHT], 'high-contrast'],
  ['light again', [LIGHT], 'paper'],
  ['more contrast, dark', [MORE, DARK], 'high-contrast'],
];

forEachBrowser('auto follows the system, at load and as it changes', async (b, t) => {
  try {
    const [first, ...later] = SYSTEM;
    await emulate(b, first[1]);
    await b.open();
    await b.waitQuestion(FIRST, -1);
    await waitTheme(b, first[2], `auto at load, ${first[0]}`);
    await b.evaluate(() => { window.notReloaded = true; });
    for (const [what, features, name] of later) {
      await t.test(what, async () => {
        await emulate(b, features);
        const shown = await waitTheme(b, name, `auto, ${what}`);
        assert.equal(shown.choice, 'auto');
      });
    }
    assert.equal(await b.evaluate(() => window.notReloaded), true, 'no reload');

    await t.test('a theme chosen stays as the system changes', async () => {
      await choose(b, 'green');
      await waitTheme(b, 'green', 'green chosen');
      await emulate(b, [LIGHT]);
      await sleep(300);
      await waitTheme(b, 'green', 'green chosen, the system light');
      await choose(b, 'auto');
      await waitTheme(b, 'paper', 'auto chosen again, the system light');
    });
  } finally {
    await emulate(b, []);
  }
}, CHROMIUM);

// The system's colours as the browser has them, from an element of the test's own.
function systemColors() {
  const probe = document.createElement('span');
  probe.style.forcedColorAdjust = 'none';
  document.body.append(probe);
  const color = (keyword) => {
    probe.style.color = keyword;
    return getComputedStyle(probe).color;
  };
  const colors = {
    canvas: color('Canvas'), canvasText: color('CanvasText'),
    highlight: color('Highlight'), highlightText: color('HighlightText'),
  };
  probe.remove();
  return colors;
}

function terminalColors() {
  const theme = window.zarnTerminal.options.theme;
  return {
    theme,
    box: getComputedStyle(document.getElementById('terminal')).backgroundColor,
    ring: getComputedStyle(document.getElementById('terminal')).outlineColor,
    meta: document.querySelector('meta[name="theme-color"]').content,
  };
}

async function assertSystemColors(b, what) {
  await b.focus();
  const system = await b.evaluate(systemColors);
  const shown = await b.wait(async () => {
    const s = await b.evaluate(terminalColors);
    return sameColor(s.theme.background, system.canvas) && s;
  }, `the terminal in the system's colours (${what})`, { timeout: 5000 });
  const { theme } = shown;
  const expected = [
    ['background', theme.background, system.canvas], ['text', theme.foreground, system.canvasText],
    ['cursor', theme.cursor, system.canvasText], ['character under the cursor', theme.cursorAccent, system.canvas],
    ['selection', theme.selectionBackground, system.highlight],
    ['selected text', theme.selectionForeground, system.highlightText],
    ['frame', shown.box, system.canvas], ['focus ring', shown.ring, system.highlight],
    ['theme-color', shown.meta, system.canvas],
  ];
  for (const [part, got, want] of expected) assert.ok(sameColor(got, want), `${what}: the terminal's ${part} ${got}, the system's ${want}`);
}

// Forced colours at load and when the system turns them on, with a light or a dark palette;
// amber chosen all along.
forEachBrowser('forced colours give the terminal the system\u2019s colours, whatever the choice', async (b, t) => {
  const FORCED = { name: 'forced-colors', value: 'active' };
  try {
    await t.test('at load', async () => {
      await b.open();
      await b.waitQuestion(FIRST, -1);
      await choose(b, 'amber');
      await emulate(b, [FORCED, DARK]);
      await b.reload();
      await assertSystemColors(b, 'forced colours at load, dark');
      assert.equal(await b.evaluate(() => document.getElementById('theme').value), 'amber', 'the choice stays amber');
    });
    await t.test('as the system changes', async () => {
      await emulate(b, []);
      await waitTheme(b, 'amber', 'no forced colours');
      await emulate(b, [FORCED, LIGHT]);
      await assertSystemColors(b, 'forced colours turned on, light');
      await emulate(b, []);
      await waitTheme(b, 'amber', 'forced colours turned off');
    });
  } finally {
    await emulate(b, []);
  }
}, CHROMIUM);

// -- kept over a reload -----------------------------------------------------------------------

// Before the page's own scripts: records the theme as the parser reaches the terminal's box
// (the page's modules run only once the whole page is parsed) and in the first frame drawn
// with it.
function watchFirstPaint() {
  const seen = (when) => {
    const body = document.body && getComputedStyle(document.body).backgroundColor;
    const box = document.getElementById('terminal');
    return {
      when,
      theme: document.documentElement?.dataset.theme ?? null,
      body,
      box: box && getComputedStyle(box).backgroundColor,
      terminalMade: Boolean(window.zarnTerminal),
    };
  };
  window.firstPaint = [];
  const observer = new MutationObserver(() => {
    if (!document.getElementById('terminal')) return;
    observer.disconnect();
    window.firstPaint.push(seen('parsed'));
  });
  observer.observe(document, { childList: true, subtree: true });
  const frame = () => requestAnimationFrame(() => {
    if (!document.getElementById('terminal')) frame();
    else window.firstPaint.push(seen('frame'));
  });
  frame();
}

forEachBrowser('the theme chosen is kept over a reload and there before the first paint', async (b) => {
  await b.open();
  await b.waitQuestion(FIRST, -1);
  await choose(b, 'amber');
  await waitTheme(b, 'amber', 'amber chosen');
  const { identifier } = await b.driver.page.evaluateOnNewDocument(watchFirstPaint);
  try {
    await b.reload();
    await waitTheme(b, 'amber', 'amber after the reload');
    const { table, seen } = await b.evaluate(() => ({ table: window.zarnThemes.THEMES.amber, seen: window.firstPaint }));
    assert.deepEqual(seen.map((s) => s.when).sort(), ['frame', 'parsed'], JSON.stringify(seen));
    const parsed = seen.find((s) => s.when === 'parsed');
    assert.equal(parsed.terminalMade, false, 'recorded before the page made its terminal');
    for (const s of seen) {
      assert.equal(s.theme, 'amber', `${s.when}: the theme`);
      assert.ok(sameColor(s.body, table.page.background), `${s.when}: the page ${s.body}, amber's ${table.page.background}`);
      assert.ok(sameColor(s.box, table.terminal.background), `${s.when}: the terminal's box ${s.box}, amber's ${table.terminal.background}`);
    }
    assert.equal(await b.evaluate(() => document.getElementById('theme').value), 'amber');
  } finally {
    await b.driver.page.removeScriptToEvaluateOnNewDocument(identifier);
  }
}, CHROMIUM);

forEachBrowser('a theme chosen is kept over a reload', async (b) => {
  await b.open();
  await b.waitQuestion(FIRST, -1);
  assert.equal((await b.evaluate(shownTheme)).choice, 'auto', 'auto at first');
  await choose(b, 'green');
  await waitTheme(b, 'green', 'green chosen');
  await b.reload();
  await b.waitQuestion(FIRST, -1);
  const shown = await waitTheme(b, 'green', 'green after the reload');
  assert.equal(shown.choice, 'green', '#theme shows the choice');
});

// A browser that refuses the page its storage (as with cookies blocked): localStorage throws
// on every use. The page starts in auto, a theme chosen shows and lasts until the reload.
function refuseStorage() {
  Object.defineProperty(window, 'localStorage', {
    get() {
      throw new DOMException('The storage is refused.', 'SecurityError');
    },
  });
}

forEachBrowser('a browser that refuses its storage gets auto and a page that works', async (b) => {
  const { identifier } = await b.driver.page.evaluateOnNewDocument(refuseStorage);
  try {
    await emulate(b, [LIGHT]);
    await b.open();
    await b.waitQuestion(FIRST, -1);
    assert.equal((await waitTheme(b, 'paper', 'auto, light, no storage')).choice, 'auto');
    await choose(b, 'green');
    await waitTheme(b, 'green', 'green chosen, not kept');
    await b.typeLine('N');
    await b.waitQuestion('ENTER ANY RANDOM NUMBER?', -1);
    await b.reload();
    await b.waitQuestion('ENTER ANY RANDOM NUMBER?', -1); // the game resumed
    assert.equal((await waitTheme(b, 'paper', 'auto again after the reload')).choice, 'auto');
  } finally {
    await b.driver.page.removeScriptToEvaluateOnNewDocument(identifier);
    await emulate(b, []);
  }
}, CHROMIUM);

// -- the README's pictures --------------------------------------------------------------------

const PICTURES = [['paper', 'web-theme-paper.png'], ['green', 'web-theme-green.png']];

// Example 4's first nine answers typed ahead, ANN's board at her first move, in two themes.
forEachBrowser('the theme pictures for the README', async (b, t) => {
  const ex = new Example('04-against-the-computer-level-2');
  for (const [name, file] of PICTURES) {
    await t.test(name, async () => {
      await b.newOrigin();
      await b.open({ typeahead: ex.answers.slice(0, 9).map((a) => `${a}\n`).join('') });
      await b.waitQuestion('YOUR MOVE IS FROM,TO (##,##)?', -1);
      const shown = (await b.viewport()).map((r) => r.slice(0, 2));
      for (let point = 13; point <= 24; point++) assert.ok(shown.includes(String(point)), `row ${point} of the board in view`);
      await choose(b, name);
      await waitTheme(b, name, `${name} chosen`);
      // The terminal focused in a window that has the focus: xterm.js draws no cursor in a
      // page without it.
      await b.driver.page.bringToFront();
      await b.focus();
      // The cursor shown steady, not caught between two blinks.
      await b.evaluate(() => { window.zarnTerminal.options.cursorBlink = false; });
      await sleep(300); // the renderer draws the last rows
      const png = await b.screenshot();
      assert.deepEqual([png.readUInt32BE(16), png.readUInt32BE(20)], [1100, 900], 'the size of the picture');
      const target = process.env.ZARN_WEB_THEME_PICTURES
        ? path.resolve(REPO, process.env.ZARN_WEB_THEME_PICTURES, file) : path.join(ARTIFACTS, b.engine, file);
      fs.mkdirSync(path.dirname(target), { recursive: true });
      fs.writeFileSync(target, png);
    });
  }
}, { only: ['chromium'], why: 'one picture of each, from one engine' });
