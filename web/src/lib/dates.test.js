import { describe, expect, it } from 'vitest';
import {
  addDaysToDate,
  daysToNextWeekWeekday,
  daysToWeekday,
  logicalDate,
  nextOccurrenceDate,
  nextWeekdayOnOrAfter,
  normalizeRecurrence,
  projectRecurringTasks,
  recurrenceLabel,
  recurrenceLabelWithWeekday,
  recursOnDate,
  relativeDayLabel,
  shiftTimesToDate,
  taskAnchorDate,
  weekdayOfDate,
} from './dates.js';
import { task as fixtureTask } from '../testing/records.js';

const local = (y, mo, d, h = 0, mi = 0, s = 0) => new Date(y, mo - 1, d, h, mi, s);

describe('logicalDate', () => {
  it.each([
    [local(2026, 3, 11, 3, 59), 4, '2026-03-10'],
    [local(2026, 3, 11, 4, 0), 4, '2026-03-11'],
    [local(2026, 3, 11, 0, 30), 0, '2026-03-11'],
    [local(2026, 3, 1, 2, 0), 4, '2026-02-28'],
    [local(2026, 1, 1, 1, 0), 4, '2025-12-31'],
    // the night the clocks jump forward (US) and back (EU/US)
    [local(2026, 3, 8, 3, 30), 4, '2026-03-07'],
    [local(2026, 11, 1, 1, 30), 4, '2026-10-31'],
  ])('%s with hour %i is %s', (now, hour, expected) => {
    expect(logicalDate(now, hour)).toBe(expected);
  });
});

describe('day arithmetic at noon', () => {
  it.each([
    ['2026-03-07', 1, '2026-03-08'],
    ['2026-03-08', 1, '2026-03-09'],
    ['2026-03-28', 2, '2026-03-30'],
    ['2026-10-31', 1, '2026-11-01'],
    ['2026-11-01', -1, '2026-10-31'],
    ['2026-12-31', 1, '2027-01-01'],
    ['2028-02-28', 1, '2028-02-29'],
  ])('%s + %i days is %s', (date, days, expected) => {
    expect(addDaysToDate(date, days)).toBe(expected);
  });

  it('counts weekdays from Sunday', () => {
    expect(weekdayOfDate('2026-03-11')).toBe(3);
    expect(weekdayOfDate('2026-03-15')).toBe(0);
  });

  it.each([
    // from Wednesday 2026-03-11
    ['2026-03-11', 1, 5, 5],
    ['2026-03-11', 3, 0, 7],
    ['2026-03-11', 0, 4, 11],
    ['2026-03-15', 1, 1, 1],
  ])('from %s to weekday %i: on-or-after %i, next week %i', (date, wd, onOrAfter, nextWeek) => {
    expect(daysToWeekday(date, wd)).toBe(onOrAfter);
    expect(daysToNextWeekWeekday(date, wd)).toBe(nextWeek);
    expect(nextWeekdayOnOrAfter(date, wd)).toBe(addDaysToDate(date, onOrAfter));
  });
});

describe('recurrence', () => {
  it.each([
    [' Daily ', 'daily'],
    ['WEEKDAYS', 'weekdays'],
    ['weekly', 'weekly'],
    ['monthly', null],
    [null, null],
  ])('normalizes %j to %j', (input, expected) => {
    expect(normalizeRecurrence(input)).toBe(expected);
  });

  it.each([
    ['2026-03-13', 'weekdays', undefined, '2026-03-16'], // Friday to Monday
    ['2026-03-14', 'weekdays', undefined, '2026-03-16'],
    ['2026-03-08', 'daily', '2026-03-11', '2026-03-12'], // three days behind the logical today
    ['2026-03-11', 'daily', '2026-03-08', '2026-03-12'], // the later of the two is the base
    ['2026-03-11', 'weekly', undefined, '2026-03-18'],
    ['2026-03-05', 'weekly', '2026-03-11', '2026-03-18'],
    ['2026-03-02', 'weekly', undefined, '2026-03-09'], // across the US clock change
  ])('next of %s (%s, today %s) is %s', (scheduled, recurrence, today, expected) => {
    expect(nextOccurrenceDate(scheduled, recurrence, today)).toBe(expected);
  });

  it.each([
    ['2026-03-11', 'daily', '2026-03-11', false], // the anchor itself never recurs
    ['2026-03-11', 'daily', '2026-03-10', false],
    ['2026-03-11', 'daily', '2026-03-12', true],
    ['2026-03-11', 'weekdays', '2026-03-14', false],
    ['2026-03-11', 'weekdays', '2026-03-16', true],
    ['2026-03-04', 'weekly', '2026-03-11', true], // across the US clock change
    ['2026-03-25', 'weekly', '2026-04-01', true], // across the EU clock change
    ['2026-03-04', 'weekly', '2026-03-12', false],
    [null, 'daily', '2026-03-12', false],
  ])('anchor %s %s recurs on %s: %s', (anchor, recurrence, date, expected) => {
    expect(recursOnDate(anchor, recurrence, date)).toBe(expected);
  });

  const task = (over) =>
    fixtureTask(over.id, { title: 'Stand-up', recurrence: 'daily', scheduledDate: '2026-03-10', ...over });

  it('projects each title and recurrence once and skips titles already on the date', () => {
    const tasks = [
      task({ id: 'a' }),
      task({ id: 'b', title: ' stand-UP ' }), // same title and recurrence: deduplicated
      task({ id: 'c', title: 'Review', recurrence: 'weekly', scheduledDate: '2026-03-05' }),
      task({ id: 'd', title: 'Gym', scheduledDate: '2026-03-12' }), // the anchor date: not projected
      task({ id: 'e', title: 'Write', scheduledDate: '2026-03-09' }),
      task({ id: 'f', title: 'write', recurrence: null, scheduledDate: '2026-03-12' }), // already there
      task({ id: 'g', title: 'Old', deletedAt: '2026-03-01T00:00:00Z' }),
      task({ id: 'h', title: 'Done', status: 'completed' }),
    ];
    expect(projectRecurringTasks(tasks, '2026-03-12').map((t) => t.id)).toEqual(['a', 'c']);
    expect(projectRecurringTasks(tasks, '')).toEqual([]);
  });

  it('takes the anchor from startAt before the scheduled date', () => {
    const t = task({ id: 'a', scheduledDate: '2026-03-12', startAt: local(2026, 3, 10, 9).toISOString() });
    expect(projectRecurringTasks([t], '2026-03-11').map((x) => x.id)).toEqual(['a']);
  });
});

describe('taskAnchorDate and shiftTimesToDate', () => {
  it.each([
    [null, null],
    [local(2026, 3, 11, 23, 30).toISOString(), '2026-03-11'],
    ['2026-03-11-garbage', '2026-03-11'],
    ['short', null],
  ])('anchor of %j is %j', (instant, expected) => {
    expect(taskAnchorDate(instant)).toBe(expected);
  });

  it('keeps the local clock time across a daylight-saving change', () => {
    const start = local(2026, 3, 6, 9, 15, 30).toISOString();
    const due = local(2026, 3, 6, 10, 0).toISOString();
    const moved = shiftTimesToDate(start, due, '2026-03-06', '2026-04-03');
    expect(new Date(moved.startAt).getTime()).toBe(local(2026, 4, 3, 9, 15, 30).getTime());
    expect(new Date(moved.dueAt).getTime()).toBe(local(2026, 4, 3, 10, 0).getTime());
  });

  it('uses the scheduled date without a start and drops what does not parse', () => {
    const due = local(2026, 3, 11, 18, 0).toISOString();
    const moved = shiftTimesToDate(null, due, '2026-03-11', '2026-03-12');
    expect(moved.startAt).toBeNull();
    expect(new Date(moved.dueAt).getTime()).toBe(local(2026, 3, 12, 18, 0).getTime());
    expect(shiftTimesToDate('nope', null, '2026-03-11', '2026-03-12')).toEqual({ startAt: null, dueAt: null });
  });
});

describe('labels', () => {
  it.each([
    [null, 'zh-CN', ''],
    ['daily', 'zh-CN', '每日'],
    ['weekdays', 'en', 'Weekdays'],
    ['weekly', 'en', 'Weekly'],
    ['fortnightly', 'en', 'Weekly'],
    ['fortnightly', 'zh-CN', '每周'],
  ])('recurrenceLabel(%j, %s) is %j', (recurrence, locale, expected) => {
    expect(recurrenceLabel(recurrence, locale)).toBe(expected);
  });

  it('names the weekday of a weekly recurrence', () => {
    expect(recurrenceLabelWithWeekday('weekly', '2026-03-16', 'en')).toBe('Weekly · Mon');
    expect(recurrenceLabelWithWeekday('weekly', '2026-03-15', 'zh-CN')).toBe('每周日');
    expect(recurrenceLabelWithWeekday('daily', '2026-03-15', 'zh-CN')).toBe('每日');
  });

  it.each([
    ['2026-03-12', 'en', 'tomorrow'],
    ['2026-03-13', 'en', 'Fri (03-13)'],
    ['2026-03-12', 'zh-CN', '明天'],
    ['2026-03-13', 'zh-CN', '后天'],
    ['2026-03-15', 'zh-CN', '03-15 周日'],
  ])('relativeDayLabel(%s) in %s is %s', (date, locale, expected) => {
    expect(relativeDayLabel(date, '2026-03-11', locale)).toBe(expected);
  });
});
