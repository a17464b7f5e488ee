// Focused seconds of one task and of the logical day, between snapshot loads.
import { parseDateAtNoon } from './dates.js';

function startMs(task) {
  if (!task.focusStartedAt) return null;
  const ms = Date.parse(task.focusStartedAt);
  return Number.isNaN(ms) ? null : ms;
}

export function isRunningTask(task) {
  return Boolean(task.isFocused && task.focusStartedAt);
}

export function elapsedSeconds(task, now) {
  const start = startMs(task);
  if (start === null) return 0;
  return Math.max(0, Math.floor((now.getTime() - start) / 1000));
}

export function taskFocusedSeconds(task, now) {
  const settled = task.actualSec ?? 0;
  return task.isFocused ? settled + elapsedSeconds(task, now) : settled;
}

function clampHour(hour) {
  const h = Number.isFinite(hour) ? Math.trunc(hour) : 4;
  return Math.min(6, Math.max(0, h));
}

// Local H:00:00 on the logical date; 0 when the date cannot be read, so the whole interval counts.
export function logicalDayStartMs(logicalToday, rolloverHour) {
  if (!/^\d{4}-\d{2}-\d{2}$/.test(String(logicalToday ?? ''))) return 0;
  const noon = parseDateAtNoon(logicalToday);
  const start = new Date(noon.getFullYear(), noon.getMonth(), noon.getDate(), clampHour(rolloverHour), 0, 0, 0);
  return Number.isNaN(start.getTime()) ? 0 : start.getTime();
}

export function todayFocusedSeconds(snapshot, now) {
  const stored = snapshot?.todayFocusedSec ?? 0;
  const dayStart = logicalDayStartMs(snapshot?.logicalToday, snapshot?.settings?.rolloverHour ?? 4);
  const seen = new Set();
  let running = 0;
  for (const task of [...(snapshot?.todayTasks ?? []), ...(snapshot?.rolloverTasks ?? [])]) {
    if (seen.has(task.id)) continue;
    seen.add(task.id);
    if (task.status !== 'pending' || !isRunningTask(task)) continue;
    const start = startMs(task);
    if (start === null) continue;
    running += Math.max(0, Math.floor((now.getTime() - Math.max(start, dayStart)) / 1000));
  }
  return stored + running;
}
