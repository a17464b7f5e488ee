// A global shortcut the desktop did not register (another program or the window manager holds
// it) is not named where the panel and the capture faces show keys; the panel's own Ctrl+K is.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { openPage, settle, snapshotOf, task, usePageSession } from './pageSession.mjs';

const NOW = new Date('2026-03-11T10:00:00+08:00');
const TAKEN = 'the desktop already uses this shortcut';
const session = usePageSession();
const LOCK_SHOWN = { quillmere_appearance_prefs_v1: JSON.stringify({ enableClickThroughLock: true }) };

const CASES = [
  {
    name: 'registered shortcuts are named',
    status: null,
    header: { capture: '快速录入 (Alt+Space)', lock: '鼠标穿透 (Alt + L)' },
    keycap: 'Alt + Space',
  },
  {
    name: 'refused shortcuts are not',
    status: { quickCapture: TAKEN, clickThrough: TAKEN, toggleMode: null },
    header: { capture: '快速录入 (Ctrl+K)', lock: '鼠标穿透' },
    keycap: null,
  },
];

const keycapOf = async (page, scope) => {
  const keycap = page.locator(`${scope} .qm-capture-kbd`);
  return (await keycap.count()) === 0 ? null : keycap.textContent();
};

describe('global shortcuts the desktop did not register', () => {
  for (const { name, status, header, keycap } of CASES) {
    it(`${name}: the panel header and its capture dialog`, async () => {
      const fixture = { snapshot: snapshotOf([task('a')]), replies: { get_shortcut_status: status } };
      const { page, errors, close } = await openPage(session, fixture, { now: NOW, storage: LOCK_SHOWN });
      await page.clock.runFor(50);
      await page.waitForSelector('#qm-main-panel-card');
      await page.clock.runFor(50);
      const titles = await page.evaluate(() => ({
        capture: document.querySelector('.qm-panel-header button[aria-label="快速录入"]')?.title,
        lock: document.querySelector('.qm-panel-header .lucide-lock')?.closest('button')?.title,
      }));
      assert.deepEqual(titles, header);
      await page.keyboard.press('Control+k');
      await settle(page, '[data-quick-capture-dialog]');
      await page.clock.runFor(50);
      assert.equal(await keycapOf(page, '[data-quick-capture-dialog]'), keycap);
      assert.deepEqual(errors, []);
      await close();
    });

    it(`${name}: the quick-capture window`, async () => {
      const fixture = { snapshot: snapshotOf([]), replies: { get_shortcut_status: status } };
      const { page, errors, close } = await openPage(session, fixture, {
        now: NOW,
        view: 'quick-capture',
        viewport: { width: 520, height: 180 },
      });
      await settle(page, () => window.__qmBridge.calls.some((c) => c.cmd === 'get_snapshot'));
      await page.clock.runFor(50);
      assert.equal(await keycapOf(page, 'body'), keycap);
      assert.deepEqual(errors, []);
      await close();
    });
  }
});
