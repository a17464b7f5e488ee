// What the inline add line sends: picked values win over the parsed text.
import { RECURRENCE_CYCLE } from '../../lib/dates.js';
import { localDateTimeToIso } from '../time-range/localDateTime.js';

export const tokenOf = (parsed, kind) => parsed.tokens.find((t) => t.kind === kind) ?? null;

export function nextRecurrence(current) {
  if (!current) return RECURRENCE_CYCLE[0];
  const i = RECURRENCE_CYCLE.indexOf(current);
  return i < 0 || i === RECURRENCE_CYCLE.length - 1 ? null : RECURRENCE_CYCLE[i + 1];
}

// The create_task input of a submitted line: picked instants win over parsed ones.
export function createInputOf(parsed, picks, priorityOverride, recurrenceOverride, logicalToday) {
  const startAt = picks.startTime ? localDateTimeToIso(picks.startDate || logicalToday, picks.startTime) : null;
  const dueAt = picks.dueTime
    ? localDateTimeToIso(picks.dueDate || picks.startDate || logicalToday, picks.dueTime)
    : null;
  let scheduledDate = parsed.scheduledDate;
  if (picks.startDate) scheduledDate = picks.startDate;
  else if (dueAt && picks.dueDate) scheduledDate = picks.dueDate;
  const hasPriorityToken = Boolean(tokenOf(parsed, 'priority'));
  return {
    title: parsed.title,
    priority: priorityOverride ?? (hasPriorityToken ? parsed.priority : 'P2'),
    estimatedMin: parsed.estimatedMin ?? null,
    startAt: startAt ?? parsed.startAt ?? null,
    dueAt: dueAt ?? parsed.dueAt ?? null,
    scheduledDate,
    recurrence: recurrenceOverride ?? parsed.recurrence ?? null,
  };
}
