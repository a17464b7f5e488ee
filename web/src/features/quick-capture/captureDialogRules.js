// The in-panel capture dialog: what a saved line becomes.
import { replacePriorityTokens } from '../../lib/capture.js';
import { RECURRENCE_CYCLE, addDaysToDate, shiftTimesToDate } from '../../lib/dates.js';

// Null when the line holds no title. The day choice applies only when the text named no other day.
export function captureRecordOf(
  parsed,
  { dayChoice, priorityOverride, recurrenceOverride, focusImmediately, logicalToday },
) {
  const title = parsed.title.trim();
  if (!title) return null;
  let { scheduledDate, startAt, dueAt } = parsed;
  if (dayChoice === 'tomorrow' && parsed.scheduledDate === logicalToday) {
    const tomorrow = addDaysToDate(logicalToday, 1);
    ({ startAt, dueAt } = shiftTimesToDate(parsed.startAt, parsed.dueAt, parsed.scheduledDate, tomorrow));
    scheduledDate = tomorrow;
  }
  return {
    title,
    priority: priorityOverride ?? parsed.priority,
    estimatedMin: parsed.estimatedMin ?? null,
    startAt: startAt ?? null,
    dueAt: dueAt ?? null,
    scheduledDate,
    recurrence: recurrenceOverride ?? parsed.recurrence ?? null,
    focusImmediately: Boolean(focusImmediately),
  };
}

const hasPriorityToken = (parsed) => parsed.tokens.some((t) => t.kind === 'priority');

// A typed priority mark takes over from a priority picked on a button.
export function keepsPriorityOverride(nextText, nextParsed, previousParsed) {
  return Boolean(nextText.trim()) && !hasPriorityToken(nextParsed) && !hasPriorityToken(previousParsed);
}

// A priority button rewrites the line's own priority mark when it has one, else overrides it.
export function pickPriorityFor(line, code) {
  const replaced = replacePriorityTokens(line, code);
  return replaced.replaced ? { line: replaced.text, override: null } : { line, override: code };
}

// The repeat button steps daily → weekdays → weekly → none → daily.
export function cycleRecurrence(current) {
  const i = RECURRENCE_CYCLE.indexOf(current);
  return i === RECURRENCE_CYCLE.length - 1 ? null : RECURRENCE_CYCLE[i + 1];
}
