// The main panel's tab row in the built page, against a recording bridge under a fixed clock
// (Wednesday 2026-03-11 10:00, Asia/Shanghai).
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { openPage, settle, snapshotOf, task, usePageSession } from './pageSession.mjs';
import { clearCalls, recordedCalls } from './recordingBridge.mjs';

const NOW = new Date('2026-03-11T10:00:00+08:00');
const session = usePageSession();

// Chunk requests are counted from before the first idle moment: the paused clock holds it back.
async function openPanel(fixture, { locale = 'zh-CN' } = {}) {
  const opened = await openPage(session, fixture, { locale, now: NOW });
  const chunks = [];
  opened.page.on('request', (request) => {
    const name = request.url().split('/').pop();
    if (/^(CalendarView|TrajectoryView|SettingsDrawer)-/.test(name)) chunks.push(name.split('-')[0]);
  });
  await opened.page.clock.runFor(50);
  await opened.page.waitForSelector('#qm-main-panel-card');
  return { ...opened, chunks };
}

// How far the sliding background is from the active tab's box (evaluated in the page).
function indicatorOffset() {
  const r = (el) => el.getBoundingClientRect();
  const indicator = r(document.querySelector('.qm-tab-indicator'));
  const active = r(document.querySelector('.qm-tab.is-active'));
  return {
    dx: Math.abs(Math.round(indicator.left - active.left)),
    dw: Math.abs(Math.round(indicator.width - active.width)),
  };
}

const historyCalls = async (page) => (await recordedCalls(page)).filter((c) => c.cmd === 'list_recent_tasks');
describe('the tab row', () => {
  it('switches between today, calendar and journey, asking for 30 days of history on each switch', async () => {
    const starter = task('s', { sourceApp: 'onboarding', title: '示范任务' });
    const { page, errors, close } = await openPanel({ snapshot: snapshotOf([starter, task('a')]) });
    const tab = (name) => page.getByRole('tab', { name, exact: true });
    assert.equal(await tab('今日').getAttribute('aria-selected'), 'true');
    assert.equal(await page.getByTestId('starter-banner').count(), 1);
    assert.equal(await page.locator('[data-sort-toggle]').count(), 1);
    assert.equal(await tab('轨迹').getAttribute('title'), '查看你的专注节律、高光时刻与复盘');

    await clearCalls(page);
    await tab('日历').click();
    await settle(page, '[data-calendar-view]');
    assert.deepEqual(await historyCalls(page), [{ cmd: 'list_recent_tasks', args: { days: 30 } }]);
    // The starter banner, the sort toggle and the today list belong to the today tab.
    assert.equal(await page.getByTestId('starter-banner').count(), 0);
    assert.equal(await page.locator('[data-sort-toggle]').count(), 0);
    assert.equal(await page.locator('[data-task-card]').count(), 0);

    await tab('轨迹').click();
    await settle(page, '[data-trajectory-view]');
    assert.equal((await historyCalls(page)).length, 2);
    assert.equal(await page.locator('[data-calendar-view]').count(), 0);

    await tab('今日').click();
    await page.waitForSelector('[data-task-card="a"]');
    assert.equal(await page.getByTestId('starter-banner').count(), 1);
    assert.equal((await historyCalls(page)).length, 2, 'the today tab asks for no history');
    assert.deepEqual(errors, []);
    await close();
  });

  it('a day with only completed tasks offers the way to the journey tab', async () => {
    const done = task('d', { status: 'completed', completedAt: '2026-03-11T01:00:00.000Z' });
    const { page, close } = await openPanel({ snapshot: snapshotOf([done]) }, { locale: 'en' });
    assert.equal(await page.textContent('[data-empty="all-clear"] .qm-pill'), 'All Clear · 1 done');
    await page.getByRole('button', { name: 'View today in Trajectory →' }).click();
    await settle(page, '[data-trajectory-view]');
    assert.equal(await page.getByRole('tab', { name: 'Journey' }).getAttribute('aria-selected'), 'true');
    await close();
  });

  it('the sliding background follows the active tab', async () => {
    const { page, close } = await openPanel({ snapshot: snapshotOf([task('a')]) }, { locale: 'en' });
    const box = () => page.evaluate(indicatorOffset);
    for (const name of ['Calendar', 'Journey', 'Today']) {
      await page.getByRole('tab', { name, exact: true }).click();
      await page.clock.runFor(250);
      await page.waitForTimeout(250);
      assert.deepEqual(await box(), { dx: 0, dw: 0 }, name);
    }
    await close();
  });

  it('the sliding background is in place in the first frame, and after a language change in the drawer', async () => {
    // In place means not sliding there from a guessed start either. On the real clock: the check
    // rides on the page's frames. An observer made once the row is in the document reports after
    // the page's own, just before the frame that first shows the row is painted, so it reads what
    // that frame shows.
    const recordFirstFrame = () => {
      const seen = new MutationObserver(() => {
        if (!document.querySelector('.qm-tab-indicator')) return;
        seen.disconnect();
        const probe = new ResizeObserver(() => {
          probe.disconnect();
          window.__firstFrame = window.__indicatorOffset();
        });
        probe.observe(document.documentElement);
      });
      seen.observe(document, { childList: true, subtree: true });
    };
    const { page, errors, close } = await openPage(
      session,
      { snapshot: snapshotOf([task('a')]), persistSettings: true },
      {
        prepare: (p) =>
          p.addInitScript({ content: `window.__indicatorOffset = ${indicatorOffset}; (${recordFirstFrame})();` }),
      },
    );
    await page.waitForFunction(() => window.__firstFrame);
    assert.deepEqual(await page.evaluate(() => window.__firstFrame), { dx: 0, dw: 0 });

    // The row is hidden while the language changes, so its tabs are measured when it comes back.
    await page.getByRole('button', { name: '设置', exact: true }).click();
    await page.getByRole('tab', { name: '通用' }).click();
    await page.getByRole('button', { name: 'English', exact: true }).click();
    await page.getByRole('tab', { name: 'General' }).waitFor();
    await page.getByRole('button', { name: 'Back to tasks' }).click();
    await page.getByRole('tab', { name: 'Today', exact: true }).waitFor();
    await page.waitForFunction(() => {
      const { dx, dw } = window.__indicatorOffset();
      return dx === 0 && dw === 0;
    });
    assert.deepEqual(errors, []);
    await close();
  });

  it('the settings drawer hides the tab row and the tab body until it closes', async () => {
    const { page, close } = await openPanel({ snapshot: snapshotOf([task('a')]) });
    await page.getByRole('tab', { name: '日历', exact: true }).click();
    await settle(page, '[data-calendar-view]');
    await page.getByRole('button', { name: '设置', exact: true }).click();
    await settle(page, '[data-testid="settings-drawer"]');
    assert.equal(await page.locator('.qm-tab-row').isVisible(), false);
    assert.equal(await page.locator('.qm-tab-body').isVisible(), false);
    await page.getByRole('button', { name: '返回任务列表' }).click();
    await page.waitForSelector('.qm-tab-row', { state: 'visible' });
    // The tab chosen before the drawer opened is still the active one.
    assert.equal(await page.getByRole('tab', { name: '日历', exact: true }).getAttribute('aria-selected'), 'true');
    await close();
  });

  it('loads the tab and dialog chunks when idle, without any being opened', async () => {
    const { page, errors, chunks, close } = await openPanel({ snapshot: snapshotOf([task('a')]) });
    await page.clock.runFor(1_300);
    await Promise.all(
      ['CalendarView', 'TrajectoryView', 'SettingsDrawer'].map((name) =>
        chunks.includes(name) ? null : page.waitForRequest((r) => r.url().includes(`/${name}-`)),
      ),
    );
    assert.deepEqual([...new Set(chunks)].sort(), ['CalendarView', 'SettingsDrawer', 'TrajectoryView']);
    assert.deepEqual(errors, []);
    await close();
  });
});
