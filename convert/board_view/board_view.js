// The board view: draws the model on a canvas, follows the mouse and the keys, and fills the
// panels. What is drawn is kept as a picture of the whole view; moving or zooming shows that
// picture moved at once and draws it anew a moment later, and a highlight is drawn over it.
'use strict';

(() => {
  const started = performance.now();
  const $ = (id) => document.getElementById(id);
  const timings = {};
  const mark = (what, since) => { timings[what] = Math.round(performance.now() - since); return performance.now(); };
  let t = mark('script', started);
  const D = BoardModel.decode(JSON.parse($('board-data').textContent));
  t = mark('parse', t);
  const M = BoardModel.build(D);
  t = mark('build', t);
  const canvas = $('view'), ctx = canvas.getContext('2d');
  // The picture of the whole view is drawn off screen and kept as a bitmap: a canvas drawn into
  // another one moved or scaled can be drawn again shape by shape, which on a big board takes
  // seconds, where a bitmap takes a moment.
  const base = new OffscreenCanvas(1, 1), baseCtx = base.getContext('2d');
  let baseImage = null;
  const BACKGROUND = '#16181c', BOARD = '#0c3a22', BOARD_EDGE = '#d8c468';
  // A lit net: its pads in one colour, its runs, vias' rings and areas in another.
  const HIGHLIGHT = '#ffe14d', RUN_HIGHLIGHT = '#f0a82e';
  const PART_HIGHLIGHT = '#ffffff', DIM = 'rgba(22, 24, 28, 0.78)', HOVER_ALPHA = 0.6;
  const SEVERITY = { error: '#ff6b5e', warning: '#f5b942', note: '#7fb2ff' };

  // What is shown: the view (scale in pixels per nanometre, the board point at the centre, and
  // whether it is seen from below, mirrored), the side, the layers, and the selection.
  const view = { scale: 1e-5, cx: 0, cy: 0, mirrored: false };
  let side = 'both';
  const hidden = new Set();  // layer keys, and 'board'
  let selection = null;      // { part: k } or { net: n }
  let hover = -1;            // the part under the mouse
  let baseView = null;       // the view `base` was drawn for
  let highlight = null;      // the selection's paths, made once a selection
  let hoverLit = null;       // the paths of the part hovered over
  let width = 0, height = 0, ratio = 1;

  const show = (text) => String(text).replace(/[\x00-\x1f\x7f]/g,
    (c) => '\\x' + c.charCodeAt(0).toString(16).padStart(2, '0'));
  const mm = (nm) => (nm / 1e6).toFixed(4).replace(/\.?0+$/, '');
  const thou = (nm) => (nm / 25400).toFixed(3);
  const netName = (n) => (n >= 0 ? D.nets.names[n] : '');

  // Board to screen (CSS pixels) and back.
  const toScreen = (x, y, v = view) => [width / 2 + (v.mirrored ? -1 : 1) * v.scale * (x - v.cx),
    height / 2 - v.scale * (y - v.cy)];
  const toBoard = (X, Y) => [view.cx + (view.mirrored ? -1 : 1) * (X - width / 2) / view.scale,
    view.cy - (Y - height / 2) / view.scale];
  function setBoardTransform(c, v = view) {
    const s = v.scale * ratio, m = v.mirrored ? -1 : 1;
    c.setTransform(m * s, 0, 0, -s, (width / 2 - m * v.scale * v.cx) * ratio, (height / 2 + v.scale * v.cy) * ratio);
  }

  // Fills the whole of a canvas.
  function cover(c, colour) {
    c.setTransform(1, 0, 0, 1, 0, 0);
    c.fillStyle = colour;
    c.fillRect(0, 0, c.canvas.width, c.canvas.height);
  }
  // Sets a canvas to draw in board units; gives a hairline's width there.
  function onBoard(c) {
    setBoardTransform(c);
    c.lineCap = c.lineJoin = 'round';
    return 1 / view.scale;
  }

  function visibleLayer(layer) {
    if (hidden.has(layer.key)) return false;
    if (side === 'both') return true;
    return layer.side === side;
  }
  // The layers in the order they are drawn, the farthest from the eye first.
  function drawOrder() {
    const rank = (l) => {
      const near = view.mirrored ? 'bottom' : 'top';
      const s = l.side === 'inner' ? 0 : l.side === near ? 2 : 1;
      return 4 * s + (l.kind === 'silk' ? 1 : 0);
    };
    return M.layers.list.filter(visibleLayer).sort((a, b) => rank(a) - rank(b) || a.index - b.index);
  }

  function drawBase() {
    const t0 = performance.now();
    base.width = canvas.width;
    base.height = canvas.height;
    const c = baseCtx;
    cover(c, BACKGROUND);
    const hair = onBoard(c);
    if (!hidden.has('board')) {
      c.fillStyle = BOARD;
      c.fill(M.board, 'evenodd');
      c.strokeStyle = BOARD_EDGE;
      c.lineWidth = hair;
      c.stroke(M.board);
    }
    for (const layer of drawOrder()) {
      c.fillStyle = c.strokeStyle = layer.colour;
      c.globalAlpha = 0.22;
      c.fill(layer.areas, 'evenodd');
      c.globalAlpha = 1;
      c.lineWidth = hair;
      c.stroke(layer.areas);
      c.stroke(layer.outlines);
      drawSheet(c, layer.copper, hair);
    }
    c.fillStyle = c.strokeStyle = BACKGROUND;
    drawSheet(c, M.drills, hair);
    drawNames(c);
    if (baseImage) baseImage.close();
    baseImage = base.transferToImageBitmap();
    baseView = { ...view };
    drawBase.last = performance.now() - t0;
  }

  function drawSheet(c, sheet, hair) {
    c.fill(sheet.fills);
    for (const { cap, width, path } of sheet.strokes.values()) {
      c.lineCap = cap;
      c.lineWidth = Math.max(width, hair);
      c.stroke(path);
    }
    c.lineCap = 'round';
  }

  // The parts' names where they are large enough to read, and not too many.
  function drawNames(c) {
    const near = view.mirrored ? 2 : 1, names = [];
    for (let k = 0; k < M.partSide.length && names.length < 4000; ++k) {
      if (side !== 'both' && M.partSide[k] !== (side === 'top' ? 1 : 2)) continue;
      if (hidden.has(M.partSide[k] === 1 ? 'silk top' : 'silk bottom')) continue;
      const b = M.partBox.subarray(4 * k, 4 * k + 4);
      const size = Math.min(Math.max(Math.min(b[2] - b[0], b[3] - b[1]) * 0.35, 3e5), 2.5e6) * view.scale;
      if (size < 7) continue;
      const [X, Y] = toScreen((b[0] + b[2]) / 2, (b[1] + b[3]) / 2);
      if (X < -50 || Y < -50 || X > width + 50 || Y > height + 50) continue;
      names.push([k, X, Y, size]);
    }
    c.setTransform(ratio, 0, 0, ratio, 0, 0);
    c.textAlign = 'center';
    c.textBaseline = 'middle';
    for (const [k, X, Y, size] of names) {
      c.font = `${Math.min(size, 40)}px sans-serif`;
      c.fillStyle = M.partSide[k] === near ? '#f0f0f0' : '#a6c8f2';
      c.fillText(show(D.parts.names[k]), X, Y);
    }
  }

  // The paths of `what` (the selection, or a part hovered over), on their layers.
  function makeHighlight(what = selection) {
    const h = { layers: new Map(), outlines: new Path2D(), areas: new Path2D(), part: -1 };
    const sheets = (layer) => {
      if (!h.layers.has(layer.key)) {
        h.layers.set(layer.key, { layer, pads: new BoardModel.Sheet(), runs: new BoardModel.Sheet() });
      }
      return h.layers.get(layer.key);
    };
    const padPath = (layer) => sheets(layer).pads;
    const pin = (id) => {
      const { t, flip, stack } = BoardModel.pinPlace(M, id);
      if (stack) BoardModel.drawStack(M, stack, t, flip, M.layers, null, 0, padPath);
    };
    if (what && 'part' in what) {
      const k = what.part, shape = D.shapes[D.parts.shapes[k]];
      h.part = k;
      if (shape && k < M.pinned) BoardModel.trace(h.outlines, shape[1], 0, shape[1].length, M.partT[k]);
      for (let id = M.pinStart[k]; id < M.pinStart[k + 1]; ++id) pin(id);
    } else if (what && 'net' in what) {
      const n = what.net, I = [1, 0, 0, 1, 0, 0];
      for (const id of items(M.netPins, n)) pin(id);
      for (const r of items(M.netRuns, n)) {
        const i = M.runAt[r], w = D.runs[i + 2];
        for (const layer of M.layers.of(D.runs[i + 1])) {
          const path = sheets(layer).runs.stroke('round', Math.max(w, 0));
          BoardModel.trace(path, D.runs, i + 4, i + 4 + D.runs[i + 3], I);
        }
      }
      for (const a of items(M.netAreas, n)) {
        const i = M.areaAt[a];
        BoardModel.trace(h.areas, D.areas, i + 3, i + 3 + D.areas[i + 2], I);
      }
      for (const v of items(M.netVias, n)) {
        const stack = D.stacks[D.vias[5 * v + 3]];
        const t = [1, 0, 0, 1, D.vias[5 * v + 1], D.vias[5 * v + 2]];
        if (stack) BoardModel.drawStack(M, stack, t, false, M.layers, null, 0, padPath);
      }
    }
    return h;
  }
  const items = (rows, n) => rows.list.subarray(rows.start[n], rows.start[n + 1]);

  function drawOverlay() {
    const c = ctx;
    const dim = selection && 'net' in selection;
    if (dim) cover(c, DIM);
    const hair = onBoard(c);
    if (selection) {
      if (!highlight) highlight = makeHighlight();
      const colour = dim ? HIGHLIGHT : PART_HIGHLIGHT;
      c.fillStyle = c.strokeStyle = dim ? RUN_HIGHLIGHT : colour;
      c.globalAlpha = 0.25;
      c.fill(highlight.areas, 'evenodd');
      c.globalAlpha = 1;
      c.lineWidth = 2 * hair;
      c.stroke(highlight.areas);
      c.stroke(highlight.outlines);
      const shown = [...highlight.layers.values()].filter(({ layer }) => visibleLayer(layer));
      for (const { runs } of shown) drawSheet(c, runs, 2 * hair);
      c.fillStyle = c.strokeStyle = colour;
      for (const { pads } of shown) drawSheet(c, pads, hair);
    }
    if (hover >= 0 && !(selection && selection.part === hover)) {
      // The part under the mouse: its outline and pads lit, fainter than a part selected, in
      // a dashed box.
      if (!hoverLit || hoverLit.part !== hover) hoverLit = makeHighlight({ part: hover });
      const b = M.partBox.subarray(4 * hover, 4 * hover + 4);
      c.strokeStyle = c.fillStyle = PART_HIGHLIGHT;
      c.globalAlpha = HOVER_ALPHA;
      c.lineWidth = 2 * hair;
      c.stroke(hoverLit.outlines);
      for (const { layer, pads } of hoverLit.layers.values()) if (visibleLayer(layer)) drawSheet(c, pads, hair);
      c.globalAlpha = 1;
      c.lineWidth = hair;
      c.setLineDash([4 * hair, 3 * hair]);
      c.strokeRect(b[0], b[1], b[2] - b[0], b[3] - b[1]);
      c.setLineDash([]);
    }
    // The findings' marks: a ring at each part a finding names.
    c.setTransform(ratio, 0, 0, ratio, 0, 0);
    c.lineWidth = 2;
    for (const f of findings) {
      if (f.part < 0) continue;
      const b = M.partBox.subarray(4 * f.part, 4 * f.part + 4);
      const [X, Y] = toScreen((b[0] + b[2]) / 2, (b[1] + b[3]) / 2);
      c.strokeStyle = SEVERITY[f.severity] || SEVERITY.note;
      c.beginPath();
      c.arc(X, Y, 9, 0, 2 * Math.PI);
      c.stroke();
    }
  }

  // Shows what is drawn: the base picture as the view now places it, and the overlay.
  let frame = 0, redraw = 0;
  function present() {
    frame = 0;
    const c = ctx;
    cover(c, BACKGROUND);
    if (baseImage && baseView && baseView.mirrored === view.mirrored) {
      const k = view.scale / baseView.scale;
      const [X, Y] = toScreen(...toBoardOf(0, 0, baseView));
      c.setTransform(k, 0, 0, k, X * ratio, Y * ratio);
      c.drawImage(baseImage, 0, 0);
    }
    drawOverlay();
  }
  function toBoardOf(X, Y, v) {
    return [v.cx + (v.mirrored ? -1 : 1) * (X - width / 2) / v.scale, v.cy - (Y - height / 2) / v.scale];
  }
  function update(full) {
    if (full) {
      // A quick drawing is done at once; a slow one when the view has kept still a moment.
      clearTimeout(redraw);
      if (!baseView || (drawBase.last || 0) < 40) drawBase();
      else redraw = setTimeout(() => { drawBase(); present(); }, 150);
    }
    if (!frame) frame = requestAnimationFrame(present);
  }

  // Follows the canvas's size; draws anew only when it changed (and `draw`).
  function resize(draw = true) {
    const r = canvas.getBoundingClientRect();
    const pixels = window.devicePixelRatio || 1;
    if (r.width === width && r.height === height && pixels === ratio) return;
    ratio = pixels;
    width = r.width; height = r.height;
    canvas.width = Math.max(1, Math.round(width * ratio));
    canvas.height = Math.max(1, Math.round(height * ratio));
    baseView = null;
    if (draw) update(true);
  }
  function fitBox(b, share = 0.92) {
    const w = Math.max(b[2] - b[0], 1e5), h = Math.max(b[3] - b[1], 1e5);
    view.scale = Math.min(width / w, height / h) * share;
    view.cx = (b[0] + b[2]) / 2;
    view.cy = (b[1] + b[3]) / 2;
    update(true);
  }
  const fit = () => fitBox(M.box);
  function zoom(factor, X = width / 2, Y = height / 2) {
    const [x, y] = toBoard(X, Y);
    view.scale = Math.min(Math.max(view.scale * factor, 1e-9), 1);
    const [x2, y2] = toBoard(X, Y);
    view.cx += x - x2;
    view.cy += y - y2;
    update(true);
  }
  function pan(dX, dY) {
    view.cx -= (view.mirrored ? -1 : 1) * dX / view.scale;
    view.cy += dY / view.scale;
    update(true);
  }
  function setSide(s) {
    side = s;
    view.mirrored = s === 'bottom';
    for (const b of document.querySelectorAll('[data-side]')) b.classList.toggle('on', b.dataset.side === s);
    baseView = null;
    update(true);
  }

  // What lies under a board point: a pin, a via or a run (each on a layer shown), else a part,
  // else an area (on a layer shown), else nothing.
  function hit(x, y) {
    const tol = 3 / view.scale;
    let mask = 0;
    for (const l of M.layers.list) if (visibleLayer(l) && l.index < 32) mask |= 1 << l.index;
    let best = -1, bestD = Infinity;
    for (let id = 0; id < M.pinCount; ++id) {
      if (!(M.pinLayers[id] & mask)) continue;
      const d = Math.hypot(M.pinX[id] - x, M.pinY[id] - y);
      if (d <= M.pinR[id] + tol && d < bestD) { best = id; bestD = d; }
    }
    if (best >= 0) return { pin: best };
    for (let v = 0; v < M.viaCount; ++v) {
      if (Math.hypot(D.vias[5 * v + 1] - x, D.vias[5 * v + 2] - y) <= M.viaR[v] + tol) return { net: D.vias[5 * v] };
    }
    const run = hitRun(x, y, tol);
    if (run >= 0) return { net: D.runs[M.runAt[run]] };
    // A part before the copper area under it: a pour under every part would leave none to click.
    const part = partAt(x, y);
    if (part >= 0) return { part };
    for (let a = 0; a < M.areaAt.length; ++a) {
      const i = M.areaAt[a];
      if (!M.layers.of(D.areas[i + 1]).some(visibleLayer)) continue;
      const p = new Path2D();
      BoardModel.trace(p, D.areas, i + 3, i + 3 + D.areas[i + 2], [1, 0, 0, 1, 0, 0]);
      if (ctx.isPointInPath(p, ...boardToPixels(x, y), 'evenodd')) return { net: D.areas[i] };
    }
    return null;
  }
  function boardToPixels(x, y) {
    setBoardTransform(ctx);
    const [X, Y] = toScreen(x, y);
    return [X * ratio, Y * ratio];
  }
  function hitRun(x, y, tol) {
    const R = D.runs;
    for (let r = 0; r < M.runAt.length; ++r) {
      const i = M.runAt[r];
      if (!M.layers.of(R[i + 1]).some(visibleLayer)) continue;
      const reach = Math.max(R[i + 2], 0) / 2 + tol;
      let px = 0, py = 0;
      for (let j = i + 4, end = i + 4 + R[i + 3]; j < end;) {
        const op = R[j];
        const qx = R[j + 1], qy = R[j + 2];
        if (op === 1 || op === 2 || op === 5) {
          if (segmentDistance(x, y, px, py, qx, qy) <= reach) return r;
        }
        px = qx; py = qy;
        j += BoardModel.STEP_SIZE[op] || end;
      }
    }
    return -1;
  }
  function segmentDistance(x, y, ax, ay, bx, by) {
    const dx = bx - ax, dy = by - ay, len = dx * dx + dy * dy;
    const t = len > 0 ? Math.min(Math.max(((x - ax) * dx + (y - ay) * dy) / len, 0), 1) : 0;
    return Math.hypot(x - ax - t * dx, y - ay - t * dy);
  }
  function partAt(x, y) {
    let best = -1, bestArea = Infinity;
    for (let k = 0; k < M.partSide.length; ++k) {
      if (side !== 'both' && M.partSide[k] !== (side === 'top' ? 1 : 2)) continue;
      const b = M.partBox.subarray(4 * k, 4 * k + 4);
      if (x < b[0] || x > b[2] || y < b[1] || y > b[3]) continue;
      const area = (b[2] - b[0]) * (b[3] - b[1]);
      if (area < bestArea) { best = k; bestArea = area; }
    }
    return best;
  }

  function select(what, centre = false) {
    selection = what;
    highlight = null;
    if (what && 'net' in what && what.net < 0) selection = null;
    showInfo();
    if (centre && selection) {
      if ('part' in selection) {
        // Centred, and zoomed so that the part takes a fair share of the view, never more.
        const b = M.partBox.subarray(4 * selection.part, 4 * selection.part + 4);
        const size = Math.max(b[2] - b[0], b[3] - b[1], 1e5) * view.scale;
        const small = Math.min(width, height) / 8, large = Math.min(width, height) / 2;
        if (size < small || size > large) view.scale *= Math.min(width, height) / 5 / size;
        view.cx = (b[0] + b[2]) / 2;
        view.cy = (b[1] + b[3]) / 2;
      } else {
        const b = BoardModel.newBox();
        for (const id of items(M.netPins, selection.net)) BoardModel.addPoint(b, M.pinX[id], M.pinY[id], M.pinR[id]);
        for (const v of items(M.netVias, selection.net)) BoardModel.addPoint(b, D.vias[5 * v + 1], D.vias[5 * v + 2]);
        if (!BoardModel.emptyBox(b)) fitBox(b, 0.8);
      }
    }
    update(centre);
  }

  t = performance.now();
  BoardPanels.start({ D, M, $, show, mm, thou, netName, items, select, getSelection: () => selection });
  t = mark('panels', t);
  const findings = BoardPanels.findings;
  const showInfo = () => BoardPanels.showInfo();

  // The mouse and the keys.
  let drag = null;
  canvas.addEventListener('pointerdown', (e) => {
    drag = { x: e.clientX, y: e.clientY, moved: false };
    canvas.setPointerCapture(e.pointerId);
  });
  canvas.addEventListener('pointermove', (e) => {
    const r = canvas.getBoundingClientRect();
    if (drag) {
      const dX = e.clientX - drag.x, dY = e.clientY - drag.y;
      if (drag.moved || Math.abs(dX) + Math.abs(dY) > 3) {
        drag.moved = true;
        canvas.classList.add('dragging');
        drag.x = e.clientX; drag.y = e.clientY;
        pan(dX, dY);
      }
      return;
    }
    const [x, y] = toBoard(e.clientX - r.left, e.clientY - r.top);
    const k = partAt(x, y);
    if (k !== hover) {
      hover = k;
      BoardPanels.tip(k, e.clientX - r.left, e.clientY - r.top);
      update(false);
    } else if (k >= 0) {
      BoardPanels.tip(k, e.clientX - r.left, e.clientY - r.top);
    }
  });
  canvas.addEventListener('pointerleave', () => { hover = -1; BoardPanels.tip(-1); update(false); });
  canvas.addEventListener('pointerup', (e) => {
    const moved = drag && drag.moved;
    drag = null;
    canvas.classList.remove('dragging');
    if (moved) return;
    const r = canvas.getBoundingClientRect();
    const found = hit(...toBoard(e.clientX - r.left, e.clientY - r.top));
    if (!found) select(null);
    else if ('pin' in found) select(M.pinNet[found.pin] >= 0 ? { net: M.pinNet[found.pin] } : { part: M.pinPart[found.pin] });
    else select(found);
  });
  canvas.addEventListener('wheel', (e) => {
    e.preventDefault();
    const r = canvas.getBoundingClientRect();
    zoom(Math.exp(-e.deltaY * (e.deltaMode === 1 ? 0.05 : 0.0015)), e.clientX - r.left, e.clientY - r.top);
  }, { passive: false });
  document.addEventListener('keydown', (e) => {
    if (e.target instanceof HTMLInputElement || e.ctrlKey || e.metaKey || e.altKey) return;
    const step = Math.min(width, height) / 8;
    const keys = {
      ArrowLeft: () => pan(step, 0), ArrowRight: () => pan(-step, 0),
      ArrowUp: () => pan(0, step), ArrowDown: () => pan(0, -step),
      '+': () => zoom(1.25), '=': () => zoom(1.25), '-': () => zoom(0.8),
      f: fit, F: fit, 0: fit,
      t: () => setSide('top'), b: () => setSide('bottom'), a: () => setSide('both'),
      Escape: () => select(null), '/': () => $('search').focus(),
    };
    if (keys[e.key]) { e.preventDefault(); keys[e.key](); }
  });
  for (const b of document.querySelectorAll('[data-side]')) b.addEventListener('click', () => setSide(b.dataset.side));
  $('fit').addEventListener('click', fit);
  BoardPanels.layerToggles(hidden, () => { baseView = null; update(true); });
  window.addEventListener('resize', () => resize());
  new ResizeObserver(() => resize()).observe(canvas);

  resize(false);
  fit();  // draws the board
  present();
  mark('drawing', t);
  const loaded = performance.now() - started;
  const unpinned = D.parts.names.length - M.pinned;
  $('status').textContent = `${D.parts.names.length} parts` +
    (unpinned ? ` (${unpinned} without their pins: more than this page holds)` : '') +
    `, ${D.nets.names.length} nets, ${D.findings.length} findings; shown in ${Math.round(loaded)} ms`;

  // For scripts that drive the page (the tests, the benchmark).
  window.boardView = {
    loaded,
    timings,
    buildTimes: () => M.t,
    drawTime: () => drawBase.last,
    selectNet: (name, centre = true) => select({ net: M.netByName.has(name) ? M.netByName.get(name) : -1 }, centre),
    selectPart: (name) => select(M.partByName.has(name) ? { part: M.partByName.get(name) } : null, true),
    select: (what) => select(what),
    // Nets by their pin counts: the most, a median one, one of one pin.
    netsByPins() {
      const order = Array.from(D.nets.nodes.keys()).sort((a, b) => D.nets.nodes[a] - D.nets.nodes[b]);
      const one = order.find((n) => D.nets.nodes[n] === 1);
      return { most: netName(order[order.length - 1]), median: netName(order[order.length >> 1]), one: netName(one ?? order[0]) };
    },
    pinCount: (name) => D.nets.nodes[M.netByName.get(name)],
    selection: () => selection && ('net' in selection ? { net: netName(selection.net) } : { part: D.parts.names[selection.part] }),
    // The pins the overlay lights up, as "REF.PIN".
    highlightedPins() {
      if (!selection) return [];
      const ids = 'net' in selection ? items(M.netPins, selection.net)
        : Array.from({ length: M.pinStart[selection.part + 1] - M.pinStart[selection.part] }, (_, i) => M.pinStart[selection.part] + i);
      return Array.from(ids, (id) => {
        const k = M.pinPart[id];
        return D.parts.names[k] + '.' + D.shapes[D.parts.shapes[k]][2][id - M.pinStart[k]];
      });
    },
    // Where a board point (nanometres) is on the canvas, in CSS pixels from its corner.
    onScreen: (x, y) => toScreen(x, y),
    // Where a pin's centre is on the canvas, in CSS pixels from its corner.
    pinOnScreen(ref, pin) {
      const k = M.partByName.get(ref);
      if (k === undefined) return null;
      const p = k >= M.pinned ? -1 : D.shapes[D.parts.shapes[k]][2].indexOf(pin);
      return p < 0 ? null : toScreen(M.pinX[M.pinStart[k] + p], M.pinY[M.pinStart[k] + p]);
    },
    // The extent of a pin's pads on the board, in nanometres: [minX, minY, maxX, maxY].
    pinBox(ref, pin) {
      const k = M.partByName.get(ref);
      const p = k === undefined || k >= M.pinned ? -1 : D.shapes[D.parts.shapes[k]][2].indexOf(pin);
      if (p < 0) return null;
      const { t, flip, stack } = BoardModel.pinPlace(M, M.pinStart[k] + p);
      const box = BoardModel.newBox(), nowhere = new BoardModel.Sheet();
      if (stack) BoardModel.drawStack(M, stack, t, flip, M.layers, box, 0, () => nowhere);
      return box;
    },
    pins: () => Array.from({ length: M.pinCount }, (_, id) => {
      const k = M.pinPart[id];
      return D.parts.names[k] + '.' + D.shapes[D.parts.shapes[k]][2][id - M.pinStart[k]];
    }),
    view: () => ({ ...view, side }),
    // The part under the mouse, or null.
    hovered: () => (hover >= 0 ? D.parts.names[hover] : null),
    // The parts the findings mark on the board.
    marks: () => findings.filter((f) => f.part >= 0).map((f) => D.parts.names[f.part]),
    fit: () => fit(),
    flush: () => { clearTimeout(redraw); drawBase(); present(); },
    present: () => present(),
  };
  document.body.dataset.ready = 'true';
})();
