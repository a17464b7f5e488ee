// The main window's optimistic task changes: what a focus, completion or subtask action does
// to the held snapshot at once, and which native calls follow, in order.
import { isRunningTask } from '../../lib/focusTime.js';

export const MAX_FOCUSED = 4;

const isPendingFocused = (task) => task.status === 'pending' && task.isFocused;

export function elapsedSecondsAt(task, nowMs) {
  if (!isRunningTask(task)) return 0;
  const start = Date.parse(task.focusStartedAt);
  return Number.isNaN(start) ? 0 : Math.max(0, Math.floor((nowMs - start) / 1000));
}

// The rollover list and today's list, one entry per id, today's copy winning.
export function knownTasks(snapshot) {
  const byId = new Map();
  for (const task of snapshot?.rolloverTasks ?? []) byId.set(task.id, task);
  for (const task of snapshot?.todayTasks ?? []) byId.set(task.id, task);
  return [...byId.values()];
}

// A paused task before a running one, then the least recently updated.
export function chooseEvictee(candidates) {
  const focused = candidates.filter(isPendingFocused);
  if (focused.length < MAX_FOCUSED) return null;
  return [...focused].sort((a, b) => {
    const byRunning = Number(isRunningTask(a)) - Number(isRunningTask(b));
    if (byRunning !== 0) return byRunning;
    return String(a.updatedAt ?? '').localeCompare(String(b.updatedAt ?? ''));
  })[0];
}

function settled(task, nowMs) {
  return (task.actualSec ?? 0) + elapsedSecondsAt(task, nowMs);
}

function paused(task, nowMs, nowIso) {
  return { ...task, focusStartedAt: null, actualSec: settled(task, nowMs), updatedAt: nowIso };
}

function unfocused(task, nowMs, nowIso) {
  return { ...paused(task, nowMs, nowIso), isFocused: false };
}

function mapToday(snapshot, change) {
  return { ...snapshot, todayTasks: (snapshot.todayTasks ?? []).map(change) };
}

// Toggling focus on one task: evict a fifth, pause the other timers, then toggle the target.
export function planToggleFocus(snapshot, id, now) {
  const nowMs = now.getTime();
  const nowIso = now.toISOString();
  const known = knownTasks(snapshot);
  const target = known.find((t) => t.id === id) ?? null;
  const starting = !target || !target.isFocused || !target.focusStartedAt;
  const evictee = !target || !target.isFocused ? chooseEvictee(known.filter((t) => t.id !== id)) : null;
  const toPause = starting
    ? known.filter((t) => t.id !== id && t.id !== evictee?.id && isPendingFocused(t) && isRunningTask(t))
    : [];
  const calls = [
    ...(evictee ? [['stopFocus', evictee.id]] : []),
    ...toPause.map((t) => ['toggleFocus', t.id]),
    ['toggleFocus', id],
  ];
  if (!target) return { snapshot, calls };
  const next = mapToday(snapshot, (task) => {
    if (evictee && task.id === evictee.id) return unfocused(task, nowMs, nowIso);
    if (task.id === id) {
      if (!task.isFocused)
        return { ...task, isFocused: true, focusState: 'focusing', focusStartedAt: nowIso, updatedAt: nowIso };
      if (task.focusStartedAt) return paused(task, nowMs, nowIso);
      return { ...task, focusState: 'focusing', focusStartedAt: nowIso, updatedAt: nowIso };
    }
    if (starting && task.isFocused && isRunningTask(task)) return paused(task, nowMs, nowIso);
    return task;
  });
  return { snapshot: next, calls };
}

// Into the focus set without starting: toggle twice (focus and start, then pause).
export function planAddToFocusQueue(snapshot, id, now) {
  const today = snapshot?.todayTasks ?? [];
  const target = today.find((t) => t.id === id);
  if (!target || target.isFocused) return null;
  const nowMs = now.getTime();
  const nowIso = now.toISOString();
  const evictee = chooseEvictee(today.filter((t) => t.id !== id));
  const next = mapToday(snapshot, (task) => {
    if (evictee && task.id === evictee.id) return unfocused(task, nowMs, nowIso);
    if (task.id === id) return { ...task, isFocused: true, focusState: 'focusing', focusStartedAt: null };
    return task;
  });
  const calls = [...(evictee ? [['stopFocus', evictee.id]] : []), ['toggleFocus', id], ['toggleFocus', id]];
  return { snapshot: next, calls };
}

export function planStopFocus(snapshot, id, now) {
  const nowIso = now.toISOString();
  const next = mapToday(snapshot, (task) => (task.id === id ? unfocused(task, now.getTime(), nowIso) : task));
  return { snapshot: next, calls: [['stopFocus', id]] };
}

export function planSetFocusState(snapshot, id, state, message, now) {
  const nowMs = now.getTime();
  const nowIso = now.toISOString();
  const focusing = state === 'focusing';
  const toPause = focusing
    ? (snapshot?.todayTasks ?? []).filter((t) => t.id !== id && isPendingFocused(t) && isRunningTask(t))
    : [];
  const pauseIds = new Set(toPause.map((t) => t.id));
  const next = mapToday(snapshot, (task) => {
    if (pauseIds.has(task.id)) return paused(task, nowMs, nowIso);
    if (task.id !== id) return task;
    const wasRunning = isRunningTask(task);
    return {
      ...task,
      focusState: state,
      attentionMessage: focusing ? null : (message ?? task.attentionMessage ?? null),
      focusStartedAt: focusing ? (task.focusStartedAt ?? nowIso) : null,
      actualSec: wasRunning && !focusing ? settled(task, nowMs) : (task.actualSec ?? 0),
      updatedAt: nowIso,
    };
  });
  const calls = [...toPause.map((t) => ['toggleFocus', t.id]), ['setFocusState', id, state, message ?? null]];
  return { snapshot: next, calls };
}

export function planToggleComplete(snapshot, task, now) {
  const nowMs = now.getTime();
  const nowIso = now.toISOString();
  const completing = task.status === 'pending';
  const next = mapToday(snapshot, (t) => {
    if (t.id !== task.id) return t;
    const changed = {
      ...t,
      status: completing ? 'completed' : 'pending',
      actualSec: t.isFocused ? settled(t, nowMs) : (t.actualSec ?? 0),
      completedAt: completing ? nowIso : null,
      updatedAt: nowIso,
    };
    return completing ? { ...changed, isFocused: false, focusStartedAt: null } : changed;
  });
  return { snapshot: next, completing };
}

function withSubtaskFlipped(task, subtaskId, autoComplete, nowIso) {
  if (!(task.subtasks ?? []).some((s) => s.id === subtaskId)) return null;
  const subtasks = task.subtasks.map((s) => (s.id === subtaskId ? { ...s, completed: !s.completed } : s));
  let changed = { ...task, subtasks };
  const allDone = subtasks.length > 0 && subtasks.every((s) => s.completed);
  if (autoComplete && allDone && task.status === 'pending') {
    changed = { ...changed, status: 'completed', isFocused: false, focusStartedAt: null, completedAt: nowIso };
  } else if (autoComplete && !allDone && task.status === 'completed') {
    changed = { ...changed, status: 'pending', completedAt: null };
  }
  return changed;
}

// Flips a subtask wherever its task is listed; `ticked` tells whether it became completed.
export function planToggleSubtask(snapshot, subtaskId, now) {
  const autoComplete = snapshot?.settings?.autoCompleteOnSubtasksDone !== false;
  const nowIso = now.toISOString();
  let ticked = false;
  const mapList = (list) =>
    (list ?? []).map((task) => {
      const changed = withSubtaskFlipped(task, subtaskId, autoComplete, nowIso);
      if (!changed) return task;
      ticked = Boolean(changed.subtasks.find((s) => s.id === subtaskId)?.completed);
      return changed;
    });
  const next = {
    ...snapshot,
    todayTasks: mapList(snapshot.todayTasks),
    rolloverTasks: mapList(snapshot.rolloverTasks),
    upcomingTasks: mapList(snapshot.upcomingTasks),
  };
  return { snapshot: next, ticked };
}

export function planReorderSubtasks(snapshot, taskId, orderedIds) {
  return mapToday(snapshot, (task) => {
    if (task.id !== taskId) return task;
    const byId = new Map((task.subtasks ?? []).map((s) => [s.id, s]));
    const named = orderedIds.filter((sid) => byId.has(sid)).map((sid) => byId.get(sid));
    const namedIds = new Set(named.map((s) => s.id));
    const rest = (task.subtasks ?? []).filter((s) => !namedIds.has(s.id));
    return { ...task, subtasks: [...named, ...rest].map((s, i) => ({ ...s, sortOrder: i })) };
  });
}

export function planUpdateEstimate(snapshot, id, minutes, now) {
  const nowIso = now.toISOString();
  return mapToday(snapshot, (task) => (task.id === id ? { ...task, estimatedMin: minutes, updatedAt: nowIso } : task));
}

// Manual reordering: the dragged id takes the target's former place.
export function reorderedIds(ids, draggedId, targetId) {
  if (!draggedId || draggedId === targetId) return null;
  const a = ids.indexOf(draggedId);
  const b = ids.indexOf(targetId);
  if (a < 0 || b < 0) return null;
  const next = ids.filter((_, i) => i !== a);
  next.splice(b, 0, draggedId);
  return next;
}
