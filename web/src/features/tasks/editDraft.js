// The one open property editor's values, and what saving them sends.
import { clockTimeOf, localDateOfInstant, minutesToHoursText } from '../../lib/timeFormat.js';
import { localDateTimeToIso } from '../time-range/localDateTime.js';

export const EMPTY_EDIT_DRAFT = Object.freeze({
  priority: 'P2',
  estMin: null,
  hoursText: '',
  startDate: '',
  startTime: '',
  dueDate: '',
  dueTime: '',
  recurrence: null,
});

function instantParts(instant, fallbackDate) {
  const date = localDateOfInstant(instant);
  return date ? { date, time: clockTimeOf(instant) } : { date: fallbackDate, time: '' };
}

export function editDraftOf(task, logicalToday) {
  const start = instantParts(task.startAt, task.scheduledDate || logicalToday);
  const due = instantParts(task.dueAt, task.scheduledDate || logicalToday);
  return {
    priority: task.priority,
    estMin: task.estimatedMin ?? null,
    hoursText: minutesToHoursText(task.estimatedMin),
    startDate: start.date,
    startTime: start.time,
    dueDate: due.date,
    dueTime: due.time,
    recurrence: task.recurrence ?? null,
  };
}

// The update_task input of an editor save: title and notes stay absent.
export function editSaveInput(task, draft, logicalToday) {
  const base = task.scheduledDate || logicalToday;
  const startAt = draft.startTime.trim() ? localDateTimeToIso(draft.startDate || base, draft.startTime) : null;
  const dueAt = draft.dueTime.trim()
    ? localDateTimeToIso(draft.dueDate || draft.startDate || base, draft.dueTime)
    : null;
  return {
    id: task.id,
    priority: draft.priority,
    estimatedMin: draft.estMin,
    startAt,
    dueAt,
    scheduledDate: draft.startDate || task.scheduledDate,
    recurrence: draft.recurrence,
  };
}
