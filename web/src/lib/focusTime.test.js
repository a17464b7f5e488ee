import { describe, expect, it } from 'vitest';
import { splitFocusInterval } from './focusSplit.js';
import { taskFocusedSeconds, todayFocusedSeconds } from './focusTime.js';
import {
  clockTimeOf,
  formatFocusMinutes,
  hoursLabel,
  localDateOfInstant,
  minutesToHoursText,
  timeWithDateLabel,
} from './timeFormat.js';
import { task } from '../testing/records.js';

const local = (y, mo, d, h = 0, mi = 0, s = 0) => new Date(y, mo - 1, d, h, mi, s);
const iso = (...args) => local(...args).toISOString();

const running = (id, startedAt, over = {}) => task(id, { isFocused: true, focusStartedAt: startedAt, ...over });

describe('todayFocusedSeconds', () => {
  const snapshot = (tasks, over = {}) => ({
    logicalToday: '2026-03-11',
    todayFocusedSec: 600,
    todayTasks: tasks,
    rolloverTasks: [],
    settings: { rolloverHour: 4 },
    ...over,
  });

  it.each([
    ['no running timer: the stored seconds', [], local(2026, 3, 11, 10), 600],
    [
      'a timer started at 03:30 counts from 04:00',
      [running('a', iso(2026, 3, 11, 3, 30))],
      local(2026, 3, 11, 4, 10),
      600 + 600,
    ],
    [
      'a timer started in the day counts whole',
      [running('a', iso(2026, 3, 11, 9, 0))],
      local(2026, 3, 11, 9, 1, 30),
      690,
    ],
    [
      'a paused task adds nothing',
      [{ id: 'a', status: 'pending', isFocused: true, focusStartedAt: null }],
      local(2026, 3, 11, 10),
      600,
    ],
    [
      'a completed task adds nothing',
      [running('a', iso(2026, 3, 11, 9), { status: 'completed' })],
      local(2026, 3, 11, 10),
      600,
    ],
    ['a start in the future adds nothing', [running('a', iso(2026, 3, 11, 11))], local(2026, 3, 11, 10), 600],
  ])('%s', (_name, tasks, now, expected) => {
    expect(todayFocusedSeconds(snapshot(tasks), now)).toBe(expected);
  });

  it('counts a task listed twice once and includes the rollover list', () => {
    const a = running('a', iso(2026, 3, 11, 9, 0));
    const b = running('b', iso(2026, 3, 11, 9, 30));
    const snap = snapshot([a], { rolloverTasks: [a, b], todayFocusedSec: undefined });
    expect(todayFocusedSeconds(snap, local(2026, 3, 11, 10))).toBe(3600 + 1800);
  });

  it('uses the hour 4 when the settings carry none, and clamps larger hours to 6', () => {
    const a = running('a', iso(2026, 3, 11, 3, 0));
    expect(todayFocusedSeconds(snapshot([a], { settings: {} }), local(2026, 3, 11, 5))).toBe(600 + 3600);
    expect(todayFocusedSeconds(snapshot([a], { settings: { rolloverHour: 9 } }), local(2026, 3, 11, 7))).toBe(
      600 + 3600,
    );
  });

  it('counts the whole interval when the logical date cannot be read', () => {
    const a = running('a', iso(2026, 3, 10, 23, 0));
    expect(
      todayFocusedSeconds(snapshot([a], { logicalToday: 'soon', todayFocusedSec: 0 }), local(2026, 3, 11, 1)),
    ).toBe(7200);
  });
});

describe('taskFocusedSeconds', () => {
  it.each([
    [{ actualSec: 100, isFocused: false, focusStartedAt: null }, 100],
    [{ actualSec: 100, isFocused: true, focusStartedAt: null }, 100],
    [{ actualSec: 100, isFocused: true, focusStartedAt: iso(2026, 3, 11, 9, 59) }, 160],
    [{ actualSec: 5, isFocused: true, focusStartedAt: 'bad' }, 5],
  ])('%j → %i', (task, expected) => {
    expect(taskFocusedSeconds(task, local(2026, 3, 11, 10))).toBe(expected);
  });
});

describe('splitFocusInterval', () => {
  it('books the part before the rollover on the previous logical date', () => {
    const r = splitFocusInterval(iso(2026, 3, 11, 3, 0), local(2026, 3, 11, 5, 30), 4);
    expect(r).toEqual({ seconds: 9000, byDate: { '2026-03-10': 3600, '2026-03-11': 5400 } });
  });

  it('spans several days and the clock change', () => {
    const r = splitFocusInterval(iso(2026, 3, 7, 20, 0), local(2026, 3, 9, 5, 0), 4);
    expect(Object.keys(r.byDate)).toEqual(['2026-03-07', '2026-03-08', '2026-03-09']);
    expect(Object.values(r.byDate).reduce((a, b) => a + b, 0)).toBe(r.seconds);
  });

  it.each([
    [null, local(2026, 3, 11)],
    ['garbage', local(2026, 3, 11)],
    [iso(2026, 3, 11, 10), local(2026, 3, 11, 10)],
  ])('books nothing for start %j', (start, now) => {
    expect(splitFocusInterval(start, now, 4)).toEqual({ seconds: 0, byDate: {} });
  });
});

describe('time texts', () => {
  const instant = iso(2026, 3, 11, 9, 5);
  it('formats local dates and clock times', () => {
    expect(localDateOfInstant(instant)).toBe('2026-03-11');
    expect(clockTimeOf(instant)).toBe('09:05');
    expect(timeWithDateLabel(instant, '2026-03-11')).toBe('09:05');
    expect(timeWithDateLabel(instant, '2026-03-12')).toBe('03-11 09:05');
    for (const fn of [localDateOfInstant, clockTimeOf]) {
      expect(fn(null)).toBeNull();
      expect(fn('nope')).toBeNull();
    }
    expect(timeWithDateLabel('nope', '2026-03-11')).toBeNull();
  });

  it.each([
    [null, '', '0h'],
    [0, '', '0h'],
    [-5, '', '0h'],
    [90, '1.5', '1.5h'],
    [100, '1.67', '1.67h'],
    [15, '0.25', '0.25h'],
    [120, '2', '2h'],
  ])('%j minutes: %j and %j', (minutes, text, label) => {
    expect(minutesToHoursText(minutes)).toBe(text);
    expect(hoursLabel(minutes)).toBe(label);
  });

  it.each([
    [0, '0m'],
    [89, '1m'],
    [2700, '45m'],
    [3570, '1h'],
    [7200, '2h'],
    [5400, '1h 30m'],
    [-30, '0m'],
  ])('formatFocusMinutes(%i) is %s', (seconds, expected) => {
    expect(formatFocusMinutes(seconds)).toBe(expected);
  });
});
