// The browser preview's task store: the same rules as the native store as far as a page can
// keep them, with everything in web storage. Outside the desktop shell only.
import { addDaysToDate, logicalDate, nextOccurrenceDate, normalizeRecurrence, shiftTimesToDate } from '../lib/dates.js';
import { splitFocusInterval } from '../lib/focusSplit.js';
import { defaultSettingsCopy } from './defaults.js';
import { DOM_EVENTS, STORAGE_KEYS, readJson, storageOf, writeJson } from './storageKeys.js';

export const PREVIEW_ERRORS = {
  notFound: 'Task not found',
  focusLimit: '最多同时专注 4 项任务，请先移出或完成其中一项',
  duplicateShortcuts: '3 个全局快捷键不能重复',
};

const MAX_FOCUSED = 4;
const HOUR_MS = 3_600_000;

export function randomId() {
  const c = globalThis.crypto;
  if (typeof c?.randomUUID === 'function') return c.randomUUID();
  const b = c.getRandomValues(new Uint8Array(16));
  b[6] = (b[6] & 0x0f) | 0x40;
  b[8] = (b[8] & 0x3f) | 0x80;
  const hex = [...b].map((x) => x.toString(16).padStart(2, '0')).join('');
  return `${hex.slice(0, 8)}-${hex.slice(8, 12)}-${hex.slice(12, 16)}-${hex.slice(16, 20)}-${hex.slice(20)}`;
}

export function randomHexToken() {
  const bytes = globalThis.crypto.getRandomValues(new Uint8Array(16));
  return [...bytes].map((x) => x.toString(16).padStart(2, '0')).join('');
}

function notFound() {
  return new Error(PREVIEW_ERRORS.notFound);
}

function isRunning(task) {
  return Boolean(task.isFocused && task.focusStartedAt);
}

function maxManualOrder(tasks) {
  return tasks.reduce((max, t) => Math.max(max, Number.isFinite(t.manualOrder) ? t.manualOrder : -1), -1);
}

export function createPreviewStore({ storage = storageOf(), clock = () => new Date(), win } = {}) {
  const target = win ?? (typeof window === 'undefined' ? undefined : window);

  function announce() {
    target?.dispatchEvent?.(new CustomEvent(DOM_EVENTS.devUpdated));
  }

  function readTasks() {
    const list = readJson(STORAGE_KEYS.devTasks, storage);
    return Array.isArray(list) ? list : [];
  }

  function writeTasks(tasks) {
    writeJson(STORAGE_KEYS.devTasks, tasks, storage);
    announce();
  }

  function readSettings() {
    const stored = readJson(STORAGE_KEYS.devSettings, storage);
    const base = defaultSettingsCopy();
    return stored && typeof stored === 'object' && !Array.isArray(stored) ? { ...base, ...stored } : base;
  }

  function writeSettings(settings) {
    writeJson(STORAGE_KEYS.devSettings, settings, storage);
    announce();
  }

  function readFocusLog() {
    const log = readJson(STORAGE_KEYS.dailyFocus, storage);
    return log && typeof log === 'object' && !Array.isArray(log) ? log : {};
  }

  // Books a running interval into the focus log (a failed write is ignored) and returns its length.
  function splitFocusSeconds(startedAt, now, rolloverHour) {
    const { seconds, byDate } = splitFocusInterval(startedAt, now, rolloverHour);
    if (seconds === 0) return 0;
    const log = readFocusLog();
    for (const [date, secs] of Object.entries(byDate)) log[date] = (log[date] ?? 0) + secs;
    try {
      writeJson(STORAGE_KEYS.dailyFocus, log, storage);
    } catch {
      // the focus log is best effort
    }
    return seconds;
  }

  function settle(task, now, settings) {
    if (!isRunning(task)) return 0;
    return splitFocusSeconds(task.focusStartedAt, now, settings.rolloverHour);
  }

  function stopTimer(task, now, settings) {
    task.actualSec = (task.actualSec ?? 0) + settle(task, now, settings);
    task.focusStartedAt = null;
  }

  function mutateTask(id, change) {
    const tasks = readTasks();
    const task = tasks.find((t) => t.id === id);
    if (!task) throw notFound();
    const now = clock();
    const result = change(task, { now, iso: now.toISOString(), tasks, settings: readSettings() });
    writeTasks(tasks);
    return result ?? task;
  }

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

  function toggleCompleteIn(task, ctx) {
    const { now, iso, tasks, settings } = ctx;
    if (task.status === 'completed') {
      task.status = 'pending';
      task.completedAt = null;
    } else {
      if (task.isFocused) stopTimer(task, now, settings);
      task.status = 'completed';
      task.completedAt = iso;
      task.isFocused = false;
      task.focusStartedAt = null;
      const next = nextOccurrenceOf(task, tasks, now, settings);
      if (next) tasks.push(next);
    }
    task.updatedAt = iso;
    return task;
  }

  const store = {
    readTasks,
    readSettings,
    readFocusLog,
    splitFocusSeconds,

    getSnapshot(d) {
      const live = readTasks().filter((t) => !t.deletedAt);
      const horizon = addDaysToDate(d, 7);
      const upcoming = live
        .map((t, index) => ({ t, index }))
        .filter(({ t }) => t.status === 'pending' && t.scheduledDate > d && t.scheduledDate <= horizon)
        .sort(
          (a, b) =>
            a.t.scheduledDate.localeCompare(b.t.scheduledDate) ||
            (a.t.manualOrder ?? 0) - (b.t.manualOrder ?? 0) ||
            a.index - b.index,
        )
        .map(({ t }) => t);
      return {
        logicalToday: d,
        todayTasks: live.filter((t) => t.scheduledDate === d && t.status !== 'abandoned'),
        rolloverTasks: live.filter((t) => t.scheduledDate < d && t.status === 'pending'),
        upcomingTasks: upcoming,
        todayFocusedSec: readFocusLog()[d] ?? 0,
        settings: readSettings(),
        backupStatus: { dbOk: true, dbPath: 'localStorage (浏览器预览模式)', lastBackupAt: d, backupCount: 1 },
      };
    },

    listTasks() {
      return readTasks().filter((t) => !t.deletedAt);
    },

    createTask(input) {
      const tasks = readTasks();
      const iso = clock().toISOString();
      const task = {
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

    toggleFocus(id) {
      return mutateTask(id, (task, { now, iso, tasks, settings }) => {
        if (task.isFocused && task.focusStartedAt) {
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

    saveSettings(settings) {
      writeSettings(settings);
      return settings;
    },

    patchSettings(patch) {
      const settings = { ...readSettings(), ...patch };
      writeSettings(settings);
      return settings;
    },

    updateShortcuts(quickCapture, clickThrough, toggleMode) {
      if (quickCapture === clickThrough || quickCapture === toggleMode || clickThrough === toggleMode) {
        throw new Error(PREVIEW_ERRORS.duplicateShortcuts);
      }
      return store.patchSettings({
        shortcutQuickCapture: quickCapture,
        shortcutClickThrough: clickThrough,
        shortcutToggleMode: toggleMode,
      });
    },
  };
  return store;
}

// 24 hours later; an instant that does not parse becomes null.
function shiftByDay(instant) {
  if (instant == null) return null;
  const ms = Date.parse(instant);
  return Number.isNaN(ms) ? null : new Date(ms + 24 * HOUR_MS).toISOString();
}

export const PREVIEW_BINARY_PATH = '/Applications/Quillmere.app/Contents/MacOS/Quillmere';

export function previewIntegrationInfo(settings) {
  const host = '127.0.0.1';
  const port = settings.aiApiPort ? settings.aiApiPort : 21740;
  const baseUrl = `http://${host}:${port}`;
  const token = String(settings.aiApiToken ?? '').trim() ? settings.aiApiToken : 'ui-sample-keyword';
  const binaryPath = PREVIEW_BINARY_PATH;
  return {
    enabled: settings.aiApiEnabled,
    running: settings.aiApiEnabled,
    host,
    port,
    baseUrl,
    token,
    binaryPath,
    mcpConfigJson: JSON.stringify({ mcpServers: { quillmere: { command: binaryPath, args: ['mcp'] } } }, null, 2),
    cliExample: `${binaryPath} cli summary`,
    curlExample: `curl -s ${baseUrl}/api/v1/summary -H "Authorization: Bearer ${token}"`,
  };
}
