// Smart and manual ordering of task lists, and the due tests behind urgency.
export const PRIORITY_WEIGHTS = { P0: 1, P1: 0.75, P2: 0.45, P3: 0.15 };
export const PRIORITY_RANK = { P0: 0, P1: 1, P2: 2, P3: 3 };

const weightOf = (priority) => PRIORITY_WEIGHTS[priority] ?? 0.45;
const rankOf = (priority) => PRIORITY_RANK[priority] ?? 2;

function dueMs(task) {
  if (!task.dueAt) return null;
  const ms = Date.parse(task.dueAt);
  return Number.isNaN(ms) ? null : ms;
}

function asTime(now) {
  return now instanceof Date ? now.getTime() : Number(now);
}

export function isOverdue(task, now) {
  const due = dueMs(task);
  return task.status === 'pending' && due !== null && due < asTime(now);
}

export function isDueWithin(task, now, minutes = 15) {
  const due = dueMs(task);
  return task.status === 'pending' && due !== null && due - asTime(now) <= minutes * 60_000;
}

function urgency(task, now) {
  const due = dueMs(task);
  if (due === null) return 0.15;
  const m = (due - asTime(now)) / 60_000;
  if (m <= 0) return 1;
  if (m <= 30) return 0.92;
  if (m <= 120) return 0.72;
  if (m <= 360) return 0.45;
  return 0.2;
}

function sizeScore(estimatedMin) {
  if (estimatedMin == null) return 0.5;
  if (estimatedMin <= 30) return 1;
  if (estimatedMin <= 60) return 0.7;
  return 0.4;
}

export function smartScore(task, now) {
  return 0.35 * weightOf(task.priority) + 0.5 * urgency(task, now) + 0.15 * sizeScore(task.estimatedMin);
}

function byManualOrder(a, b) {
  return (a.manualOrder ?? 0) - (b.manualOrder ?? 0);
}

function manualCompare(a, b) {
  const byOrder = byManualOrder(a, b);
  if (byOrder !== 0) return byOrder;
  const ca = String(a.createdAt ?? '');
  const cb = String(b.createdAt ?? '');
  return ca < cb ? -1 : ca > cb ? 1 : 0;
}

function smartCompare(now) {
  return (a, b) => {
    const ao = isOverdue(a, now);
    const bo = isOverdue(b, now);
    if (ao !== bo) return ao ? -1 : 1;
    if (ao && bo) {
      const byRank = rankOf(a.priority) - rankOf(b.priority);
      if (byRank !== 0) return byRank;
      const byDue = dueMs(a) - dueMs(b);
      if (byDue !== 0) return byDue;
    }
    const d = smartScore(b, now) - smartScore(a, now);
    if (Math.abs(d) > 0.0001) return d;
    return byManualOrder(a, b);
  };
}

// A new, stably sorted list; "manual" or anything else (smart).
export function sortTasks(tasks, mode, now = new Date()) {
  return [...tasks].sort(mode === 'manual' ? manualCompare : smartCompare(now));
}
