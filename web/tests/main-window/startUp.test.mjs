// The built main window's start, in headless Chromium against the
// recording bridge (Wednesday 2026-03-11 10:00 in Asia/Shanghai).
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { openPage, settle, snapshotOf, task, usePageSession } from './pageSession.mjs';

const NOW = new Date('2026-03-11T10:00:00+08:00');
const session = usePageSession();

const starterTasks = () => [
  task('s1', { sourceApp: 'onboarding', priority: 'P0' }),
  task('s2', { sourceApp: 'onboarding' }),
  task('s3', { sourceApp: 'onboarding', recurrence: 'daily' }),
];

describe('the first frame', () => {
  it("shows the starter banner styled, on one row, before the quick guide's chunk is loaded", async () => {
    const fixture = { snapshot: snapshotOf(starterTasks()) };
    const blockGuide = (page) => page.route(/QuickGuideModal-[^/]*\.(js|css)$/, (route) => route.abort());
    const { page, close } = await openPage(session, fixture, { now: NOW, prepare: blockGuide });
    await settle(page, '[data-face="panel"] [data-task-card]');
    const banner = await page.evaluate(() => {
      const el = document.querySelector('[data-testid="starter-banner"]');
      const buttons = [...el.querySelectorAll('button')].map((b) => b.getBoundingClientRect().top);
      return {
        display: getComputedStyle(el).display,
        ground: getComputedStyle(el).backgroundColor,
        oneRow: buttons.every((top) => Math.abs(top - buttons[0]) < 2),
      };
    });
    assert.equal(banner.display, 'flex');
    assert.notEqual(banner.ground, 'rgba(0, 0, 0, 0)');
    assert.equal(banner.oneRow, true);
    await close();
  });

  it("shows the loading screen in the light theme's colours at once, without a fade from the dark ones", async () => {
    const fixture = { snapshot: snapshotOf([task('a')]), delays: { get_snapshot: 5_000 } };
    const { page, close } = await openPage(session, fixture, { now: NOW });
    await page.waitForSelector('[data-main-status="loading"]');
    const screen = await page.evaluate(() => {
      const el = document.querySelector('[data-main-status="loading"]');
      const [r, g, b] = getComputedStyle(el)
        .backgroundColor.match(/\d+(\.\d+)?/g)
        .map(Number);
      return {
        mode: document.documentElement.dataset.themeMode,
        light: Math.min(r, g, b) > 200,
        fading: el.getAnimations().length,
      };
    });
    assert.deepEqual(screen, { mode: 'light', light: true, fading: 0 });
    await close();
  });
});
