// The calendar's pure rules: the month grid, the day index, the dots and the selected day's lists.
import { anchorOfTask, projectRecurringTasksOn, taskAnchorDate } from '../../lib/dates.js';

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

// Date → {start, due, completed, abandoned}; trashed tasks are left out.
export function buildDayIndex(tasks) {
  const index = new Map();
  const add = (date, list, task) => {
    if (!date) return;
    if (!index.has(date)) index.set(date, emptyDay());
    index.get(date)[list].push(task);
  };
  for (const task of tasks) {
    if (task.deletedAt) continue;
    const dates = datesOf(task);
    if (task.status === 'completed') add(dates.completed, 'completed', task);
    else if (task.status === 'abandoned') add(dates.anchor, 'abandoned', task);
    else {
      add(dates.anchor, 'start', task);
      add(dates.due, 'due', task);
    }
  }
  return index;
}

export function dayEntry(index, date) {
  return index.get(date) ?? emptyDay();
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
