// The board view in a real browser: node board_view_test.mjs MARVANE SOURCE_DIR
// Converts the example design (a copy with a node whose pin is missing, and the FreePCB 2 board)
// with --html, opens each page in headless chromium and uses it as a reader would: no console
// error and no request, the wheel, a drag and the keys move and zoom, a part hovered is named and
// lit and clicked is shown, the nets those of the GenCAD file, a net clicked in the list lights
// exactly its pads, a pad, a track or a via clicked on the board selects its net, a layer turned
// off is not drawn, a reference or a net searched is selected and centred, the bottom seen
// mirrored and the top alone, a finding clicked shows its part; a board run clockwise through an
// arc, with a cut-out, filled whole but for the cut-out from both sides; a page of more pins
// than its bound holds, its parts beyond it shown without them.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { launch, open } from './browser.mjs';

const [marvane, source] = process.argv.slice(2);
if (!marvane || !source) {
  console.error('usage: node board_view_test.mjs MARVANE SOURCE_DIR');
  process.exit(2);
}
const HIGHLIGHT = [255, 225, 77];
let passed = 0, failed = 0;
function check(name, ok, detail = '') {
  if (ok) ++passed; else ++failed;
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${name}${ok || !detail ? '' : `: ${detail}`}`);
}
const same = (a, b) => JSON.stringify([...a].sort()) === JSON.stringify([...b].sort());

// The signals of a GenCAD file: name to its nodes as "REF.PIN".
function signals(cad) {
  const nets = new Map();
  let net = null;
  for (const line of cad.split(/\r?\n/)) {
    const signal = /^SIGNAL (.*)$/.exec(line);
    const node = /^NODE (\S+) (\S+)$/.exec(line);
    if (signal) nets.set((net = signal[1]), []);
    else if (node && net !== null) nets.get(net).push(`${node[1]}.${node[2]}`);
  }
  return nets;
}

// The routes of a GenCAD file (in thou): each LINE with its signal and width, each VIA with its
// signal.
function routes(cad) {
  const lines = [], vias = [], widths = new Map();
  let net = null, width = 0;
  for (const line of cad.split(/\r?\n/)) {
    const route = /^ROUTE (.*)$/.exec(line);
    const f = line.split(' ');
    if (route) net = route[1];
    else if (f[0] === 'TRACK' && net === null) widths.set(f[1], Number(f[2]));
    else if (f[0] === 'TRACK') width = widths.get(f[1]);
    else if (f[0] === 'LINE' && net !== null) lines.push({ net, width, at: f.slice(1, 5).map(Number) });
    else if (f[0] === 'VIA' && net !== null) vias.push({ net, at: f.slice(2, 4).map(Number) });
  }
  return { lines, vias };
}
const THOU = 25400;  // nanometres

const dir = mkdtempSync(join(tmpdir(), 'marvane-board-view-'));
const convert = (design, name) => {
  execFileSync(marvane, ['-q', design, join(dir, name + '.CAD'), '--html', join(dir, name + '.html'),
    '--svg', join(dir, name + '.svg')], { stdio: ['ignore', 'ignore', 'inherit'] });
  return { cad: readFileSync(join(dir, name + '.CAD'), 'latin1'), page: join(dir, name + '.html'), svg: join(dir, name + '.svg') };
};
const example = convert(join(source, 'examples/demo_board.fpc'), 'demo');
// The same board with node U1.3 of its nets naming a pin U1 does not have.
const design = readFileSync(join(source, 'examples/demo_board.fpc'), 'latin1');
const damaged = design.replace(/^(\s*pin: \d+ )U1\.3\r?$/m, '$1U1.99');
writeFileSync(join(dir, 'damaged.fpc'), damaged, 'latin1');

// The colour the view of `page` shows at (x, y), CSS pixels from its corner, drawn anew.
const colourIn = async (page, [x, y]) => {
  await page.evaluate(() => window.boardView.flush());
  return page.evaluate((X, Y) => {
    const c = document.getElementById('view');
    const r = window.devicePixelRatio || 1;
    return Array.from(c.getContext('2d').getImageData(Math.round(X * r), Math.round(Y * r), 1, 1).data.slice(0, 3));
  }, x, y);
};

const browser = await launch({ width: 1200, height: 800 });
try {
  const { page, problems } = await open(browser, example.page);
  const colourAt = (at) => colourIn(page, at);
  const near = (a, b) => a.every((v, i) => Math.abs(v - b[i]) <= 2);

  // Every pad where the SVG picture, drawn from the same GenCAD model, has it.
  const pins = await page.evaluate(() => window.boardView.pins());
  const svgPage = await browser.newPage();
  await svgPage.goto('file://' + example.svg);
  const drawn = await svgPage.evaluate(() => {
    const boxes = {};
    for (const e of document.querySelectorAll('[data-pin]')) {
      const b = e.getBBox(), name = e.getAttribute('data-pin');
      const old = boxes[name] || [Infinity, Infinity, -Infinity, -Infinity];
      boxes[name] = [Math.min(old[0], b.x), Math.min(old[1], b.y), Math.max(old[2], b.x + b.width), Math.max(old[3], b.y + b.height)];
    }
    return boxes;
  });
  await svgPage.close();
  const misplaced = [];
  for (const pin of pins) {
    const [ref, name] = [pin.slice(0, pin.indexOf('.')), pin.slice(pin.indexOf('.') + 1)];
    const b = await page.evaluate((r, q) => window.boardView.pinBox(r, q), ref, name);
    // The picture's units are millimetres, y negated.
    const mm = [b[0] / 1e6, -b[3] / 1e6, b[2] / 1e6, -b[1] / 1e6];
    const svg = drawn[pin];
    if (!svg || mm.some((v, i) => Math.abs(v - svg[i]) > 0.005)) misplaced.push(`${pin} ${mm} ${svg}`);
  }
  check(`all ${pins.length} pads where the picture has them`, pins.length > 20 && misplaced.length === 0, misplaced.join('; '));
  // And drawn: the middle of each pad without a hole is copper of some layer (the silkscreen,
  // names and all, turned off).
  for (const layer of ['silk top', 'silk bottom']) await page.click(`#layers input[data-layer="${layer}"]`);
  const copper = [[216, 66, 58], [58, 120, 216]];
  const holes = new Set(['H1.MOUNT1', 'J1.1', 'J1.2', 'J1.3', ...[1, 2, 3, 4, 5, 6, 7, 8].map((n) => `U1.${n}`)]);
  const bare = [];
  for (const pin of pins.filter((p) => !holes.has(p))) {
    const [ref, name] = [pin.slice(0, pin.indexOf('.')), pin.slice(pin.indexOf('.') + 1)];
    const colour = await colourAt(await page.evaluate((r, q) => window.boardView.pinOnScreen(r, q), ref, name));
    if (!copper.some((c) => near(colour, c))) bare.push(`${pin} ${colour}`);
  }
  check('every pad without a hole is drawn', bare.length === 0, bare.join('; '));
  for (const layer of ['silk top', 'silk bottom']) await page.click(`#layers input[data-layer="${layer}"]`);

  // Moving about: the wheel zooms about the pointer, a drag moves the board with it, the keys
  // move and zoom, F fits again.
  const [left, top] = await page.$eval('#view', (e) => { const b = e.getBoundingClientRect(); return [b.left, b.top]; });
  const on = (p) => [left + p[0], top + p[1]];
  const pinAt = (ref, pin) => page.evaluate((r, q) => window.boardView.pinOnScreen(r, q), ref, pin);
  const viewNow = () => page.evaluate(() => window.boardView.view());
  const fitted = await viewNow();
  const r1 = await pinAt('R1', '1');
  await page.mouse.move(...on(r1));
  await page.mouse.wheel({ deltaY: -400 });
  const zoomed = await viewNow(), r1zoomed = await pinAt('R1', '1');
  check('the wheel zooms about the pointer', zoomed.scale > 1.5 * fitted.scale && Math.hypot(r1zoomed[0] - r1[0], r1zoomed[1] - r1[1]) < 1.5, `${r1} ${r1zoomed}`);
  await page.mouse.down();
  await page.mouse.move(...on([r1[0] + 120, r1[1] + 60]), { steps: 6 });
  await page.mouse.up();
  const dragged = await pinAt('R1', '1');
  check('a drag moves the board with it', Math.abs(dragged[0] - r1[0] - 120) < 1 && Math.abs(dragged[1] - r1[1] - 60) < 1, `${dragged}`);
  check('a drag selects nothing', (await page.evaluate(() => window.boardView.selection())) === null);
  await page.keyboard.press('ArrowLeft');
  const keyed = await pinAt('R1', '1');
  await page.keyboard.press('+');
  check('the arrow keys move, + zooms', keyed[0] > dragged[0] + 10 && Math.abs(keyed[1] - dragged[1]) < 1 && (await viewNow()).scale > 1.2 * zoomed.scale, `${keyed} ${dragged}`);
  await page.keyboard.press('f');
  check('F fits the board again', JSON.stringify(await viewNow()) === JSON.stringify(fitted));

  // Hovering over a part names it; clicking its body, over a copper area, selects it.
  const u1a = await pinAt('U1', '2'), u1b = await pinAt('U1', '7');
  const body = on([(u1a[0] + u1b[0]) / 2, (u1a[1] + u1b[1]) / 2]);
  await page.mouse.move(...body);
  const tip = await page.$eval('#tip', (e) => (e.hidden ? '' : e.textContent));
  check('hovering names the part', ['U1', 'NE555', 'DIP8', 'top'].every((w) => tip.includes(w)), tip);
  const c1a = await pinAt('C1', '1'), c1b = await pinAt('C1', '2');
  const c1pad = await colourAt(c1a);
  await page.mouse.move(...on([(c1a[0] + c1b[0]) / 2, (c1a[1] + c1b[1]) / 2]));
  const c1lit = await colourAt(c1a);
  check('and lights its pads', (await page.evaluate(() => window.boardView.hovered())) === 'C1' &&
    near(c1pad, copper[0]) && c1lit[1] > c1pad[1] + 60 && c1lit[2] > c1pad[2] + 60, `${c1pad} ${c1lit}`);
  await page.mouse.click(...body);
  check('a part clicked is selected', JSON.stringify(await page.evaluate(() => window.boardView.selection())) === JSON.stringify({ part: 'U1' }));
  const u1info = await page.$eval('#info', (e) => e.innerText);
  check('its reference, value, package, side, place, rotation and pins with their nets are shown',
    ['Part U1', 'NE555', 'DIP8', 'top', '12.7, 25.4 mm', '0°', 'TRIG', 'DISCH'].every((w) => u1info.includes(w)), u1info);
  check('its pads are lit', same(await page.evaluate(() => window.boardView.highlightedPins()), [1, 2, 3, 4, 5, 6, 7, 8].map((n) => `U1.${n}`)));

  // A track or a via clicked: its net.
  const { lines, vias } = routes(example.cad);
  // The longest track whose middle no other net's track crosses (the thinnest lines are copper
  // areas' outlines).
  const middle = (l) => [(l.at[0] + l.at[2]) / 2, (l.at[1] + l.at[3]) / 2];
  const distance = ([x, y], { at: [ax, ay, bx, by] }) => {
    const dx = bx - ax, dy = by - ay, t = Math.min(Math.max(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy || 1), 0), 1);
    return Math.hypot(x - ax - t * dx, y - ay - t * dy);
  };
  const tracks = lines.filter((l) => l.width >= 5);
  const longest = tracks.filter((l) => tracks.every((o) => o.net === l.net || distance(middle(l), o) > (l.width + o.width) / 2 + 5))
    .reduce((a, b) => (Math.hypot(b.at[2] - b.at[0], b.at[3] - b.at[1]) > Math.hypot(a.at[2] - a.at[0], a.at[3] - a.at[1]) ? b : a));
  for (const [what, item, [x, y]] of [
    ['a track', longest, middle(longest)],
    ...vias.map((v) => ['a via', v, v.at])]) {
    const p = await page.evaluate((X, Y) => window.boardView.onScreen(X, Y), x * THOU, y * THOU);
    await page.mouse.click(...on(p));
    const got = await page.evaluate(() => window.boardView.selection());
    check(`${what} of ${item.net} clicked selects its net`, JSON.stringify(got) === JSON.stringify({ net: item.net }), JSON.stringify(got));
  }
  await page.keyboard.press('Escape');

  // One side's copper turned off: its pads are not drawn.
  await page.click('#layers input[data-layer="1"]');
  check('the top copper turned off is not drawn', !near(await colourAt(await pinAt('C1', '1')), copper[0]));
  await page.click('#layers input[data-layer="1"]');
  check('and turned on again is', near(await colourAt(await pinAt('C1', '1')), copper[0]));

  // The nets: every signal of the GenCAD file, each lighting exactly the pins it names.
  const nets = signals(example.cad);
  check('the GenCAD file has signals', nets.size >= 5, `${nets.size}`);
  for (const [name, nodes] of nets) {
    const lit = await page.evaluate((n) => { window.boardView.selectNet(n); return window.boardView.highlightedPins(); }, name);
    check(`net ${name} lights its ${nodes.length} pins`, same(lit, nodes), `lit ${lit}, file ${nodes}`);
  }
  await page.keyboard.press('Escape');

  // A net clicked in the list: its pads are drawn lit, no other pad is.
  await page.click('#tabs button[data-tab="nets"]');
  await page.click('#net-list li[data-net="VIN"]');
  check('the net clicked is selected', same([JSON.stringify(await page.evaluate(() => window.boardView.selection()))], [JSON.stringify({ net: 'VIN' })]));
  check('its name is shown', (await page.$eval('#info-title', (e) => e.textContent)) === 'Net VIN');
  const allPins = await page.evaluate(() => window.boardView.pins());
  const vin = new Set(nets.get('VIN'));
  const wrong = [];
  for (const pin of allPins) {
    const [ref, p] = [pin.slice(0, pin.indexOf('.')), pin.slice(pin.indexOf('.') + 1)];
    const at = await page.evaluate((r, q) => window.boardView.pinOnScreen(r, q), ref, p);
    const lit = near(await colourAt(at), HIGHLIGHT);
    if (lit !== vin.has(pin)) wrong.push(`${pin} ${lit ? 'lit' : 'not lit'}`);
  }
  check('exactly the pads of VIN are drawn lit', wrong.length === 0, wrong.join(', '));

  // A pad clicked on the board: its net.
  const r = await page.$eval('#view', (e) => { const b = e.getBoundingClientRect(); return [b.left, b.top]; });
  const c1 = await page.evaluate(() => window.boardView.pinOnScreen('C1', '2'));
  await page.mouse.click(r[0] + c1[0], r[1] + c1[1]);
  check('a pad clicked selects its net', JSON.stringify(await page.evaluate(() => window.boardView.selection())) === JSON.stringify({ net: 'GND' }));

  // A reference searched: selected, its details shown, centred.
  await page.click('#search');
  await page.keyboard.type('U2');
  await page.keyboard.press('Enter');
  check('the part searched is selected', JSON.stringify(await page.evaluate(() => window.boardView.selection())) === JSON.stringify({ part: 'U2' }));
  const info = await page.$eval('#info', (e) => e.textContent);
  check('its details are shown', info.includes('Part U2') && info.includes('SOT23') && info.includes('VIN'), info);
  const size = await page.$eval('#view', (e) => [e.clientWidth, e.clientHeight]);
  const u2 = await page.evaluate(() => window.boardView.pinOnScreen('U2', '2'));
  check('it is centred', Math.abs(u2[0] - size[0] / 2) < size[0] / 4 && Math.abs(u2[1] - size[1] / 2) < size[1] / 4, `${u2}`);
  await page.keyboard.press('Escape');

  // A net searched: selected and every pad of it in the view; a name that is nothing, said.
  await page.click('#search', { clickCount: 3 });
  await page.keyboard.type('GND');
  await page.keyboard.press('Enter');
  check('the net searched is selected', JSON.stringify(await page.evaluate(() => window.boardView.selection())) === JSON.stringify({ net: 'GND' }));
  const outside = [];
  for (const node of nets.get('GND')) {
    const p = await pinAt(node.slice(0, node.indexOf('.')), node.slice(node.indexOf('.') + 1));
    if (!(p[0] > 0 && p[1] > 0 && p[0] < size[0] && p[1] < size[1])) outside.push(`${node} ${p}`);
  }
  check('and centred, all its pads in view', outside.length === 0, outside.join('; '));
  await page.click('#search', { clickCount: 3 });
  await page.keyboard.type('NOSUCH');
  await page.keyboard.press('Enter');
  const said = await page.$eval('#suggestions', (e) => (e.hidden ? '' : e.textContent));
  check('a name found nowhere is said so, the selection kept', said.includes('No part or net named NOSUCH') &&
    JSON.stringify(await page.evaluate(() => window.boardView.selection())) === JSON.stringify({ net: 'GND' }), said);
  await page.keyboard.press('Escape');
  await page.keyboard.press('Escape');

  // The bottom, seen from below: mirrored, the bottom's pads drawn, the top's not.
  await page.click('#fit');
  const before = await page.evaluate(() => [window.boardView.pinOnScreen('U1', '1'), window.boardView.pinOnScreen('U1', '8')]);
  await page.click('#side-bottom');
  const after = await page.evaluate(() => [window.boardView.pinOnScreen('U1', '1'), window.boardView.pinOnScreen('U1', '8')]);
  check('the bottom is seen mirrored', (before[0][0] - before[1][0]) * (after[0][0] - after[1][0]) < 0 && Math.abs(before[0][1] - after[0][1]) < 1, `${before} ${after}`);
  const bottomPad = await colourAt(await page.evaluate(() => window.boardView.pinOnScreen('C2', '1')));
  const topPad = await colourAt(await page.evaluate(() => window.boardView.pinOnScreen('C1', '1')));
  check('a bottom pad is drawn in the bottom colour', near(bottomPad, [58, 120, 216]), `${bottomPad}`);
  check('a top pad is not drawn', !near(topPad, [216, 66, 58]), `${topPad}`);
  // The top alone: seen from above, the bottom's pads not drawn.
  await page.click('#side-top');
  const onTop = await page.evaluate(() => [window.boardView.pinOnScreen('U1', '1'), window.boardView.pinOnScreen('U1', '8')]);
  check('the top is seen from above', Math.abs(onTop[0][0] - before[0][0]) < 1 && Math.abs(onTop[1][0] - before[1][0]) < 1, `${onTop}`);
  const bottomPadFromTop = await colourAt(await page.evaluate(() => window.boardView.pinOnScreen('C2', '1')));
  check('a bottom pad is not drawn on the top alone', !near(bottomPadFromTop, [58, 120, 216]), `${bottomPadFromTop}`);
  await page.click('#side-both');

  check('no console error, page error or request', problems.length === 0, problems.join('; '));
  await page.close();

  // A finding: listed, and clicking it shows the part it names.
  const broken = convert(join(dir, 'damaged.fpc'), 'damaged');
  const second = await open(browser, broken.page);
  const listed = await second.page.$$eval('#findings li', (l) => l.map((e) => e.textContent));
  const missing = listed.findIndex((t) => t.includes('U1.99'));
  check('the finding is listed', missing >= 0, listed.join(' | '));
  await second.page.click('#tabs button[data-tab="findings"]');
  await second.page.click(`#findings li[data-finding="${missing}"]`);
  check('clicking it selects its part', JSON.stringify(await second.page.evaluate(() => window.boardView.selection())) === JSON.stringify({ part: 'U1' }));
  const marked = await second.page.evaluate(() => window.boardView.marks());
  check('the part is marked on the board', marked.includes('U1'), `${marked}`);
  check('no console error in the second page', second.problems.length === 0, second.problems.join('; '));

  // A board whose outline runs clockwise, its arc end first, with a cut-out: filled whole from
  // above and from below (where a contour broken at its arc left a wedge unfilled), but for the
  // cut-out.
  const regulator = convert(join(source, 'tests/data/freepcb2_board.fpc'), 'regulator');
  const third = await open(browser, regulator.page);
  const BOARD = [12, 58, 34], BACKGROUND = [22, 24, 28];
  for (const side of ['top', 'bottom']) {
    await third.page.click(`#side-${side}`);
    const at = (x, y) => third.page.evaluate((X, Y) => window.boardView.onScreen(X, Y), x * THOU, y * THOU);
    const inside = await colourIn(third.page, await at(1500, 650));
    const cutout = await colourIn(third.page, await at(900, 400));
    check(`the board is filled whole, seen from the ${side}`, near(inside, BOARD), `${inside}`);
    check(`its cut-out is a hole, seen from the ${side}`, near(cutout, BACKGROUND), `${cutout}`);
  }
  check('no console error in the third page', third.problems.length === 0, third.problems.join('; '));

  // A small file of many parts of a footprint of many pins: the page places the first parts'
  // pins within its bound and shows the rest at their places, saying so.
  let many = '[options]\r\nproject_name: "many"\r\n[footprints]\r\nname: "MANY"\r\n  units: MIL\r\n  n_pins: 1000\r\n';
  for (let i = 0; i < 1000; ++i) many += `    pin: "${i + 1}" 30 ${(i % 50) * 100} ${Math.floor(i / 50) * 100} 0\r\n      top_pad: 1 60 0 0 0\r\n`;
  many += '\r\n[board]\r\n[parts]\r\n';
  for (let i = 0; i < 1000; ++i) many += `part: U${i}\r\nshape: "MANY"\r\npos: ${(i % 40) * 6000000} ${Math.floor(i / 40) * 3000000} 0 0 0\r\n\r\n`;
  many += '[nets]\r\nnet: "N1" 2 0 0 0 0 0 1\r\npin: 1 U0.1\r\npin: 2 U999.1\r\n\r\n[texts]\r\n[end]\r\n';
  writeFileSync(join(dir, 'many.fpc'), many, 'latin1');
  const fourth = await open(browser, convert(join(dir, 'many.fpc'), 'many').page);
  const status = await fourth.page.$eval('#status', (e) => e.textContent);
  check('a page over its bound says how many parts it shows without their pins', /^1000 parts \(\d+ without their pins/.test(status), status);
  const noted = await fourth.page.$$eval('#findings li', (l) => l.map((e) => e.textContent));
  check('and lists the note', noted.some((t) => t.includes('without their pins and pads') && t.includes('from U')), noted.join(' | '));
  await fourth.page.evaluate(() => window.boardView.selectPart('U0'));
  check('a part within the bound has its pins', (await fourth.page.evaluate(() => window.boardView.highlightedPins())).length === 1000);
  await fourth.page.evaluate(() => window.boardView.selectPart('U999'));
  const beyond = await fourth.page.$eval('#info', (e) => e.textContent);
  check('a part beyond it has none, and says so', (await fourth.page.evaluate(() => window.boardView.highlightedPins())).length === 0 &&
    beyond.includes('left out of this page'), beyond);
  await fourth.page.evaluate(() => window.boardView.selectNet('N1'));
  check('its net lights the pin shown', same(await fourth.page.evaluate(() => window.boardView.highlightedPins()), ['U0.1']));
  check('no console error in the fourth page', fourth.problems.length === 0, fourth.problems.join('; '));
} finally {
  await browser.close();
  rmSync(dir, { recursive: true, force: true });
}
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
