// The browser preview's task and focus commands, on the records of previewRecords.js.
import { addDaysToDate, logicalDate, nextOccurrenceDate, normalizeRecurrence, shiftTimesToDate } from '../lib/dates.js';
import { isRunningTask } from '../lib/focusTime.js';
import { PREVIEW_ERRORS, randomId } from './previewRecords.js';

const MAX_FOCUSED = 4;
const HOUR_MS = 3_600_000;

function maxManualOrder(tasks) {
  return tasks.reduce((max, t) => Math.max(max, Number.isFinite(t.manualOrder) ? t.manualOrder : -1), -1);
}

// 24 hours later; an instant that does not parse becomes null.
function shiftByDay(instant) {
  if (instant == null) return null;
  const ms = Date.parse(instant);
  return Number.isNaN(ms) ? null : new Date(ms + 24 * HOUR_MS).toISOString();
}

function newTask(input, tasks, iso) {
  return {
    id: randomId(),
    title: String(input.title ?? '').trim(),
    priority: input.priority ?? 'P2',
    estimatedMin: input.estimatedMin ?? null,
    startAt: input.startAt ?? null,
    dueAt: input.dueAt ?? null,
    notes: input.notes ?? null,
    scheduledDate: input.scheduledDate,
    recurrence: normalizeRecurrence(input.recurrence ?? null),
    status: 'pending',
    isFocused: false,
    focusStartedAt: null,
    focusState: 'focusing',
    attentionMessage: null,
    sourceApp: input.sourceApp ?? null,
    sourceBundleId: null,
    sourceWindowTitle: null,
    sourcePid: null,
    sourceCwd: null,
    actualSec: 0,
    manualOrder: maxManualOrder(tasks) + 1,
    createdAt: iso,
    updatedAt: iso,
    completedAt: null,
    deletedAt: null,
    subtasks: [],
  };
}

// The next occurrence of a recurring task, unless it is already there (same title, date and rule).
function nextOccurrenceOf(task, tasks, now, settings) {
  const recurrence = normalizeRecurrence(task.recurrence);
  if (!recurrence) return null;
  const date = nextOccurrenceDate(task.scheduledDate, recurrence, logicalDate(now, settings.rolloverHour));
  const exists = tasks.some(
    (t) =>
      !t.deletedAt &&
      t.status === 'pending' &&
      t.title === task.title &&
      t.scheduledDate === date &&
      normalizeRecurrence(t.recurrence) === recurrence,
  );
  if (exists) return null;
  const iso = now.toISOString();
  const id = randomId();
  const times = shiftTimesToDate(task.startAt, task.dueAt, task.scheduledDate, date);
  return {
    ...task,
    id,
    scheduledDate: date,
    startAt: times.startAt,
    dueAt: times.dueAt,
    status: 'pending',
    isFocused: false,
    focusStartedAt: null,
    focusState: 'focusing',
    attentionMessage: null,
    actualSec: 0,
    manualOrder: maxManualOrder(tasks) + 1,
    createdAt: iso,
    updatedAt: iso,
    completedAt: null,
    deletedAt: null,
    subtasks: (task.subtasks ?? []).map((s, index) => ({
      ...s,
      id: randomId(),
      taskId: id,
      completed: false,
      sortOrder: index,
      createdAt: iso,
    })),
  };
}

// Completes a pending task (its timer booked, its next occurrence added) or reopens a completed one.
export function completionToggler(records) {
  return (task, ctx) => {
    const { now, iso, tasks, settings } = ctx;
    if (task.status === 'completed') {
      task.status = 'pending';
      task.completedAt = null;
    } else {
      if (task.isFocused) records.stopTimer(task, now, settings);
      task.status = 'completed';
      task.completedAt = iso;
      task.isFocused = false;
      task.focusStartedAt = null;
      const next = nextOccurrenceOf(task, tasks, now, settings);
      if (next) tasks.push(next);
    }
    task.updatedAt = iso;
    return task;
  };
}

export function taskCommands(records) {
  const { readTasks, writeTasks, readSettings, stopTimer, mutateTask, clock } = records;
  const toggleCompleteIn = completionToggler(records);
  return {
    createTask(input) {
      const tasks = readTasks();
      const task = newTask(input, tasks, clock().toISOString());
      tasks.push(task);
      writeTasks(tasks);
      return task;
    },

    updateTask(input) {
      return mutateTask(input.id, (task, { iso }) => {
        for (const key of ['title', 'priority', 'scheduledDate']) {
          if (input[key] != null) task[key] = key === 'title' ? String(input[key]).trim() : input[key];
        }
        for (const key of ['estimatedMin', 'startAt', 'dueAt', 'notes']) {
          if (Object.hasOwn(input, key)) task[key] = input[key] ?? null;
        }
        task.recurrence = Object.hasOwn(input, 'recurrence')
          ? normalizeRecurrence(input.recurrence)
          : (task.recurrence ?? null);
        task.updatedAt = iso;
      });
    },

    toggleComplete(id) {
      return mutateTask(id, (task, ctx) => toggleCompleteIn(task, ctx));
    },

    setTaskCompleted(id, completed) {
      return mutateTask(id, (task, ctx) => {
        if (completed && task.status === 'completed') return task;
        if (!completed && task.status === 'pending') return task;
        if (!completed && task.status === 'abandoned') {
          task.status = 'pending';
          task.completedAt = null;
          task.updatedAt = ctx.iso;
          return task;
        }
        return toggleCompleteIn(task, ctx);
      });
    },

    softDeleteTask(id) {
      const tasks = readTasks();
      const task = tasks.find((t) => t.id === id);
      if (!task) return null;
      const now = clock();
      stopTimer(task, now, readSettings());
      task.deletedAt = now.toISOString();
      task.isFocused = false;
      writeTasks(tasks);
      return null;
    },

    restoreTask(id) {
      return mutateTask(id, (task) => {
        task.deletedAt = null;
      });
    },

    deferTask(id, mode, d) {
      return mutateTask(id, (task, { now, iso, settings }) => {
        if (mode === '+1h') {
          const due = task.dueAt ? Date.parse(task.dueAt) : Number.NaN;
          const base = !Number.isNaN(due) && due > now.getTime() ? due : now.getTime();
          task.dueAt = new Date(base + HOUR_MS).toISOString();
          task.scheduledDate = d;
        } else {
          task.scheduledDate = addDaysToDate(d, 1);
          task.startAt = shiftByDay(task.startAt);
          task.dueAt = shiftByDay(task.dueAt);
          stopTimer(task, now, settings);
          task.isFocused = false;
        }
        task.updatedAt = iso;
      });
    },

    rolloverTasks(action, ids, d) {
      const tasks = readTasks();
      const wanted = new Set(ids);
      for (const task of tasks) {
        if (!wanted.has(task.id) || task.status !== 'pending') continue;
        if (action === 'move_all') {
          task.scheduledDate = d;
        } else {
          task.status = 'abandoned';
          task.isFocused = false;
          task.focusStartedAt = null;
        }
      }
      writeTasks(tasks);
      return null;
    },

    reorderTasks(orderedIds) {
      const tasks = readTasks();
      const position = new Map(orderedIds.map((id, index) => [id, index]));
      for (const task of tasks) if (position.has(task.id)) task.manualOrder = position.get(task.id);
      writeTasks(tasks);
      return null;
    },
  };
}

export function focusCommands({ stopTimer, mutateTask }) {
  return {
    toggleFocus(id) {
      return mutateTask(id, (task, { now, iso, tasks, settings }) => {
        if (isRunningTask(task)) {
          stopTimer(task, now, settings);
        } else if (task.isFocused) {
          task.focusStartedAt = iso;
        } else {
          const focused = tasks.filter((t) => !t.deletedAt && t.status === 'pending' && t.isFocused).length;
          if (focused >= MAX_FOCUSED) throw new Error(PREVIEW_ERRORS.focusLimit);
          task.isFocused = true;
          task.focusStartedAt = iso;
        }
        task.updatedAt = iso;
      });
    },

    stopFocus(id) {
      return mutateTask(id, (task, { now, iso, settings }) => {
        stopTimer(task, now, settings);
        task.isFocused = false;
        task.focusState = 'focusing';
        task.attentionMessage = null;
        task.updatedAt = iso;
      });
    },

    setFocusState(id, focusState, attentionMessage) {
      return mutateTask(id, (task, { now, iso, settings }) => {
        task.focusState = focusState;
        task.attentionMessage = focusState === 'focusing' ? null : (attentionMessage ?? task.attentionMessage ?? null);
        if (focusState === 'focusing') {
          if (task.isFocused) task.focusStartedAt = task.focusStartedAt ?? iso;
        } else {
          stopTimer(task, now, settings);
        }
        task.updatedAt = iso;
      });
    },
  };
}
