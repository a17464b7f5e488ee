// The quick-capture window's rules: manual range, what is sent, the line editors and the guards.
import { stripTimeTokens } from '../../lib/capture.js';
import { localDateText, localDateTimeToIso } from '../time-range/localDateTime.js';

export const DUPLICATE_WINDOW_MS = 3000;
export const EMPTY_MANUAL_RANGE = Object.freeze({ startDate: '', startTime: '', dueDate: '', dueTime: '' });

export const tokenOfKind = (parsed, kind) => parsed.tokens.find((t) => t.kind === kind) ?? null;

export function manualInstants(range, today) {
  const startAt = range.startTime ? localDateTimeToIso(range.startDate || today, range.startTime) : null;
  const dueAt = range.dueTime ? localDateTimeToIso(range.dueDate || range.startDate || today, range.dueTime) : null;
  return { startAt, dueAt, exists: Boolean(range.startTime || range.dueTime) };
}

// The create_task input of a saved line; null when the line has no title.
export function captureInputOf(parsed, { range, today, tomorrowTaken, chosenPriority, attachedNote }) {
  const title = parsed.title.trim();
  if (!title) return null;
  const manual = manualInstants(range, today);
  const suggested = tomorrowTaken && (parsed.suggestedTomorrowStartAt || parsed.suggestedTomorrowDueAt);
  let instants = { startAt: parsed.startAt, dueAt: parsed.dueAt };
  let scheduledDate = parsed.scheduledDate;
  if (manual.exists) {
    instants = manual;
    scheduledDate = range.startDate || range.dueDate || today;
  } else if (suggested) {
    instants = { startAt: parsed.suggestedTomorrowStartAt, dueAt: parsed.suggestedTomorrowDueAt };
    if (parsed.suggestedTomorrowDueAt) scheduledDate = localDateText(new Date(parsed.suggestedTomorrowDueAt));
  }
  return {
    title,
    priority: chosenPriority ?? parsed.priority,
    estimatedMin: parsed.estimatedMin ?? null,
    startAt: instants.startAt ?? null,
    dueAt: instants.dueAt ?? null,
    notes: attachedNote ?? null,
    scheduledDate,
    recurrence: parsed.recurrence ?? null,
  };
}

const monthDay = (date) => date.slice(5, 10);
const shownUnless = (date, reference) => (date !== reference ? `${monthDay(date)} ` : '');

// The range button's text for the manually picked times; null when none is picked.
export function manualRangeLabel(range, today, text) {
  const { startTime, dueTime } = range;
  if (!startTime && !dueTime) return null;
  const d1 = range.startDate || today;
  const d2 = range.dueDate || d1;
  if (startTime && dueTime) return `${shownUnless(d1, today)}${startTime}-${shownUnless(d2, d1)}${dueTime}`;
  if (startTime) return text.startSuffix(`${shownUnless(d1, today)}${startTime}`);
  return text.dueSuffix(`${shownUnless(d2, today)}${dueTime}`);
}

// Backspace at the end of the line turns the last recognised piece back into plain text.
export function tokenToCancel(line, tokens, caret) {
  if (tokens.length === 0) return null;
  if (caret.start !== caret.end || caret.end !== line.length) return null;
  const last = tokens[tokens.length - 1];
  return line.trimEnd().endsWith(last.raw) ? last : null;
}

export function isEighteenActive(range, timeToken) {
  if (range.dueTime) return range.dueTime === '18:00';
  return Boolean(timeToken?.label.includes('18:00'));
}

// The "18:00" button: clears that due time when it is set, else makes 18:00 the line's time.
export function toggleEighteen(line, range, timeToken) {
  if (isEighteenActive(range, timeToken)) {
    return { line: timeToken ? stripTimeTokens(line) : line, range: { ...range, dueTime: '' } };
  }
  let next;
  if (timeToken) {
    const rest = stripTimeTokens(line);
    next = rest ? `${rest} 18:00` : '18:00';
  } else {
    const trimmed = line.trim();
    next = trimmed ? `${trimmed} 18:00 ` : '18:00 ';
  }
  return { line: next, range: { ...range, startTime: '', dueTime: '' } };
}

export function isDuplicateSubmission(last, title, nowMs) {
  return Boolean(last) && last.title === title && nowMs - last.at < DUPLICATE_WINDOW_MS;
}

// The first 32 characters of the note's first line, for its chip.
export function notePreview(note) {
  return String(note ?? '')
    .split(/\r?\n/)[0]
    .slice(0, 32);
}
