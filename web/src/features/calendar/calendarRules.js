// The calendar's pure rules: the month grid, the day index, the dots and the selected day's lists.
import { addDaysToDate, anchorOfTask, projectRecurringTasksOn, taskAnchorDate } from '../../lib/dates.js';

const pad2 = (n) => String(n).padStart(2, '0');

// The month of "YYYY-MM-DD"; a part that is not a number falls back to the clock's.
export function monthOfDate(date, now = new Date()) {
  const [y, m] = String(date ?? '')
    .split('-')
    .map((part) => Number.parseInt(part, 10));
  return {
    year: Number.isFinite(y) ? y : now.getFullYear(),
    month: Number.isFinite(m) && m >= 1 && m <= 12 ? m : now.getMonth() + 1,
  };
}

export function shiftMonth({ year, month }, delta) {
  const index = year * 12 + (month - 1) + delta;
  return { year: Math.floor(index / 12), month: (((index % 12) + 12) % 12) + 1 };
}

// Monday first: blanks before the 1st, then every day of the month and nothing after the last.
export function monthCells({ year, month }) {
  const first = new Date(year, month - 1, 1, 12).getDay();
  const lastDay = new Date(year, month, 0, 12).getDate();
  const days = [];
  for (let day = 1; day <= lastDay; day += 1) days.push({ day, date: `${year}-${pad2(month)}-${pad2(day)}` });
  return { leading: (first + 6) % 7, days };
}

export function monthDates(month) {
  return monthCells(month).days.map((d) => d.date);
}

const emptyDay = () => ({ start: [], due: [], completed: [], abandoned: [] });

// The dates a task is filed under, read once per task object: the history's tasks stay the same
// objects while its answer is shown, so their instants are read once per answer.
const filingDates = new WeakMap();

function datesOf(task) {
  let dates = filingDates.get(task);
  if (!dates) {
    const anchor = anchorOfTask(task);
    dates = {
      anchor,
      completed: taskAnchorDate(task.completedAt) ?? anchor,
      due: task.dueAt ? taskAnchorDate(task.dueAt) : null,
    };
    filingDates.set(task, dates);
  }
  return dates;
}

// Where a task may be filed, known without reading its instants. An instant's text that begins
// with a date files the task within two days of that date, whatever its offset and the zone (an
// unreadable one by that date itself); a task with another text could go anywhere.
const DATED_TEXT = /^\d{4}-\d{2}-\d{2}T/;
const NEAR_DAYS = 2;
const ANYWHERE = 'anywhere';

function roughDate(text, fallback) {
  if (text == null || text === '') return fallback();
  if (typeof text === 'string' && DATED_TEXT.test(text)) return text.slice(0, 10);
  return ANYWHERE;
}

function roughDates(task) {
  const anchor = () => roughDate(task.startAt, () => task.scheduledDate ?? null);
  if (task.status === 'completed') return [roughDate(task.completedAt, anchor)];
  if (task.status === 'abandoned') return [anchor()];
  return [anchor(), task.dueAt ? roughDate(task.dueAt, () => null) : null];
}

// The calendar's day index over the tasks; trashed tasks are left out. A day's entry is filed when
// first asked for, from the tasks that may lie on it: a month shown reads the instants of the
// tasks near it, not of the whole history.
export function buildDayIndex(tasks) {
  const live = [];
  const near = new Map();
  for (const task of tasks) {
    if (task.deletedAt) continue;
    const position = live.length;
    live.push(task);
    for (const date of new Set(roughDates(task))) {
      if (!date) continue;
      if (!near.has(date)) near.set(date, []);
      near.get(date).push(position);
    }
  }
  return { live, near, days: new Map() };
}

function fileDay(index, date) {
  const positions = new Set(index.near.get(ANYWHERE) ?? []);
  for (let k = -NEAR_DAYS; k <= NEAR_DAYS; k += 1) {
    for (const p of index.near.get(addDaysToDate(date, k)) ?? []) positions.add(p);
  }
  const entry = emptyDay();
  for (const position of [...positions].sort((a, b) => a - b)) {
    const task = index.live[position];
    const dates = datesOf(task);
    if (task.status === 'completed') {
      if (dates.completed === date) entry.completed.push(task);
    } else if (task.status === 'abandoned') {
      if (dates.anchor === date) entry.abandoned.push(task);
    } else {
      if (dates.anchor === date) entry.start.push(task);
      if (dates.due === date) entry.due.push(task);
    }
  }
  return entry;
}

// Date → {start, due, completed, abandoned}, in the tasks' order.
export function dayEntry(index, date) {
  if (!date) return emptyDay();
  if (!index.days.has(date)) index.days.set(date, fileDay(index, date));
  return index.days.get(date);
}

// Projections for each day of the month, and for a selected day outside it.
export function projectionsFor(tasks, dates) {
  return projectRecurringTasksOn(tasks, [...new Set(dates)]);
}

export function dayMarks(entry, projected = []) {
  const start = entry.start.length > 0;
  const due = entry.due.length > 0;
  const done = entry.completed.length > 0;
  const recurring = projected.length > 0 || entry.start.some((t) => Boolean(t.recurrence));
  return { start, due, done, recurring, faint: entry.abandoned.length > 0 && !start && !due && !done && !recurring };
}

// A past day's unfinished list: start, due and abandoned tasks in that order, each once.
export function unfinishedTasks(entry) {
  const seen = new Set();
  return [...entry.start, ...entry.due, ...entry.abandoned].filter((t) => !seen.has(t.id) && seen.add(t.id));
}

export function isPastDate(date, logicalToday) {
  return date < logicalToday;
}
