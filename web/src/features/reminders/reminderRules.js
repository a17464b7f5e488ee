// When the main window raises due, start and periodic break reminders. Pure apart from the
// fired-key set and the periodic state map the caller owns.
import { uiText } from '../../i18n/uiText.js';

const MINUTE_MS = 60_000;
const CLOCK_RE = /^(\d{1,2}):(\d{2})$/;

export const SNOOZE_MS = 600_000;

// Mute rules are shared with the panel's mute menu and the capsule.
export { muteFields, remindersMutedNow } from '../../lib/mute.js';

function nowMs(now) {
  return now instanceof Date ? now.getTime() : Number(now);
}

function localMinuteOfDay(now) {
  const date = new Date(nowMs(now));
  return date.getHours() * 60 + date.getMinutes();
}

export function parseClockMinutes(text) {
  const match = CLOCK_RE.exec(String(text ?? '').trim());
  if (!match) return null;
  const hours = Number(match[1]);
  const minutes = Number(match[2]);
  if (hours > 23 || minutes > 59) return null;
  return hours * 60 + minutes;
}

export function minuteInDailyRange(minute, startText, endText, inclusive) {
  const s = parseClockMinutes(startText);
  const e = parseClockMinutes(endText);
  if (s === null || e === null) return false;
  if (!inclusive && s === e) return false;
  if (s <= e) return inclusive ? minute >= s && minute <= e : minute >= s && minute < e;
  return inclusive ? minute >= s || minute <= e : minute >= s || minute < e;
}

export function inQuietRange(rule, now) {
  const ranges = rule?.quietRanges;
  if (!Array.isArray(ranges) || ranges.length === 0) return false;
  const minute = localMinuteOfDay(now);
  return ranges.some((range) => minuteInDailyRange(minute, range?.startTime, range?.endTime, false));
}

export function periodicRuleActive(rule, now) {
  if (!rule?.enabled) return false;
  const day = new Date(nowMs(now)).getDay();
  if (rule.weekdaysOnly && (day === 0 || day === 6)) return false;
  const windowParses = parseClockMinutes(rule.startTime) !== null && parseClockMinutes(rule.endTime) !== null;
  if (windowParses && !minuteInDailyRange(localMinuteOfDay(now), rule.startTime, rule.endTime, true)) return false;
  return !inQuietRange(rule, now);
}

// Returns the first rule that is due, or null. A returned rule's state is left alone: it stays
// due until its banner is dismissed or snoozed.
export function nextPeriodicReminder(rules, states, now) {
  const t = nowMs(now);
  for (const rule of Array.isArray(rules) ? rules : []) {
    if (!rule?.enabled) continue;
    const state = states.get(rule.id);
    if (!state) {
      states.set(rule.id, { lastResetAt: t, snoozedUntil: null });
      continue;
    }
    if (!periodicRuleActive(rule, now)) {
      states.set(rule.id, { lastResetAt: t, snoozedUntil: null, pausedOutsideWindow: true });
      continue;
    }
    if (state.pausedOutsideWindow) {
      states.set(rule.id, { lastResetAt: t, snoozedUntil: null, pausedOutsideWindow: false });
      continue;
    }
    if (state.snoozedUntil != null) {
      if (t >= state.snoozedUntil) return rule;
      continue;
    }
    const intervalMs = Math.max(5, Number(rule.intervalMin) || 0) * MINUTE_MS;
    if (t - state.lastResetAt >= intervalMs) return rule;
  }
  return null;
}

export function resetPeriodicState(states, ruleId, now, snooze) {
  const t = nowMs(now);
  states.set(ruleId, { lastResetAt: t, snoozedUntil: snooze ? t + SNOOZE_MS : null });
}

function instantMs(text) {
  if (!text) return null;
  const ms = Date.parse(text);
  return Number.isNaN(ms) ? null : ms;
}

// Halves round upwards, also below zero.
const roundLead = (lead) => Math.floor(lead + 0.5);

const DUE_WINDOW_MIN = { P0: 10, P1: 15 };
const LATEST_DUE_LEAD_MIN = -180;

function dueCandidate(task, t) {
  const due = instantMs(task.dueAt);
  if (due === null) return null;
  const lead = (due - t) / MINUTE_MS;
  const window = DUE_WINDOW_MIN[task.priority] ?? 0;
  if (lead > window || lead < LATEST_DUE_LEAD_MIN) return null;
  if (window === 0 && lead > 0) return null;
  const minute = Math.floor(due / MINUTE_MS);
  return { kind: 'due', task, lead, minute, key: `${task.id}:${lead <= 0 ? 'overdue' : 'upcoming'}:${minute}` };
}

function startCandidate(task, t) {
  const start = instantMs(task.startAt);
  if (start === null) return null;
  const lead = (start - t) / MINUTE_MS;
  if (lead < -10 || lead > 5) return null;
  return {
    kind: 'start',
    task,
    lead,
    minute: Math.floor(start / MINUTE_MS),
    key: `${task.id}:start:${Math.floor(start / MINUTE_MS)}`,
  };
}

function singleAlertTexts(candidate, texts, urgent) {
  const { title } = candidate.task;
  const m = candidate.leadMin;
  if (candidate.kind === 'start') {
    return { title: texts.startTitle, body: m <= 0 ? texts.startNow(title) : texts.startsIn(title, m) };
  }
  return {
    title: urgent ? texts.urgentTitle : texts.taskTitle,
    body: m <= 0 ? texts.pastDue(title) : texts.dueIn(title, m),
  };
}

// At most one alert per call: one task's alert, or one batch over all candidates.
export function collectTaskAlerts(tasks, fired, now, locale = 'zh-CN') {
  const t = nowMs(now);
  const stamp = Math.floor(t / MINUTE_MS);
  const candidates = [];
  for (const task of Array.isArray(tasks) ? tasks : []) {
    if (task?.status !== 'pending') continue;
    for (const candidate of [dueCandidate(task, t), startCandidate(task, t)]) {
      if (candidate && !fired.has(candidate.key)) candidates.push({ ...candidate, leadMin: roundLead(candidate.lead) });
    }
  }
  if (candidates.length === 0) return [];
  for (const c of candidates) {
    fired.add(c.kind === 'due' ? `${c.task.id}:${c.leadMin <= 0 ? 'overdue' : 'upcoming'}:${c.minute}` : c.key);
  }
  const isUrgent = candidates.some((c) => c.kind === 'due' && (c.task.priority === 'P0' || c.leadMin <= 0));
  const texts = uiText(locale).reminders;
  if (candidates.length === 1) {
    const [only] = candidates;
    return [
      {
        key: `${only.task.id}:${stamp}`,
        ...singleAlertTexts(only, texts, isUrgent),
        isUrgent,
        taskIds: [only.task.id],
      },
    ];
  }
  const titles = candidates.slice(0, 3).map((c) => c.task.title);
  return [
    {
      key: `batch:${stamp}`,
      title: texts.batchTitle(candidates.length),
      body: titles.join(texts.joiner) + (candidates.length > 3 ? texts.more : ''),
      isUrgent,
      taskIds: candidates.map((c) => c.task.id),
    },
  ];
}
