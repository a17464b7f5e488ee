// The built main window in headless Chromium against a recording bridge, under a fixed clock
// (Wednesday 2026-03-11 10:00 in Asia/Shanghai).
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { frontendDefaultSettings } from '../../src/api/defaults.js';
import { TODAY, openPage, task, usePageSession } from './pageSession.mjs';
import { clearCalls, dispatchNative, recordedCalls } from './recordingBridge.mjs';

const NOW = new Date('2026-03-11T10:00:00+08:00');
const FOCUS_LIMIT_TEXT = '最多同时专注 4 项任务，请先移出或完成其中一项';

const session = usePageSession();

const minutesBefore = (m) => new Date(NOW.getTime() - m * 60_000).toISOString();

function snapshotOf(todayTasks, { settings = {}, rolloverTasks = [], upcomingTasks = [] } = {}) {
  return {
    logicalToday: TODAY,
    todayTasks,
    rolloverTasks,
    upcomingTasks,
    todayFocusedSec: 0,
    settings: { ...frontendDefaultSettings, periodicReminders: [], soundEnabled: false, ...settings },
    backupStatus: null,
  };
}

// A page in the main window's role, its clock paused at `now` and moved on by the test.
const openMainWindow = (fixture, { locale = 'zh-CN', now = NOW, storage } = {}) =>
  openPage(session, fixture, { locale, now, storage });

async function waitForPanel(page) {
  await page.clock.runFor(50);
  await page.waitForSelector('#qm-main-panel-card');
}

describe('loading the snapshot', () => {
  it('retries 250, 500, 1000, 1500 and 2000 ms apart, then shows the failure with Retry', async () => {
    const fixture = {
      snapshot: snapshotOf([task('a')]),
      failures: { get_snapshot: Array(6).fill('db lock poisoned') },
    };
    const { page, errors, close } = await openMainWindow(fixture);
    await page.waitForSelector('[data-main-status="loading"]');
    await page.clock.runFor(5_300);
    await page.waitForSelector('[data-main-status="failed"]');
    const stamps = await page.evaluate(() =>
      window.__qmBridge.calls.filter((c) => c.cmd === 'get_snapshot').map((c) => c.at),
    );
    assert.deepEqual(
      stamps.slice(1).map((t, i) => t - stamps[i]),
      [250, 500, 1000, 1500, 2000],
    );
    const calls = await recordedCalls(page);
    assert.deepEqual(calls[0], { cmd: 'get_snapshot', args: { logicalToday: TODAY } });
    assert.equal(await page.textContent('[data-load-error]'), 'db lock poisoned');
    assert.match(await page.textContent('[data-main-status]'), /Quillmere加载失败/);
    assert.equal(await page.getByRole('button', { name: '恢复默认设置' }).count(), 0, 'only for unreadable settings');

    await page.getByRole('button', { name: '重试' }).click();
    await waitForPanel(page);
    assert.equal(await page.locator('[data-task-card="a"]').count(), 1);
    assert.deepEqual(errors, []);
    await close();
  });

  it('an unreadable settings record offers the defaults back, saved with a blank token', async () => {
    const unreadable = 'parse settings: missing field `windowMode` at line 1 column 80';
    const fixture = { snapshot: snapshotOf([task('a')]), failures: { get_snapshot: Array(6).fill(unreadable) } };
    const { page, errors, close } = await openMainWindow(fixture, { locale: 'en' });
    await page.waitForSelector('[data-main-status="loading"]');
    await page.clock.runFor(5_300);
    await page.waitForSelector('[data-main-status="failed"]');
    await clearCalls(page);
    await page.getByRole('button', { name: 'Restore default settings' }).click();
    await waitForPanel(page);
    const calls = await recordedCalls(page);
    assert.deepEqual(calls[0], {
      cmd: 'save_settings',
      args: { settings: { ...frontendDefaultSettings, aiApiToken: '' } },
    });
    assert.deepEqual(calls[1], { cmd: 'get_snapshot', args: { logicalToday: TODAY } });
    assert.equal(await page.locator('[data-task-card="a"]').count(), 1);
    assert.deepEqual(errors, []);
    await close();
  });
});

describe('focus rules', () => {
  it('starting a fifth task stops the paused one first, pauses the running one, then focuses', async () => {
    const tasks = [
      task('a', { isFocused: true, focusStartedAt: minutesBefore(10), updatedAt: '2026-03-10T05:00:00.000Z' }),
      task('b', { isFocused: true, updatedAt: '2026-03-10T04:00:00.000Z' }),
      task('c', { isFocused: true, updatedAt: '2026-03-10T02:00:00.000Z' }),
      task('d', { isFocused: true, updatedAt: '2026-03-10T01:00:00.000Z' }),
      task('e'),
    ];
    const { page, errors, close } = await openMainWindow({ snapshot: snapshotOf(tasks) });
    await waitForPanel(page);
    await clearCalls(page);
    await page.click('[data-focus="e"]');
    await page.clock.runFor(50);
    assert.deepEqual(await recordedCalls(page), [
      { cmd: 'stop_focus', args: { id: 'd' } },
      { cmd: 'toggle_focus', args: { id: 'a' } },
      { cmd: 'toggle_focus', args: { id: 'e' } },
      { cmd: 'get_snapshot', args: { logicalToday: TODAY } },
    ]);
    assert.deepEqual(errors, []);
    await close();
  });

  it('a refused toggle_focus rolls back, reloads and shows the store text', async () => {
    const tasks = [task('a'), task('b', { isFocused: true })];
    const fixture = { snapshot: snapshotOf(tasks), failures: { toggle_focus: [FOCUS_LIMIT_TEXT] } };
    const { page, close } = await openMainWindow(fixture);
    await waitForPanel(page);
    await clearCalls(page);
    // Hold the reload back so that only the roll-back can bring the card back.
    await page.evaluate(() => {
      window.__qmBridge.delays.get_snapshot = 1_000;
    });
    await page.click('[data-focus="a"]');
    await page.clock.runFor(50);
    assert.equal(await page.textContent('[data-toast="error"]'), FOCUS_LIMIT_TEXT);
    assert.equal(await page.locator('[data-task-card="a"]').count(), 1, 'the card is back in the next list');
    assert.deepEqual(await recordedCalls(page), [
      { cmd: 'toggle_focus', args: { id: 'a' } },
      { cmd: 'get_snapshot', args: { logicalToday: TODAY } },
    ]);
    await page.clock.runFor(3_100);
    assert.equal(await page.locator('[data-toast="error"]').count(), 0, 'the notice goes after 3 s');
    await close();
  });

  it('queueing a task for focus toggles it twice and evicts nobody below four', async () => {
    const tasks = [task('a', { isFocused: true, focusStartedAt: minutesBefore(5) }), task('b')];
    const { page, close } = await openMainWindow({ snapshot: snapshotOf(tasks) });
    await waitForPanel(page);
    await clearCalls(page);
    await page.click('[data-add-to-focus="b"]');
    await page.clock.runFor(50);
    assert.deepEqual(await recordedCalls(page, { skipSnapshots: true }), [
      { cmd: 'toggle_focus', args: { id: 'b' } },
      { cmd: 'toggle_focus', args: { id: 'b' } },
    ]);
    await close();
  });
});

// A line with every kind of piece, and the task fields it gives.
const FULL_LINE = '写周报 P1 30m 明天 14:00-16:00';
const FULL_LINE_TASK = {
  title: '写周报',
  priority: 'P1',
  estimatedMin: 30,
  startAt: '2026-03-12T06:00:00.000Z',
  dueAt: '2026-03-12T08:00:00.000Z',
  scheduledDate: '2026-03-12',
};

describe('the today tab', () => {
  it('the add line sends create_task with exactly the parsed fields', async () => {
    const { page, close } = await openMainWindow({ snapshot: snapshotOf([]) });
    await waitForPanel(page);
    await clearCalls(page);
    await page.fill('[data-add-input]', FULL_LINE);
    await page.press('[data-add-input]', 'Enter');
    await page.clock.runFor(50);
    assert.deepEqual(await recordedCalls(page), [
      { cmd: 'create_task', args: { input: { ...FULL_LINE_TASK, recurrence: null } } },
      { cmd: 'get_snapshot', args: { logicalToday: TODAY } },
    ]);
    assert.equal(await page.inputValue('[data-add-input]'), '', 'the line is cleared after a successful add');
    await close();
  });

  // Typed key by key as a hand types: the line is parsed and the time fields are read again on
  // every key, and what is sent is what the whole text says.
  it('the add line and its time fields typed key by key send the whole of what was typed', async () => {
    const cases = [
      [FULL_LINE, null, FULL_LINE_TASK],
      [
        '复盘',
        ['14:30', '16:05'],
        { title: '复盘', startAt: '2026-03-11T06:30:00.000Z', dueAt: '2026-03-11T08:05:00.000Z' },
      ],
    ];
    for (const [line, times, sent] of cases) {
      const { page, errors, close } = await openMainWindow({ snapshot: snapshotOf([]) });
      await waitForPanel(page);
      if (times) {
        await page.getByRole('button', { name: '起止' }).click();
        for (const [field, typed] of [
          ['开始', times[0]],
          ['结束', times[1]],
        ]) {
          await page.getByRole('textbox', { name: field, exact: true }).click();
          await page.keyboard.type(typed, { delay: 15 });
        }
      }
      await page.click('[data-add-input]');
      await clearCalls(page);
      await page.keyboard.type(line, { delay: 15 });
      await page.keyboard.press('Enter');
      await page.clock.runFor(50);
      const [create] = (await recordedCalls(page)).filter((c) => c.cmd === 'create_task');
      for (const [key, value] of Object.entries(sent)) assert.equal(create?.args.input[key], value, `${line}: ${key}`);
      assert.deepEqual(errors, []);
      await close();
    }
  });

  it('a picked priority and repeat win over the text; a failed add keeps the text', async () => {
    const fixture = { snapshot: snapshotOf([]), failures: { create_task: ['create task: disk full'] } };
    const { page, close } = await openMainWindow(fixture, { locale: 'en' });
    await waitForPanel(page);
    await clearCalls(page);
    await page.fill('[data-add-input]', 'standup notes');
    await page.click('[data-add-priority="P0"]');
    await page.click('[data-add-repeat]');
    await page.press('[data-add-input]', 'Enter');
    await page.clock.runFor(50);
    const [call] = await recordedCalls(page);
    assert.deepEqual(call, {
      cmd: 'create_task',
      args: {
        input: {
          title: 'standup notes',
          priority: 'P0',
          estimatedMin: null,
          startAt: '2026-03-11T01:30:00.000Z',
          dueAt: null,
          scheduledDate: TODAY,
          recurrence: 'daily',
        },
      },
    });
    assert.equal(await page.inputValue('[data-add-input]'), 'standup notes');
    await close();
  });

  it('completing a task shows the undo notice; Undo toggles it back', async () => {
    const { page, close } = await openMainWindow({ snapshot: snapshotOf([task('a', { title: 'Write report' })]) });
    await waitForPanel(page);
    await clearCalls(page);
    await page.click('[data-complete="a"]');
    await page.clock.runFor(400);
    await page.waitForSelector('[data-toast="complete"]');
    assert.match(await page.textContent('[data-toast="complete"]'), /Write report/);
    await page.click('[data-undo]');
    await page.clock.runFor(50);
    assert.deepEqual(await recordedCalls(page), [
      { cmd: 'toggle_complete', args: { id: 'a' } },
      { cmd: 'get_snapshot', args: { logicalToday: TODAY } },
      { cmd: 'toggle_complete', args: { id: 'a' } },
      { cmd: 'get_snapshot', args: { logicalToday: TODAY } },
    ]);
    assert.equal(await page.locator('[data-toast]').count(), 0);
    await close();
  });

  it('the undo notice stays while hovered and leaves 3.6 s after the pointer goes', async () => {
    const { page, close } = await openMainWindow({ snapshot: snapshotOf([task('a')]) });
    await waitForPanel(page);
    await page.click('[data-complete="a"]');
    await page.clock.runFor(400);
    await page.hover('[data-toast="complete"]');
    await page.clock.runFor(5_000);
    assert.equal(await page.locator('[data-toast="complete"]').count(), 1);
    await page.mouse.move(5, 5);
    await page.clock.runFor(3_500);
    assert.equal(await page.locator('[data-toast="complete"]').count(), 1);
    await page.clock.runFor(200);
    assert.equal(await page.locator('[data-toast="complete"]').count(), 0);
    await close();
  });

  it('in manual order, dropping A on C sends reorder_tasks [B, C, A, D]; smart order sends nothing', async () => {
    const tasks = ['A', 'B', 'C', 'D'].map((id, i) => task(id, { manualOrder: i }));
    const { page, close } = await openMainWindow({ snapshot: snapshotOf(tasks, { settings: { sortMode: 'manual' } }) });
    await waitForPanel(page);
    await clearCalls(page);
    await page.dragAndDrop('[data-task-card="A"]', '[data-task-card="C"]');
    await page.clock.runFor(50);
    assert.deepEqual(await recordedCalls(page), [
      { cmd: 'reorder_tasks', args: { orderedIds: ['B', 'C', 'A', 'D'] } },
      { cmd: 'get_snapshot', args: { logicalToday: TODAY } },
    ]);
    await close();

    const smart = await openMainWindow({ snapshot: snapshotOf(tasks) });
    await waitForPanel(smart.page);
    assert.equal(await smart.page.locator('[data-card-grip]').count(), 0);
    await clearCalls(smart.page);
    await smart.page.dragAndDrop('[data-task-card="A"]', '[data-task-card="C"]');
    await smart.page.clock.runFor(50);
    assert.deepEqual(await recordedCalls(smart.page), []);
    await smart.close();
  });

  it('the property editor saves exactly the seven fields, leaving title and notes alone', async () => {
    const t = task('a', { estimatedMin: 30, startAt: '2026-03-11T06:00:00.000Z', recurrence: 'daily', notes: 'keep' });
    const { page, close } = await openMainWindow({ snapshot: snapshotOf([t]) });
    await waitForPanel(page);
    await clearCalls(page);
    await page.hover('[data-task-card="a"]');
    await page.click('[data-edit="a"]');
    await page.click('[data-card-editor] [data-priority="P0"]');
    await page.click('[data-editor-save]');
    await page.clock.runFor(50);
    assert.deepEqual(await recordedCalls(page), [
      {
        cmd: 'update_task',
        args: {
          input: {
            id: 'a',
            priority: 'P0',
            estimatedMin: 30,
            startAt: '2026-03-11T06:00:00.000Z',
            dueAt: null,
            scheduledDate: TODAY,
            recurrence: 'daily',
          },
        },
      },
      { cmd: 'get_snapshot', args: { logicalToday: TODAY } },
    ]);
    assert.equal(await page.locator('[data-card-editor]').count(), 0, 'the editor closes after saving');
    await close();
  });

  it('notes that are one address open through open_external_url; other notes stay text', async () => {
    const tasks = [
      task('a', { notes: ' https://example.com/spec ' }),
      task('b', { notes: 'see https://example.com/spec' }),
    ];
    const { page, close } = await openMainWindow({ snapshot: snapshotOf(tasks) });
    await waitForPanel(page);
    await clearCalls(page);
    assert.equal(await page.locator('[data-task-card="b"] [data-notes-link]').count(), 0);
    await page.click('[data-task-card="a"] [data-notes-link]');
    await page.clock.runFor(50);
    assert.deepEqual(await recordedCalls(page), [
      { cmd: 'open_external_url', args: { url: 'https://example.com/spec' } },
    ]);
    await close();
  });

  it('checking a step sends toggle_subtask and says how far the task is', async () => {
    const steps = [
      {
        id: 's1',
        taskId: 'a',
        title: 'Outline',
        completed: false,
        sortOrder: 0,
        createdAt: '2026-03-10T01:00:00.000Z',
      },
      { id: 's2', taskId: 'a', title: 'Draft', completed: false, sortOrder: 1, createdAt: '2026-03-10T01:00:00.000Z' },
    ];
    const { page, close } = await openMainWindow(
      { snapshot: snapshotOf([task('a', { subtasks: steps })]) },
      { locale: 'en' },
    );
    await waitForPanel(page);
    await clearCalls(page);
    await page.click('[data-task-card="a"] .qm-card-title');
    await page.click('[data-step-toggle="s1"]');
    await page.clock.runFor(50);
    assert.equal(await page.textContent('[data-progress-message]'), 'First step lit 🌱');
    assert.deepEqual(await recordedCalls(page), [
      { cmd: 'toggle_subtask', args: { subtaskId: 's1' } },
      { cmd: 'get_snapshot', args: { logicalToday: TODAY } },
    ]);
    await page.clock.runFor(2_400);
    assert.equal(await page.locator('[data-progress-message]').count(), 0);
    await close();
  });

  it('muting for an hour saves the whole settings record with the two mute fields', async () => {
    const fixture = { snapshot: snapshotOf([]) };
    const { page, close } = await openMainWindow(fixture);
    await waitForPanel(page);
    await clearCalls(page);
    const pageNow = await page.evaluate(() => Date.now());
    await page.click('[data-mute-button]');
    await page.getByRole('button', { name: '静音 1 小时' }).click();
    await page.clock.runFor(50);
    const [save] = await recordedCalls(page);
    assert.equal(save.cmd, 'save_settings');
    assert.deepEqual(save.args.settings, {
      ...fixture.snapshot.settings,
      remindersMuted: false,
      remindersMutedUntil: new Date(pageNow + 3_600_000).toISOString(),
    });
    await close();
  });

  it('deferring: tomorrow from the card, one hour from the urgent banner', async () => {
    const overdue = task('late', { title: 'Late', dueAt: new Date(NOW.getTime() - 600_000).toISOString() });
    const { page, close } = await openMainWindow({ snapshot: snapshotOf([task('a'), overdue]) });
    await waitForPanel(page);
    await clearCalls(page);
    await page.hover('[data-task-card="a"]');
    await page.click('[data-task-card="a"] [title="移到明天"]');
    await page.clock.runFor(50);
    // The first tick raised the task alert, which hides the urgent banner until dismissed.
    assert.equal(await page.locator('[data-urgent-banner]').count(), 0);
    await page.click('[data-task-alert] >> text=知道了');
    assert.match(await page.textContent('[data-urgent-banner]'), /任务已逾期Late/);
    await page.click('[data-urgent-banner] >> text=顺延 1h');
    await page.clock.runFor(50);
    assert.deepEqual(await recordedCalls(page, { skipSnapshots: true }), [
      { cmd: 'defer_task', args: { id: 'a', mode: 'tomorrow', logicalToday: TODAY } },
      { cmd: 'defer_task', args: { id: 'late', mode: '+1h', logicalToday: TODAY } },
    ]);
    await close();
  });

  it('a refused defer from the task alert clears the alert and leaves no page error', async () => {
    const overdue = task('late', { title: 'Late', dueAt: new Date(NOW.getTime() - 600_000).toISOString() });
    const fixture = { snapshot: snapshotOf([overdue]), failures: { defer_task: ['任务不存在'] } };
    const { page, errors, close } = await openMainWindow(fixture);
    await waitForPanel(page);
    await page.click('[data-task-alert] >> text=顺延 1h');
    await page.clock.runFor(50);
    assert.equal(await page.locator('[data-task-alert]').count(), 0);
    assert.deepEqual(
      (await recordedCalls(page, { skipSnapshots: true })).filter((c) => c.cmd === 'defer_task'),
      [{ cmd: 'defer_task', args: { id: 'late', mode: '+1h', logicalToday: TODAY } }],
    );
    assert.deepEqual(errors, []);
    await close();
  });

  it('the rollover banner moves every carried-over task', async () => {
    const rollover = [task('old1', { scheduledDate: '2026-03-10' }), task('old2', { scheduledDate: '2026-03-09' })];
    const { page, close } = await openMainWindow({ snapshot: snapshotOf([], { rolloverTasks: rollover }) });
    await waitForPanel(page);
    await clearCalls(page);
    assert.match(await page.textContent('[data-rollover-banner]'), /昨日遗留 2 项未完成/);
    await page.click('[data-rollover="move_all"]');
    await page.clock.runFor(50);
    assert.deepEqual((await recordedCalls(page))[0], {
      cmd: 'rollover_tasks',
      args: { action: 'move_all', ids: ['old1', 'old2'], logicalToday: TODAY },
    });
    await close();
  });

  it('deleting a task offers it in the recently deleted list and restores it', async () => {
    const { page, close } = await openMainWindow({ snapshot: snapshotOf([task('a', { title: 'Old plan' })]) });
    await waitForPanel(page);
    await clearCalls(page);
    await page.hover('[data-task-card="a"]');
    await page.click('[data-delete="a"]');
    await page.clock.runFor(50);
    assert.match(await page.textContent('[data-toast="delete"]'), /已删除「Old plan」/);
    const stored = await page.evaluate(() => JSON.parse(localStorage.getItem('quillmere_recent_deleted_v1')));
    assert.deepEqual(
      stored.map(({ id, title }) => ({ id, title })),
      [{ id: 'a', title: 'Old plan' }],
    );
    assert.ok(Math.abs(stored[0].deletedAt - NOW.getTime()) < 1_000);
    await page.click('[data-undo]');
    await page.clock.runFor(50);
    assert.deepEqual(await recordedCalls(page, { skipSnapshots: true }), [
      { cmd: 'soft_delete_task', args: { id: 'a' } },
      { cmd: 'restore_task', args: { id: 'a' } },
    ]);
    assert.deepEqual(await page.evaluate(() => JSON.parse(localStorage.getItem('quillmere_recent_deleted_v1'))), []);
    await close();
  });
});

describe('native events and reminders', () => {
  it('completing a card folds its wrapper over 160 ms instead of snapping', async () => {
    const { page, close } = await openMainWindow({ snapshot: snapshotOf([task('a'), task('b')]) });
    await waitForPanel(page);
    const fold = page.locator('[data-task-card="a"]').locator('xpath=..');
    assert.equal(await fold.getAttribute('data-collapsing'), 'false');
    await page.click('[data-complete="a"]');
    await page.clock.runFor(250);
    assert.equal(await fold.getAttribute('data-collapsing'), 'true');
    const transition = await fold.evaluate((el) => getComputedStyle(el).transitionProperty);
    assert.match(transition, /grid-template-rows/);
    await close();
  });

  it('the mute menu says it is open, closes on Escape, and the add line has a label', async () => {
    const { page, close } = await openMainWindow({ snapshot: snapshotOf([task('a')]) });
    await waitForPanel(page);
    const mute = page.locator('[data-mute-button]');
    assert.equal(await mute.getAttribute('aria-haspopup'), 'menu');
    assert.equal(await mute.getAttribute('aria-expanded'), 'false');
    await mute.click();
    assert.equal(await mute.getAttribute('aria-expanded'), 'true');
    await page.keyboard.press('Escape');
    assert.equal(await mute.getAttribute('aria-expanded'), 'false');
    assert.equal(await page.getAttribute('[data-add-input]', 'aria-label'), '添加任务');
    await close();
  });

  it('a task passing its due time shows overdue within a minute while reminders are muted', async () => {
    const dueAt = new Date(NOW.getTime() + 30_000).toISOString();
    const fixture = { snapshot: snapshotOf([task('a', { dueAt })], { settings: { remindersMuted: true } }) };
    const { page, close } = await openMainWindow(fixture);
    await waitForPanel(page);
    const card = page.locator('[data-task-card="a"]');
    assert.equal(await card.evaluate((el) => el.classList.contains('is-overdue')), false);
    await page.clock.runFor(60_000);
    assert.equal(await card.evaluate((el) => el.classList.contains('is-overdue')), true);
    assert.match(await card.innerText(), /已逾期/);
    await close();
  });

  it('a burst of 200 "ai-activity" events reloads the snapshot at most twice', async () => {
    const fixture = { snapshot: snapshotOf([task('a')]) };
    const { page, close } = await openMainWindow(fixture);
    await waitForPanel(page);
    await clearCalls(page);
    await page.evaluate(() => {
      for (let i = 0; i < 200; i += 1) {
        window.__quillmere.dispatch('ai-activity', { kind: 'created', taskId: `t${i}`, title: `Agent task ${i}` });
      }
    });
    await page.clock.runFor(100);
    const loads = (await recordedCalls(page)).filter((c) => c.cmd === 'get_snapshot');
    assert.ok(loads.length >= 1 && loads.length <= 2, `${loads.length} loads`);
    assert.match(await page.textContent('[data-ai-ribbon]'), /Agent task 199/);
    await close();
  });

  it('an "ai-activity" event reloads, shows the ribbon for 4.2 s; one without a title adds nothing', async () => {
    const { page, close } = await openMainWindow({ snapshot: snapshotOf([task('a')]) });
    await waitForPanel(page);
    await clearCalls(page);
    await dispatchNative(page, 'ai-activity', {
      kind: 'created',
      taskId: 'a',
      title: 'Draft notes',
      sourceApp: 'Codex',
      detail: null,
    });
    await page.clock.runFor(50);
    assert.equal(await page.textContent('[data-ai-ribbon]'), 'AI (Codex) 新增了「Draft notes」撤销');
    assert.deepEqual(await recordedCalls(page), [{ cmd: 'get_snapshot', args: { logicalToday: TODAY } }]);
    await page.clock.runFor(4_200);
    assert.equal(await page.locator('[data-ai-ribbon]').count(), 0);

    await dispatchNative(page, 'ai-activity', {
      kind: 'updated',
      taskId: 'a',
      title: '',
      sourceApp: null,
      detail: null,
    });
    await page.clock.runFor(50);
    assert.equal(await page.locator('[data-ai-ribbon]').count(), 0);
    assert.equal((await recordedCalls(page)).length, 2, 'still reloads');
    await close();
  });

  it('a P2 task at its due time raises one banner and one desktop notification', async () => {
    const due = new Date(NOW.getTime() + 60_000).toISOString();
    const { page, close } = await openMainWindow({
      snapshot: snapshotOf([task('a', { title: 'Ship it', dueAt: due })]),
    });
    await waitForPanel(page);
    assert.equal(await page.locator('[data-task-alert]').count(), 0);
    await page.clock.runFor(60_000);
    await page.waitForSelector('[data-task-alert]');
    assert.match(await page.textContent('[data-task-alert]'), /Quillmere 紧急提醒.*「Ship it」已到达或超过截止时间/);
    const notify = (await recordedCalls(page)).filter((c) => c.cmd === 'shell:notify');
    assert.deepEqual(notify, [
      { cmd: 'shell:notify', args: { title: 'Quillmere 紧急提醒', body: '「Ship it」已到达或超过截止时间' } },
    ]);
    await page.clock.runFor(120_000);
    assert.equal((await recordedCalls(page)).filter((c) => c.cmd === 'shell:notify').length, 1, 'raised once');
    await close();
  });

  it('a periodic rule first seen waits one interval; snoozing brings it back 10 minutes later', async () => {
    const rule = {
      id: 'r',
      title: 'Stretch',
      intervalMin: 30,
      startTime: '09:00',
      endTime: '18:00',
      weekdaysOnly: true,
      enabled: true,
      quietRanges: [],
    };
    const { page, close } = await openMainWindow({
      snapshot: snapshotOf([], { settings: { periodicReminders: [rule] } }),
    });
    await waitForPanel(page);
    await page.clock.runFor(29 * 60_000);
    assert.equal(await page.locator('[data-periodic-banner]').count(), 0);
    await page.clock.runFor(60_000);
    assert.match(await page.textContent('[data-periodic-banner]'), /定期提醒 · 每 30 分钟Stretch/);
    await page.getByRole('button', { name: '延后 10m' }).click();
    await page.clock.runFor(9 * 60_000);
    assert.equal(await page.locator('[data-periodic-banner]').count(), 0);
    await page.clock.runFor(60_000);
    assert.equal(await page.locator('[data-periodic-banner]').count(), 1);
    await close();
  });

  it('the first tick after the logical day changes reloads before any reminder', async () => {
    const night = new Date('2026-03-12T03:59:00+08:00');
    const due = new Date('2026-03-12T03:59:50+08:00').toISOString();
    const fixture = { snapshot: snapshotOf([task('late', { title: 'Late', dueAt: due })]) };
    const { page, close } = await openMainWindow(fixture, { now: night, locale: 'en' });
    await waitForPanel(page);
    await clearCalls(page);
    await page.clock.runFor(61_000);
    await page.waitForSelector('[data-task-alert]');
    const calls = (await recordedCalls(page)).map((c) =>
      c.cmd === 'get_snapshot' ? `get_snapshot ${c.args.logicalToday}` : c.cmd,
    );
    assert.equal(calls[0], 'get_snapshot 2026-03-12');
    assert.ok(calls.indexOf('shell:notify') > 0, calls.join(', '));
    assert.match(await page.textContent('[data-task-alert]'), /"Late" is past its deadline/);
    await close();
  });

  it('presentation do-not-disturb silences reminders; an attention pulse still reloads', async () => {
    const due = new Date(NOW.getTime() + 30_000).toISOString();
    const { page, close } = await openMainWindow({ snapshot: snapshotOf([task('a', { dueAt: due })]) });
    await waitForPanel(page);
    await dispatchNative(page, 'presentation-dnd-changed', true);
    await page.clock.runFor(50);
    assert.match(await page.textContent('#qm-main-panel-card'), /投屏免打扰已开启/);
    await clearCalls(page);
    await page.clock.runFor(90_000);
    assert.equal(await page.locator('[data-task-alert]').count(), 0);
    await dispatchNative(page, 'focus-attention-pulse', {
      taskId: 'a',
      title: 'Task a',
      focusState: 'needs_attention',
      message: null,
      sourceApp: null,
    });
    await page.clock.runFor(50);
    assert.deepEqual(await recordedCalls(page), [{ cmd: 'get_snapshot', args: { logicalToday: TODAY } }]);
    await close();
  });

  it('"tasks-updated" from another source reloads and shows the new task', async () => {
    const { page, close } = await openMainWindow({ snapshot: snapshotOf([task('a')]) });
    await waitForPanel(page);
    await page.evaluate(() => {
      const s = window.__qmBridge.state.snapshot;
      s.todayTasks.push({ ...s.todayTasks[0], id: 'agent', title: 'Write report', sourceApp: 'Codex' });
    });
    await dispatchNative(page, 'tasks-updated', null);
    await page.clock.runFor(50);
    assert.equal(await page.textContent('[data-task-card="agent"] .qm-card-title'), 'Write report');
    assert.equal(await page.getAttribute('[data-task-card="agent"] .qm-ai-badge', 'title'), '由 Codex 同步');
    await close();
  });

  it('a window mode the shell does not offer keeps the panel, shows no refusal and hides the mode controls', async () => {
    const fixture = {
      snapshot: snapshotOf([task('a')]),
      failures: { set_window_mode: ['Command set_window_mode not found'] },
    };
    const { page, close } = await openMainWindow(fixture);
    await waitForPanel(page);
    await clearCalls(page);
    await page.click('[data-collapse]');
    await page.clock.runFor(200);
    assert.deepEqual((await recordedCalls(page))[0], { cmd: 'set_window_mode', args: { mode: 'capsule' } });
    assert.equal(await page.locator('[data-toast="error"]').count(), 0);
    assert.equal(await page.locator('[data-face="panel"]').count(), 1);
    assert.equal(await page.locator('[data-collapse]').count(), 0);
    await clearCalls(page);
    await page.dblclick('.qm-panel-title');
    await page.clock.runFor(200);
    const modeCalls = (await recordedCalls(page)).filter((c) => c.cmd === 'set_window_mode');
    assert.deepEqual(modeCalls, []);
    await close();
  });
});

describe('the click-through lock', () => {
  const LOCK = 'button[title="鼠标穿透 (Alt + L)"]';
  // The stored option shows the lock from the first render on; an active click-through shows it
  // without the option. Either way the panel stays and the lock asks the shell to switch.
  for (const [name, storage, active] of [
    ['the stored option', { quillmere_appearance_prefs_v1: JSON.stringify({ enableClickThroughLock: true }) }, false],
    ['an active click-through', {}, true],
  ]) {
    it(`shown by ${name}, it keeps the panel and asks for the opposite state`, async () => {
      const { page, errors, close } = await openMainWindow({ snapshot: snapshotOf([task('a')]) }, { storage });
      await waitForPanel(page);
      if (active) {
        assert.equal(await page.locator(LOCK).count(), 0, 'hidden while the option is off and click-through is off');
        await dispatchNative(page, 'click-through-changed', true);
        await page.clock.runFor(20);
      }
      await page.click(LOCK);
      await page.clock.runFor(20);
      const [call] = (await recordedCalls(page)).filter((c) => c.cmd === 'set_click_through');
      assert.deepEqual(call.args, { enabled: !active });
      assert.equal(await page.locator('[data-task-card="a"]').count(), 1);
      assert.deepEqual(errors, []);
      await close();
    });
  }
});

describe('error boundaries', () => {
  // A title the page cannot draw stands for any render fault of one part of the window.
  it('a part that fails shows a small card and reports it; the rest goes on, and Reload draws it again', async () => {
    const snapshot = snapshotOf([task('a', { title: { unreadable: true } }), task('b')]);
    const { page, errors, close } = await openMainWindow({ snapshot });
    await waitForPanel(page);
    await page.waitForSelector('[data-screen-failure="today"]');
    assert.equal(await page.locator('[data-screen-failure]').count(), 1, 'only the failed part');
    const [report] = (await recordedCalls(page)).filter((c) => c.cmd === 'report_page_error');
    assert.equal(report.args.where, 'today');
    assert.match(report.args.message, /^Error: /);

    await page.click('[data-panel-tab="calendar"]');
    await page.clock.runFor(50);
    assert.equal(await page.locator('[data-screen-failure]').count(), 0, 'the calendar draws');
    await page.click('[data-panel-tab="today"]');
    await page.clock.runFor(50);
    await page.waitForSelector('[data-screen-failure="today"]');

    await page.evaluate(() => {
      window.__qmBridge.state.snapshot.todayTasks[0].title = 'Readable again';
    });
    await dispatchNative(page, 'tasks-updated', null);
    await page.clock.runFor(50);
    await page.click('[data-screen-failure="today"] button');
    await page.clock.runFor(50);
    assert.equal(await page.textContent('[data-task-card="a"] .qm-card-title'), 'Readable again');
    assert.deepEqual(errors, []);
    await close();
  });
});
