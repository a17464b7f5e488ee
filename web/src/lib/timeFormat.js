// Small time and duration texts shared by the task card, the panel and the time picker.
import { formatLocalDate } from './dates.js';

function parse(instant) {
  if (instant == null || instant === '') return null;
  const ms = Date.parse(instant);
  return Number.isNaN(ms) ? null : new Date(ms);
}

const pad2 = (n) => String(n).padStart(2, '0');

export function localDateOfInstant(instant) {
  const date = parse(instant);
  return date ? formatLocalDate(date) : null;
}

export function clockTimeOf(instant) {
  const date = parse(instant);
  return date ? `${pad2(date.getHours())}:${pad2(date.getMinutes())}` : null;
}

export function timeWithDateLabel(instant, date) {
  const parsed = parse(instant);
  if (!parsed) return null;
  const time = `${pad2(parsed.getHours())}:${pad2(parsed.getMinutes())}`;
  if (formatLocalDate(parsed) === date) return time;
  return `${pad2(parsed.getMonth() + 1)}-${pad2(parsed.getDate())} ${time}`;
}

// Minutes as hours, rounded to two decimals, printed in the shortest form.
function hoursNumber(minutes) {
  return String(Math.round((minutes / 60) * 100) / 100);
}

export function minutesToHoursText(minutes) {
  if (minutes == null || !(minutes > 0)) return '';
  return hoursNumber(minutes);
}

export function hoursLabel(minutes) {
  if (!(minutes > 0)) return '0h';
  return `${hoursNumber(minutes)}h`;
}

// Whole minutes of focus as "45m", "2h" or "1h 30m".
export function formatFocusMinutes(seconds) {
  const m = Math.max(0, Math.round((seconds ?? 0) / 60));
  if (m < 60) return `${m}m`;
  const h = Math.floor(m / 60);
  const r = m % 60;
  return r === 0 ? `${h}h` : `${h}h ${r}m`;
}
