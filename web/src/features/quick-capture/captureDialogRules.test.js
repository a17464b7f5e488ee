import { describe, expect, it } from 'vitest';
import { parseQuickCapture } from '../../lib/capture.js';
import { captureRecordOf, keepsPriorityOverride } from './captureDialogRules.js';

// Wednesday 2026-03-11 10:00 local time.
const NOW = new Date(2026, 2, 11, 10, 0);
const TODAY = '2026-03-11';
const localIso = (d, h, m = 0) => new Date(2026, 2, d, h, m).toISOString();

const record = (line, over = {}) =>
  captureRecordOf(parseQuickCapture(line, NOW, 4, 'zh-CN'), {
    dayChoice: 'today',
    priorityOverride: null,
    recurrenceOverride: null,
    focusImmediately: false,
    logicalToday: TODAY,
    ...over,
  });

describe('captureRecordOf', () => {
  it.each(['today', 'tomorrow'])(
    'a line naming tomorrow saves for tomorrow 09:00 with the toggle on %s',
    (dayChoice) => {
      const r = record('明天9点 复盘本周进度', { dayChoice });
      expect(r).toMatchObject({ title: '复盘本周进度', scheduledDate: '2026-03-12', dueAt: localIso(12, 9) });
    },
  );

  it('the tomorrow toggle moves a line without a day, keeping its clock times', () => {
    expect(record('写周报 14:00-16:00', { dayChoice: 'tomorrow' })).toMatchObject({
      scheduledDate: '2026-03-12',
      startAt: localIso(12, 14),
      dueAt: localIso(12, 16),
      estimatedMin: 120,
    });
    expect(record('写周报 14:00-16:00')).toMatchObject({ scheduledDate: TODAY, startAt: localIso(11, 14) });
  });

  it('a line naming another day ignores the toggle', () => {
    expect(record('后天 18:00 交报告', { dayChoice: 'tomorrow' })).toMatchObject({
      scheduledDate: '2026-03-13',
      dueAt: localIso(13, 18),
    });
  });

  it('overrides win over the parse; the parse fills what is not overridden', () => {
    expect(
      record('周会 P1 每天', { priorityOverride: 'P0', recurrenceOverride: 'weekly', focusImmediately: true }),
    ).toEqual({
      title: '周会',
      priority: 'P0',
      estimatedMin: null,
      startAt: null,
      dueAt: null,
      scheduledDate: TODAY,
      recurrence: 'weekly',
      focusImmediately: true,
    });
    expect(record('周会 P1 每天')).toMatchObject({ priority: 'P1', recurrence: 'daily', focusImmediately: false });
  });

  it.each(['', '   ', 'P1 30m'])('a line without a title (%j) saves nothing', (line) => {
    expect(record(line)).toBeNull();
  });
});

describe('keepsPriorityOverride', () => {
  const parse = (line) => parseQuickCapture(line, NOW, 4, 'zh-CN');
  it.each([
    ['写方案', '写方', true],
    ['', '写', false],
    ['写方案 P1', '写方案', false],
    ['写方案', '写方案 P1', false],
  ])('typing %j after %j keeps the picked priority: %s', (next, previous, kept) => {
    expect(keepsPriorityOverride(next, parse(next), parse(previous))).toBe(kept);
  });
});
