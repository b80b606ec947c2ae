// A picture of the board view: node screenshot.mjs PAGE.html OUT.png [net:NAME | part:NAME]
// Opens the page in headless chromium, selects the net or part when given, and saves the window.
import { resolve } from 'node:path';
import { launch, open } from './browser.mjs';

const [pagePath, out, chosen = ''] = process.argv.slice(2);
if (!pagePath || !out) {
  console.error('usage: node screenshot.mjs PAGE.html OUT.png [net:NAME | part:NAME]');
  process.exit(2);
}
const browser = await launch({ width: 1280, height: 760 });
try {
  const { page, problems } = await open(browser, resolve(pagePath));
  const [kind, name] = [chosen.slice(0, chosen.indexOf(':')), chosen.slice(chosen.indexOf(':') + 1)];
  if (kind === 'net') await page.evaluate((n) => window.boardView.selectNet(n), name);
  if (kind === 'part') await page.evaluate((n) => window.boardView.selectPart(n), name);
  await page.evaluate(() => { window.boardView.fit(); window.boardView.flush(); });
  await page.screenshot({ path: out });
  for (const p of problems) console.error(p);
  process.exitCode = problems.length ? 1 : 0;
} finally {
  await browser.close();
}
