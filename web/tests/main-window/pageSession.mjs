// Shared by the page tests: one loopback server and one headless Chromium per test file, the
// fixture records, and a wait that moves a paused page clock on.
import { after, before } from 'node:test';
import { chromium } from 'playwright-core';
import { startServer } from '../browser/server.mjs';
import { installRecordingBridge } from './recordingBridge.mjs';

const CHROMIUM = process.env.QM_CHROMIUM || '/usr/bin/chromium';
export { TODAY, snapshotOf, task } from '../../src/testing/records.js';

// Registers the file's before/after hooks; the returned session is filled once they ran.
export function usePageSession() {
  const session = { origin: null, browser: null, server: null };
  before(async () => {
    ({ server: session.server, origin: session.origin } = await startServer());
    session.browser = await chromium.launch({
      executablePath: CHROMIUM,
      headless: true,
      chromiumSandbox: process.getuid?.() !== 0,
      args: ['--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-component-update'],
    });
  });
  after(async () => {
    await session.browser?.close();
    await new Promise((ok) => session.server?.close(ok));
  });
  return session;
}

// The main window's page (or the `view` of another window) against the recording bridge in
// Asia/Shanghai, its clock paused at `now` and moved on by the test (without `now`, on the real
// clock); `storage` values are in web storage before the page's scripts run; `prepare` (page)
// runs before the page is loaded.
export async function openPage(
  session,
  fixture,
  {
    locale = 'zh-CN',
    now,
    viewport = { width: 420, height: 680 },
    storage = {},
    view = null,
    prepare = async () => {},
  },
) {
  const context = await session.browser.newContext({ timezoneId: 'Asia/Shanghai', locale, viewport });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  if (now) {
    await page.clock.install({ time: new Date(now.getTime() - 60_000) });
    await page.clock.pauseAt(now);
  }
  await page.addInitScript((values) => {
    for (const [k, v] of Object.entries(values)) window.localStorage.setItem(k, v);
  }, storage);
  await page.addInitScript(installRecordingBridge, fixture);
  await prepare(page);
  await page.goto(`${session.origin}/index.html${view ? `?view=${view}` : ''}`);
  return { page, errors, close: () => context.close() };
}

// Chunks arrive in real time while React reveals them on the paused clock's timers: moves the
// clock on in small steps until the selector shows (or the page predicate holds).
export async function settle(page, what, arg) {
  for (let i = 0; i < 200; i += 1) {
    const done = typeof what === 'string' ? (await page.locator(what).count()) > 0 : await page.evaluate(what, arg);
    if (done) return;
    await page.clock.runFor(20);
    await page.waitForTimeout(10);
  }
  throw new Error(`${what} never held`);
}
