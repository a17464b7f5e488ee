import { describe, expect, it } from 'vitest';
import {
  addDays,
  addMinutesToDateTime,
  addMonthsClamped,
  isClockTime,
  localDateTimeToIso,
  minutesBetween,
  monthGrid,
  monthTitle,
  pickerDayLabel,
  weekdayShort,
  yearMonthOf,
} from './localDateTime.js';
import {
  HALF_HOUR_SLOTS,
  chosenQuickRange,
  isCrossDayDisplay,
  pickDueDate,
  pickDueTime,
  pickDuration,
  pickStartDate,
  pickStartTime,
  quickFixedRange,
  quickNowPlusHour,
  quickTomorrow,
  reportChange,
  spanDays,
  typeDueTime,
  typeStartTime,
} from './rangeRules.js';

const TODAY = '2026-03-11';
const range = (startDate, startTime, dueDate, dueTime) => ({ startDate, startTime, dueDate, dueTime });

describe('local date and time functions', () => {
  it('calendar arithmetic', () => {
    expect(addMonthsClamped('2025-01-31', 1)).toBe('2025-02-28');
    expect(addMonthsClamped('2024-01-31', 1)).toBe('2024-02-29');
    expect(addMonthsClamped('2025-12-15', 1)).toBe('2026-01-15');
    expect(addMonthsClamped('soon', 1)).toBe('soon');
    expect(addDays('2026-03-31', 1)).toBe('2026-04-01');
    // Across the New York DST change (2026-03-08) a day is still a day.
    expect(addDays('2026-03-07', 2)).toBe('2026-03-09');
    expect(yearMonthOf('2026-03-11')).toEqual({ year: 2026, month: 3 });
    expect(monthTitle(2026, 3, 'en')).toBe('Mar 2026');
    expect(monthTitle(2026, 3, 'zh-CN')).toBe('2026年3月');
    expect(weekdayShort('2026-03-11', 'en')).toBe('Wed');
    expect(weekdayShort('2026-03-15', 'zh-CN')).toBe('周日');
    expect(weekdayShort('', 'en')).toBe('');
  });

  it('month grids are Monday first with 35 or 42 cells', () => {
    const feb2027 = monthGrid(2027, 2); // 1 Feb 2027 is a Monday, 28 days
    expect(feb2027).toHaveLength(35);
    expect(feb2027[0]).toEqual({ dateStr: '2027-02-01', day: 1, inCurrentMonth: true });
    expect(feb2027.filter((c) => c.inCurrentMonth)).toHaveLength(28);
    const mar2026 = monthGrid(2026, 3); // 1 Mar 2026 is a Sunday: six rows
    expect(mar2026).toHaveLength(42);
    expect(mar2026[0]).toEqual({ dateStr: '2026-02-23', day: 23, inCurrentMonth: false });
    expect(mar2026[6].dateStr).toBe('2026-03-01');
  });

  it('clock times, moments and durations', () => {
    expect(['00:00', '23:59', '09:05'].map(isClockTime)).toEqual([true, true, true]);
    expect(['9:05', '24:00', '09:60', '', null].map(isClockTime)).toEqual([false, false, false, false, false]);
    expect(localDateTimeToIso('2026-03-11', '14:00')).toBe(new Date(2026, 2, 11, 14, 0).toISOString());
    expect(localDateTimeToIso('2026-03-11', '')).toBeNull();
    expect(localDateTimeToIso('2026-02-30', '10:00')).toBeNull();
    expect(localDateTimeToIso('2026-03-11', '9:00')).toBeNull();
    expect(minutesBetween('2026-03-11', '22:00', '2026-03-12', '01:00')).toBe(180);
    expect(minutesBetween('2026-03-11', '10:00', '2026-03-11', '10:00')).toBeNull();
    expect(addMinutesToDateTime('2026-03-11', '23:30', 60)).toEqual({ date: '2026-03-12', time: '00:30' });
    expect(addMinutesToDateTime('2026-03-11', '23:30', 0)).toBeNull();
    const texts = { today: 'Today', tomorrow: 'Tomorrow', dayAfter: '+2d' };
    expect(['', TODAY, '2026-03-12', '2026-03-13', '2026-03-20'].map((d) => pickerDayLabel(d, TODAY, texts))).toEqual([
      'Today',
      'Today',
      'Tomorrow',
      '+2d',
      '03-20',
    ]);
    expect(HALF_HOUR_SLOTS).toHaveLength(48);
    expect([HALF_HOUR_SLOTS[0], HALF_HOUR_SLOTS[33], HALF_HOUR_SLOTS[34], HALF_HOUR_SLOTS[47]]).toEqual([
      '07:00',
      '23:30',
      '00:00',
      '06:30',
    ]);
  });
});

describe('time range picker changes', () => {
  const empty = range('', '', '', '');

  it('quick ranges and which one shows as chosen', () => {
    const morning = quickFixedRange('morning', TODAY);
    expect(morning).toEqual({ ...range(TODAY, '09:30', TODAY, '12:00'), estimatedMin: 150 });
    expect(chosenQuickRange(morning, TODAY)).toBe('morning');
    expect(quickFixedRange('afternoon', TODAY).estimatedMin).toBe(240);
    expect(quickFixedRange('evening', TODAY)).toMatchObject({
      startTime: '19:30',
      dueTime: '21:30',
      estimatedMin: 120,
    });
    expect(chosenQuickRange(range(TODAY, '09:30', TODAY, '12:30'), TODAY)).toBeNull();
    expect(quickTomorrow(empty, TODAY)).toEqual({
      ...range('2026-03-12', '09:30', '2026-03-12', '12:00'),
      estimatedMin: 150,
    });
    expect(chosenQuickRange(range('2026-03-12', '', '', ''), TODAY)).toBe('tomorrow');
    // A night range keeps its day span when moved to tomorrow.
    expect(quickTomorrow(range(TODAY, '22:00', '', '01:00'), TODAY)).toEqual({
      ...range('2026-03-12', '22:00', '2026-03-13', '01:00'),
      estimatedMin: 180,
    });
    expect(quickTomorrow(range(TODAY, '10:00', '2026-03-14', '11:00'), TODAY)).toEqual(
      range('2026-03-12', '10:00', '2026-03-15', '11:00'),
    );
  });

  it('now +1h uses an estimate between 1 and 480 minutes, else 60', () => {
    const now = new Date(2026, 2, 11, 10, 7, 30);
    expect(quickNowPlusHour(25, now)).toEqual({ ...range(TODAY, '10:07', TODAY, '10:32'), estimatedMin: 25 });
    expect(quickNowPlusHour(600, now)).toEqual({ ...range(TODAY, '10:07', TODAY, '11:07'), estimatedMin: 60 });
    expect(quickNowPlusHour(null, new Date(2026, 2, 11, 23, 30))).toEqual({
      ...range(TODAY, '23:30', '2026-03-12', '00:30'),
      estimatedMin: 60,
    });
  });

  it('an end before the start moves to the next day; longer than 12 hours reports no estimate', () => {
    const start = pickStartTime(empty, '22:00', TODAY, null);
    expect(start).toEqual(range(TODAY, '22:00', '', ''));
    const night = pickDueTime(start, '01:00', TODAY);
    expect(night).toEqual({ ...range(TODAY, '22:00', '2026-03-12', '01:00'), estimatedMin: 180 });
    expect(spanDays(night)).toBe(2);
    expect(isCrossDayDisplay(night, TODAY)).toBe(true);
    const long = pickDueTime(range(TODAY, '08:00', '', ''), '21:00', TODAY);
    expect(long).toEqual(range(TODAY, '08:00', TODAY, '21:00'));
    expect(reportChange(range(TODAY, '08:00', TODAY, '20:00'), TODAY)).toMatchObject({ estimatedMin: 720 });
    expect(typeDueTime(range(TODAY, '22:00', '', ''), '01:00', TODAY)).toEqual({
      ...range(TODAY, '22:00', '2026-03-12', '01:00'),
      estimatedMin: 180,
    });
  });

  it('typed times: partial text is reported as typed, an impossible time is ignored', () => {
    expect(typeStartTime(empty, '9', TODAY, null)).toEqual(range(TODAY, '9', '', ''));
    expect(typeStartTime(empty, '09:3', TODAY, null)).toEqual(range(TODAY, '09:3', '', ''));
    expect(typeStartTime(empty, '25:00', TODAY, null)).toBeNull();
    expect(typeStartTime(empty, '9a:30x', TODAY, null)).toEqual(range(TODAY, '9:30', '', ''));
    expect(typeDueTime(empty, '1', TODAY)).toEqual(range('', '', TODAY, '1'));
    // A start typed after the end pushes the end by the estimate (60 without one).
    expect(typeStartTime(range(TODAY, '', TODAY, '10:00'), '11:00', TODAY, null)).toEqual({
      ...range(TODAY, '11:00', TODAY, '12:00'),
      estimatedMin: 60,
    });
    expect(typeStartTime(range(TODAY, '', TODAY, '10:00'), '11:00', TODAY, 30)).toEqual({
      ...range(TODAY, '11:00', TODAY, '11:30'),
      estimatedMin: 30,
    });
  });

  it('picking a start time with an estimate sets the end; a duration chip sets the end from the start', () => {
    expect(pickStartTime(empty, '14:00', TODAY, 45)).toEqual({
      ...range(TODAY, '14:00', TODAY, '14:45'),
      estimatedMin: 45,
    });
    expect(pickDuration(range(TODAY, '14:00', '', ''), 120, TODAY)).toEqual({
      ...range(TODAY, '14:00', TODAY, '16:00'),
      estimatedMin: 120,
    });
    expect(pickDuration(empty, 30, TODAY, new Date(2026, 2, 11, 9, 10))).toEqual({
      ...range(TODAY, '09:10', TODAY, '09:40'),
      estimatedMin: 30,
    });
  });

  it('dates: the end never falls before the start while a start time is set', () => {
    expect(pickStartDate(range('', '', '', ''), '2026-03-13', TODAY, null)).toEqual(
      range('2026-03-13', '', '2026-03-13', ''),
    );
    expect(pickStartDate(range(TODAY, '', '2026-03-20', ''), '2026-03-13', TODAY, null)).toEqual(
      range('2026-03-13', '', '2026-03-20', ''),
    );
    expect(pickStartDate(range(TODAY, '15:00', '2026-03-12', '10:00'), '2026-03-12', TODAY, null)).toEqual({
      ...range('2026-03-12', '15:00', '2026-03-12', '16:00'),
      estimatedMin: 60,
    });
    expect(pickDueDate(range('2026-03-13', '09:00', '', '10:00'), '2026-03-12', TODAY, null)).toEqual({
      ...range('2026-03-13', '09:00', '2026-03-13', '10:00'),
      estimatedMin: 60,
    });
    expect(pickDueDate(range('2026-03-13', '09:00', '2026-03-14', '08:00'), '2026-03-13', TODAY, 20)).toEqual({
      ...range('2026-03-13', '09:00', '2026-03-13', '09:20'),
      estimatedMin: 20,
    });
    expect(pickDueDate(range('', '', '', '18:00'), '2026-03-15', TODAY, null)).toEqual(
      range('', '', '2026-03-15', '18:00'),
    );
  });
});
