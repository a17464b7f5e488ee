// Reads one typed capture line into a title and task fields, listing what it recognised.
// Every rule scans the whole remaining text left to right; the last match of a kind wins.
import {
  addDaysToDate,
  daysToNextWeekWeekday,
  daysToWeekday,
  logicalDate,
  nextWeekdayOnOrAfter,
  parseDateAtNoon,
  recurrenceLabel,
  recurrenceLabelWithWeekday,
} from './dates.js';
import { uiText } from '../i18n/uiText.js';

const CJK = '\\u4e00-\\u9fff';
const WEEKDAY_CHARS = { 日: 0, 天: 0, 一: 1, 二: 2, 三: 3, 四: 4, 五: 5, 六: 6 };
const EN_WEEKDAYS = 'sunday|sun|monday|mon|tuesday|tue|wednesday|wed|thursday|thu|friday|fri|saturday|sat';
const EN_WEEKDAY_VALUES = { sun: 0, mon: 1, tue: 2, wed: 3, thu: 4, fri: 5, sat: 6 };

function weekdayOfWord(word) {
  if (Object.hasOwn(WEEKDAY_CHARS, word)) return WEEKDAY_CHARS[word];
  return EN_WEEKDAY_VALUES[word.toLowerCase().slice(0, 3)];
}

// --- priority ---------------------------------------------------------------
const PRIORITY_WORDS = {
  P0: ['紧急', '必做', 'urgent', 'must'],
  P1: ['重要', '优先', '高', 'high'],
  P2: ['常规', '中', 'medium', 'med'],
  P3: ['稍后', '有空', '低', 'later', 'low'],
};
const MARKED_WORDS = Object.values(PRIORITY_WORDS).flat().join('|');
const PRIORITY_RE = new RegExp(
  `(?<=^|[\\s${CJK}])(?:[!！]?p[0-3](?=\\s|$|[${CJK}])|[!！](?:${MARKED_WORDS})(?=\\s|$)|(?:紧急|必做)(?=\\s|$))`,
  'giu',
);

function priorityOfPiece(piece) {
  const word = piece.replace(/^[!！]/u, '').toLowerCase();
  if (/^p[0-3]$/.test(word)) return word.toUpperCase();
  return Object.keys(PRIORITY_WORDS).find((code) => PRIORITY_WORDS[code].includes(word));
}

// --- recurrence -------------------------------------------------------------
const RECUR_END = `(?=\\s|$|[${CJK}])`;
const WEEKLY_WEEKDAY_RE = new RegExp(
  `(?<=^|\\s)(?:(?:每周|每星期)([一二三四五六日天])|every\\s+(${EN_WEEKDAYS}))${RECUR_END}`,
  'giu',
);
const RECURRENCE_RE = new RegExp(
  `(?<=^|\\s)(?:每个工作日|工作日|周一到周五|周一至周五|每天|每日|每星期|每周|every\\s+weekday|weekdays|every\\s+day|everyday|daily|every\\s+week|weekly)${RECUR_END}`,
  'giu',
);

function recurrenceOfPiece(piece) {
  const word = piece.toLowerCase().replace(/\s+/gu, ' ');
  if (['每个工作日', '工作日', '周一到周五', '周一至周五', 'weekdays', 'every weekday'].includes(word))
    return 'weekdays';
  if (['每周', '每星期', 'weekly', 'every week'].includes(word)) return 'weekly';
  return 'daily';
}

// --- duration ---------------------------------------------------------------
const WORD_DURATIONS = { 一刻钟: 15, 半小时: 30, 半个小时: 30, 一小时: 60, 两小时: 120, 俩小时: 120 };
const WORD_DURATION_RE = /(^|\s)(一刻钟|半个小时|半小时|一小时|两小时|俩小时)(?=\s|$)/gu;
const NUMBER_DURATION_RE = /(^|\s)((\d+(?:\.\d+)?)\s*(hrs|hr|h|小时|mins|min|m|分钟|分))(?=\s|$)/giu;

function durationLabel(minutes) {
  if (minutes >= 60) return `${Math.round((minutes / 60) * 100) / 100}h`;
  return `${minutes}m`;
}

// --- dates ------------------------------------------------------------------
const WEEKDAY_DATE_RE = new RegExp(
  `(?<=^|\\s)(?:(下周|下星期|本周|这周)([一二三四五六日天])|next\\s+(${EN_WEEKDAYS}))(?=\\s|\\d|$|[${CJK}])`,
  'giu',
);
const DAY_WORDS = {
  明天早上: [1, 9],
  明天上午: [1, 9],
  明早: [1, 9],
  明晚: [1, 19],
  今早: [0, 9],
  今晚: [0, 21],
  今天: [0, null],
  今日: [0, null],
  明天: [1, null],
  明日: [1, null],
  后天: [2, null],
  today: [0, null],
  tomorrow: [1, null],
};
const DAY_WORD_RE =
  /(^|\s)(明天早上|明天上午|明早|明晚|今早|今晚|今天|今日|明天|明日|后天|today|tomorrow)(?=\s|\d|$)/giu;

// --- times ------------------------------------------------------------------
const HOUR = '([01]?\\d|2[0-3])';
const CLOCK = `${HOUR}[:：]([0-5]\\d)`;
const RANGE_BODY = `${CLOCK}\\s*[-~～至到]\\s*${CLOCK}`;
const RANGE_RE = new RegExp(`(^|\\s)(${RANGE_BODY})(?=\\s|$)`, 'gu');
const NAMED_TIMES = { 下班前: [18, 0], 下班: [18, 0], 午休前: [12, 0], 午休: [12, 30] };
const NAMED_TIME_RE = /(^|\s)(下班前|下班|午休前|午休)(?=\s|$)/gu;
const DIAN_BODY = `(早上|上午|中午|下午|晚上)?${HOUR}点(?:(半)|([0-5]\\d)分?)?`;
const DIAN_RE = new RegExp(`(^|\\s)(${DIAN_BODY})(?=\\s|$)`, 'gu');
const SINGLE_RE = new RegExp(`(^|\\s)(${CLOCK})(?=\\s|$)`, 'gu');

const pad2 = (n) => String(n).padStart(2, '0');
const hhmm = (h, m) => `${pad2(h)}:${pad2(m)}`;

function token(kind, raw, label) {
  return { id: `${kind}:${raw}`, kind, raw, label };
}

// Runs one rule over the text. `onMatch` returns false to keep an ignored piece in place.
function scan(text, re, ignored, kind, rawOf, onMatch) {
  return text.replace(re, (...args) => {
    const match = args[0];
    const raw = rawOf(args).trim();
    if (ignored.has(`${kind}:${raw}`)) return match;
    return onMatch(raw, args) === false ? match : ' ';
  });
}

const whole = (args) => args[0];
const second = (args) => args[2];

function localInstant(date, hour, minute, extraDays = 0) {
  const noon = parseDateAtNoon(date);
  return new Date(noon.getFullYear(), noon.getMonth(), noon.getDate() + extraDays, hour, minute, 0, 0);
}

function datePrefix(offset, targetDate, locale) {
  if (offset === 0) return '';
  if (offset === 1) return uiText(locale).dates.tomorrowPrefix;
  if (offset === 2) return uiText(locale).dates.dayAfterPrefix;
  return `${targetDate.slice(5, 10)} `;
}

export function parseQuickCapture(text, now = new Date(), rolloverHour = 4, locale = 'zh-CN', ignoredIds) {
  const ignored = ignoredIds instanceof Set ? ignoredIds : new Set(ignoredIds ?? []);
  const today = logicalDate(now, rolloverHour);
  const found = {};
  let rest = String(text ?? '').trim();

  // 1. priority
  let priority = 'P2';
  rest = scan(rest, PRIORITY_RE, ignored, 'priority', whole, (raw) => {
    priority = priorityOfPiece(raw);
    found.priority = token('priority', raw, priority);
  });

  // 2. recurrence: a weekday of a weekly recurrence first
  let recurrence = null;
  let weeklyWeekday = null;
  rest = scan(rest, WEEKLY_WEEKDAY_RE, ignored, 'recurrence', whole, (raw, args) => {
    weeklyWeekday = weekdayOfWord(args[1] ?? args[2]);
    recurrence = 'weekly';
    const label = recurrenceLabelWithWeekday('weekly', nextWeekdayOnOrAfter(today, weeklyWeekday), locale);
    found.recurrence = token('recurrence', raw, label);
  });
  if (!found.recurrence) {
    rest = scan(rest, RECURRENCE_RE, ignored, 'recurrence', whole, (raw) => {
      recurrence = recurrenceOfPiece(raw);
      found.recurrence = token('recurrence', raw, recurrenceLabel(recurrence, locale));
    });
  }

  // 3. duration: the words, then numbers with a unit (which override the words)
  let estimatedMin = null;
  rest = scan(rest, WORD_DURATION_RE, ignored, 'duration', second, (raw) => {
    estimatedMin = WORD_DURATIONS[raw];
    found.duration = token('duration', raw, durationLabel(estimatedMin));
  });
  rest = scan(rest, NUMBER_DURATION_RE, ignored, 'duration', second, (raw, args) => {
    const amount = Number.parseFloat(args[3]);
    if (!(amount > 0)) return false;
    const hours = ['h', 'hr', 'hrs', '小时'].includes(args[4].toLowerCase());
    estimatedMin = Math.round(hours ? amount * 60 : amount);
    found.duration = token('duration', raw, durationLabel(estimatedMin));
    return true;
  });

  // 4. date: a weekday date first, else the day words
  let offset = 0;
  let defaultHour = null;
  rest = scan(rest, WEEKDAY_DATE_RE, ignored, 'date', whole, (raw, args) => {
    const prefix = args[1];
    const weekday = weekdayOfWord(args[2] ?? args[3]);
    const thisWeek = prefix === '本周' || prefix === '这周';
    offset = thisWeek ? daysToWeekday(today, weekday) : daysToNextWeekWeekday(today, weekday);
    defaultHour = null;
    found.date = token('date', raw, raw);
  });
  if (!found.date) {
    rest = scan(rest, DAY_WORD_RE, ignored, 'date', second, (raw) => {
      [offset, defaultHour] = DAY_WORDS[raw.toLowerCase()];
      found.date = token('date', raw, raw);
    });
  }
  if (!found.date && weeklyWeekday !== null) offset = daysToWeekday(today, weeklyWeekday);

  // 5. time: a range, else named times, 点 times and single times in turn
  let start = null;
  let due = null;
  rest = scan(rest, RANGE_RE, ignored, 'timeRange', second, (raw, args) => {
    start = [Number(args[3]), Number(args[4])];
    due = [Number(args[5]), Number(args[6])];
    found.time = token('timeRange', raw, `${hhmm(...start)}-${hhmm(...due)}`);
  });
  if (!found.time) {
    const single = (at, raw) => {
      start = null;
      due = at;
      found.time = token('timeRange', raw, hhmm(...at));
    };
    rest = scan(rest, NAMED_TIME_RE, ignored, 'timeRange', second, (raw) => single(NAMED_TIMES[raw], raw));
    rest = scan(rest, DIAN_RE, ignored, 'timeRange', second, (raw, args) => {
      const word = args[3];
      let hour = Number(args[4]);
      if ((word === '下午' || word === '晚上') && hour < 12) hour += 12;
      const minute = args[5] ? 30 : args[6] ? Number(args[6]) : 0;
      single([hour, minute], raw);
    });
    rest = scan(rest, SINGLE_RE, ignored, 'timeRange', second, (raw, args) =>
      single([Number(args[3]), Number(args[4])], raw),
    );
  }
  if (!due && defaultHour !== null) due = [defaultHour, 0];

  // 6-7. target date and instants
  const scheduledDate = offset === 0 ? today : addDaysToDate(today, offset);
  const prefix = datePrefix(offset, scheduledDate, locale);
  const result = {
    title: rest.replace(/\s+/gu, ' ').trim(),
    priority,
    estimatedMin,
    startAt: null,
    dueAt: null,
    scheduledDate,
    recurrence,
    isPastDueTime: false,
    suggestedTomorrowStartAt: null,
    suggestedTomorrowDueAt: null,
    startTimeLabel: null,
    timeLabel: null,
    tokens: ['priority', 'recurrence', 'duration', 'date', 'time'].map((k) => found[k]).filter(Boolean),
  };

  if (start && due) {
    const startAt = localInstant(scheduledDate, ...start);
    let dueAt = localInstant(scheduledDate, ...due);
    let dueExtraDays = 0;
    if (dueAt <= startAt) {
      dueExtraDays = 1;
      dueAt = localInstant(scheduledDate, ...due, 1);
    }
    const length = Math.round((dueAt - startAt) / 60_000);
    if (!found.duration && length > 0 && length <= 720) result.estimatedMin = length;
    result.startAt = startAt.toISOString();
    result.dueAt = dueAt.toISOString();
    result.startTimeLabel = hhmm(...start);
    result.timeLabel = `${prefix}${hhmm(...start)}-${hhmm(...due)}`;
    if (offset === 0 && dueAt < now) {
      result.isPastDueTime = true;
      result.suggestedTomorrowStartAt = localInstant(scheduledDate, ...start, 1).toISOString();
      result.suggestedTomorrowDueAt = localInstant(scheduledDate, ...due, dueExtraDays + 1).toISOString();
    }
  } else if (due) {
    const dueAt = localInstant(scheduledDate, ...due);
    result.dueAt = dueAt.toISOString();
    result.timeLabel = `${prefix}${hhmm(...due)}`;
    if (offset === 0 && dueAt < now) {
      result.isPastDueTime = true;
      result.suggestedTomorrowDueAt = localInstant(scheduledDate, ...due, 1).toISOString();
    }
  }
  return result;
}

// Swaps every priority mark in the line (the panel's priority buttons use it).
export function replacePriorityTokens(text, replacement = ' ') {
  let replaced = false;
  const out = String(text ?? '').replace(PRIORITY_RE, () => {
    replaced = true;
    return replacement;
  });
  if (!replaced) return { text, replaced: false };
  return { text: out.replace(/\s{2,}/gu, ' ').replace(/^\s+/u, ''), replaced: true };
}

// Removes every typed time, for when a time is picked in the time picker instead.
export function stripTimeTokens(text) {
  let out = String(text ?? '');
  for (const re of [RANGE_RE, NAMED_TIME_RE, DIAN_RE, SINGLE_RE]) out = out.replace(re, ' ');
  return out.replace(/\s{2,}/gu, ' ').trim();
}

const ERROR_MARKERS = [/error:/i, /exception/i, /traceback/i, /panic:/i, /fail(?![a-z0-9_])/i, /err!/i, /at\s+\S+:\d/i];

function shorten(text, limit, keep) {
  return text.length > limit ? `${text.slice(0, keep)}…` : text;
}

// Turns copied text into a capture suggestion: a web address or an error report.
export function classifyClipboardText(text) {
  let value = String(text ?? '').trim();
  if (value.length < 6) return null;
  if (value.length > 1500) value = `${value.slice(0, 1500)}…`;
  if (/^https?:\/\/\S+$/i.test(value)) {
    return { kind: 'url', preview: shorten(value, 52, 49), content: value };
  }
  const lines = value.split(/\r?\n/).filter((line) => line.trim() !== '');
  if (lines.length >= 2 || ERROR_MARKERS.some((re) => re.test(value))) {
    return { kind: 'error', preview: shorten(lines[0].trim(), 48, 45), content: value };
  }
  return null;
}
