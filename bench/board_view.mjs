// The board view in headless Chromium: node bench/board_view.mjs PAGE.html [RUNS]
// Opens the page RUNS times (default 3), each time until its first view is painted, and prints
// the medians: the whole opening, and the page's own steps (parsing its data, making the model,
// the panels, the first drawing). Then lights nets by a click in the nets list, each from the
// click to the painted frame: the net with the most pins, one with a median count, one with one
// pin.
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
} finally {
  await browser.close();
}
