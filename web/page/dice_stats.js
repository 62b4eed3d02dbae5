// SPDX-License-Identifier: GPL-3.0-or-later
// The dice statistics of a review as the program worked them out (each side's rolls, doubles,
// faces, the 21 rolls, pips a roll, the chi-square of the faces and its p-value, with what
// fair dice would give): a table of both sides, and for each side a chart of each face's count
// against its expected count.
//
//   showDiceStats(box, stats, heading)   stats: { O, X } as the review gives them

const NS = 'http://www.w3.org/2000/svg';

function html(name, attributes = {}, text = null) {
  const e = document.createElement(name);
  for (const [key, value] of Object.entries(attributes)) e.setAttribute(key, String(value));
  if (text !== null) e.textContent = text;
  return e;
}

function svgElement(name, attributes = {}, text = null) {
  const e = document.createElementNS(NS, name);
  for (const [key, value] of Object.entries(attributes)) e.setAttribute(key, String(value));
  if (text !== null) e.textContent = text;
  return e;
}

const fixed = (value, digits = 2) => (typeof value === 'number' ? value.toFixed(digits) : '\u2013');
const against = (count, expected) => `${count} (${fixed(expected)})`;

const ROWS = [
  ['Rolls tossed', (s) => String(s.rolls)],
  ['Doubles (expected)', (s) => against(s.doubles, s.expectedDoubles)],
  ...[1, 2, 3, 4, 5, 6].map((f) => [`Face ${f} (expected)`, (s) => against(s.faces[f - 1], s.expectedFace)]),
  ['Pips a roll (expected)', (s) => `${fixed(s.pipsPerRoll)} (${fixed(s.expectedPipsPerRoll)})`],
  ['Roll-off\u2019s dice played', (s) => String(s.rollOffTurns)],
  ['Typed rolls', (s) => String(s.typedRolls)],
  ['Chi-square of the faces', (s) => (s.chiSquare === null ? 'too few rolls' : fixed(s.chiSquare))],
  ['p (5 degrees of freedom)', (s) => (s.pValue === null ? '\u2013' : fixed(s.pValue, 3))],
];

function table(stats, heading) {
  const t = html('table');
  t.append(html('caption', {}, heading));
  const head = html('tr');
  head.append(html('th', { scope: 'col' }, ''));
  for (const side of ['O', 'X']) head.append(html('th', { scope: 'col' }, `${stats[side].name} (${side})`));
  const thead = html('thead');
  thead.append(head);
  t.append(thead);
  const body = html('tbody');
  for (const [label, value] of ROWS) {
    const row = html('tr');
    row.append(html('th', { scope: 'row' }, label));
    for (const side of ['O', 'X']) row.append(html('td', {}, value(stats[side])));
    body.append(row);
  }
  t.append(body);
  return t;
}

// Six bars, each face's count, with a line across at the count fair dice would give.
function faceChart(s, side) {
  const width = 160;
  const height = 90;
  const bottom = height - 16;
  const most = Math.max(1, s.expectedFace, ...s.faces);
  const scale = (bottom - 8) / most;
  const svg = svgElement('svg', {
    class: 'face-chart', 'data-side': side, viewBox: `0 0 ${width} ${height}`, role: 'img',
    'aria-label': `${s.name} (${side}): faces ${s.faces.map((c, i) => `${i + 1}: ${c}`).join(', ')}; ` +
      `expected ${fixed(s.expectedFace)} each`,
  });
  svg.append(svgElement('text', { class: 'label', x: 4, y: 10 }, `${s.name} (${side})`));
  s.faces.forEach((count, i) => {
    const x = 10 + i * 24;
    svg.append(svgElement('rect', {
      class: `bar ${side.toLowerCase()}`, 'data-face': i + 1, 'data-count': count,
      x, y: bottom - count * scale, width: 16, height: count * scale,
    }));
    svg.append(svgElement('text', { class: 'label', x: x + 8, y: height - 4, 'text-anchor': 'middle' }, String(i + 1)));
  });
  const expected = bottom - s.expectedFace * scale;
  svg.append(svgElement('line', { class: 'expected', x1: 6, y1: expected, x2: width - 8, y2: expected }));
  return svg;
}

export function showDiceStats(box, stats, heading) {
  box.replaceChildren();
  if (!stats || !stats.O || !stats.X) return;
  box.append(table(stats, heading));
  const charts = html('div', { class: 'face-charts' });
  charts.append(faceChart(stats.O, 'O'), faceChart(stats.X, 'X'));
  box.append(charts);
}
