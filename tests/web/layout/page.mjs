// SPDX-License-Identifier: GPL-3.0-or-later
// What the layout, keyboard and clipboard tests need beyond the harness: key chords with
// modifiers in each engine, a window of an exact inner size, a phone in Chromium, text put on
// the clipboard and read back with real keys, and the layout's facts as the page has them.

import { sleep } from '../harness/index.mjs';

// W3C WebDriver code points of the keys a chord names (WebKit); puppeteer takes the names.
const WEBDRIVER_KEYS = {
  Control: '\uE009', Shift: '\uE008', Alt: '\uE00A', Meta: '\uE03D',
  Tab: '\uE004', Escape: '\uE00C', Enter: '\uE007',
};

// Presses key with the modifiers held, as real key events.
export async function chord(b, modifiers, key) {
  if (b.engine === 'webkit') {
    const code = (k) => WEBDRIVER_KEYS[k] ?? k;
    const actions = [
      ...modifiers.map((m) => ({ type: 'keyDown', value: code(m) })),
      { type: 'keyDown', value: code(key) }, { type: 'keyUp', value: code(key) },
      ...[...modifiers].reverse().map((m) => ({ type: 'keyUp', value: code(m) })),
    ];
    await b.driver.session.performActions([{ type: 'key', id: 'keyboard', actions }]);
    await b.driver.session.releaseActions();
    return;
  }
  const { keyboard } = b.driver.page;
  for (const m of modifiers) await keyboard.down(m);
  await keyboard.press(key);
  for (const m of [...modifiers].reverse()) await keyboard.up(m);
}

// The window sized so that its inner size (the layout viewport) is width by height.
export async function setInnerSize(b, width, height) {
  if (b.engine !== 'webkit') {
    await b.setViewport(width, height);
  } else {
    // WebDriver sizes the outer window: the browser's own frame is added once measured.
    let [w, h] = [width, height];
    for (let i = 0; i < 4; ++i) {
      await b.setViewport(w, h);
      await sleep(200);
      const [iw, ih] = await b.evaluate(() => [window.innerWidth, window.innerHeight]);
      if (iw === width && ih === height) break;
      w += width - iw;
      h += height - ih;
    }
  }
  await settleLayout(b);
}

// Until the page has fitted the terminal to the window (two frames and the terminal's writes).
export async function settleLayout(b) {
  await sleep(300);
  await b.evaluate(() => new Promise((resolve) => {
    requestAnimationFrame(() => requestAnimationFrame(() => {
      if (window.zarnTerminal) window.zarnTerminal.write('', resolve);
      else resolve();
    }));
  }));
  await sleep(100);
}

const PHONE_AGENT = 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) ' +
  'Chrome/126.0 Mobile Safari/537.36';

// A phone in Chromium: a mobile viewport of width by height, a touch screen (pointer: coarse)
// and a phone's user agent. Set before the page is opened.
export async function emulatePhone(b, width, height, deviceScaleFactor = 3) {
  await b.cdp('Emulation.setUserAgentOverride', { userAgent: PHONE_AGENT });
  await b.cdp('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
  await b.cdp('Emulation.setDeviceMetricsOverride', {
    width, height, deviceScaleFactor, mobile: true,
    screenOrientation: width < height
      ? { type: 'portraitPrimary', angle: 0 } : { type: 'landscapePrimary', angle: 90 },
  });
  await b.cdp('Emulation.setEmitTouchEventsForMouse', { enabled: true, configuration: 'mobile' });
}

// Back to the harness's desktop window.
export async function endPhone(b) {
  await b.cdp('Emulation.clearDeviceMetricsOverride', {});
  await b.cdp('Emulation.setTouchEmulationEnabled', { enabled: false });
  await b.cdp('Emulation.setEmitTouchEventsForMouse', { enabled: false });
  await b.cdp('Emulation.setUserAgentOverride', { userAgent: '' });
  await b.setViewport(1100, 900);
}

// Puts text on the clipboard exactly (CR and LF as they are) with a real Ctrl+C: the copy
// event of a field of the test's own fills the clipboard.
export async function putOnClipboard(b, text) {
  await b.evaluate((t) => {
    let source = document.getElementById('test-clipboard-source');
    if (!source) {
      source = document.createElement('input');
      source.id = 'test-clipboard-source';
      source.style.cssText = 'position:fixed;left:0;top:0;width:4em;opacity:0.01';
      document.body.append(source);
      source.addEventListener('copy', (event) => {
        event.clipboardData.setData('text/plain', window.testClipboardText);
        event.preventDefault();
      });
    }
    window.testClipboardText = t;
    source.value = 'copy';
    source.focus();
    source.select();
  }, text);
  await chord(b, ['Control'], 'c');
}

// What a real Ctrl+V pastes into a text area of the test's own.
export async function readClipboard(b) {
  await b.evaluate(() => {
    let sink = document.getElementById('test-clipboard-sink');
    if (!sink) {
      sink = document.createElement('textarea');
      sink.id = 'test-clipboard-sink';
      sink.style.cssText = 'position:fixed;left:0;top:2em;width:4em;opacity:0.01';
      document.body.append(sink);
    }
    sink.value = '';
    sink.focus();
  });
  await chord(b, ['Control'], 'v');
  await sleep(100);
  return b.evaluate(() => document.getElementById('test-clipboard-sink').value);
}

// The layout as the page has it: the terminal's size, font and rows, the page's scroll sizes,
// and where the row with the cursor stands against the visible part of the window.
export function layoutFacts() {
  const t = window.zarnTerminal;
  const b = t.buffer.active;
  const screen = document.querySelector('#terminal .xterm-screen').getBoundingClientRect();
  const row = document.querySelectorAll('#terminal .xterm-rows > div')[b.cursorY].getBoundingClientRect();
  const view = window.visualViewport;
  const viewTop = view ? view.offsetTop : 0;
  const field = document.getElementById('answer');
  const fieldRect = field.getBoundingClientRect();
  return {
    cols: t.cols,
    rows: t.rows,
    fontSize: t.options.fontSize,
    cellHeight: screen.height / t.rows,
    screenRight: screen.right,
    screenTop: screen.top - viewTop,
    screenBottom: screen.bottom - viewTop,
    scrollWidth: document.documentElement.scrollWidth,
    scrollHeight: document.documentElement.scrollHeight,
    innerWidth: window.innerWidth,
    innerHeight: window.innerHeight,
    rowTop: row.top - viewTop,
    rowBottom: row.bottom - viewTop,
    viewHeight: view ? view.height : window.innerHeight,
    scrolledToBottom: b.viewportY === b.baseY,
    fieldShown: field.getClientRects().length > 0 && !field.disabled,
    fieldBottom: fieldRect.bottom - viewTop,
    coarse: window.matchMedia('(pointer: coarse)').matches,
  };
}

// The elements that would show a native scroll bar: those that scroll (overflow auto or
// scroll) and whose content is larger than their box, the page itself among them. The
// terminal's own scroll bar is xterm.js's, drawn by itself: its scrolling element never has
// more content than its box.
export function nativeScrollBars() {
  const scrolls = (value) => value === 'auto' || value === 'scroll';
  const found = [];
  for (const e of [document.documentElement, ...document.body.querySelectorAll('*')]) {
    const style = getComputedStyle(e);
    const page = e === document.documentElement;
    const [height, width] = page ? [window.innerHeight, window.innerWidth] : [e.clientHeight, e.clientWidth];
    const name = page ? 'the page' : `${e.tagName.toLowerCase()}${e.id ? `#${e.id}` : ''}.${e.className}`;
    if ((page || scrolls(style.overflowY)) && e.scrollHeight > height + 1) found.push(`${name} up and down`);
    if ((page || scrolls(style.overflowX)) && e.scrollWidth > width + 1) found.push(`${name} sideways`);
  }
  return found;
}
