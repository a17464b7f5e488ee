import { describe, expect, it } from 'vitest';
import {
  collectTaskAlerts,
  inQuietRange,
  minuteInDailyRange,
  muteFields,
  nextPeriodicReminder,
  parseClockMinutes,
  periodicRuleActive,
  remindersMutedNow,
  resetPeriodicState,
} from './reminderRules.js';
import { task as fixtureTask } from '../../testing/records.js';

// Local wall-clock instants: the suite runs under two time zones.
const at = (y, mo, d, h, mi, s = 0) => new Date(y, mo - 1, d, h, mi, s);
const iso = (date) => date.toISOString();
const addMin = (date, m) => new Date(date.getTime() + m * 60_000);

const task = (over) => fixtureTask('t1', { title: 'Write report', ...over });

// Runs ticks in order over one fired set and returns what each tick raised.
function timeline(tasks, ticks, locale = 'en') {
  const fired = new Set();
  return ticks.map((now) => collectTaskAlerts(tasks, fired, now, locale));
}

describe('clock texts and daily ranges', () => {
  it.each([
    ['7:05', 425],
    ['07:05', 425],
    ['23:59', 1439],
    [' 00:00 ', 0],
    ['24:00', null],
    ['7:5', null],
    ['07:05:00', null],
    ['', null],
    [null, null],
    ['7.05', null],
  ])('parseClockMinutes(%j) = %j', (text, minutes) => {
    expect(parseClockMinutes(text)).toBe(minutes);
  });

  it.each([
    [600, '09:00', '18:00', true, true],
    [1080, '09:00', '18:00', true, true],
    [1080, '09:00', '18:00', false, false],
    [1410, '22:00', '06:00', true, true],
    [360, '22:00', '06:00', true, true],
    [360, '22:00', '06:00', false, false],
    [720, '22:00', '06:00', true, false],
    [600, '10:00', '10:00', false, false],
    [600, '10:00', '10:00', true, true],
    [600, 'x', '18:00', true, false],
  ])('minute %d in %s-%s (inclusive %s) is %s', (m, s, e, inclusive, expected) => {
    expect(minuteInDailyRange(m, s, e, inclusive)).toBe(expected);
  });
});

describe('periodic break reminders', () => {
  const rule = (over) => ({
    id: 'r1',
    title: 'Stretch',
    intervalMin: 60,
    startTime: '09:00',
    endTime: '18:00',
    weekdaysOnly: false,
    enabled: true,
    quietRanges: [],
    ...over,
  });
  // 2026-03-11 is a Wednesday, 2026-03-14 a Saturday, 2026-03-16 a Monday.
  const wed = (h, m) => at(2026, 3, 11, h, m);

  it('a wrapping window includes both of its ends; a quiet range excludes its end', () => {
    const night = rule({ startTime: '22:00', endTime: '06:00' });
    expect(periodicRuleActive(night, wed(23, 30))).toBe(true);
    expect(periodicRuleActive(night, wed(6, 0))).toBe(true);
    expect(periodicRuleActive(night, wed(6, 1))).toBe(false);
    const lunch = rule({ quietRanges: [{ startTime: '12:00', endTime: '13:30' }] });
    expect(inQuietRange(lunch, wed(12, 0))).toBe(true);
    expect(inQuietRange(lunch, wed(13, 29))).toBe(true);
    expect(inQuietRange(lunch, wed(13, 30))).toBe(false);
    expect(periodicRuleActive(lunch, wed(12, 0))).toBe(false);
    expect(periodicRuleActive(lunch, wed(13, 30))).toBe(true);
  });

  it('unparsable window times mean all day; unparsable quiet times never silence', () => {
    expect(periodicRuleActive(rule({ startTime: 'soon', endTime: '18:00' }), wed(3, 0))).toBe(true);
    expect(periodicRuleActive(rule({ quietRanges: [{ startTime: 'x', endTime: '13:00' }] }), wed(12, 0))).toBe(true);
    expect(periodicRuleActive(rule({ enabled: false }), wed(12, 0))).toBe(false);
  });

  it('a rule first seen is skipped and becomes due one interval later', () => {
    const states = new Map();
    const rules = [rule()];
    expect(nextPeriodicReminder(rules, states, wed(10, 0))).toBeNull();
    expect(states.get('r1')).toEqual({ lastResetAt: wed(10, 0).getTime(), snoozedUntil: null });
    expect(nextPeriodicReminder(rules, states, wed(10, 59))).toBeNull();
    expect(nextPeriodicReminder(rules, states, wed(11, 0))?.id).toBe('r1');
    // Stays due (state untouched) until dismissed.
    expect(nextPeriodicReminder(rules, states, wed(11, 30))?.id).toBe('r1');
    resetPeriodicState(states, 'r1', wed(11, 30), false);
    expect(nextPeriodicReminder(rules, states, wed(12, 29))).toBeNull();
    expect(nextPeriodicReminder(rules, states, wed(12, 30))?.id).toBe('r1');
  });

  it('the interval is at least 5 minutes', () => {
    const states = new Map();
    const rules = [rule({ intervalMin: 3 })];
    nextPeriodicReminder(rules, states, wed(10, 0));
    expect(nextPeriodicReminder(rules, states, wed(10, 3))).toBeNull();
    expect(nextPeriodicReminder(rules, states, wed(10, 4))).toBeNull();
    expect(nextPeriodicReminder(rules, states, wed(10, 5))?.id).toBe('r1');
  });

  it('a snoozed rule returns at its snooze end, whatever its interval', () => {
    const states = new Map();
    const rules = [rule({ intervalMin: 60 })];
    nextPeriodicReminder(rules, states, wed(10, 0));
    resetPeriodicState(states, 'r1', wed(10, 1), true);
    expect(nextPeriodicReminder(rules, states, wed(10, 10))).toBeNull();
    expect(nextPeriodicReminder(rules, states, wed(10, 11))?.id).toBe('r1');
  });

  it('weekdays only: silent on Saturday; on Monday a full interval starts when the window opens', () => {
    const states = new Map();
    const rules = [rule({ weekdaysOnly: true })];
    for (let h = 9; h < 18; h += 1) expect(nextPeriodicReminder(rules, states, at(2026, 3, 14, h, 0))).toBeNull();
    expect(nextPeriodicReminder(rules, states, at(2026, 3, 16, 8, 0))).toBeNull(); // before the window
    expect(states.get('r1').pausedOutsideWindow).toBe(true);
    expect(nextPeriodicReminder(rules, states, at(2026, 3, 16, 9, 0))).toBeNull(); // window opens: restart
    expect(nextPeriodicReminder(rules, states, at(2026, 3, 16, 9, 59))).toBeNull();
    expect(nextPeriodicReminder(rules, states, at(2026, 3, 16, 10, 0))?.id).toBe('r1');
  });

  it('the first due rule in list order wins; disabled rules get no state', () => {
    const states = new Map();
    const rules = [
      rule({ id: 'off', enabled: false }),
      rule({ id: 'a', intervalMin: 30 }),
      rule({ id: 'b', intervalMin: 10 }),
    ];
    nextPeriodicReminder(rules, states, wed(10, 0));
    expect(states.has('off')).toBe(false);
    expect(nextPeriodicReminder(rules, states, wed(10, 10))?.id).toBe('b');
    expect(nextPeriodicReminder(rules, states, wed(10, 30))?.id).toBe('a');
  });
});

describe('muting', () => {
  const now = at(2026, 3, 11, 10, 0);
  it.each([
    [{ remindersMuted: true }, true],
    [{ remindersMuted: false, remindersMutedUntil: iso(addMin(now, 60)) }, true],
    [{ remindersMuted: false, remindersMutedUntil: iso(now) }, false],
    [{ remindersMuted: false, remindersMutedUntil: 'tomorrow' }, false],
    [{ remindersMuted: false, remindersMutedUntil: null }, false],
    [null, false],
  ])('remindersMutedNow(%j) = %s', (settings, muted) => {
    expect(remindersMutedNow(settings, now)).toBe(muted);
  });

  it('mute choices write the two fields', () => {
    expect(muteFields('off', now)).toEqual({ remindersMuted: false, remindersMutedUntil: null });
    expect(muteFields('indefinitely', now)).toEqual({ remindersMuted: true, remindersMutedUntil: null });
    expect(muteFields('hour', now)).toEqual({ remindersMuted: false, remindersMutedUntil: iso(addMin(now, 60)) });
    expect(muteFields('twoHours', now)).toEqual({ remindersMuted: false, remindersMutedUntil: iso(addMin(now, 120)) });
    // At 01:00 the calendar date is already the new one, whatever the logical day.
    expect(muteFields('today', at(2026, 3, 12, 1, 0)).remindersMutedUntil).toBe(iso(at(2026, 3, 12, 23, 59, 59)));
  });
});

describe('task alerts under a moving clock', () => {
  const two = at(2026, 3, 11, 14, 0);

  it('a P2 task at its due time: nothing before, one overdue alert, none 181 minutes later', () => {
    const ticks = [addMin(two, -10), addMin(two, -0.5), two, addMin(two, 0.5), addMin(two, 30), addMin(two, 181)];
    const raised = timeline([task({ dueAt: iso(two) })], ticks);
    expect(raised.map((r) => r.length)).toEqual([0, 0, 1, 0, 0, 0]);
    expect(raised[2][0]).toEqual({
      key: `t1:${Math.floor(two.getTime() / 60_000)}`,
      title: 'Quillmere Urgent Alert',
      body: '"Write report" is past its deadline',
      isUrgent: true,
      taskIds: ['t1'],
    });
  });

  it('a P2 task first seen 181 minutes after its due time raises nothing', () => {
    expect(timeline([task({ dueAt: iso(two) })], [addMin(two, 181)])[0]).toEqual([]);
    expect(timeline([task({ dueAt: iso(two) })], [addMin(two, 179)])[0]).toHaveLength(1);
  });

  it('a P0 task 9.5 minutes ahead: one upcoming alert giving 10 min, then one overdue alert', () => {
    const raised = timeline(
      [task({ priority: 'P0', dueAt: iso(two) })],
      [addMin(two, -9.5), addMin(two, -5), two, addMin(two, 1)],
      'zh-CN',
    );
    expect(raised.map((r) => r.length)).toEqual([1, 0, 1, 0]);
    expect(raised[0][0]).toMatchObject({
      title: 'Quillmere 紧急提醒',
      body: '「Write report」将在 10 分钟后到期',
      isUrgent: true,
    });
    expect(raised[2][0]).toMatchObject({ body: '「Write report」已到达或超过截止时间', isUrgent: true });
  });

  it('a P1 task: nothing 20 minutes ahead, one non-urgent alert within 15', () => {
    const raised = timeline(
      [task({ priority: 'P1', dueAt: iso(two) })],
      [addMin(two, -20), addMin(two, -15), addMin(two, -10)],
    );
    expect(raised.map((r) => r.length)).toEqual([0, 1, 0]);
    expect(raised[1][0]).toMatchObject({
      title: 'Quillmere Task Reminder',
      body: '"Write report" is due in 15 min',
      isUrgent: false,
    });
  });

  it('start alerts: from 5 minutes ahead, never more than 10 minutes late', () => {
    const t = task({ startAt: iso(two) });
    const raised = timeline([t], [addMin(two, -6), addMin(two, -5), addMin(two, -1)]);
    expect(raised.map((r) => r.length)).toEqual([0, 1, 0]);
    expect(raised[1][0]).toMatchObject({
      title: 'Quillmere Start Reminder',
      body: '"Write report" starts in 5 min',
      isUrgent: false,
    });
    expect(timeline([t], [addMin(two, 0)])[0][0].body).toBe('"Write report" is scheduled to start now');
    expect(timeline([t], [addMin(two, 10.5)])[0]).toEqual([]);
    expect(timeline([t], [addMin(two, 10)], 'zh-CN')[0][0].body).toBe('「Write report」已到计划开始时间');
  });

  it('four tasks due in one tick give one batch alert with three titles', () => {
    const tasks = ['A', 'B', 'C', 'D'].map((title, i) => task({ id: `t${i}`, title, dueAt: iso(two) }));
    const stamp = Math.floor(two.getTime() / 60_000);
    const [en] = timeline(tasks, [two], 'en');
    expect(en).toEqual([
      {
        key: `batch:${stamp}`,
        title: 'Quillmere · 4 Task Alerts',
        body: 'A, B, C ...',
        isUrgent: true,
        taskIds: ['t0', 't1', 't2', 't3'],
      },
    ]);
    const [zh] = timeline(tasks, [two], 'zh-CN');
    expect(zh[0]).toMatchObject({ title: 'Quillmere · 4 项任务时间提醒', body: 'A、B、C 等' });
  });

  it('a task with due and start in the same tick is listed twice; skipped tasks and bad instants raise nothing', () => {
    const [batch] = timeline([task({ dueAt: iso(two), startAt: iso(two) })], [two]);
    expect(batch[0]).toMatchObject({ taskIds: ['t1', 't1'], body: 'Write report, Write report' });
    const quiet = [
      task({ status: 'completed', dueAt: iso(two) }),
      task({ id: 'bad', dueAt: 'soon', startAt: 'later' }),
    ];
    expect(timeline(quiet, [two])[0]).toEqual([]);
  });
});
