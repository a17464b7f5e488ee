// The main window's endless animations in headless Chromium against the recording bridge
// (Wednesday 2026-03-11 10:00 in Asia/Shanghai): their poses are written on the page's clock,
// and nothing moves while nobody sees the window.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { openPage, settle, snapshotOf, task, usePageSession } from './pageSession.mjs';
import { dispatchNative } from './recordingBridge.mjs';

const NOW = new Date('2026-03-11T10:00:00+08:00');
const session = usePageSession();

const panelShown = (page) => settle(page, '[data-face="panel"] [data-task-card]');

// The endless CSS animations still running (the player leaves none).
const runningLoops = (page) =>
  page.evaluate(() =>
    document
      .getAnimations()
      .filter((a) => a.playState === 'running' && a.effect.getComputedTiming().iterations === Infinity)
      .map((a) => a.animationName),
  );

// The poses written now on the loops' elements (their inline transforms), by class.
const poses = (page) =>
  page.evaluate(() =>
    [...document.querySelectorAll('[class*="qm-pet-"], .qm-spin-slow, .qm-idle-breathe')]
      .map((el) => `${el.getAttribute('class')}: ${el.style.transform}`)
      .filter((pose) => !pose.endsWith(': ')),
  );

// How often the blink's pose changes over `ms` of the page's clock, looked at every 20 ms.
async function blinkChanges(page, ms) {
  const read = () => page.evaluate(() => document.querySelector('.qm-pet-blink')?.style.transform ?? '');
  let last = await read();
  let changes = 0;
  for (let t = 0; t < ms; t += 20) {
    await page.clock.runFor(20);
    const now = await read();
    if (now !== last) changes += 1;
    last = now;
  }
  return changes;
}

function hideThePage(page, hidden) {
  return page.evaluate((h) => {
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}

describe('endless animations', () => {
  const busyDay = () => [
    task('run', { isFocused: true, focusStartedAt: new Date(NOW.getTime() - 600_000).toISOString() }),
    task('wait', { isFocused: true, focusState: 'waiting' }),
    task('next'),
  ];

  it('are played by poses written when they change, with no CSS animation left running', async () => {
    const { page, errors, close } = await openPage(session, { snapshot: snapshotOf(busyDay()) }, { now: NOW });
    await panelShown(page);
    await settle(page, () => document.querySelector('.qm-pet-blink')?.style.transform);
    assert.deepEqual(await runningLoops(page), []);
    // The blink (4.4 s) shuts and opens once a round: two changes a round, not a frame's worth.
    assert.equal(await blinkChanges(page, 8_800), 4);
    assert.deepEqual(errors, []);
    await close();
  });

  it('hold still while the window is hidden, behind the lock screen or in presentation mode', async () => {
    const { page, errors, close } = await openPage(session, { snapshot: snapshotOf(busyDay()) }, { now: NOW });
    await panelShown(page);
    await settle(page, () => document.querySelector('.qm-pet-blink')?.style.transform);
    const unseen = [
      ['hidden', () => hideThePage(page, true), () => hideThePage(page, false)],
      [
        'locked',
        () => dispatchNative(page, 'screen-lock-changed', true),
        () => dispatchNative(page, 'screen-lock-changed', false),
      ],
      [
        'presentation mode',
        () => dispatchNative(page, 'presentation-dnd-changed', true),
        () => dispatchNative(page, 'presentation-dnd-changed', false),
      ],
    ];
    for (const [what, hide, show] of unseen) {
      await hide();
      await page.clock.runFor(20);
      assert.equal(await blinkChanges(page, 9_000), 0, what);
      assert.deepEqual(await runningLoops(page), [], what);
      await show();
      assert.ok((await blinkChanges(page, 4_400)) >= 1, `${what} over`);
    }
    assert.deepEqual(errors, []);
    await close();
  });

  it('hold still while the capsule is docked to its strip', async () => {
    const capsule = snapshotOf([task('next')], { windowMode: 'capsule', capsuleDockEdge: 'right' });
    const storage = { quillmere_capsule_first_hint_v1: '1' };
    const { page, close } = await openPage(session, { snapshot: capsule }, { now: NOW, storage });
    await settle(page, '[data-capsule-face]');
    await settle(page, () => document.querySelector('.qm-pet-blink')?.style.transform);
    await dispatchNative(page, 'capsule-collapsed-changed', true);
    await settle(page, '[data-capsule-handle]');
    const still = await poses(page);
    await page.clock.runFor(10_000);
    assert.deepEqual(await poses(page), still);
    assert.deepEqual(await runningLoops(page), []);
    await close();
  });

  it('none plays when the system asks for reduced motion, and the poses written go', async () => {
    const { page, close } = await openPage(session, { snapshot: snapshotOf(busyDay()) }, { now: NOW });
    await panelShown(page);
    await settle(page, () => document.querySelector('.qm-pet-blink')?.style.transform);
    await page.emulateMedia({ reducedMotion: 'reduce' });
    await settle(page, () => !document.querySelector('.qm-pet-blink')?.style.transform);
    assert.deepEqual(await poses(page), []);
    assert.deepEqual(await runningLoops(page), []);
    await close();
  });
});
