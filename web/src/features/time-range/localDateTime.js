// Local calendar dates (YYYY-MM-DD) and clock times (HH:MM) behind the time pickers.
import { uiText } from '../../i18n/uiText.js';

const pad2 = (n) => String(n).padStart(2, '0');
const DATE_RE = /^(\d{4})-(\d{2})-(\d{2})$/;
const CLOCK_RE = /^([01]\d|2[0-3]):([0-5]\d)$/;

export function localDateText(date) {
  return `${date.getFullYear()}-${pad2(date.getMonth() + 1)}-${pad2(date.getDate())}`;
}

export function localTimeText(date) {
  return `${pad2(date.getHours())}:${pad2(date.getMinutes())}`;
}

export function isClockTime(text) {
  return CLOCK_RE.test(String(text ?? ''));
}

function parseDate(text) {
  const match = DATE_RE.exec(String(text ?? ''));
  if (!match) return null;
  const [y, m, d] = [Number(match[1]), Number(match[2]), Number(match[3])];
  const date = new Date(y, m - 1, d);
  if (date.getFullYear() !== y || date.getMonth() !== m - 1 || date.getDate() !== d) return null;
  return { y, m, d };
}

// The local moment of a date and clock time, or null.
export function localMoment(dateText, timeText) {
  const date = parseDate(dateText);
  if (!date || !isClockTime(timeText)) return null;
  const [h, mi] = timeText.split(':').map(Number);
  const moment = new Date(date.y, date.m - 1, date.d, h, mi, 0, 0);
  return Number.isNaN(moment.getTime()) ? null : moment;
}

export function localDateTimeToIso(dateText, timeText) {
  if (!dateText || !timeText) return null;
  return localMoment(dateText, timeText)?.toISOString() ?? null;
}

export function addDays(dateText, n) {
  const date = parseDate(dateText);
  if (!date) return dateText;
  return localDateText(new Date(date.y, date.m - 1, date.d + n));
}

export function addMonthsClamped(dateText, n) {
  const date = parseDate(dateText);
  if (!date) return dateText;
  const first = new Date(date.y, date.m - 1 + n, 1);
  const lastDay = new Date(first.getFullYear(), first.getMonth() + 1, 0).getDate();
  return localDateText(new Date(first.getFullYear(), first.getMonth(), Math.min(date.d, lastDay)));
}

// Day cells Monday first: 35 cells, or 42 when the month needs six rows.
export function monthGrid(year, month) {
  const first = new Date(year, month - 1, 1);
  const lead = (first.getDay() + 6) % 7;
  const daysInMonth = new Date(year, month, 0).getDate();
  const count = lead + daysInMonth > 35 ? 42 : 35;
  const cells = [];
  for (let i = 0; i < count; i += 1) {
    const date = new Date(year, month - 1, 1 - lead + i);
    cells.push({
      dateStr: localDateText(date),
      day: date.getDate(),
      inCurrentMonth: date.getMonth() === first.getMonth(),
    });
  }
  return cells;
}

export function yearMonthOf(dateText) {
  const date = parseDate(dateText);
  if (date) return { year: date.y, month: date.m };
  const now = new Date();
  return { year: now.getFullYear(), month: now.getMonth() + 1 };
}

export function monthTitle(year, month, locale) {
  return uiText(locale).timeRange.monthTitle(year, month);
}

export function minutesBetween(dateA, timeA, dateB, timeB) {
  const a = localMoment(dateA, timeA);
  const b = localMoment(dateB, timeB);
  if (!a || !b) return null;
  const minutes = Math.round((b.getTime() - a.getTime()) / 60_000);
  return minutes > 0 ? minutes : null;
}

export function addMinutesToDateTime(dateText, timeText, minutes) {
  const moment = localMoment(dateText, timeText);
  if (!moment || !(minutes > 0)) return null;
  const later = new Date(moment.getTime() + minutes * 60_000);
  return { date: localDateText(later), time: localTimeText(later) };
}

export function weekdayShort(dateText, locale) {
  const date = parseDate(dateText);
  if (!date) return '';
  const day = new Date(date.y, date.m - 1, date.d, 12).getDay();
  return uiText(locale).panel.weekdays[day];
}

// texts: { today, tomorrow, dayAfter } in the caller's language.
export function pickerDayLabel(dateText, logicalToday, texts) {
  if (!dateText || dateText === logicalToday) return texts.today;
  if (dateText === addDays(logicalToday, 1)) return texts.tomorrow;
  if (dateText === addDays(logicalToday, 2)) return texts.dayAfter;
  return dateText.slice(5);
}

export function currentHalfHourSlot(now = new Date()) {
  return `${pad2(now.getHours())}:${now.getMinutes() < 30 ? '00' : '30'}`;
}
