// Features that schedule through a stored reference or a wrapper, on the page's real clock: a
// fake clock replaces setTimeout with a plain function and hides a call with the wrong `this`.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { recordedCalls } from './recordingBridge.mjs';
import { openPage, snapshotOf, task, usePageSession } from './pageSession.mjs';

const session = usePageSession();

async function openPanel(fixture) {
  const opened = await openPage(session, fixture, { locale: 'en' });
  await opened.page.waitForSelector('#qm-main-panel-card');
  return opened;
}

const pressedKind = (page) => page.getAttribute('[data-ambient-kind][aria-pressed="true"]', 'data-ambient-kind');

describe('ambient sound', () => {
  it('switching rain → stream → off follows every choice, and the old sound is released', async () => {
    const { page, errors, close } = await openPanel({ snapshot: snapshotOf([task('a')]) });
    await page.click('[data-ambient-button]');
    for (const kind of ['rain', 'stream', 'off']) {
      await page.click(`[data-ambient-kind="${kind}"]`);
      assert.equal(await pressedKind(page), kind);
    }
    // The release runs 280 ms after each stop.
    await page.waitForTimeout(400);
    assert.deepEqual(errors, []);
    await close();
  });
});

describe('task card', () => {
  it('a completion flashes, folds and then completes the task', async () => {
    const { page, errors, close } = await openPanel({ snapshot: snapshotOf([task('a', { title: 'Write report' })]) });
    await page.click('[data-complete="a"]');
    await page.waitForFunction(() => window.__qmBridge.calls.some((c) => c.cmd === 'toggle_complete'));
    await page.waitForSelector('[data-toast="complete"]');
    assert.deepEqual(errors, []);
    await close();
  });
});

describe('quitting', () => {
  it('while a sound plays, the first click pauses the running timer and quits', async () => {
    const running = task('r', { isFocused: true, focusStartedAt: new Date(Date.now() - 60_000).toISOString() });
    const { page, errors, close } = await openPanel({ snapshot: snapshotOf([running]) });
    await page.click('[data-ambient-button]');
    await page.click('[data-ambient-kind="rain"]');
    await page.keyboard.press('Escape');
    await page.getByRole('button', { name: 'Wrap up & Quit', exact: true }).click();
    await page.click('[data-ritual-quit]');
    await page.waitForFunction(() => window.__qmBridge.calls.some((c) => c.cmd === 'quit_app'));
    const sent = (await recordedCalls(page, { skipSnapshots: true }))
      .filter((c) => c.cmd === 'toggle_focus' || c.cmd === 'quit_app')
      .map((c) => `${c.cmd}${c.args?.id ? ` ${c.args.id}` : ''}`);
    assert.deepEqual(sent, ['toggle_focus r', 'quit_app']);
    assert.deepEqual(errors, []);
    await close();
  });
});
