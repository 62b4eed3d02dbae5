// SPDX-License-Identifier: GPL-3.0-or-later
// A picture of the board in SVG, drawn from a position as the program stores it (board: 26
// values, index 0 X's bar, 25 O's bar, X's men positive, O's negative; oOff, xOff), with the
// cube, the dice of a turn and both pip counts, all as the program gives them. The points are
// numbered as the terminal's board picture numbers them: 13 to 24 across the top from left to
// right, 12 to 1 across the bottom; X's home (19 to 24) at the top right, O's (1 to 6) at the
// bottom right, the bar between the halves and the men borne off at the right.
//
//   drawBoard(svg, { board, oOff, xOff, cube, dice, side, pipCounts })
//
// The colours are the theme's (the page's custom properties, in index.html's style): each part
// has a class. Each man is a circle.man.x or circle.man.o inside g.point[data-point=N]
// (N the board's index; 0 and 25 the bars) whose data-men is the count there.

const NS = 'http://www.w3.org/2000/svg';
const WIDTH = 340;
const HEIGHT = 236;
// The drawing's height for its width.
export const DRAWING_RATIO = HEIGHT / WIDTH;
const LEFT = 10;              // the board's left edge
const POINT = 20;             // a point's width
const BAR = 22;
const TOP = 20;               // under the numbers of the top row
const BOTTOM = HEIGHT - 20;   // over the numbers of the bottom row
const DEPTH = 92;             // a point's length
const MAN = 9;                // a man's radius
const TRAY = LEFT + 12 * POINT + BAR + 8;  // the tray of the men borne off and the cube

function element(name, attributes = {}, text = null) {
  const e = document.createElementNS(NS, name);
  for (const [key, value] of Object.entries(attributes)) e.setAttribute(key, String(value));
  if (text !== null) e.textContent = text;
  return e;
}

// The left edge of point p (1..24), and whether it stands at the top.
function pointPlace(p) {
  const top = p >= 13;
  const column = top ? p - 13 : 12 - p;  // 0..11 from the left
  const x = LEFT + column * POINT + (column >= 6 ? BAR : 0);
  return { x, top };
}

// Men stacked from an edge, closer together where more than fit.
function stack(group, count, cx, fromY, direction, side) {
  const room = DEPTH + 6 - 2 * MAN;
  const step = count > 1 ? Math.min(2 * MAN, room / (count - 1)) : 0;
  for (let i = 0; i < count; ++i) {
    group.append(element('circle', {
      class: `man ${side}`, cx, cy: fromY + direction * (MAN + i * step), r: MAN - 0.5,
    }));
  }
}

const DIE_DOTS = {
  1: [[0, 0]],
  2: [[-1, -1], [1, 1]],
  3: [[-1, -1], [0, 0], [1, 1]],
  4: [[-1, -1], [1, -1], [-1, 1], [1, 1]],
  5: [[-1, -1], [1, -1], [0, 0], [-1, 1], [1, 1]],
  6: [[-1, -1], [1, -1], [-1, 0], [1, 0], [-1, 1], [1, 1]],
};

function die(value, x, y, size) {
  const g = element('g', { class: 'die', 'data-value': value });
  g.append(element('rect', { x, y, width: size, height: size, rx: 3 }));
  for (const [dx, dy] of DIE_DOTS[value] ?? []) {
    g.append(element('circle', {
      class: 'dot', cx: x + size / 2 + dx * size * 0.27, cy: y + size / 2 + dy * size * 0.27, r: size * 0.09,
    }));
  }
  return g;
}

function cubeText(cube) {
  return cube && typeof cube.value === 'number' ? String(cube.value) : '?';
}

export function drawBoard(svg, { board, oOff, xOff, cube, dice, side, pipCounts }) {
  svg.replaceChildren();
  svg.setAttribute('viewBox', `0 0 ${WIDTH} ${HEIGHT}`);
  const boardRight = LEFT + 12 * POINT + BAR;
  svg.append(element('rect', { class: 'board', x: LEFT, y: TOP - 4, width: boardRight - LEFT, height: BOTTOM - TOP + 8 }));
  svg.append(element('rect', { class: 'bar', x: LEFT + 6 * POINT, y: TOP - 4, width: BAR, height: BOTTOM - TOP + 8 }));
  svg.append(element('rect', { class: 'tray', x: TRAY, y: TOP - 4, width: WIDTH - TRAY - 4, height: BOTTOM - TOP + 8 }));

  for (let p = 1; p <= 24; ++p) {
    const { x, top } = pointPlace(p);
    const edge = top ? TOP : BOTTOM;
    const tip = top ? TOP + DEPTH : BOTTOM - DEPTH;
    svg.append(element('polygon', {
      class: `point-shape ${p % 2 ? 'odd' : 'even'}`,
      points: `${x},${edge} ${x + POINT},${edge} ${x + POINT / 2},${tip}`,
    }));
    svg.append(element('text', {
      class: 'number', x: x + POINT / 2, y: top ? TOP - 7 : BOTTOM + 15, 'text-anchor': 'middle',
    }, String(p)));
    const men = board[p];
    const g = element('g', { class: 'point', 'data-point': p, 'data-men': Math.abs(men) });
    if (men !== 0) stack(g, Math.abs(men), x + POINT / 2, edge, top ? 1 : -1, men > 0 ? 'x' : 'o');
    svg.append(g);
  }

  // The bars: X's men (index 0) in the bar's top half, O's (index 25) in its bottom half.
  const barX = LEFT + 6 * POINT + BAR / 2;
  const middle = (TOP + BOTTOM) / 2;
  for (const [index, men, side, direction] of [[0, board[0], 'x', -1], [25, -board[25], 'o', 1]]) {
    const g = element('g', { class: 'point bar-men', 'data-point': index, 'data-men': Math.abs(men) });
    if (men > 0) stack(g, men, barX, middle + direction * 4, direction, side);
    svg.append(g);
  }

  // Borne off: X's at the top of the tray, O's at the bottom, a slab a man and the count.
  const trayWidth = WIDTH - TRAY - 4;
  for (const [count, side, top] of [[xOff, 'x', true], [oOff, 'o', false]]) {
    const g = element('g', { class: 'off', 'data-side': side.toUpperCase(), 'data-men': count });
    for (let i = 0; i < count; ++i) {
      const y = top ? TOP + i * 4 : BOTTOM - 4 - i * 4;
      g.append(element('rect', { class: `slab ${side}`, x: TRAY + 6, y, width: trayWidth - 12, height: 3.2 }));
    }
    svg.append(g);
  }

  // The cube in the middle of the tray, or at the side of its owner.
  if (cube) {
    const size = 22;
    const y = cube.owner === 'X' ? TOP + 66 : cube.owner === 'O' ? BOTTOM - 66 - size : middle - size / 2;
    const g = element('g', { class: 'cube', 'data-value': cubeText(cube), 'data-owner': cube.owner ?? '' });
    g.append(element('rect', { x: TRAY + (trayWidth - size) / 2, y, width: size, height: size, rx: 3 }));
    g.append(element('text', { x: TRAY + trayWidth / 2, y: y + 15.5, 'text-anchor': 'middle' }, cubeText(cube)));
    svg.append(g);
  }

  // A turn's dice in the right half, on the side of the player who rolled them.
  if (dice) {
    const size = 18;
    const x = LEFT + 6 * POINT + BAR + 3 * POINT - size - 3;
    const y = middle - size / 2 + (side === 'X' ? -16 : 16);
    const g = element('g', { class: 'dice', 'data-dice': dice.join(''), 'data-side': side ?? '' });
    g.append(die(dice[0], x, y, size), die(dice[1], x + size + 6, y, size));
    svg.append(g);
  }

  if (pipCounts) {
    svg.append(element('text', { class: 'pips', 'data-side': 'X', x: LEFT + 3 * POINT, y: middle - 6, 'text-anchor': 'middle' }, `X ${pipCounts.X}`));
    svg.append(element('text', { class: 'pips', 'data-side': 'O', x: LEFT + 3 * POINT, y: middle + 14, 'text-anchor': 'middle' }, `O ${pipCounts.O}`));
  }
}
