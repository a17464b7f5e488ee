// @vitest-environment happy-dom
import { act } from 'react';
import { createRoot } from 'react-dom/client';
import { afterEach, describe, expect, it } from 'vitest';
import { useTaskActions } from './useTaskActions.js';
import { localDateTimeToIso } from '../time-range/localDateTime.js';
import { installShell, removeShell } from '../../testing/shellStandIn.js';
import { TODAY, task } from '../../testing/records.js';

globalThis.IS_REACT_ACT_ENVIRONMENT = true;

// The actions of one mounted hook, and one log of what they did: the commands sent through the
// shell, then 'remember' (with the task id) and 'reload' where they happened.
function mountActions(answers = {}) {
  const log = [];
  installShell(answers, log);
  let actions;
  function Host() {
    actions = useTaskActions({
      logicalToday: TODAY,
      refresh: async () => log.push('reload'),
      rememberOtherDay: (t) => log.push(['remember', t.id]),
    });
    return null;
  }
  const root = createRoot(document.createElement('div'));
  act(() => root.render(<Host />));
  return { actions, log, unmount: () => act(() => root.unmount()) };
}

const sent = (cmd, args) => ({ cmd, args });

describe('useTaskActions', () => {
  let mounted;
  afterEach(() => {
    mounted?.unmount();
    removeShell();
  });

  it.each([
    ['deferOneHour', ['t1'], sent('defer_task', { id: 't1', mode: '+1h', logicalToday: TODAY })],
    ['renameTask', ['t1', 'New title'], sent('update_task', { input: { id: 't1', title: 'New title' } })],
    ['moveToToday', [task('t1')], sent('update_task', { input: { id: 't1', scheduledDate: TODAY } })],
    ['reorderTasks', [['b', 'a']], sent('reorder_tasks', { orderedIds: ['b', 'a'] })],
    [
      'rolloverTasks',
      ['abandon_all', ['a']],
      sent('rollover_tasks', { action: 'abandon_all', ids: ['a'], logicalToday: TODAY }),
    ],
    ['reopenTask', [task('t1')], sent('set_task_completed', { id: 't1', completed: false })],
    ['undoComplete', ['t1'], sent('toggle_complete', { id: 't1' })],
    ['addSubtask', ['t1', 'step'], sent('add_subtask', { taskId: 't1', title: 'step' })],
    ['deleteSubtask', ['s1'], sent('delete_subtask', { subtaskId: 's1' })],
  ])('%s sends its one command, then reloads', async (name, args, command) => {
    mounted = mountActions();
    await expect(mounted.actions[name](...args)).resolves.toMatchObject({ ok: true });
    expect(mounted.log).toEqual([command, 'reload']);
  });

  it('a created or moved task is remembered before the reload, for the calendar', async () => {
    const made = task('new', { scheduledDate: '2026-03-20' });
    mounted = mountActions({ create_task: made, defer_task: task('t1', { scheduledDate: '2026-03-12' }) });
    await expect(mounted.actions.createForDate('2026-03-20', 'Dentist', 'due')).resolves.toEqual({
      ok: true,
      value: made,
    });
    await mounted.actions.moveToTomorrow('t1');
    expect(mounted.log).toEqual([
      sent('create_task', {
        input: {
          title: 'Dentist',
          priority: 'P2',
          scheduledDate: '2026-03-20',
          startAt: null,
          dueAt: localDateTimeToIso('2026-03-20', '18:00'),
        },
      }),
      ['remember', 'new'],
      'reload',
      sent('defer_task', { id: 't1', mode: 'tomorrow', logicalToday: TODAY }),
      ['remember', 't1'],
      'reload',
    ]);
  });

  it('a step taken once stored runs before the reload; a refusal skips it and the reload', async () => {
    mounted = mountActions({ add_subtask: new Error('任务不存在') });
    const steps = [];
    const refused = await mounted.actions.addSubtask('gone', 'step', () => steps.push('cleared'));
    expect(refused).toEqual({ ok: false, error: '任务不存在' });
    expect(mounted.log).toEqual([sent('add_subtask', { taskId: 'gone', title: 'step' })]);

    mounted.log.length = 0;
    await mounted.actions.updateTask({ id: 't1', priority: 'P0' }, () => mounted.log.push('editor closed'));
    expect(mounted.log).toEqual([
      sent('update_task', { input: { id: 't1', priority: 'P0' } }),
      'editor closed',
      'reload',
    ]);
    expect(steps).toEqual([]);
  });
});
