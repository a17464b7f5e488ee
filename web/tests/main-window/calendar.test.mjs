// The calendar tab in the built page, against a recording bridge under a fixed clock
// (Wednesday 2026-03-11 10:00, Asia/Shanghai).
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { TODAY, openPage, settle, snapshotOf, task, usePageSession } from './pageSession.mjs';
import { clearCalls, recordedCalls } from './recordingBridge.mjs';

const NOW = new Date('2026-03-11T10:00:00+08:00');
const session = usePageSession();
const at = (date, time) => new Date(`${date}T${time}:00+08:00`).toISOString();

// Around the fixed day: the week before holds finished, open and abandoned tasks; two pending
// weekly tasks share a title and rule; a third copy in another letter case sits on the 25th.
const HISTORY = [
  task('done-at', {
    title: '发布说明',
    status: 'completed',
    completedAt: at('2026-03-09', '07:30'),
    startAt: at('2026-03-05', '09:00'),
    actualSec: 5_400,
  }),
  task('done-start', { title: '订机票', status: 'completed', startAt: at('2026-03-06', '09:00') }),
  task('done-date', { title: '交房租', status: 'completed', scheduledDate: '2026-03-02' }),
  task('open', {
    title: '整理预算',
    scheduledDate: '2026-03-03',
    startAt: at('2026-03-03', '09:00'),
    dueAt: at('2026-03-05', '18:00'),
  }),
  task('both', {
    title: '同日起止',
    scheduledDate: '2026-03-10',
    startAt: at('2026-03-10', '09:00'),
    dueAt: at('2026-03-10', '18:00'),
  }),
  task('gone', { title: '旧的草稿', status: 'abandoned', scheduledDate: '2026-03-08' }),
  task('w1', { title: 'Weekly sync', recurrence: 'weekly', scheduledDate: '2026-03-04' }),
  task('w2', { title: 'weekly sync', recurrence: 'weekly', scheduledDate: '2026-03-04' }),
  task('w-25', { title: 'WEEKLY SYNC', scheduledDate: '2026-03-25' }),
  task('trashed', { title: '已删除', scheduledDate: '2026-03-12', deletedAt: at('2026-03-10', '10:00') }),
];

async function openCalendar({
  today = [task('a', { title: '写周报' })],
  history = HISTORY,
  locale = 'zh-CN',
  ...rest
} = {}) {
  const fixture = { snapshot: snapshotOf(today), replies: { list_recent_tasks: history }, ...rest };
  const { page, errors, close } = await openPage(session, fixture, {
    locale,
    now: NOW,
    viewport: { width: 420, height: 720 },
  });
  await page.clock.runFor(50);
  await page.waitForSelector('#qm-main-panel-card');
  await page.getByRole('tab', { name: locale === 'en' ? 'Calendar' : '日历', exact: true }).click();
  await settle(page, `[data-cal-day="${TODAY}"]`);
  // The history's finished task on the 9th shows once the answer is drawn.
  if (history.length > 0) {
    await settle(page, () => document.querySelectorAll('[data-cal-day="2026-03-09"] [data-dot]').length > 0);
  }
  return { page, errors, close };
}

const dotsOf = (page, date) =>
  page.$$eval(`[data-cal-day="${date}"] [data-dot]`, (dots) => dots.map((d) => d.dataset.dot));
const listIds = (page, name) =>
  page.$$eval(`[data-cal-list="${name}"] [data-cal-task], [data-cal-list="${name}"] [data-cal-projected]`, (rows) =>
    rows.map((r) => r.dataset.calTask ?? `projected:${r.dataset.calProjected}`),
  );
const selectDay = async (page, date) => {
  await page.click(`[data-cal-day="${date}"]`);
  await page.waitForSelector(`[data-cal-day="${date}"].is-selected`);
};

describe('the calendar tab', () => {
  it('draws March 2026 Monday first: six blanks before Sunday the 1st, no cells after the 31st', async () => {
    const { page, errors, close } = await openCalendar();
    assert.equal(await page.textContent('[data-cal-month]'), '2026年 3月');
    assert.deepEqual(await page.$$eval('.qm-cal-weekday', (cells) => cells.map((c) => c.textContent)), [
      '一',
      '二',
      '三',
      '四',
      '五',
      '六',
      '日',
    ]);
    const cells = await page.$$eval('.qm-cal-grid > :not(.qm-cal-weekday)', (els) =>
      els.map((el) => el.dataset.calDay ?? 'blank'),
    );
    assert.deepEqual(cells.slice(0, 7), ['blank', 'blank', 'blank', 'blank', 'blank', 'blank', '2026-03-01']);
    assert.equal(cells.length, 6 + 31);
    assert.equal(cells.at(-1), '2026-03-31');

    // June 2026 starts on a Monday: no blanks at all.
    for (let i = 0; i < 3; i += 1) await page.getByRole('button', { name: 'Next month' }).click();
    assert.equal(await page.textContent('[data-cal-month]'), '2026年 6月');
    assert.equal(await page.locator('[data-cal-blank]').count(), 0);
    assert.deepEqual(errors, []);
    await close();
  });

  it('marks start, due, done, recurring and abandoned-only days with their dots', async () => {
    const { page, close } = await openCalendar();
    const table = {
      '2026-03-03': ['start'], // open task starts
      '2026-03-05': ['due'], // open task due
      '2026-03-09': ['done'], // completedAt 07:30 local, still the 8th in UTC
      '2026-03-06': ['done'], // no completedAt: its start day
      '2026-03-02': ['done'], // neither: its scheduled date
      '2026-03-08': ['faint'], // only an abandoned task
      '2026-03-10': ['start', 'due'],
      '2026-03-18': ['recurring'], // weekly projection
      '2026-03-25': ['start'], // the same title already there: no projection
      '2026-03-12': [], // trashed task leaves no mark
      '2026-03-04': ['start', 'recurring'], // the weekly tasks' own anchor: planned, not projected
    };
    for (const [date, dots] of Object.entries(table)) assert.deepEqual(await dotsOf(page, date), dots, date);
    await close();
  });

  it('a past day lists what was completed and each unfinished task once', async () => {
    const { page, close } = await openCalendar();
    await selectDay(page, '2026-03-10');
    assert.deepEqual(await listIds(page, 'completed'), []);
    assert.equal(await page.textContent('[data-cal-list="completed"] .qm-cal-empty'), '当日暂无已完成事项');
    assert.deepEqual(await listIds(page, 'unfinished'), ['both']);
    assert.match(await page.textContent('[data-cal-task="both"]'), /未完成/);

    await selectDay(page, '2026-03-03');
    assert.deepEqual(await listIds(page, 'unfinished'), ['open']);
    await selectDay(page, '2026-03-05');
    assert.deepEqual(await listIds(page, 'unfinished'), ['open']);
    await selectDay(page, '2026-03-09');
    assert.deepEqual(await listIds(page, 'completed'), ['done-at']);
    assert.match(await page.textContent('[data-cal-task="done-at"]'), /1h 30m/);
    await close();
  });

  it('weekly projections appear on later weeks once per title and rule, never beside the same title', async () => {
    const { page, close } = await openCalendar({ locale: 'en' });
    await selectDay(page, '2026-03-18');
    assert.deepEqual(await listIds(page, 'projected'), ['projected:w1']);
    assert.match(await page.textContent('[data-cal-projected="w1"]'), /Weekly · Wed/);
    assert.equal(
      await page.getAttribute('[data-cal-projected="w1"]', 'title'),
      'Projected recurring task: automatically generated once the current occurrence is completed',
    );
    await selectDay(page, '2026-03-25');
    assert.equal(await page.locator('[data-cal-list="projected"]').count(), 0);
    assert.deepEqual(await listIds(page, 'start'), ['w-25']);
    // A selected day in another month gets its projection too.
    await page.getByRole('button', { name: 'Next month' }).click();
    await selectDay(page, '2026-04-01');
    assert.deepEqual(await listIds(page, 'projected'), ['projected:w1']);
    await page.getByRole('button', { name: 'Today', exact: true }).click();
    assert.equal(await page.textContent('[data-cal-month]'), 'Mar 2026');
    await page.waitForSelector(`[data-cal-day="${TODAY}"].is-selected`);
    assert.equal(await page.getByRole('button', { name: 'Today', exact: true }).count(), 0);
    await close();
  });

  it('restores an abandoned task with set_task_completed and a completed one with toggle_complete', async () => {
    const { page, errors, close } = await openCalendar();
    await selectDay(page, '2026-03-08');
    await clearCalls(page);
    await page.click('[data-cal-task="gone"] .qm-cal-restore');
    await settle(page, () => window.__qmBridge.calls.some((c) => c.cmd === 'get_snapshot'));
    const afterAbandoned = await recordedCalls(page);
    assert.deepEqual(afterAbandoned[0], { cmd: 'set_task_completed', args: { id: 'gone', completed: false } });

    await selectDay(page, '2026-03-09');
    await clearCalls(page);
    await page.click('[data-cal-task="done-at"] .qm-cal-restore');
    await settle(page, () => window.__qmBridge.calls.some((c) => c.cmd === 'toggle_complete'));
    const [toggle] = (await recordedCalls(page)).filter((c) => c.cmd === 'toggle_complete');
    assert.deepEqual(toggle.args, { id: 'done-at' });
    assert.equal((await recordedCalls(page)).filter((c) => c.cmd === 'set_task_completed').length, 0);
    assert.deepEqual(errors, []);
    await close();
  });

  it('quick add creates a start or due task for the selected day and shows it before the history has it', async () => {
    const { page, errors, close } = await openCalendar({
      replies: { list_recent_tasks: HISTORY },
    });
    await selectDay(page, '2026-03-20');
    const input = page.getByPlaceholder('为 03-20 添加事项...');
    const plus = page.locator('.qm-cal-plus');
    await input.fill('   ');
    assert.equal(await plus.isDisabled(), true);
    await clearCalls(page);
    await input.press('Enter');
    assert.deepEqual(await recordedCalls(page), []);

    await input.fill('  订会议室 ');
    await page.click('[data-cal-kind]');
    assert.equal(await page.textContent('[data-cal-kind]'), '截止');
    await input.press('Enter');
    await settle(page, '[data-cal-task="created-1"]');
    const [create] = (await recordedCalls(page)).filter((c) => c.cmd === 'create_task');
    assert.deepEqual(create.args.input, {
      title: '订会议室',
      priority: 'P2',
      scheduledDate: '2026-03-20',
      startAt: null,
      dueAt: at('2026-03-20', '18:00'),
    });
    assert.equal(await input.inputValue(), '');
    assert.deepEqual(await listIds(page, 'due'), ['created-1']);
    assert.deepEqual(await dotsOf(page, '2026-03-20'), ['start', 'due']);

    await page.click('[data-cal-kind]');
    await input.fill('晨会');
    await plus.click();
    await settle(page, () => window.__qmBridge.calls.filter((c) => c.cmd === 'create_task').length === 2);
    const second = (await recordedCalls(page)).filter((c) => c.cmd === 'create_task')[1];
    assert.equal(second.args.input.startAt, at('2026-03-20', '09:00'));
    assert.equal(second.args.input.dueAt, null);
    assert.deepEqual(errors, []);
    await close();
  });

  it('a task added on the today tab for tomorrow shows in the calendar before the history has it', async () => {
    const { page, errors, close } = await openCalendar({ history: [] });
    await page.getByRole('tab', { name: '今日', exact: true }).click();
    const addLine = page.getByPlaceholder('记下一件要做的事…（支持 P0-P3 / 18:00 / 30m）');
    await addLine.fill('明天 写计划');
    await addLine.press('Enter');
    await settle(page, () => window.__qmBridge.calls.some((c) => c.cmd === 'create_task'));
    const [create] = (await recordedCalls(page)).filter((c) => c.cmd === 'create_task');
    assert.equal(create.args.input.scheduledDate, '2026-03-12');
    assert.equal(await page.locator('[data-task-card="created-1"]').count(), 0);
    await page.getByRole('tab', { name: '日历', exact: true }).click();
    await settle(page, '[data-cal-day="2026-03-12"]');
    assert.deepEqual(await dotsOf(page, '2026-03-12'), ['start']);
    await selectDay(page, '2026-03-12');
    assert.deepEqual(await listIds(page, 'start'), ['created-1']);
    assert.deepEqual(errors, []);
    await close();
  });

  it('the focus button of a listed task toggles its focus', async () => {
    const { page, close } = await openCalendar();
    const button = page.locator('[data-cal-task="a"] .qm-cal-focus');
    assert.equal(await button.getAttribute('title'), '开始专注');
    await clearCalls(page);
    await button.click();
    await settle(page, () => window.__qmBridge.calls.some((c) => c.cmd === 'toggle_focus'));
    const [toggle] = (await recordedCalls(page)).filter((c) => c.cmd === 'toggle_focus');
    assert.deepEqual(toggle.args, { id: 'a' });
    await close();
  });

  it('a failed quick add keeps the typed text', async () => {
    const { page, close } = await openCalendar({ failures: { create_task: ['disk full'] } });
    const input = page.getByPlaceholder('为 03-11 添加事项...');
    await input.fill('买牛奶');
    await input.press('Enter');
    await settle(page, () => window.__qmBridge.calls.some((c) => c.cmd === 'create_task'));
    await page.clock.runFor(50);
    assert.equal(await input.inputValue(), '买牛奶');
    await close();
  });
});

describe('a long calendar day', () => {
  it('draws the first rows of a day of 300 completed tasks and the rest as the calendar scrolls', async () => {
    const done = Array.from({ length: 300 }, (_, i) =>
      task(`d${i}`, { title: `Finished ${i}`, status: 'completed', completedAt: at('2026-03-09', '15:00') }),
    );
    const { page, errors, close } = await openCalendar({ history: done });
    await selectDay(page, '2026-03-09');
    const rows = () => page.locator('[data-cal-list="completed"] [data-cal-task]').count();
    const first = await rows();
    assert.ok(first >= 10 && first <= 60, `${first} rows drawn at first`);
    assert.equal(await page.textContent('[data-cal-list="completed"] .qm-cal-count'), '300');
    for (let i = 0; i < 100 && (await page.locator('[data-cal-task="d299"]').count()) === 0; i += 1) {
      await page.locator('[data-calendar-view]').evaluate((view) => view.scrollTo(0, view.scrollHeight));
      await page.waitForTimeout(20);
    }
    assert.equal(await rows(), 300, 'every row once scrolled to the end');
    assert.equal(await page.locator('[data-cal-list="completed"] [data-list-end]').count(), 0);
    assert.deepEqual(errors, []);
    await close();
  });
});
