// The task commands that change nothing before the store answers: each one calls the store, then
// reloads the day. A failure ends the step where it is and shows nothing; every action resolves to
// the `runAction` result, so a caller can keep what was typed when `ok` is false.
import { useMemo } from 'react';
import { ON_FAILURE, runAction } from '../../api/actions.js';
import { backendApi } from '../../api/backendApi.js';
import { localDateTimeToIso } from '../time-range/localDateTime.js';

// `rememberOtherDay` receives every task created or moved by these actions, before the reload, so
// the calendar can show one made for another date at once. `whenStored`, where an action takes it,
// runs once the store has the change and before the reload.
export function useTaskActions({ logicalToday, refresh, rememberOtherDay }) {
  return useMemo(() => {
    const stored = (call, whenStored) =>
      runAction(ON_FAILURE.STOP, async () => {
        const value = await call();
        whenStored?.(value);
        await refresh();
        return value;
      });
    const kept = (task) => {
      rememberOtherDay?.(task);
      return task;
    };
    const createTask = (input) => stored(async () => kept(await backendApi.createTask(input)));
    const updateTask = (input, whenStored) => stored(() => backendApi.updateTask(input), whenStored);

    return {
      createTask,
      // The calendar's one-line add: a start at 09:00 or a due time at 18:00 of that date.
      createForDate: (date, title, kind) =>
        createTask({
          title,
          priority: 'P2',
          scheduledDate: date,
          startAt: kind === 'start' ? localDateTimeToIso(date, '09:00') : null,
          dueAt: kind === 'due' ? localDateTimeToIso(date, '18:00') : null,
        }),
      updateTask,
      renameTask: (id, title) => updateTask({ id, title }),
      moveToToday: (task) => updateTask({ id: task.id, scheduledDate: logicalToday }),
      deferOneHour: (id) => stored(() => backendApi.deferTask(id, '+1h', logicalToday)),
      moveToTomorrow: (id) => stored(async () => kept(await backendApi.deferTask(id, 'tomorrow', logicalToday))),
      reorderTasks: (orderedIds) => stored(() => backendApi.reorderTasks(orderedIds)),
      rolloverTasks: (action, ids) => stored(() => backendApi.rolloverTasks(action, ids, logicalToday)),
      // Back to pending, also for an abandoned task, which the completion toggle would complete.
      reopenTask: (task) => stored(() => backendApi.setTaskCompleted(task.id, false)),
      undoComplete: (id) => stored(() => backendApi.toggleComplete(id)),
      addSubtask: (taskId, title, whenStored) => stored(() => backendApi.addSubtask(taskId, title), whenStored),
      deleteSubtask: (subtaskId) => stored(() => backendApi.deleteSubtask(subtaskId)),
    };
  }, [logicalToday, refresh, rememberOtherDay]);
}
