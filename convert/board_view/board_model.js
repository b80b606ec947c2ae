// The board view's model: the page's data (see gencad/board_data.hpp) made into what the view
// draws and looks up. Every pin, pad, run, via and area is placed here as the GenCAD file places
// it; lengths stay the design's nanometres, y growing upward.
'use strict';

const BoardModel = (() => {
  const TAU = 2 * Math.PI;
  // GenCAD layer codes.
  const TOP = 1, BOTTOM = 2, ALL = 3;
  // Runs narrower than this (50 micrometres; area outlines are 10) are drawn as hairlines.
  const THINNEST_RUN = 50000;

  // An affine map [a, b, c, d, e, f]: (x, y) -> (a x + c y + e, b x + d y + f).
  function turn(degrees) {
    const r = ((degrees % 360) + 360) % 360;
    if (r % 90 === 0) return [[1, 0], [0, 1], [-1, 0], [0, -1]][r / 90];
    return [Math.cos((r * Math.PI) / 180), Math.sin((r * Math.PI) / 180)];
  }
  // Mirrored first (MIRRORX, code 1, negates y; MIRRORY, code 2, negates x), then turned about
  // the origin, then moved to (x, y).
  function placement(x, y, rotation, mirror) {
    const [cos, sin] = turn(rotation);
    const mx = mirror === 2 ? -1 : 1, my = mirror === 1 ? -1 : 1;
    return [cos * mx, sin * mx, -sin * my, cos * my, x, y];
  }
  // `o` after `i`.
  function times(o, i) {
    return [o[0] * i[0] + o[2] * i[1], o[1] * i[0] + o[3] * i[1],
      o[0] * i[2] + o[2] * i[3], o[1] * i[2] + o[3] * i[3],
      o[0] * i[4] + o[2] * i[5] + o[4], o[1] * i[4] + o[3] * i[5] + o[5]];
  }

  // A box [minX, minY, maxX, maxY].
  function newBox() { return [Infinity, Infinity, -Infinity, -Infinity]; }
  function addPoint(box, x, y, margin = 0) {
    if (x - margin < box[0]) box[0] = x - margin;
    if (y - margin < box[1]) box[1] = y - margin;
    if (x + margin > box[2]) box[2] = x + margin;
    if (y + margin > box[3]) box[3] = y + margin;
  }
  function emptyBox(box) { return box[0] > box[2]; }

  // The numbers of a step, its operation's with them: 0 move, 1 line, 2 arc counter-clockwise,
  // 3 circle, 4 rectangle, 5 arc clockwise (gencad/board_data.hpp).
  const STEP_SIZE = [3, 3, 5, 4, 5, 5];

  // Adds the steps s[i..end) placed by `t` to `path` (any object with moveTo, lineTo and arc),
  // their extent to `box` when given.
  function trace(path, s, i, end, t, box) {
    const [a, b, c, d, e, f] = t;
    const reverses = a * d - b * c < 0;  // a mirrored map turns counter-clockwise arcs clockwise
    let penX = 0, penY = 0, localX = NaN, localY = NaN;
    while (i < end) {
      const op = s[i];
      if (op === 0 || op === 1) {
        const x = s[i + 1], y = s[i + 2];
        penX = a * x + c * y + e;
        penY = b * x + d * y + f;
        if (op === 0) path.moveTo(penX, penY); else path.lineTo(penX, penY);
        if (box) addPoint(box, penX, penY);
        localX = x; localY = y; i += 3;
      } else if (op === 2 || op === 5) {
        // Counter-clockwise (2) or clockwise (5) on the board; a mirrored map turns either round.
        const x = s[i + 1], y = s[i + 2], cx = s[i + 3], cy = s[i + 4];
        const X = a * x + c * y + e, Y = b * x + d * y + f;
        const CX = a * cx + c * cy + e, CY = b * cx + d * cy + f;
        const r = Math.hypot(penX - CX, penY - CY);
        const clockwise = reverses !== (op === 5);
        if (r === 0) {
          path.lineTo(X, Y);
        } else {
          const from = Math.atan2(penY - CY, penX - CX);
          const whole = x === localX && y === localY;
          const to = whole ? from + (clockwise ? -TAU : TAU) : Math.atan2(Y - CY, X - CX);
          path.arc(CX, CY, r, from, to, clockwise);
          if (box) addPoint(box, CX, CY, r);
        }
        penX = X; penY = Y; localX = x; localY = y; i += 5;
      } else if (op === 3) {
        const x = s[i + 1], y = s[i + 2], r = s[i + 3];
        const X = a * x + c * y + e, Y = b * x + d * y + f;
        if (r > 0) {
          path.moveTo(X + r, Y);
          path.arc(X, Y, r, 0, TAU);
          if (box) addPoint(box, X, Y, r);
        }
        localX = NaN; i += 4;
      } else if (op === 4) {
        const x = s[i + 1], y = s[i + 2], w = s[i + 3], h = s[i + 4];
        // Closed by a line back to the start: a browser's closePath can cost the length of the
        // whole path, and a pad layer's path holds every pad.
        const corners = [[x, y], [x + w, y], [x + w, y + h], [x, y + h], [x, y]];
        corners.forEach(([u, v], k) => {
          const X = a * u + c * v + e, Y = b * u + d * v + f;
          if (k === 0) path.moveTo(X, Y); else path.lineTo(X, Y);
          if (box) addPoint(box, X, Y);
        });
        localX = NaN; i += 5;
      } else {
        break;  // not a step this page knows: the rest of the geometry is left out
      }
    }
  }

  // What one colour of a layer draws: fills, and strokes by cap and width (0: a hairline). Round
  // and rectangular pads are strokes (a dot, a bar), which a browser draws many times faster
  // than as many filled shapes.
  class Sheet {
    constructor() {
      this.fills = new Path2D();
      this.strokes = new Map();
    }
    stroke(cap, width) {
      const key = cap + width;
      let group = this.strokes.get(key);
      if (!group) this.strokes.set(key, (group = { cap, width, path: new Path2D() }));
      return group.path;
    }
  }

  // How a pad is drawn: a dot (a circle), a bar (a rectangle, or an oval: a bar with round
  // ends), a rounded rectangle (its inner rectangle filled and stroked round), or filled (any
  // other shape). The forms are those the converter gives its pads; anything else is filled.
  const SAME = 2;  // nanometres two radii of one form may differ by
  function padForm(pad) {
    const s = pad[1];
    const pattern = [];
    for (let i = 0; i < s.length; i += STEP_SIZE[s[i]] || s.length) pattern.push(s[i]);
    const key = pattern.join('');
    const radius = (at) => Math.hypot(s[at - 2] - s[at + 3], s[at - 1] - s[at + 4]);  // arc at `at`
    if (key === '3' && s[3] > 0) return { bar: true, from: [s[1], s[2]], to: [s[1], s[2]], width: 2 * s[3], cap: 'round' };
    if (key === '4' && s[3] > 0 && s[4] > 0) {
      const [x, y, w, h] = [s[1], s[2], s[3], s[4]];
      return w >= h ? { bar: true, from: [x, y + h / 2], to: [x + w, y + h / 2], width: h, cap: 'butt' }
        : { bar: true, from: [x + w / 2, y], to: [x + w / 2, y + h], width: w, cap: 'butt' };
    }
    if (key === '01212') {
      const r = radius(6);
      if (r > 0 && Math.abs(radius(14) - r) <= SAME) {
        return { bar: true, from: [s[9], s[10]], to: [s[17], s[18]], width: 2 * r, cap: 'round' };
      }
    }
    if (key === '012121212') {
      const r = radius(6);
      if (r > 0 && [14, 22, 30].every((at) => Math.abs(radius(at) - r) <= SAME)) {
        return { rounded: true, corners: [6, 14, 22, 30].map((at) => [s[at + 3], s[at + 4]]), width: 2 * r };
      }
    }
    return { fill: true };
  }

  // A line of no length is not drawn at all: a dot is a line from (x, y) to this point, too short
  // to see but long enough to stay a line in the single precision a browser draws in.
  const dotEnd = (x, y) => [x + Math.max(1, Math.abs(x) * 2.5e-7), y];

  // Adds pad `pad` placed by `t` to `sheet`, its extent to `box`.
  function addPad(sheet, pad, t, box) {
    const form = pad.form || (pad.form = padForm(pad));
    if (form.fill) {
      trace(sheet.fills, pad[1], 0, pad[1].length, t, box);
      return;
    }
    const [a, b, c, d, e, f] = t;
    const points = (form.bar ? [form.from, form.to] : [...form.corners, form.corners[0]])
      .map(([x, y]) => [a * x + c * y + e, b * x + d * y + f]);
    if (points[0][0] === points[1][0] && points[0][1] === points[1][1]) points[1] = dotEnd(...points[0]);
    const path = sheet.stroke(form.bar ? form.cap : 'round', form.width);
    points.forEach(([X, Y], k) => {
      if (k === 0) path.moveTo(X, Y); else path.lineTo(X, Y);
    });
    if (!box) {
      // nothing to measure
    } else if (form.cap === 'butt') {
      // A bar without caps reaches half its width to either side of its line, not beyond its ends.
      const [[X1, Y1], [X2, Y2]] = points, length = Math.hypot(X2 - X1, Y2 - Y1);
      const nx = ((Y1 - Y2) / length) * (form.width / 2), ny = ((X2 - X1) / length) * (form.width / 2);
      for (const [X, Y] of points) {
        addPoint(box, X + nx, Y + ny);
        addPoint(box, X - nx, Y - ny);
      }
    } else {
      for (const [X, Y] of points) addPoint(box, X, Y, form.width / 2);
    }
    if (form.rounded) points.forEach(([X, Y], k) => (k === 0 ? sheet.fills.moveTo(X, Y) : sheet.fills.lineTo(X, Y)));
  }

  // The drawing layers. Copper: top, bottom and each inner layer found; silkscreen: a side's
  // outlines and what lies on its silkscreen, mask or paste layers.
  function layerName(code) {
    if (code === TOP) return 'Top';
    if (code === BOTTOM) return 'Bottom';
    if (code === 10) return 'Inner';
    if (code > 10 && code < 100) return 'Inner ' + (code - 10);
    if (code >= 100 && code < 200) return 'Ground ' + (code - 100);
    if (code >= 200) return 'Power ' + (code - 200);
    return 'No layer';
  }
  const INNER_COLOURS = ['#c9a13b', '#4fb07a', '#b06bd6', '#3fb3c4', '#c46f3f', '#8f9c3a'];

  class Layers {
    constructor() {
      this.byKey = new Map();
      this.list = [];
      this.byCode = new Map();
    }
    get(key, make) {
      let layer = this.byKey.get(key);
      if (!layer) {
        layer = make();
        Object.assign(layer, {
          index: this.list.length, copper: new Sheet(), areas: new Path2D(),
          outlines: new Path2D(), drawn: 0,
        });
        this.byKey.set(key, layer);
        this.list.push(layer);
      }
      return layer;
    }
    silk(side) {
      return this.get('silk ' + side, () => ({
        key: 'silk ' + side, name: 'Silk ' + side, kind: 'silk', side,
        colour: side === 'top' ? '#f2f2f2' : '#a6c8f2',
      }));
    }
    // The layers a pad or run of layer `code` lies on.
    of(code) {
      let layers = this.byCode.get(code);
      if (!layers) this.byCode.set(code, (layers = this.find(code)));
      return layers;
    }
    find(code) {
      if (code === ALL) return [...this.of(TOP), ...this.of(BOTTOM)];
      if (code === 4 || code === 6 || code === 8) return [this.silk('top')];
      if (code === 5 || code === 7 || code === 9) return [this.silk('bottom')];
      return [this.get(code, () => {
        const side = code === TOP ? 'top' : code === BOTTOM ? 'bottom' : 'inner';
        const colour = side === 'top' ? '#d8423a' : side === 'bottom' ? '#3a78d8'
          : INNER_COLOURS[(this.list.length) % INNER_COLOURS.length];
        return { key: code, code, name: layerName(code), kind: 'copper', side, colour };
      })];
    }
  }

  // A pad's layer on a padstack turned over: top and bottom swapped.
  function turnedOver(code) {
    if (code >= TOP && code <= 9 && code !== ALL) return code % 2 === 0 ? code - 1 : code + 1;
    return code;
  }

  // Lists of items by net, as compressed rows: the items of net n are list[start[n]..start[n+1]).
  function byNet(count, netOf, nets) {
    const start = new Int32Array(nets + 1);
    for (let k = 0; k < count; ++k) if (netOf(k) >= 0) ++start[netOf(k) + 1];
    for (let n = 0; n < nets; ++n) start[n + 1] += start[n];
    const fill = start.slice(0, nets);
    const list = new Int32Array(start[nets]);
    for (let k = 0; k < count; ++k) {
      const n = netOf(k);
      if (n >= 0) list[fill[n]++] = k;
    }
    return { start, list };
  }

  // The long lists of whole numbers come as base64 of their bytes (least significant first, as
  // an Int32Array holds them on the machines browsers run on).
  function ints(text) {
    let bytes;
    if (typeof Uint8Array.fromBase64 === 'function') {
      bytes = Uint8Array.fromBase64(text);
    } else {
      const binary = atob(text);
      bytes = new Uint8Array(binary.length);
      for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
    }
    return new Int32Array(bytes.buffer, bytes.byteOffset, bytes.length >> 2);
  }
  function decode(D) {
    for (const key of ['devices', 'shapes', 'places']) D.parts[key] = ints(D.parts[key]);
    D.nets.nodes = ints(D.nets.nodes);
    for (const key of ['pinNets', 'runs', 'areas', 'vias']) D[key] = ints(D[key]);
    return D;
  }

  function build(D) {
    const m = { D, layers: new Layers(), board: new Path2D(), drills: new Sheet(), box: newBox() };
    const parts = D.parts;
    const nParts = parts.names.length;
    const nNets = D.nets.names.length;
    // The board and its cut-outs, filled even-odd: a cut-out is a hole.
    trace(m.board, D.board, 0, D.board.length, [1, 0, 0, 1, 0, 0], m.box);
    for (const cutout of D.cutouts) trace(m.board, cutout, 0, cutout.length, [1, 0, 0, 1, 0, 0], m.box);

    // Components: where each is, its box, and its pins. The page holds the pins of the first
    // `pinned` only (more would take more than a page of the design's size holds): the rest are
    // shown at their places, as a part without a shape is.
    m.pinned = Math.min(D.pinnedParts ?? nParts, nParts);
    m.partT = new Array(nParts);
    m.partBox = new Float64Array(4 * nParts);
    m.partSide = new Uint8Array(nParts);  // 1 top, 2 bottom
    m.pinStart = new Int32Array(nParts + 1);
    for (let k = 0; k < nParts; ++k) {
      const shape = k < m.pinned && D.shapes[parts.shapes[k]];
      m.pinStart[k + 1] = m.pinStart[k] + (shape ? shape[2].length : 0);
    }
    const nPins = m.pinStart[nParts];
    m.pinX = new Float64Array(nPins);
    m.pinY = new Float64Array(nPins);
    m.pinR = new Float32Array(nPins);
    m.pinPart = new Int32Array(nPins);
    m.pinLayers = new Uint32Array(nPins);  // a bit for each drawing layer (the first 32)
    m.pinNet = D.pinNets;
    const pl = parts.places;
    for (let k = 0; k < nParts; ++k) {
      const t = placement(pl[6 * k], pl[6 * k + 1], pl[6 * k + 3], pl[6 * k + 4]);
      const flip = pl[6 * k + 5] === 1;
      m.partT[k] = t;
      m.partSide[k] = flip ? 2 : 1;
      const box = newBox();
      const shape = k < m.pinned && D.shapes[parts.shapes[k]];
      if (shape) {
        const outlines = m.layers.silk(flip ? 'bottom' : 'top');
        trace(outlines.outlines, shape[1], 0, shape[1].length, t, box);
        if (shape[1].length) ++outlines.drawn;
        for (let p = 0; p < shape[2].length; ++p) {
          const id = m.pinStart[k] + p;
          m.pinPart[id] = k;
          placePin(m, id, m.layers, box);
        }
      }
      if (emptyBox(box)) addPoint(box, t[4], t[5], 5e5);
      m.partBox.set(box, 4 * k);
      addPoint(m.box, box[0], box[1]);
      addPoint(m.box, box[2], box[3]);
    }

    // Runs and areas: where each starts in its list.
    const runs = D.runs, areas = D.areas;
    const runAt = [];
    for (let i = 0; i < runs.length; i += 4 + runs[i + 3]) runAt.push(i);
    m.runAt = Int32Array.from(runAt);
    const areaAt = [];
    for (let i = 0; i < areas.length; i += 3 + areas[i + 2]) areaAt.push(i);
    m.areaAt = Int32Array.from(areaAt);
    const I = [1, 0, 0, 1, 0, 0];
    for (const i of m.runAt) {
      const width = runs[i + 2];
      for (const layer of m.layers.of(runs[i + 1])) {
        const path = layer.copper.stroke('round', width >= THINNEST_RUN ? width : 0);
        trace(path, runs, i + 4, i + 4 + runs[i + 3], I, m.box);
        ++layer.drawn;
      }
    }
    for (const i of m.areaAt) {
      for (const layer of m.layers.of(areas[i + 1])) {
        trace(layer.areas, areas, i + 3, i + 3 + areas[i + 2], I, m.box);
        ++layer.drawn;
      }
    }
    const vias = D.vias;
    m.viaCount = vias.length / 5;
    m.viaR = new Float32Array(m.viaCount);
    for (let v = 0; v < m.viaCount; ++v) {
      const box = newBox();
      const stack = D.stacks[vias[5 * v + 3]];
      const t = [1, 0, 0, 1, vias[5 * v + 1], vias[5 * v + 2]];
      if (stack) drawStack(m, stack, t, false, m.layers, box, vias[5 * v + 4]);
      m.viaR[v] = emptyBox(box) ? 0 : Math.max(box[2] - t[4], box[3] - t[5]);
      if (!emptyBox(box)) { addPoint(m.box, box[0], box[1]); addPoint(m.box, box[2], box[3]); }
    }
    if (emptyBox(m.box)) addPoint(m.box, 0, 0, 5e6);

    // Lookups: by name, and each net's pins, runs, vias and areas.
    m.partByName = new Map();
    parts.names.forEach((name, k) => { if (!m.partByName.has(name)) m.partByName.set(name, k); });
    m.netByName = new Map();
    D.nets.names.forEach((name, n) => { if (!m.netByName.has(name)) m.netByName.set(name, n); });
    m.netPins = byNet(nPins, (k) => m.pinNet[k], nNets);
    m.netRuns = byNet(m.runAt.length, (k) => runs[m.runAt[k]], nNets);
    m.netAreas = byNet(m.areaAt.length, (k) => areas[m.areaAt[k]], nNets);
    m.netVias = byNet(m.viaCount, (k) => vias[5 * k], nNets);
    m.pinCount = nPins;
    return m;
  }

  // The map of pin `id`, and whether its padstack is turned over.
  function pinPlace(m, id) {
    const D = m.D, k = m.pinPart[id], p = id - m.pinStart[k];
    const pins = D.shapes[D.parts.shapes[k]][3];
    const t = times(m.partT[k], placement(pins[6 * p], pins[6 * p + 1], pins[6 * p + 3], pins[6 * p + 4]));
    // A pin on the bottom of its shape has its padstack turned over, as the whole shape has when
    // the component is flipped.
    const flip = (m.partSide[k] === 2) !== (pins[6 * p + 2] === BOTTOM);
    return { t, flip, stack: D.stacks[pins[6 * p + 5]] };
  }

  function placePin(m, id, layers, partBox) {
    const { t, flip, stack } = pinPlace(m, id);
    m.pinX[id] = t[4];
    m.pinY[id] = t[5];
    if (!stack) return;
    const box = newBox();
    m.pinLayers[id] = drawStack(m, stack, t, flip, layers, box, stack[0]);
    if (!emptyBox(box)) {
      m.pinR[id] = Math.max(t[4] - box[0], t[5] - box[1], box[2] - t[4], box[3] - t[5]);
      addPoint(partBox, box[0], box[1]);
      addPoint(partBox, box[2], box[3]);
    }
  }

  // Draws the pads of a padstack into their layers' copper (or into `into`, a function of the
  // layer giving the sheet, when given), its hole into the drills; gives the layers' bits.
  function drawStack(m, stack, t, flip, layers, box, drill, into) {
    let bits = 0;
    for (let j = 1; j + 3 < stack.length; j += 4) {
      const pad = m.D.pads[stack[j]];
      const code = flip ? turnedOver(stack[j + 1]) : stack[j + 1];
      const padT = times(t, placement(0, 0, stack[j + 2], stack[j + 3]));
      for (const layer of layers.of(code)) {
        addPad(into ? into(layer) : layer.copper, pad, padT, box);
        if (layer.index < 32) bits |= 1 << layer.index;
        ++layer.drawn;
      }
    }
    if (drill > 0 && !into) {
      const path = m.drills.stroke('round', drill);
      path.moveTo(t[4], t[5]);
      path.lineTo(...dotEnd(t[4], t[5]));
    }
    return bits;
  }

  return { decode, build, trace, pinPlace, drawStack, placement, times, newBox, addPoint, emptyBox, Sheet, THINNEST_RUN, STEP_SIZE };
})();
