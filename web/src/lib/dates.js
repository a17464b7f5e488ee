// Local-time date helpers. Day arithmetic is done at local noon so that daylight-saving
// shifts never push a date across midnight.
import { uiText } from '../i18n/uiText.js';

export const RECURRENCE_CYCLE = ['daily', 'weekdays', 'weekly'];

// The weekday numbers (0 = Sunday) in the order a week is shown: Monday first.
export const MONDAY_FIRST_WEEKDAYS = [1, 2, 3, 4, 5, 6, 0];

const DAY_MS = 86_400_000;

function pad2(n) {
  return String(n).padStart(2, '0');
}

export function formatLocalDate(date) {
  return `${date.getFullYear()}-${pad2(date.getMonth() + 1)}-${pad2(date.getDate())}`;
}

export function logicalDate(now = new Date(), rolloverHour = 4) {
  const local = new Date(now.getTime());
  if (local.getHours() < rolloverHour) {
    local.setHours(12, 0, 0, 0);
    local.setDate(local.getDate() - 1);
  }
  return formatLocalDate(local);
}

export function parseDateAtNoon(date) {
  const [y, m, d] = String(date)
    .split('-')
    .map((part) => Number.parseInt(part, 10));
  return new Date(y, Number.isFinite(m) ? m - 1 : 0, Number.isFinite(d) ? d : 1, 12, 0, 0, 0);
}

export function addDaysToDate(date, days) {
  const noon = parseDateAtNoon(date);
  noon.setDate(noon.getDate() + days);
  return formatLocalDate(noon);
}

// Whole days between two dates, measured between their noons.
export function daysBetween(fromDate, toDate) {
  return Math.round((parseDateAtNoon(toDate).getTime() - parseDateAtNoon(fromDate).getTime()) / DAY_MS);
}

export function weekdayOfDate(date) {
  return parseDateAtNoon(date).getDay();
}

export function daysToWeekday(date, weekday) {
  return ((((weekday % 7) + 7) % 7) - weekdayOfDate(date) + 7) % 7;
}

export function nextWeekdayOnOrAfter(date, weekday) {
  return addDaysToDate(date, daysToWeekday(date, weekday));
}

function mondayBased(weekday) {
  return ((((weekday % 7) + 7) % 7) + 6) % 7;
}

export function daysToNextWeekWeekday(date, weekday) {
  return 7 - mondayBased(weekdayOfDate(date)) + mondayBased(weekday);
}

export function normalizeRecurrence(text) {
  if (text == null) return null;
  const value = String(text).trim().toLowerCase();
  return RECURRENCE_CYCLE.includes(value) ? value : null;
}

function parseInstant(text) {
  if (text == null || text === '') return null;
  const ms = Date.parse(text);
  return Number.isNaN(ms) ? null : new Date(ms);
}

export function taskAnchorDate(instant) {
  if (instant == null) return null;
  const parsed = parseInstant(instant);
  if (parsed) return formatLocalDate(parsed);
  const text = String(instant);
  return text.length >= 10 ? text.slice(0, 10) : null;
}

// A task's anchor date (the local date of its start, else its scheduled date), read once per task
// object: the pages never change a task in place, and the calendar asks for every day it shows.
const anchors = new WeakMap();

export function anchorOfTask(task) {
  if (anchors.has(task)) return anchors.get(task);
  const anchor = taskAnchorDate(task.startAt) ?? task.scheduledDate ?? null;
  anchors.set(task, anchor);
  return anchor;
}

function isWeekend(date) {
  const day = weekdayOfDate(date);
  return day === 0 || day === 6;
}

export function nextOccurrenceDate(scheduledDate, recurrence, logicalToday) {
  const base = logicalToday && logicalToday > scheduledDate ? logicalToday : scheduledDate;
  if (recurrence === 'daily') return addDaysToDate(base, 1);
  if (recurrence === 'weekdays') {
    let next = addDaysToDate(base, 1);
    while (isWeekend(next)) next = addDaysToDate(next, 1);
    return next;
  }
  return addDaysToDate(base, 7);
}

export function recursOnDate(anchorDate, recurrence, date) {
  if (!anchorDate || !date || !(date > anchorDate)) return false;
  if (recurrence === 'daily') return true;
  if (recurrence === 'weekdays') return !isWeekend(date);
  const days = daysBetween(anchorDate, date);
  return days > 0 && days % 7 === 0;
}

function titleKey(task) {
  return String(task.title ?? '')
    .trim()
    .toLowerCase();
}

// The recurring tasks that would fall on each of the dates, without a second copy of any title that
// the date already has or that an earlier projection took: a map from each date to its list.
// The tasks are looked through once, whatever the number of dates.
export function projectRecurringTasksOn(tasks, dates) {
  const present = new Map(dates.filter(Boolean).map((date) => [date, new Set()]));
  const recurring = [];
  for (const task of tasks) {
    if (task.deletedAt) continue;
    if (task.status !== 'abandoned') present.get(anchorOfTask(task))?.add(titleKey(task));
    if (task.status === 'pending' && task.recurrence) recurring.push(task);
  }
  const projections = new Map();
  for (const date of dates) {
    if (projections.has(date)) continue;
    const taken = new Set();
    const result = [];
    for (const task of date ? recurring : []) {
      const anchor = anchorOfTask(task);
      if (!anchor || !recursOnDate(anchor, task.recurrence, date)) continue;
      const key = titleKey(task);
      const pair = `${key}\u0000${task.recurrence}`;
      if (present.get(date).has(key) || taken.has(pair)) continue;
      taken.add(pair);
      result.push(task);
    }
    projections.set(date, result);
  }
  return projections;
}

export function projectRecurringTasks(tasks, date) {
  return projectRecurringTasksOn(tasks, [date]).get(date);
}

function shiftInstant(instant, days) {
  const parsed = parseInstant(instant);
  if (!parsed) return null;
  const moved = new Date(
    parsed.getFullYear(),
    parsed.getMonth(),
    parsed.getDate() + days,
    parsed.getHours(),
    parsed.getMinutes(),
    parsed.getSeconds(),
    0,
  );
  return moved.toISOString();
}

export function shiftTimesToDate(startAt, dueAt, scheduledDate, newDate) {
  const anchor = taskAnchorDate(startAt) ?? scheduledDate;
  const days = anchor ? daysBetween(anchor, newDate) : 0;
  return { startAt: shiftInstant(startAt, days), dueAt: shiftInstant(dueAt, days) };
}

export function recurrenceLabel(recurrence, locale = 'zh-CN') {
  if (!recurrence) return '';
  const labels = uiText(locale).dates.recurrence;
  return labels[recurrence] ?? labels.weekly;
}

export function recurrenceLabelWithWeekday(recurrence, date, locale = 'zh-CN') {
  if (recurrence === 'weekly' && date) {
    const text = uiText(locale).dates;
    return text.weeklyOn(text.weekdays[weekdayOfDate(date)]);
  }
  return recurrenceLabel(recurrence, locale);
}

export function relativeDayLabel(date, baseDate, locale = 'zh-CN') {
  const text = uiText(locale).dates;
  return text.relativeDay(daysBetween(baseDate, date), date.slice(5, 10), text.weekdays[weekdayOfDate(date)]);
}
