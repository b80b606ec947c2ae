// The board view in headless Chromium: node bench/board_view.mjs PAGE.html [RUNS]
// Opens the page RUNS times (default 3), each time until its first view is painted, and prints
// the medians: the whole opening, and the page's own steps (parsing its data, making the model,
// the panels, the first drawing). Then lights nets by a click in the nets list, each from the
// click to the painted frame: the net with the most pins, one with a median count, one with one
// pin; then a pad of the first clicked on the board.
import { resolve } from 'node:path';
import { launch, open } from '../tests/browser/browser.mjs';

const [pagePath, runsText = '3'] = process.argv.slice(2);
if (!pagePath) {
  console.error('usage: node bench/board_view.mjs PAGE.html [RUNS]');
  process.exit(2);
}
const runs = Math.max(1, Number(runsText) || 3);
const median = (v) => [...v].sort((a, b) => a - b)[Math.floor((v.length - 1) / 2)];
const painted = () => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));

const browser = await launch({ width: 1280, height: 800 });
try {
  const opened = [], steps = [];
  let page = null;
  for (let k = 0; k < runs; ++k) {
    if (page) await page.close();
    const t0 = Date.now();
    const o = await open(browser, resolve(pagePath));
    page = o.page;
    await page.evaluate(painted);
    opened.push(Date.now() - t0);
    steps.push(await page.evaluate(() => window.boardView.timings));
    if (o.problems.length) console.log('problems:', o.problems.join('; '));
  }
  console.log(`opened and painted: ${median(opened)} ms median of ${runs} (${opened.join(', ')})`);
  for (const step of Object.keys(steps[0])) {
    console.log(`  ${step}: ${median(steps.map((s) => s[step]))} ms`);
  }
  // The nets to light: by their pin counts.
  const nets = await page.evaluate(() => window.boardView.netsByPins());
  for (const [what, name] of [['most pins', nets.most], ['median', nets.median], ['one pin', nets.one]]) {
    const times = [];
    for (let k = 0; k < runs; ++k) {
      await page.evaluate(() => window.boardView.select(null));
      await page.click('#tabs button[data-tab="nets"]');
      await page.$eval('#net-filter', (e, n) => { e.value = n; e.dispatchEvent(new Event('input')); }, name);
      times.push(await page.evaluate(async (n) => {
        const item = [...document.querySelectorAll('#net-list li')].find((li) => li.dataset.net === n);
        const t = performance.now();
        item.click();
        await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
        return Math.round(performance.now() - t);
      }, name));
      await new Promise((r) => setTimeout(r, 1500));  // the view drawn anew after the fit
    }
    const pins = await page.evaluate((n) => window.boardView.pinCount(n), name);
    console.log(`net lit (${what}: ${name}, ${pins} pins): ${median(times)} ms median (${times.join(', ')})`);
  }
  // A pad of the biggest net clicked on the board, the view fitted: from the press of the button
  // (as the browser is told of it) to the painted frame, which takes the search of what lies
  // under the pointer too.
  const [left, top] = await page.$eval('#view', (e) => { const b = e.getBoundingClientRect(); return [b.left, b.top]; });
  const clicked = [];
  let got = null;
  for (let k = 0; k < runs; ++k) {
    const at = await page.evaluate((n) => {
      window.boardView.selectNet(n);
      const [pin] = window.boardView.highlightedPins();
      window.boardView.select(null);
      window.boardView.fit();
      const dot = pin.indexOf('.');
      return window.boardView.pinOnScreen(pin.slice(0, dot), pin.slice(dot + 1));
    }, nets.most);
    await new Promise((r) => setTimeout(r, 1500));
    const t = Date.now();
    await page.mouse.click(left + at[0], top + at[1]);
    await page.evaluate(painted);
    clicked.push(Date.now() - t);
    got = await page.evaluate(() => window.boardView.selection());
  }
  console.log(`pad clicked on the board (${got && got.net}): ${median(clicked)} ms median (${clicked.join(', ')})`);
} finally {
  await browser.close();
}
