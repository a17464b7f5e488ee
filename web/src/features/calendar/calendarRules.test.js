import { describe, expect, it } from 'vitest';
import {
  buildDayIndex,
  dayEntry,
  dayMarks,
  monthCells,
  monthOfDate,
  projectionsFor,
  shiftMonth,
  unfinishedTasks,
} from './calendarRules.js';
import { addDaysToDate } from '../../lib/dates.js';

// Local wall-clock instants, so the filing holds in every zone the suite runs in.
const at = (date, hh = '10:00') => new Date(`${date}T${hh}:00`).toISOString();
const atOffset = (iso, hours) =>
  `${new Date(Date.parse(iso) + hours * 3_600_000).toISOString().slice(0, 19)}+${String(hours).padStart(2, '0')}:00`;
const task = (id, over = {}) => ({
  id,
  title: id,
  status: 'pending',
  scheduledDate: '2026-03-11',
  startAt: null,
  dueAt: null,
  completedAt: null,
  deletedAt: null,
  recurrence: null,
  ...over,
});
const ids = (list) => list.map((t) => t.id);

describe('month grid', () => {
  it.each([
    // month, leading blanks (Monday first), days
    [{ year: 2026, month: 6 }, 0, 30], // 1st is a Monday
    [{ year: 2026, month: 3 }, 6, 31], // 1st is a Sunday
    [{ year: 2026, month: 2 }, 6, 28],
    [{ year: 2024, month: 2 }, 3, 29], // leap year, 1st is a Thursday
    [{ year: 2026, month: 12 }, 1, 31],
  ])('%o starts after %i blanks and has %i days, nothing after the last', (month, leading, count) => {
    const cells = monthCells(month);
    expect(cells.leading).toBe(leading);
    expect(cells.days).toHaveLength(count);
    expect(cells.days[0].date).toBe(`${month.year}-${String(month.month).padStart(2, '0')}-01`);
    expect(cells.days.at(-1).day).toBe(count);
  });

  it.each([
    [{ year: 2026, month: 12 }, 1, { year: 2027, month: 1 }],
    [{ year: 2026, month: 1 }, -1, { year: 2025, month: 12 }],
    [{ year: 2026, month: 3 }, -15, { year: 2024, month: 12 }],
  ])('moving %o by %i gives %o', (from, delta, to) => {
    expect(shiftMonth(from, delta)).toEqual(to);
  });

  it('a part of the logical date that is not a number falls back to the clock', () => {
    const now = new Date(2027, 4, 9, 12);
    expect(monthOfDate('2026-03-11', now)).toEqual({ year: 2026, month: 3 });
    expect(monthOfDate('xx-03-11', now)).toEqual({ year: 2027, month: 3 });
    expect(monthOfDate('2026-zz', now)).toEqual({ year: 2026, month: 5 });
    expect(monthOfDate(undefined, now)).toEqual({ year: 2027, month: 5 });
  });
});

// The days from `first` to `last` on which the index files any task.
function filedOn(index, first, last) {
  const days = [];
  for (let date = first; date <= last; date = addDaysToDate(date, 1)) {
    if (Object.values(dayEntry(index, date)).some((list) => list.length > 0)) days.push(date);
  }
  return days;
}

describe('filing tasks by day', () => {
  it.each([
    ['completedAt first', { completedAt: at('2026-03-09'), startAt: at('2026-03-05') }, '2026-03-09'],
    ['else startAt', { startAt: at('2026-03-05') }, '2026-03-05'],
    ['else the scheduled date', { scheduledDate: '2026-03-04' }, '2026-03-04'],
    ['an unreadable instant by its first ten characters', { completedAt: '2026-03-02 late' }, '2026-03-02'],
    // 23:30 local on the 8th is the 8th here even where UTC has moved on.
    ['by the local date of the instant', { completedAt: at('2026-03-08', '23:30') }, '2026-03-08'],
    // The same instant written at +14:00: its text begins with the 9th.
    ['whatever offset it is written at', { completedAt: atOffset(at('2026-03-08', '20:00'), 14) }, '2026-03-08'],
    ['an instant in another form', { completedAt: 'March 7, 2026 10:00:00' }, '2026-03-07'],
  ])('a completed task is filed by %s', (_, over, date) => {
    const index = buildDayIndex([task('c', { status: 'completed', scheduledDate: '2026-03-01', ...over })]);
    expect(filedOn(index, '2026-02-26', '2026-03-12')).toEqual([date]);
    expect(ids(dayEntry(index, date).completed)).toEqual(['c']);
  });

  it('pending tasks go to their start day and their due day; abandoned and trashed ones apart', () => {
    const index = buildDayIndex([
      task('p', { startAt: at('2026-03-03'), dueAt: at('2026-03-05', '18:00') }),
      task('s', { scheduledDate: '2026-03-03' }),
      task('a', { status: 'abandoned', startAt: at('2026-03-03'), dueAt: at('2026-03-06') }),
      task('t', { deletedAt: at('2026-03-03'), startAt: at('2026-03-03') }),
    ]);
    expect(dayEntry(index, '2026-03-03')).toEqual({
      start: [expect.objectContaining({ id: 'p' }), expect.objectContaining({ id: 's' })],
      due: [],
      completed: [],
      abandoned: [expect.objectContaining({ id: 'a' })],
    });
    expect(ids(dayEntry(index, '2026-03-05').due)).toEqual(['p']);
    expect(filedOn(index, '2026-03-01', '2026-03-08')).toEqual(['2026-03-03', '2026-03-05']);
  });

  it('a past day lists each unfinished task once: start, due, then abandoned', () => {
    const both = task('both', { startAt: at('2026-03-03'), dueAt: at('2026-03-03', '18:00') });
    const index = buildDayIndex([
      task('due-only', { scheduledDate: '2026-03-01', dueAt: at('2026-03-03', '12:00') }),
      both,
      task('gone', { status: 'abandoned', scheduledDate: '2026-03-03' }),
    ]);
    expect(ids(unfinishedTasks(dayEntry(index, '2026-03-03')))).toEqual(['both', 'due-only', 'gone']);
  });
});

describe('day dots', () => {
  const entry = (over) => ({ start: [], due: [], completed: [], abandoned: [], ...over });
  const off = { start: false, due: false, done: false, recurring: false, faint: false };
  it.each([
    ['nothing', entry(), [], off],
    ['a start', entry({ start: [task('a')] }), [], { ...off, start: true }],
    [
      'a recurring start',
      entry({ start: [task('a', { recurrence: 'daily' })] }),
      [],
      { ...off, start: true, recurring: true },
    ],
    ['a due task', entry({ due: [task('a')] }), [], { ...off, due: true }],
    ['a completed one', entry({ completed: [task('a')] }), [], { ...off, done: true }],
    ['a projection', entry(), [task('r')], { ...off, recurring: true }],
    ['only abandoned', entry({ abandoned: [task('a')] }), [], { ...off, faint: true }],
    [
      'abandoned beside a done one',
      entry({ abandoned: [task('a')], completed: [task('b')] }),
      [],
      { ...off, done: true },
    ],
    ['abandoned beside a projection', entry({ abandoned: [task('a')] }), [task('r')], { ...off, recurring: true }],
  ])('%s', (_, day, projected, marks) => {
    expect(dayMarks(day, projected)).toEqual(marks);
  });
});

describe('projected recurrences', () => {
  // Wednesday 2026-03-04 anchors the weekly tasks.
  const weekly = (id, over = {}) =>
    task(id, { title: 'Review', recurrence: 'weekly', scheduledDate: '2026-03-04', ...over });
  const projectedOn = (tasks, dates) =>
    Object.fromEntries([...projectionsFor(tasks, dates)].map(([d, l]) => [d, ids(l)]));

  it('a weekly task shows on the following Wednesdays only, never on its anchor day', () => {
    const dates = ['2026-03-04', '2026-03-05', '2026-03-10', '2026-03-11', '2026-03-18', '2026-03-25'];
    expect(projectedOn([weekly('w')], dates)).toEqual({
      '2026-03-04': [],
      '2026-03-05': [],
      '2026-03-10': [],
      '2026-03-11': ['w'],
      '2026-03-18': ['w'],
      '2026-03-25': ['w'],
    });
  });

  it('is anchored on the local date of startAt before the scheduled date', () => {
    const moved = weekly('w', { startAt: at('2026-03-05', '09:00') });
    expect(projectedOn([moved], ['2026-03-11', '2026-03-12'])).toEqual({ '2026-03-11': [], '2026-03-12': ['w'] });
  });

  it.each([
    [
      'a same-titled task in another letter case already on the day',
      [weekly('w'), task('x', { title: ' review ', scheduledDate: '2026-03-11' })],
      [],
    ],
    ['a second pending task with the same title and rule', [weekly('w'), weekly('w2', { title: 'REVIEW' })], ['w']],
    [
      'the same title with another rule',
      [weekly('w'), task('d', { title: 'Review', recurrence: 'daily', scheduledDate: '2026-03-10' })],
      ['w', 'd'],
    ],
    [
      'an abandoned same-titled task leaves the projection',
      [weekly('w'), task('x', { title: 'Review', status: 'abandoned', scheduledDate: '2026-03-11' })],
      ['w'],
    ],
    [
      'completed or trashed recurring tasks project nothing',
      [weekly('c', { status: 'completed' }), weekly('t', { deletedAt: at('2026-03-05') })],
      [],
    ],
  ])('de-duplication: %s', (_, tasks, expected) => {
    expect(projectedOn(tasks, ['2026-03-11'])['2026-03-11']).toEqual(expected);
  });

  it('de-duplicates each day on its own, whatever the other days of the month hold', () => {
    const tasks = [weekly('w'), weekly('w2'), task('x', { title: 'review', scheduledDate: '2026-03-11' })];
    expect(projectedOn(tasks, ['2026-03-11', '2026-03-18', '2026-03-11'])).toEqual({
      '2026-03-11': [],
      '2026-03-18': ['w'],
    });
  });
});
