// What the time range picker reports for each user action. A change is the four texts
// {startDate, startTime, dueDate, dueTime} and, when the range implies one, `estimatedMin`.
import {
  addDays,
  addMinutesToDateTime,
  isClockTime,
  localDateText,
  localMoment,
  localTimeText,
  minutesBetween,
} from './localDateTime.js';

export const MAX_IMPLIED_ESTIMATE_MIN = 720;
const DEFAULT_LENGTH_MIN = 60;

export const HALF_HOUR_SLOTS = Array.from({ length: 48 }, (_, i) => {
  const minutes = (7 * 60 + i * 30) % (24 * 60);
  return `${String(Math.floor(minutes / 60)).padStart(2, '0')}:${minutes % 60 === 0 ? '00' : '30'}`;
});

export const DURATION_CHIPS = [
  { label: '+15m', minutes: 15 },
  { label: '+30m', minutes: 30 },
  { label: '+45m', minutes: 45 },
  { label: '+1h', minutes: 60 },
  { label: '+2h', minutes: 120 },
];

export const FIXED_RANGES = {
  morning: { startTime: '09:30', dueTime: '12:00', minutes: 150 },
  afternoon: { startTime: '14:00', dueTime: '18:00', minutes: 240 },
  evening: { startTime: '19:30', dueTime: '21:30', minutes: 120 },
};

export const EMPTY_RANGE = Object.freeze({ startDate: '', startTime: '', dueDate: '', dueTime: '' });

const pick = ({ startDate, startTime, dueDate, dueTime }) => ({ startDate, startTime, dueDate, dueTime });

export const effectiveStartDate = (v, logicalToday) => v.startDate || logicalToday;
export const effectiveDueDate = (v, logicalToday) => v.dueDate || v.startDate || logicalToday;

export function rangeDuration(v, logicalToday) {
  if (!v.startTime || !v.dueTime) return null;
  return minutesBetween(effectiveStartDate(v, logicalToday), v.startTime, effectiveDueDate(v, logicalToday), v.dueTime);
}

export function spanDays(v) {
  if (v.startDate && v.dueDate && v.dueDate > v.startDate) {
    return Math.round((localMoment(v.dueDate, '12:00') - localMoment(v.startDate, '12:00')) / 86_400_000) + 1;
  }
  return 1;
}

export function isCrossDayDisplay(v, logicalToday) {
  if (v.startDate && v.dueDate && v.startDate !== v.dueDate) return true;
  return !v.startTime && Boolean(v.dueDate) && v.dueDate !== logicalToday;
}

// Rule 1: an explicit estimate wins; else the range's own length when it is at most 12 hours.
export function reportChange(values, logicalToday, estimate) {
  const change = pick(values);
  if (estimate != null) return { ...change, estimatedMin: estimate };
  const minutes = rangeDuration(change, logicalToday);
  return minutes != null && minutes <= MAX_IMPLIED_ESTIMATE_MIN ? { ...change, estimatedMin: minutes } : change;
}

function lengthOr60(estimate) {
  return estimate > 0 ? estimate : DEFAULT_LENGTH_MIN;
}

function notLater(dateA, timeA, dateB, timeB) {
  const a = localMoment(dateA, timeA);
  const b = localMoment(dateB, timeB);
  return Boolean(a && b && a.getTime() <= b.getTime());
}

function dueAfter(date, time, minutes) {
  const end = addMinutesToDateTime(date, time, minutes);
  return end ? { dueDate: end.date, dueTime: end.time } : {};
}

export function quickNowPlusHour(estimate, now = new Date()) {
  const length = estimate >= 1 && estimate <= 480 ? estimate : DEFAULT_LENGTH_MIN;
  const end = new Date(now.getTime() + length * 60_000);
  return {
    startDate: localDateText(now),
    startTime: localTimeText(now),
    dueDate: localDateText(end),
    dueTime: localTimeText(end),
    estimatedMin: length,
  };
}

export function quickFixedRange(name, logicalToday) {
  const range = FIXED_RANGES[name];
  return {
    startDate: logicalToday,
    startTime: range.startTime,
    dueDate: logicalToday,
    dueTime: range.dueTime,
    estimatedMin: range.minutes,
  };
}

export function quickTomorrow(v, logicalToday) {
  const tomorrow = addDays(logicalToday, 1);
  if (!v.startTime && !v.dueTime) {
    return { startDate: tomorrow, startTime: '09:30', dueDate: tomorrow, dueTime: '12:00', estimatedMin: 150 };
  }
  let span = 0;
  if (v.startDate && v.dueDate && v.dueDate > v.startDate) {
    span = Math.round((localMoment(v.dueDate, '12:00') - localMoment(v.startDate, '12:00')) / 86_400_000);
  } else if (v.startTime && v.dueTime && v.dueTime <= v.startTime) {
    span = 1;
  }
  const next = {
    startDate: tomorrow,
    startTime: v.startTime || '09:30',
    dueDate: addDays(tomorrow, span),
    dueTime: v.dueTime || '12:00',
  };
  return reportChange(next, logicalToday);
}

export function chosenQuickRange(v, logicalToday) {
  if (v.startDate === logicalToday) {
    for (const [name, range] of Object.entries(FIXED_RANGES)) {
      if (v.startTime === range.startTime && v.dueTime === range.dueTime) return name;
    }
  }
  if (v.startDate && v.startDate === addDays(logicalToday, 1)) return 'tomorrow';
  return null;
}

// Rule 3: keeps digits and ":" (at most 5); null means the field must not change.
export function typedTimeText(raw) {
  const text = String(raw ?? '')
    .replace(/[^\d:]/g, '')
    .slice(0, 5);
  if (text.length === 5 && !isClockTime(text)) return null;
  return text;
}

export function typeStartTime(v, raw, logicalToday, estimate) {
  const text = typedTimeText(raw);
  if (text === null) return null;
  const d = effectiveStartDate(v, logicalToday);
  if (!isClockTime(text)) return { ...pick(v), startDate: d, startTime: text };
  let next = { ...pick(v), startDate: d, startTime: text };
  if (isClockTime(v.dueTime) && notLater(v.dueDate || d, v.dueTime, d, text)) {
    next = { ...next, ...dueAfter(d, text, lengthOr60(estimate)) };
  }
  return reportChange(next, logicalToday);
}

// The due date for an end time t, given a start time on the effective start date.
function dueDateForEnd(v, e, t, logicalToday) {
  if (!v.startTime) return e;
  const s = effectiveStartDate(v, logicalToday);
  const later = e > s ? e : s;
  if (notLater(later, t, s, v.startTime)) return addDays(s, 1);
  return e < s ? s : e;
}

export function typeDueTime(v, raw, logicalToday) {
  const text = typedTimeText(raw);
  if (text === null) return null;
  const e = effectiveDueDate(v, logicalToday);
  if (!isClockTime(text)) return { ...pick(v), dueDate: e, dueTime: text };
  return reportChange({ ...pick(v), dueDate: dueDateForEnd(v, e, text, logicalToday), dueTime: text }, logicalToday);
}

// Rule 4, start side: the caller then opens the due-time popover.
export function pickStartTime(v, t, logicalToday, estimate) {
  const d = effectiveStartDate(v, logicalToday);
  let next = { ...pick(v), startDate: d, startTime: t };
  if (!v.dueTime && estimate > 0) {
    next = { ...next, ...dueAfter(d, t, estimate) };
  } else if (v.dueTime && notLater(v.dueDate || d, v.dueTime, d, t)) {
    next = { ...next, ...dueAfter(d, t, lengthOr60(estimate)) };
  }
  return reportChange(next, logicalToday);
}

export function pickDueTime(v, t, logicalToday) {
  let dueDate;
  if (v.startTime) {
    const s = effectiveStartDate(v, logicalToday);
    dueDate = t <= v.startTime ? addDays(s, 1) : s;
  } else {
    dueDate = v.dueDate || logicalToday;
  }
  return reportChange({ ...pick(v), dueDate, dueTime: t }, logicalToday);
}

// Rule 5: the end as a duration from the start (or from now on the logical date).
export function pickDuration(v, minutes, logicalToday, now = new Date()) {
  const startDate = v.startTime ? effectiveStartDate(v, logicalToday) : logicalToday;
  const startTime = v.startTime || localTimeText(now);
  const end = addMinutesToDateTime(startDate, startTime, minutes);
  if (!end) return null;
  return { startDate, startTime, dueDate: end.date, dueTime: end.time, estimatedMin: minutes };
}

export function pickStartDate(v, s, logicalToday, estimate) {
  let next = { ...pick(v), startDate: s, dueDate: !v.dueDate || v.dueDate < s ? s : v.dueDate };
  if (
    next.dueDate === s &&
    isClockTime(v.startTime) &&
    isClockTime(v.dueTime) &&
    notLater(s, v.dueTime, s, v.startTime)
  ) {
    next = { ...next, ...dueAfter(s, v.startTime, lengthOr60(estimate)) };
  }
  return reportChange(next, logicalToday);
}

export function pickDueDate(v, e, logicalToday, estimate) {
  let dueDate = e;
  let next = { ...pick(v), dueDate };
  if (v.startTime) {
    const s = effectiveStartDate(v, logicalToday);
    if (dueDate < s) dueDate = s;
    next = { ...next, dueDate };
    if (dueDate === s && isClockTime(v.dueTime) && notLater(dueDate, v.dueTime, s, v.startTime)) {
      next = { ...next, ...dueAfter(s, v.startTime, lengthOr60(estimate)) };
    }
  }
  return reportChange(next, logicalToday);
}

export function clearRange() {
  return { ...EMPTY_RANGE };
}

// The date a due-date cell may not go below (while a start time is set).
export function minimumDueDate(v, logicalToday) {
  return v.startTime ? effectiveStartDate(v, logicalToday) : null;
}
