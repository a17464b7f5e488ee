// The browser preview's subtask commands: add, tick (which may complete or reopen the task),
// delete and reorder.
import { completionToggler } from './previewTasks.js';
import { randomId } from './previewRecords.js';

export function subtaskCommands(records) {
  const { readTasks, writeTasks, readSettings, mutateTask, clock } = records;
  const toggleCompleteIn = completionToggler(records);
  return {
    addSubtask(taskId, title) {
      return mutateTask(taskId, (task, { iso }) => {
        task.subtasks = task.subtasks ?? [];
        const subtask = {
          id: randomId(),
          taskId,
          title: String(title ?? '').trim(),
          completed: false,
          sortOrder: task.subtasks.length,
          createdAt: iso,
        };
        task.subtasks.push(subtask);
        return subtask;
      });
    },

    toggleSubtask(subtaskId) {
      const tasks = readTasks();
      const parent = tasks.find((t) => (t.subtasks ?? []).some((s) => s.id === subtaskId));
      if (!parent) return null;
      const subtask = parent.subtasks.find((s) => s.id === subtaskId);
      subtask.completed = !subtask.completed;
      const settings = readSettings();
      if (settings.autoCompleteOnSubtasksDone !== false && parent.subtasks.length > 0) {
        const allDone = parent.subtasks.every((s) => s.completed);
        const now = clock();
        const ctx = { now, iso: now.toISOString(), tasks, settings };
        if (allDone && parent.status === 'pending') toggleCompleteIn(parent, ctx);
        else if (!allDone && parent.status === 'completed') toggleCompleteIn(parent, ctx);
      }
      writeTasks(tasks);
      return subtask;
    },

    deleteSubtask(subtaskId) {
      const tasks = readTasks();
      for (const task of tasks) task.subtasks = (task.subtasks ?? []).filter((s) => s.id !== subtaskId);
      writeTasks(tasks);
      return null;
    },

    reorderSubtasks(taskId, orderedIds) {
      const tasks = readTasks();
      const task = tasks.find((t) => t.id === taskId);
      if (!task) return null;
      const position = (id) => {
        const index = orderedIds.indexOf(id);
        return index === -1 ? 999 : index;
      };
      task.subtasks = [...(task.subtasks ?? [])]
        .sort((a, b) => position(a.id) - position(b.id))
        .map((s, index) => ({ ...s, sortOrder: index }));
      task.updatedAt = clock().toISOString();
      writeTasks(tasks);
      return null;
    },
  };
}
