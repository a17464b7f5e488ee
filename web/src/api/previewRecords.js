// The browser preview's records in web storage (tasks, settings and the daily focus log), and
// the booking of a running timer into that log.
import { splitFocusInterval } from '../lib/focusSplit.js';
import { isRunningTask } from '../lib/focusTime.js';
import { defaultSettingsCopy } from './defaults.js';
import { DOM_EVENTS, STORAGE_KEYS, readJson, writeJson } from './storageKeys.js';

export const PREVIEW_ERRORS = {
  notFound: 'Task not found',
  focusLimit: '最多同时专注 4 项任务，请先移出或完成其中一项',
  duplicateShortcuts: '3 个全局快捷键不能重复',
};

export function randomId() {
  const c = globalThis.crypto;
  if (typeof c?.randomUUID === 'function') return c.randomUUID();
  const b = c.getRandomValues(new Uint8Array(16));
  b[6] = (b[6] & 0x0f) | 0x40;
  b[8] = (b[8] & 0x3f) | 0x80;
  const hex = [...b].map((x) => x.toString(16).padStart(2, '0')).join('');
  return `${hex.slice(0, 8)}-${hex.slice(8, 12)}-${hex.slice(12, 16)}-${hex.slice(16, 20)}-${hex.slice(20)}`;
}

export function createPreviewRecords({ storage, clock, win }) {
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

  function stopTimer(task, now, settings) {
    const booked = isRunningTask(task) ? splitFocusSeconds(task.focusStartedAt, now, settings.rolloverHour) : 0;
    task.actualSec = (task.actualSec ?? 0) + booked;
    task.focusStartedAt = null;
  }

  // Changes one task in the stored list; `change` gets the task and {now, iso, tasks, settings}.
  function mutateTask(id, change) {
    const tasks = readTasks();
    const task = tasks.find((t) => t.id === id);
    if (!task) throw new Error(PREVIEW_ERRORS.notFound);
    const now = clock();
    const result = change(task, { now, iso: now.toISOString(), tasks, settings: readSettings() });
    writeTasks(tasks);
    return result ?? task;
  }

  return {
    clock,
    readTasks,
    writeTasks,
    readSettings,
    writeSettings,
    readFocusLog,
    splitFocusSeconds,
    stopTimer,
    mutateTask,
  };
}
