// The trajectory's figures, computed from the tasks alone: day buckets of the range, totals,
// the streak, the peak time-of-day window, the insight sentence and the highlights.
import { addDaysToDate, logicalDate, parseDateAtNoon } from '../../lib/dates.js';
import { taskFocusedSeconds } from '../../lib/focusTime.js';
import { formatFocusMinutes } from '../../lib/timeFormat.js';

export const RANGE_OPTIONS = [7, 30];
const HIGHLIGHT_LIMIT = 12;
const SHARED_HIGHLIGHTS = 6;
const INTENSITY_FLOOR = 0.22;

export const TIME_WINDOWS = [
  { id: 'early', range: '06:00–09:00', hours: [6, 7, 8] },
  { id: 'morning', range: '09:00–12:00', hours: [9, 10, 11] },
  { id: 'noon', range: '12:00–14:00', hours: [12, 13] },
  { id: 'afternoon', range: '14:00–18:00', hours: [14, 15, 16, 17] },
  { id: 'evening', range: '18:00–21:00', hours: [18, 19, 20] },
  { id: 'night', range: '21:00–02:00', hours: [21, 22, 23, 0, 1] },
  { id: 'wee', range: '02:00–06:00', hours: [2, 3, 4, 5] },
];

export function windowOfHour(hour) {
  return TIME_WINDOWS.find((w) => w.hours.includes(hour)) ?? null;
}

function readInstant(text) {
  if (text == null || text === '') return null;
  const ms = Date.parse(text);
  return Number.isNaN(ms) ? null : new Date(ms);
}

function shortLabelOf(date) {
  const [, m, d] = date.split('-').map((part) => Number.parseInt(part, 10));
  return `${m}/${d}`;
}

export function rangeDates(logicalToday, days) {
  return Array.from({ length: days }, (_, i) => addDaysToDate(logicalToday, i - (days - 1)));
}

function emptyBucket(dateStr, texts) {
  return {
    dateStr,
    shortLabel: shortLabelOf(dateStr),
    weekdayLabel: texts.weekdays[parseDateAtNoon(dateStr).getDay()],
    completedTasks: [],
    focusedSec: 0,
    highPriorityDone: 0,
    subtasksDone: 0,
    intensity: 0,
  };
}

// A completed task with a readable completion instant counts on that instant's logical date.
export function taskTrajectoryDate(task, rolloverHour) {
  const completedAt = task.status === 'completed' ? readInstant(task.completedAt) : null;
  return completedAt ? logicalDate(completedAt, rolloverHour) : (task.scheduledDate ?? null);
}

// The same, read once per task object and rollover hour: the journey looks through every task of
// the history to fill a week, and the history's tasks stay the same objects while it is shown.
const trajectoryDates = new WeakMap();

function trajectoryDateOf(task, rolloverHour) {
  const kept = trajectoryDates.get(task);
  if (kept?.rolloverHour === rolloverHour) return kept.date;
  const date = taskTrajectoryDate(task, rolloverHour);
  trajectoryDates.set(task, { rolloverHour, date });
  return date;
}

// A completion instant's text begins with a calendar date, and the logical date it counts on lies
// within three days of that date whatever its offset, the zone and the rollover hour. A task whose
// text and scheduled dates both lie outside the range (widened by three days for the text's) cannot
// count in it, and is passed over without reading its instant.
const INSTANT_DATE = /^\d{4}-\d{2}-\d{2}T/;

function surelyOutside(task, byDate, widened) {
  if (byDate.has(task.scheduledDate)) return false;
  if (task.status !== 'completed') return true;
  const text = task.completedAt;
  if (typeof text !== 'string' || !INSTANT_DATE.test(text)) return false;
  const date = text.slice(0, 10);
  return date < widened.first || date > widened.last;
}

const completedSubtasks = (task) => (task.subtasks ?? []).filter((s) => s.completed).length;

export function dayScore(bucket) {
  return bucket.focusedSec / 60 + 18 * bucket.completedTasks.length;
}

function applyIntensities(buckets) {
  const busiest = Math.max(1, ...buckets.map(dayScore));
  for (const bucket of buckets) {
    const score = dayScore(bucket);
    bucket.intensity = score <= 0 ? 0 : Math.min(1, Math.max(INTENSITY_FLOOR, score / busiest));
  }
}

const isActive = (bucket) => bucket.focusedSec > 0 || bucket.completedTasks.length > 0;

// Newest day first; an inactive today does not break the run, any earlier inactive day does.
export function streakOf(buckets) {
  let streak = 0;
  for (let i = buckets.length - 1; i >= 0; i -= 1) {
    if (isActive(buckets[i])) streak += 1;
    else if (i !== buckets.length - 1) break;
  }
  return streak;
}

// Ties go to the window met first, so the counts keep the order in which windows were met.
function peakOf(windowCounts, totalCompleted) {
  if (totalCompleted < 2) return null;
  let best = null;
  for (const [id, count] of windowCounts) {
    if (!best || count > best.count) best = { id, count };
  }
  if (!best) return null;
  const window = TIME_WINDOWS.find((w) => w.id === best.id);
  return { ...window, count: best.count, share: Math.round((best.count / totalCompleted) * 100) };
}

function sortMsOf(task, date) {
  return readInstant(task.completedAt)?.getTime() ?? parseDateAtNoon(date).setHours(0, 0, 0, 0);
}

function aiAssistedCountOf(agentIds, aiActivities, aiActivityCount) {
  const feed = aiActivities ?? [];
  if (feed.length === 0) return agentIds.size + Math.max(0, (aiActivityCount ?? 0) - agentIds.size);
  return agentIds.size + feed.filter((item) => item.taskId == null || !agentIds.has(item.taskId)).length;
}

// texts: the dictionary's journey section (weekday labels).
export function summarizeTrajectory({
  tasks,
  logicalToday,
  rolloverHour = 4,
  rangeDays = 7,
  aiActivities = [],
  aiActivityCount = 0,
  now = new Date(),
  texts,
}) {
  const buckets = rangeDates(logicalToday, rangeDays).map((d) => emptyBucket(d, texts));
  const byDate = new Map(buckets.map((b) => [b.dateStr, b]));
  const agentIds = new Set();
  const windowCounts = new Map();
  const completed = [];

  const widened = buckets.length > 0 && {
    first: addDaysToDate(buckets[0].dateStr, -3),
    last: addDaysToDate(buckets[buckets.length - 1].dateStr, 3),
  };

  for (const task of tasks ?? []) {
    if (task.deletedAt != null || task.status === 'abandoned') continue;
    if (widened && surelyOutside(task, byDate, widened)) continue;
    const date = trajectoryDateOf(task, rolloverHour);
    const bucket = byDate.get(date);
    if (!bucket) continue;
    bucket.focusedSec += taskFocusedSeconds(task, now);
    if (task.sourceApp && task.sourceApp !== 'onboarding') agentIds.add(task.id);
    if (task.status !== 'completed') continue;
    bucket.completedTasks.push(task);
    if (task.priority === 'P0' || task.priority === 'P1') bucket.highPriorityDone += 1;
    bucket.subtasksDone += completedSubtasks(task);
    completed.push({ task, date, sortMs: sortMsOf(task, date) });
    const at = readInstant(task.completedAt);
    if (at) {
      const id = windowOfHour(at.getHours()).id;
      windowCounts.set(id, (windowCounts.get(id) ?? 0) + 1);
    }
  }

  applyIntensities(buckets);
  const sum = (pick) => buckets.reduce((total, b) => total + pick(b), 0);
  const totalCompleted = sum((b) => b.completedTasks.length);
  return {
    rangeDays,
    logicalToday,
    buckets,
    totalFocusedSec: sum((b) => b.focusedSec),
    totalCompleted,
    totalSubtasksDone: sum((b) => b.subtasksDone),
    highPriorityDone: sum((b) => b.highPriorityDone),
    activeDays: buckets.filter(isActive).length,
    streakDays: streakOf(buckets),
    peakWindow: peakOf(windowCounts, totalCompleted),
    aiAssistedCount: aiAssistedCountOf(agentIds, aiActivities, aiActivityCount),
    highlights: completed
      .sort((a, b) => b.sortMs - a.sortMs)
      .slice(0, HIGHLIGHT_LIMIT)
      .map(({ task, date }) => ({ task, date })),
  };
}

// texts: the dictionary's journey section.
export function insightText(summary, texts) {
  const { totalCompleted, totalFocusedSec, peakWindow, highPriorityDone, totalSubtasksDone } = summary;
  if (totalCompleted === 0 && totalFocusedSec === 0) return texts.insightEmpty;
  const parts = [];
  if (peakWindow) parts.push(texts.insightPeak(peakWindow.range, texts.windows[peakWindow.id], peakWindow.share));
  if (highPriorityDone > 0) parts.push(texts.insightHighPriority(highPriorityDone, totalSubtasksDone));
  else if (totalSubtasksDone > 0) parts.push(texts.insightSteps(totalSubtasksDone));
  if (summary.aiAssistedCount > 0) parts.push(texts.insightAi(summary.aiAssistedCount));
  if (parts.length === 0) {
    return texts.insightPlain(summary.rangeDays, formatFocusMinutes(totalFocusedSec), totalCompleted);
  }
  return parts.join(texts.insightJoin) + texts.insightClose;
}

const pad2 = (n) => String(n).padStart(2, '0');

// `date` is the highlight's logical date, so a completion just after midnight still reads as that day.
export function highlightDateLabel(task, date, logicalToday, texts) {
  const at = readInstant(task.completedAt);
  const time = at ? `${pad2(at.getHours())}:${pad2(at.getMinutes())}` : '';
  if (date === logicalToday) return texts.todayAt(time);
  if (date === addDaysToDate(logicalToday, -1)) return texts.yesterdayAt(time);
  const [, m, d] = date.split('-').map((part) => Number.parseInt(part, 10));
  return time ? `${m}/${d} ${time}` : `${m}/${d}`;
}

// What the share dialog and the poster draw.
export function shareDataOf(summary, { locale, texts }) {
  const peak = summary.peakWindow;
  return {
    rangeDays: summary.rangeDays,
    logicalToday: summary.logicalToday,
    locale,
    totalFocusedSec: summary.totalFocusedSec,
    totalCompleted: summary.totalCompleted,
    totalSubtasksDone: summary.totalSubtasksDone,
    highPriorityDone: summary.highPriorityDone,
    activeDays: summary.activeDays,
    streakDays: summary.streakDays,
    peakWindowLabel: peak ? texts.windows[peak.id] : null,
    peakWindowRange: peak ? peak.range : null,
    echoInsight: insightText(summary, texts),
    buckets: summary.buckets.map((b) => ({
      dateStr: b.dateStr,
      shortLabel: b.shortLabel,
      weekdayLabel: b.weekdayLabel,
      completedCount: b.completedTasks.length,
      focusedSec: b.focusedSec,
      intensity: b.intensity,
    })),
    highlights: summary.highlights.slice(0, SHARED_HIGHLIGHTS).map(({ task, date }) => ({
      title: task.title,
      dateLabel: highlightDateLabel(task, date, summary.logicalToday, texts),
      focusedSec: task.actualSec ?? 0,
      priority: task.priority,
    })),
  };
}
