// The main window's endless animations in headless Chromium against the recording bridge
// (Wednesday 2026-03-11 10:00 in Asia/Shanghai): they step, and stop while nobody sees them.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { openPage, settle, snapshotOf, task, usePageSession } from './pageSession.mjs';
import { dispatchNative } from './recordingBridge.mjs';

const NOW = new Date('2026-03-11T10:00:00+08:00');
const session = usePageSession();

const panelShown = (page) => settle(page, '[data-face="panel"] [data-task-card]');

// The endless animations running now, each with the easing of its keyframes.
const loops = (page) =>
  page.evaluate(() =>
    document
      .getAnimations()
      .filter((a) => a.playState === 'running' && a.effect.getComputedTiming().iterations === Infinity)
      .map((a) => ({ name: a.animationName, easings: [...new Set(a.effect.getKeyframes().map((k) => k.easing))] })),
  );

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

  it('step between poses, and stop while the window is hidden, behind the lock screen or in presentation mode', async () => {
    const { page, errors, close } = await openPage(session, { snapshot: snapshotOf(busyDay()) }, { now: NOW });
    await panelShown(page);
    const shown = await loops(page);
    assert.ok(shown.length >= 3, `the pet's loops at least: ${JSON.stringify(shown)}`);
    for (const loop of shown)
      assert.ok(
        loop.easings.every((e) => /^steps\(/.test(e)),
        JSON.stringify(loop),
      );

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
      assert.deepEqual(await loops(page), [], what);
      await show();
      await page.clock.runFor(20);
      assert.ok((await loops(page)).length >= 3, `${what} over`);
    }
    assert.deepEqual(errors, []);
    await close();
  });

  it('stop while the capsule is docked to its strip', async () => {
    const capsule = snapshotOf([task('next')], { windowMode: 'capsule', capsuleDockEdge: 'right' });
    const storage = { quillmere_capsule_first_hint_v1: '1' };
    const { page, close } = await openPage(session, { snapshot: capsule }, { now: NOW, storage });
    await settle(page, '[data-capsule-face]');
    assert.ok((await loops(page)).length > 0, 'the idle pill breathes');
    await dispatchNative(page, 'capsule-collapsed-changed', true);
    await page.clock.runFor(20);
    await page.waitForSelector('[data-capsule-handle]');
    assert.deepEqual(await loops(page), []);
    await close();
  });

  it('none plays when the system asks for reduced motion', async () => {
    const { page, close } = await openPage(session, { snapshot: snapshotOf(busyDay()) }, { now: NOW });
    await panelShown(page);
    await page.emulateMedia({ reducedMotion: 'reduce' });
    assert.deepEqual(await loops(page), []);
    await close();
  });
});
