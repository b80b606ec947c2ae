// Starting Debian's chromium headless through puppeteer-core, for the board view's tests, its
// benchmark and its screenshot. Exits with status 77 (a skipped test) and a message saying what
// is missing when the browser or puppeteer-core is not there.
import { execFileSync } from 'node:child_process';
import { existsSync } from 'node:fs';

export const SKIPPED = 77;

export function skip(why) {
  console.log(`skipped: ${why}`);
  process.exit(SKIPPED);
}

// The browser: MARVANE_CHROMIUM, else chromium on the PATH, else Debian's.
function chromiumPath() {
  if (process.env.MARVANE_CHROMIUM) return process.env.MARVANE_CHROMIUM;
  try {
    return execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
  } catch {
    return existsSync('/usr/bin/chromium') ? '/usr/bin/chromium' : '';
  }
}

export async function launch({ width = 1280, height = 800 } = {}) {
  const executablePath = chromiumPath();
  if (!executablePath || !existsSync(executablePath)) {
    skip('no chromium found (install Debian\'s chromium, as scripts/deps.sh does, or set MARVANE_CHROMIUM)');
  }
  let puppeteer;
  try {
    puppeteer = (await import('puppeteer-core')).default;
  } catch {
    skip('puppeteer-core is not installed in tests/browser (scripts/deps.sh installs it)');
  }
  const args = ['--headless', '--disable-gpu', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--no-first-run', '--disable-quic',
    `--window-size=${width},${height}`];
  // Chromium starts as root only without its sandbox; nobody else needs that.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  return puppeteer.launch({
    executablePath, headless: true, args, defaultViewport: { width, height }, protocolTimeout: 120000,
  });
}

// Opens the page at `path`, noting every console error, page error and request that leaves the
// page; resolves once the view says it is ready.
export async function open(browser, path) {
  const page = await browser.newPage();
  const problems = [];
  const url = 'file://' + path;
  page.on('console', (m) => { if (m.type() === 'error') problems.push(`console error: ${m.text()}`); });
  page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
  page.on('request', (r) => { if (r.url() !== url) problems.push(`request: ${r.url()}`); });
  const t0 = Date.now();
  await page.goto(url, { waitUntil: 'load', timeout: 120000 });
  await page.waitForSelector('body[data-ready="true"]', { timeout: 120000 });
  return { page, problems, openMs: Date.now() - t0 };
}
