// The built main window's start, in headless Chromium against the
// recording bridge (Wednesday 2026-03-11 10:00 in Asia/Shanghai).
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { TODAY, openPage, settle, snapshotOf, task, usePageSession } from './pageSession.mjs';
import { recordedCalls } from './recordingBridge.mjs';

const NOW = new Date('2026-03-11T10:00:00+08:00');
const session = usePageSession();

const starterTasks = () => [
  task('s1', { sourceApp: 'onboarding', priority: 'P0' }),
  task('s2', { sourceApp: 'onboarding' }),
  task('s3', { sourceApp: 'onboarding', recurrence: 'daily' }),
];

// Notes in the page whether the loading screen was ever in the document, and what the root
// carried when the first render put its content in (the moment of the call, before any effect):
// what the first layout is made with.
function watchTheStart(page) {
  return page.addInitScript(() => {
    window.__qmSawLoading = false;
    window.__qmRootAtFirstRender = null;
    new MutationObserver(() => {
      if (document.querySelector('[data-main-status="loading"]')) window.__qmSawLoading = true;
    }).observe(document, { childList: true, subtree: true });
    for (const name of ['appendChild', 'insertBefore']) {
      const original = Node.prototype[name];
      Node.prototype[name] = function (...args) {
        if (this.id === 'root' && !window.__qmRootAtFirstRender) {
          const root = document.documentElement;
          window.__qmRootAtFirstRender = {
            mode: root.dataset.themeMode ?? null,
            opacity: root.style.getPropertyValue('--panel-opacity'),
          };
        }
        return original.apply(this, args);
      };
    }
  });
}

const snapshotCalls = async (page) => (await recordedCalls(page)).filter((c) => c.cmd === 'get_snapshot');

async function panelShown(page) {
  await page.clock.runFor(20);
  await page.waitForSelector('[data-face="panel"] [data-task-card]');
}

describe('the first frame', () => {
  it('is the panel when the snapshot asked for at the start came in time: no loading screen, no second ask', async () => {
    const fixture = {
      snapshot: snapshotOf([task('a')], { opacity: 0.5 }),
      firstSnapshot: {},
    };
    const { page, errors, close } = await openPage(session, fixture, {
      now: NOW,
      prepare: watchTheStart,
    });
    await panelShown(page);
    await page.clock.runFor(2_000);
    assert.equal(await page.evaluate(() => window.__qmSawLoading), false);
    assert.deepEqual(await snapshotCalls(page), []);
    assert.deepEqual(
      await page.evaluate(() => window.__qmRootAtFirstRender),
      { mode: 'light', opacity: '0.5' },
      "the theme and the settings' opacity on the root before the first layout",
    );
    assert.deepEqual(errors, []);
    await close();
  });

  it('waits for a start-up answer still on its way instead of asking again', async () => {
    const fixture = {
      snapshot: snapshotOf([task('a')]),
      firstSnapshot: { afterMs: 300 },
    };
    const { page, errors, close } = await openPage(session, fixture, {
      now: NOW,
    });
    await page.waitForSelector('[data-main-status="loading"]');
    await page.clock.runFor(300);
    await panelShown(page);
    assert.deepEqual(await snapshotCalls(page), []);
    assert.deepEqual(errors, []);
    await close();
  });

  const unusable = [
    ['a change told before the page listened', { firstSnapshot: {}, queued: [['tasks-updated', null]] }],
    ['a late answer after such a change', { firstSnapshot: { afterMs: 300 }, queued: [['tasks-updated', null]] }],
    ['an answer for another day', { firstSnapshot: { logicalToday: '2026-03-10' } }],
    ['a refused answer', { firstSnapshot: { failure: 'db lock poisoned' } }],
  ];
  for (const [what, over] of unusable) {
    it(`asks for the day again after ${what}`, async () => {
      const fixture = { snapshot: snapshotOf([task('a')]), ...over };
      const { page, errors, close } = await openPage(session, fixture, {
        now: NOW,
      });
      await page.clock.runFor(300);
      await panelShown(page);
      assert.deepEqual((await snapshotCalls(page))[0], {
        cmd: 'get_snapshot',
        args: { logicalToday: TODAY },
      });
      assert.deepEqual(errors, []);
      await close();
    });
  }

  it("shows the starter banner styled, on one row, before the quick guide's chunk is loaded", async () => {
    const fixture = { snapshot: snapshotOf(starterTasks()) };
    const blockGuide = (page) => page.route(/QuickGuideModal-[^/]*\.(js|css)$/, (route) => route.abort());
    const { page, close } = await openPage(session, fixture, {
      now: NOW,
      prepare: blockGuide,
    });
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
    const fixture = {
      snapshot: snapshotOf([task('a')]),
      delays: { get_snapshot: 5_000 },
    };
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

describe("the faces' scripts", () => {
  const chunkOf = { panel: /\/MainPanel-[^/]*\.js$/, capsule: /\/CapsuleView-[^/]*\.js$/ };
  for (const [face, other] of [
    ['panel', 'capsule'],
    ['capsule', 'panel'],
  ]) {
    it(`a ${face} start draws the ${face} first without the ${other}'s chunk, which comes once the page is idle`, async () => {
      const asked = [];
      const requested = (which) => asked.some((url) => chunkOf[which].test(url));
      const fixture = { snapshot: snapshotOf([task('a')], { windowMode: face }), firstSnapshot: {} };
      const { page, errors, close } = await openPage(session, fixture, {
        now: NOW,
        prepare: async (p) => {
          p.on('request', (request) => asked.push(request.url()));
          await watchTheStart(p);
        },
      });
      await settle(page, `[data-face="${face}"]`);
      assert.equal(await page.evaluate(() => window.__qmSawLoading), false);
      assert.deepEqual([requested(face), requested(other)], [true, false]);
      for (let i = 0; i < 100 && !requested(other); i += 1) {
        await page.clock.runFor(100);
        await page.waitForTimeout(10);
      }
      assert.equal(requested(other), true, `the ${other}'s chunk once the page is idle`);
      assert.deepEqual(errors, []);
      await close();
    });
  }

  it("a switch whose face's chunk is still on its way asks the shell only once it came, and shows no loading screen", async () => {
    let release;
    const held = new Promise((resolve) => (release = resolve));
    // The reload after the switch stays on its way: this bridge's store keeps its mode.
    const fixture = {
      snapshot: snapshotOf([task('a')], { windowMode: 'capsule' }),
      firstSnapshot: {},
      delays: { get_snapshot: 600_000 },
    };
    const { page, errors, close } = await openPage(session, fixture, {
      now: NOW,
      storage: { quillmere_capsule_first_hint_v1: '1' },
      prepare: async (p) => {
        await p.route(chunkOf.panel, async (route) => {
          await held;
          await route.continue();
        });
        await watchTheStart(p);
      },
    });
    await settle(page, '[data-capsule-title]');
    await page.dblclick('[data-capsule-title]');
    await page.clock.runFor(1_000);
    const modeCalls = async () => (await recordedCalls(page)).filter((c) => c.cmd === 'set_window_mode');
    assert.deepEqual(await modeCalls(), []);
    assert.equal(await page.locator('[data-face="capsule"]').count(), 1);
    release();
    await settle(page, '[data-face="panel"] [data-task-card]');
    assert.deepEqual(
      (await modeCalls()).map((c) => c.args),
      [{ mode: 'panel' }],
    );
    assert.equal(await page.evaluate(() => window.__qmSawLoading), false);
    assert.deepEqual(errors, []);
    await close();
  });
});
