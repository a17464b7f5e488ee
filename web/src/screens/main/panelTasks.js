// The task lists the calendar and journey tabs are given: unions by id where a later list's copy
// of a task replaces an earlier one.

export function unionById(...lists) {
  const byId = new Map();
  for (const list of lists) for (const task of list ?? []) if (task?.id != null) byId.set(task.id, task);
  return [...byId.values()];
}

export function calendarTasks(otherDayTasks, history, snapshot) {
  return unionById(otherDayTasks, history, snapshot.upcomingTasks, snapshot.rolloverTasks, snapshot.todayTasks);
}

export function journeyTasks(history, snapshot) {
  return unionById(history, snapshot.rolloverTasks, snapshot.todayTasks);
}

// A created or moved task joins the other-day list unless it belongs to the logical date.
export function withOtherDayTask(list, task, logicalToday) {
  if (!task?.id || !task.scheduledDate || task.scheduledDate === logicalToday) return list;
  return [...list.filter((t) => t.id !== task.id), task];
}

export function withoutHistoryTasks(list, history) {
  if (list.length === 0) return list;
  const ids = new Set(history.map((t) => t.id));
  const kept = list.filter((t) => !ids.has(t.id));
  return kept.length === list.length ? list : kept;
}
