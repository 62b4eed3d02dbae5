// SPDX-License-Identifier: GPL-3.0-or-later
// A chart in SVG of both sides' pip counts over a game's steps, as the program counted them
// (each step's pipCounts), with the step shown marked: a line for each side (polyline.o,
// polyline.x), and a marker (line.marker[data-step]) with a dot on each line at that step.
//
//   drawPipChart(svg, steps, shown)

const NS = 'http://www.w3.org/2000/svg';
const WIDTH = 340;
const HEIGHT = 130;
const LEFT = 30;
const RIGHT = WIDTH - 8;
const TOP = 10;
const BOTTOM = HEIGHT - 18;

function element(name, attributes = {}, text = null) {
  const e = document.createElementNS(NS, name);
  for (const [key, value] of Object.entries(attributes)) e.setAttribute(key, String(value));
  if (text !== null) e.textContent = text;
  return e;
}

export function drawPipChart(svg, steps, shown) {
  svg.replaceChildren();
  svg.setAttribute('viewBox', `0 0 ${WIDTH} ${HEIGHT}`);
  const most = Math.max(1, ...steps.map((s) => Math.max(s.pipCounts.O, s.pipCounts.X)));
  const top = Math.ceil(most / 50) * 50;
  const x = (i) => LEFT + (steps.length > 1 ? (i * (RIGHT - LEFT)) / (steps.length - 1) : 0);
  const y = (pips) => BOTTOM - (pips * (BOTTOM - TOP)) / top;
  svg.append(element('line', { class: 'axis', x1: LEFT, y1: BOTTOM, x2: RIGHT, y2: BOTTOM }));
  svg.append(element('line', { class: 'axis', x1: LEFT, y1: TOP, x2: LEFT, y2: BOTTOM }));
  for (const value of [0, top / 2, top]) {
    svg.append(element('text', { class: 'label', x: LEFT - 4, y: y(value) + 4, 'text-anchor': 'end' }, String(value)));
  }
  svg.append(element('text', { class: 'label', x: (LEFT + RIGHT) / 2, y: HEIGHT - 3, 'text-anchor': 'middle' }, 'step'));
  for (const side of ['O', 'X']) {
    const points = steps.map((s, i) => `${x(i).toFixed(1)},${y(s.pipCounts[side]).toFixed(1)}`).join(' ');
    svg.append(element('polyline', { class: side.toLowerCase(), points, 'data-side': side }));
  }
  const at = steps[shown];
  if (!at) return;
  svg.append(element('line', { class: 'marker', 'data-step': shown, x1: x(shown), y1: TOP, x2: x(shown), y2: BOTTOM }));
  for (const side of ['O', 'X']) {
    svg.append(element('circle', { class: `dot ${side.toLowerCase()}`, cx: x(shown), cy: y(at.pipCounts[side]), r: 3.5 }));
  }
  const legend = element('g', { class: 'legend' });
  legend.append(element('text', { class: 'o', x: RIGHT - 4, y: TOP + 8, 'text-anchor': 'end' }, `O ${at.pipCounts.O}`));
  legend.append(element('text', { class: 'x', x: RIGHT - 4, y: TOP + 22, 'text-anchor': 'end' }, `X ${at.pipCounts.X}`));
  svg.append(legend);
}
