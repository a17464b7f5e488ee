// The panel's derived lists: pending, focused and next tasks, and the upcoming seven days.
import { projectRecurringTasksOn } from '../../lib/dates.js';
import { isDueWithin, isOverdue, sortTasks } from '../../lib/ordering.js';
import { remindersMutedNow } from '../../lib/mute.js';

const pad2 = (n) => String(n).padStart(2, '0');

export function panelLists(snapshot, now) {
  const sortMode = snapshot?.settings?.sortMode;
  const today = snapshot?.todayTasks ?? [];
  const pending = sortTasks(
    today.filter((t) => t.status === 'pending'),
    sortMode,
    now,
  );
  return {
    pending,
    focused: pending.filter((t) => t.isFocused),
    next: pending.filter((t) => !t.isFocused),
    completed: today.filter((t) => t.status === 'completed'),
  };
}

// Seven dated groups after the logical date; a day with neither real nor projected tasks is left out.
export function upcomingGroups(snapshot, texts, now) {
  const parts = String(snapshot?.logicalToday ?? '')
    .split('-')
    .map(Number);
  if (parts.length !== 3 || parts.some((n) => !n)) return [];
  const [y, m, d] = parts;
  const upcoming = snapshot.upcomingTasks ?? [];
  const pool = [...(snapshot.todayTasks ?? []), ...(snapshot.rolloverTasks ?? []), ...upcoming];
  const days = [];
  for (let k = 1; k <= 7; k += 1) days.push(new Date(y, m - 1, d + k, 12));
  const dateOf = (day) => `${day.getFullYear()}-${pad2(day.getMonth() + 1)}-${pad2(day.getDate())}`;
  // The seven days' projections in one pass over the pool, which holds every rollover task.
  const projections = projectRecurringTasksOn(pool, days.map(dateOf));
  const groups = [];
  for (const [i, day] of days.entries()) {
    const k = i + 1;
    const date = dateOf(day);
    let word = texts.weekdays[day.getDay()];
    if (k === 1) word = texts.dayTomorrow;
    else if (k === 2 && texts.dayAfter) word = texts.dayAfter;
    const real = sortTasks(
      upcoming.filter((t) => !t.deletedAt && t.status === 'pending' && t.scheduledDate === date),
      snapshot.settings?.sortMode,
      now,
    );
    const projected = projections.get(date);
    if (real.length || projected.length) groups.push({ date, label: `${word} ${date.slice(5)}`, real, projected });
  }
  return groups;
}

// The first pending task that is overdue, or P0 and due within 10 minutes; none while muted.
export function urgentTask(pending, settings, now) {
  if (remindersMutedNow(settings, now)) return null;
  return pending.find((t) => isOverdue(t, now) || (t.priority === 'P0' && isDueWithin(t, now, 10))) ?? null;
}
