import { describe, expect, it } from 'vitest';
import { uiText } from '../../i18n/uiText.js';
import { parseQuickCapture } from '../../lib/capture.js';
import {
  EMPTY_MANUAL_RANGE,
  captureInputOf,
  isDuplicateSubmission,
  manualRangeLabel,
  tokenOfKind,
  tokenToCancel,
  toggleEighteen,
} from './captureWindowRules.js';

// Wednesday 2026-03-11 10:00 local time.
const NOW = new Date(2026, 2, 11, 10, 0);
const TODAY = '2026-03-11';
const localIso = (d, h, m = 0) => new Date(2026, 2, d, h, m).toISOString();
const parse = (line, ignored) => parseQuickCapture(line, NOW, 4, 'zh-CN', ignored);
const range = (over) => ({ ...EMPTY_MANUAL_RANGE, ...over });
const base = {
  range: EMPTY_MANUAL_RANGE,
  today: TODAY,
  tomorrowTaken: false,
  chosenPriority: null,
  attachedNote: null,
};

describe('captureInputOf', () => {
  it('sends the parse, with the attached note and the chosen priority', () => {
    expect(
      captureInputOf(parse('写周报 30m 每天'), { ...base, chosenPriority: 'P1', attachedNote: 'https://x.test/a' }),
    ).toEqual({
      title: '写周报',
      priority: 'P1',
      estimatedMin: 30,
      startAt: null,
      dueAt: null,
      notes: 'https://x.test/a',
      scheduledDate: TODAY,
      recurrence: 'daily',
    });
  });

  it('a cancelled recurrence word stays in the title and sets nothing', () => {
    const input = captureInputOf(parse('写周报 每天', new Set(['recurrence:每天'])), base);
    expect(input).toMatchObject({ title: '写周报 每天', recurrence: null });
  });

  it('a manual range wins and dates the task by its start, else its due date', () => {
    const line = parse('复盘 18:00');
    expect(
      captureInputOf(line, { ...base, range: range({ startDate: '2026-03-12', startTime: '09:00' }) }),
    ).toMatchObject({
      startAt: localIso(12, 9),
      dueAt: null,
      scheduledDate: '2026-03-12',
    });
    expect(captureInputOf(line, { ...base, range: range({ dueDate: '2026-03-13', dueTime: '08:30' }) })).toMatchObject({
      startAt: null,
      dueAt: localIso(13, 8, 30),
      scheduledDate: '2026-03-13',
    });
  });

  it('a past time moved to tomorrow takes the suggested instants and their date', () => {
    expect(captureInputOf(parse('站会 09:00'), { ...base, tomorrowTaken: true })).toMatchObject({
      dueAt: localIso(12, 9),
      scheduledDate: '2026-03-12',
    });
    expect(captureInputOf(parse('站会 09:00'), base)).toMatchObject({ dueAt: localIso(11, 9), scheduledDate: TODAY });
  });

  it('a line without a title sends nothing', () => {
    expect(captureInputOf(parse('  P1 18:00 '), base)).toBeNull();
  });
});

describe('manualRangeLabel', () => {
  const zh = uiText('zh-CN').quickCapture;
  const en = uiText('en').quickCapture;
  it.each([
    [range({}), zh, null],
    [range({ startDate: '2026-03-12', startTime: '09:00' }), zh, '03-12 09:00 起'],
    [range({ startDate: '2026-03-12', startTime: '09:00' }), en, 'From 03-12 09:00'],
    [range({ startTime: '09:00', dueTime: '10:00' }), zh, '09:00-10:00'],
    [
      range({ startDate: '2026-03-12', startTime: '22:00', dueDate: '2026-03-13', dueTime: '01:00' }),
      zh,
      '03-12 22:00-03-13 01:00',
    ],
    [range({ dueTime: '18:00' }), en, 'By 18:00'],
    [range({ dueDate: '2026-03-12', dueTime: '18:00' }), zh, '03-12 18:00 止'],
  ])('%j reads %j', (value, text, label) => {
    expect(manualRangeLabel(value, TODAY, text)).toBe(label);
  });
});

describe('tokenToCancel', () => {
  const atEnd = (line) => ({ start: line.length, end: line.length });
  it('cancels the last piece when the line ends with it, trailing blanks aside', () => {
    const line = '写周报 每天 ';
    expect(tokenToCancel(line, parse(line).tokens, atEnd(line))?.id).toBe('recurrence:每天');
  });
  it.each([
    ['写周报 每天 继续', 'the line goes on after the piece'],
    ['写周报', 'nothing was recognised'],
  ])('cancels nothing in %j: %s', (line) => {
    expect(tokenToCancel(line, parse(line).tokens, atEnd(line))).toBeNull();
  });
  it('cancels nothing unless the caret stands at the end with nothing selected', () => {
    const line = '写周报 每天';
    expect(tokenToCancel(line, parse(line).tokens, { start: 2, end: 2 })).toBeNull();
    expect(tokenToCancel(line, parse(line).tokens, { start: 0, end: line.length })).toBeNull();
  });
});

describe('toggleEighteen', () => {
  const press = (line, value = EMPTY_MANUAL_RANGE) =>
    toggleEighteen(line, value, tokenOfKind(parse(line), 'timeRange'));
  it.each([
    ['写周报', '写周报 18:00 '],
    ['写周报 14:00-16:00', '写周报 18:00'],
    ['14:00', '18:00'],
  ])('%j becomes %j', (line, next) => {
    expect(press(line, range({ startTime: '09:00' }))).toEqual({ line: next, range: range({}) });
  });
  it('a second press takes 18:00 away again', () => {
    expect(press('写周报 18:00')).toEqual({ line: '写周报', range: EMPTY_MANUAL_RANGE });
    expect(press('写周报', range({ dueTime: '18:00', dueDate: TODAY }))).toEqual({
      line: '写周报',
      range: range({ dueDate: TODAY }),
    });
  });
});

describe('isDuplicateSubmission', () => {
  const last = { title: '写周报', at: 10_000 };
  it.each([
    [null, '写周报', 10_500, false],
    [last, '写周报', 12_999, true],
    [last, '写周报', 13_000, false],
    [last, '写日报', 10_500, false],
  ])('after %j, %j at %i is a duplicate: %s', (previous, title, now, duplicate) => {
    expect(isDuplicateSubmission(previous, title, now)).toBe(duplicate);
  });
});
