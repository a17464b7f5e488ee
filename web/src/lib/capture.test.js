import { describe, expect, it } from 'vitest';
import { classifyClipboardText, parseQuickCapture, replacePriorityTokens, stripTimeTokens } from './capture.js';

const local = (y, mo, d, h = 0, mi = 0) => new Date(y, mo - 1, d, h, mi);
const NOW = local(2026, 3, 11, 10, 0); // Wednesday
const at = (date, h, m) => {
  const [y, mo, d] = date.split('-').map(Number);
  return local(y, mo, d, h, m).toISOString();
};

// line, locale, title, priority, estimate, date, recurrence, start, due, timeLabel, tokens
const EXAMPLES = [
  [
    '写周报 P1 30m 明天 14:00-16:00',
    'zh-CN',
    '写周报',
    'P1',
    30,
    '2026-03-12',
    null,
    [14, 0],
    [14 + 2, 0],
    '明天 14:00-16:00',
    ['priority:P1', 'duration:30m', 'date:明天', 'timeRange:14:00-16:00'],
  ],
  [
    '!urgent fix login page tomorrow 9:30',
    'en',
    'fix login page',
    'P0',
    null,
    '2026-03-12',
    null,
    null,
    [9, 30],
    'Tomorrow 09:30',
    ['priority:P0', 'date:tomorrow', 'timeRange:09:30'],
  ],
  [
    '每周一 例会 10点',
    'zh-CN',
    '例会',
    'P2',
    null,
    '2026-03-16',
    'weekly',
    null,
    [10, 0],
    '03-16 10:00',
    ['recurrence:每周一', 'timeRange:10:00'],
  ],
  [
    'review PR 1.5h every weekday 下班前',
    'en',
    'review PR',
    'P2',
    90,
    '2026-03-11',
    'weekdays',
    null,
    [18, 0],
    '18:00',
    ['recurrence:Weekdays', 'duration:1.5h', 'timeRange:18:00'],
  ],
  [
    '下周三 交报告 下午3点半',
    'zh-CN',
    '交报告',
    'P2',
    null,
    '2026-03-18',
    null,
    null,
    [15, 30],
    '03-18 15:30',
    ['date:下周三', 'timeRange:15:30'],
  ],
  ['本周一 复盘', 'zh-CN', '复盘', 'P2', null, '2026-03-16', null, null, null, null, ['date:本周一']],
  ['P0写方案', 'zh-CN', '写方案', 'P0', null, '2026-03-11', null, null, null, null, ['priority:P0']],
  [
    '紧急 处理线上问题 半小时',
    'zh-CN',
    '处理线上问题',
    'P0',
    30,
    '2026-03-11',
    null,
    null,
    null,
    null,
    ['priority:P0', 'duration:30m'],
  ],
  [
    '周会 每周五 15:00-16:00 p1',
    'zh-CN',
    '周会',
    'P1',
    60,
    '2026-03-13',
    'weekly',
    [15, 0],
    [16, 0],
    '后天 15:00-16:00',
    ['priority:P1', 'recurrence:每周五', 'timeRange:15:00-16:00'],
  ],
  ['Plan trip !later !high', 'en', 'Plan trip', 'P1', null, '2026-03-11', null, null, null, null, ['priority:P1']],
  ['meeting 14:00 16:00', 'en', 'meeting', 'P2', null, '2026-03-11', null, null, [16, 0], '16:00', ['timeRange:16:00']],
  [
    'call mom next sun 后天',
    'en',
    'call mom 后天',
    'P2',
    null,
    '2026-03-22',
    null,
    null,
    null,
    null,
    ['date:next sun'],
  ],
  [
    '明天9点 体检',
    'zh-CN',
    '体检',
    'P2',
    null,
    '2026-03-12',
    null,
    null,
    [9, 0],
    '明天 09:00',
    ['date:明天', 'timeRange:09:00'],
  ],
  ['明早 晨跑', 'zh-CN', '晨跑', 'P2', null, '2026-03-12', null, null, [9, 0], '明天 09:00', ['date:明早']],
  ['deploy p2p service', 'en', 'deploy p2p service', 'P2', null, '2026-03-11', null, null, null, null, []],
];

describe('parseQuickCapture worked examples', () => {
  it.each(EXAMPLES)(
    '%s (%s)',
    (line, locale, title, priority, estimate, date, recurrence, start, due, timeLabel, tokens) => {
      const r = parseQuickCapture(line, NOW, 4, locale);
      expect(r.title).toBe(title);
      expect(r.priority).toBe(priority);
      expect(r.estimatedMin).toBe(estimate);
      expect(r.scheduledDate).toBe(date);
      expect(r.recurrence).toBe(recurrence);
      expect(r.startAt).toBe(start ? at(date, ...start) : null);
      expect(r.dueAt).toBe(due ? at(date, ...due) : null);
      expect(r.timeLabel).toBe(timeLabel);
      expect(r.startTimeLabel).toBe(
        start ? `${String(start[0]).padStart(2, '0')}:${String(start[1]).padStart(2, '0')}` : null,
      );
      expect(r.tokens.map((t) => `${t.kind}:${t.label}`)).toEqual(tokens);
      expect(r.isPastDueTime).toBe(false);
    },
  );

  it('token ids carry the raw text and labels the normalised one', () => {
    const r = parseQuickCapture('!urgent fix 30 min tomorrow', NOW, 4, 'en');
    expect(r.tokens).toEqual([
      { id: 'priority:!urgent', kind: 'priority', raw: '!urgent', label: 'P0' },
      { id: 'duration:30 min', kind: 'duration', raw: '30 min', label: '30m' },
      { id: 'date:tomorrow', kind: 'date', raw: 'tomorrow', label: 'tomorrow' },
    ]);
  });

  it('ends a range across midnight on the next day and takes its length as the estimate', () => {
    const r = parseQuickCapture('写代码 22:00-01:00', NOW);
    expect(r.title).toBe('写代码');
    expect(r.estimatedMin).toBe(180);
    expect(r.startAt).toBe(at('2026-03-11', 22, 0));
    expect(r.dueAt).toBe(at('2026-03-12', 1, 0));
    expect(r.timeLabel).toBe('22:00-01:00');
  });

  it('keeps a long range out of the estimate and a typed duration over the range', () => {
    expect(parseQuickCapture('shift 08:00-21:00', NOW).estimatedMin).toBeNull();
    expect(parseQuickCapture('x 45m 10:00-12:00', NOW).estimatedMin).toBe(45);
  });

  it('marks a past time of today and suggests the same time tomorrow', () => {
    const r = parseQuickCapture('standup 09:00', NOW, 4, 'en');
    expect(r.isPastDueTime).toBe(true);
    expect(r.dueAt).toBe(at('2026-03-11', 9, 0));
    expect(r.suggestedTomorrowDueAt).toBe(at('2026-03-12', 9, 0));
    expect(r.suggestedTomorrowStartAt).toBeNull();

    const range = parseQuickCapture('sync 08:00-09:00', NOW);
    expect(range.isPastDueTime).toBe(true);
    expect(range.suggestedTomorrowStartAt).toBe(at('2026-03-12', 8, 0));
    expect(range.suggestedTomorrowDueAt).toBe(at('2026-03-12', 9, 0));
  });

  it('counts days from the logical day before the rollover hour but tests past times against now', () => {
    const night = local(2026, 3, 12, 1, 30);
    const late = parseQuickCapture('写总结 23:00', night, 4);
    expect(late.scheduledDate).toBe('2026-03-11');
    expect(late.dueAt).toBe(at('2026-03-11', 23, 0));
    expect(late.isPastDueTime).toBe(true);
    expect(late.suggestedTomorrowDueAt).toBe(at('2026-03-12', 23, 0));
    expect(parseQuickCapture('写总结 明天', night, 4).scheduledDate).toBe('2026-03-12');
  });

  it('leaves an ignored piece in the title', () => {
    const r = parseQuickCapture('写方案 P1', NOW, 4, 'zh-CN', new Set(['priority:P1']));
    expect(r).toMatchObject({ title: '写方案 P1', priority: 'P2', tokens: [] });
  });
});

describe('parseQuickCapture boundaries', () => {
  it.each([
    // line, title, date, due (HH:MM or null), priority
    ['明天开会', '明天开会', '2026-03-11', null, 'P2'],
    ['下午3点半开会', '下午3点半开会', '2026-03-11', null, 'P2'],
    ['下周三交报告', '交报告', '2026-03-18', null, 'P2'],
    ['!高 写方案', '写方案', '2026-03-11', null, 'P1'],
    ['高 写方案', '高 写方案', '2026-03-11', null, 'P2'],
    ['午饭 中午1点', '午饭', '2026-03-11', '01:00', 'P2'],
    ['夜宵 晚上12点', '夜宵', '2026-03-11', '12:00', 'P2'],
    ['跑步 3点5分', '跑步 3点5分', '2026-03-11', null, 'P2'],
    ['写 下午3点05分', '写', '2026-03-11', '15:05', 'P2'],
    ['开会 14:00-15:00 下班前 10点 9:00', '开会 下班前 10点 9:00', '2026-03-11', '15:00', 'P2'],
    ['交 午休 下午4点', '交', '2026-03-11', '16:00', 'P2'],
    ['next fri 明天 x', '明天 x', '2026-03-20', null, 'P2'],
    ['读书 0m', '读书 0m', '2026-03-11', null, 'P2'],
  ])('%s', (line, title, date, due, priority) => {
    const r = parseQuickCapture(line, NOW);
    expect(r.title).toBe(title);
    expect(r.scheduledDate).toBe(date);
    expect(r.priority).toBe(priority);
    expect(
      r.dueAt
        ? `${String(new Date(r.dueAt).getHours()).padStart(2, '0')}:${String(new Date(r.dueAt).getMinutes()).padStart(2, '0')}`
        : null,
    ).toBe(due);
  });

  it.each([
    ['每周三 复盘', 0, '2026-03-11'], // today is that weekday
    ['every thursday gym', 1, '2026-03-12'],
  ])('a weekly weekday without a date schedules the first such day: %s', (line, _offset, date) => {
    const r = parseQuickCapture(line, NOW, 4, 'en');
    expect(r.recurrence).toBe('weekly');
    expect(r.scheduledDate).toBe(date);
    expect(r.tokens.filter((t) => t.kind === 'date')).toEqual([]);
  });

  it.each([
    ['写 一刻钟', 15, '15m'],
    ['写 两小时', 120, '2h'],
    ['写 2.5 hrs', 150, '2.5h'],
    ['写 一小时 20分钟', 20, '20m'],
    ['写 0.25h', 15, '15m'],
    ['写 100min', 100, '1.67h'],
  ])('duration %s', (line, minutes, label) => {
    const r = parseQuickCapture(line, NOW);
    expect(r.estimatedMin).toBe(minutes);
    expect(r.tokens.find((t) => t.kind === 'duration').label).toBe(label);
    expect(r.title).toBe('写');
  });

  it.each([
    ['每个工作日 站会', 'weekdays', '工作日'],
    ['周一至周五 站会', 'weekdays', '工作日'],
    ['每天 站会', 'daily', '每日'],
    ['everyday 站会', 'daily', '每日'],
    ['every   week 站会', 'weekly', '每周'],
    ['每星期例会', 'weekly', '每周'],
  ])('recurrence %s', (line, recurrence, label) => {
    const r = parseQuickCapture(line, NOW);
    expect(r.recurrence).toBe(recurrence);
    expect(r.tokens[0].label).toBe(label);
  });

  it('labels larger offsets with the month and day', () => {
    expect(parseQuickCapture('x 后天 8:00', NOW, 4, 'en').timeLabel).toBe('+2d 08:00');
    expect(parseQuickCapture('x 明晚', NOW).timeLabel).toBe('明天 19:00');
    expect(parseQuickCapture('x 今晚', NOW).dueAt).toBe(at('2026-03-11', 21, 0));
  });
});

describe('line editors', () => {
  it.each([
    ['写方案 P1 明天', undefined, { text: '写方案 明天', replaced: true }],
    ['  !高 写方案 ', ' P0 ', { text: 'P0 写方案 ', replaced: true }],
    ['deploy p2p', ' ', { text: 'deploy p2p', replaced: false }],
  ])('replacePriorityTokens(%j, %j)', (text, replacement, expected) => {
    expect(replacePriorityTokens(text, replacement)).toEqual(expected);
  });

  it.each([
    ['开会 14:00-15:00 明天', '开会 明天'],
    ['交 下班前 下午3点 9:30 报告', '交 报告'],
    ['明天9点 体检', '明天9点 体检'],
  ])('stripTimeTokens(%j)', (text, expected) => {
    expect(stripTimeTokens(text)).toBe(expected);
  });
});

describe('classifyClipboardText', () => {
  const long = `https://example.test/${'a'.repeat(60)}`;
  it.each([
    ['', null],
    ['hello', null],
    ['just a note', null],
    ['https://example.test/x', { kind: 'url', preview: 'https://example.test/x', content: 'https://example.test/x' }],
    [long, { kind: 'url', preview: `${long.slice(0, 49)}…`, content: long }],
    [
      'TypeError: x is undefined',
      { kind: 'error', preview: 'TypeError: x is undefined', content: 'TypeError: x is undefined' },
    ],
    ['  first line\n\n  second  ', { kind: 'error', preview: 'first line', content: 'first line\n\n  second' }],
    ['tests FAIL here', { kind: 'error', preview: 'tests FAIL here', content: 'tests FAIL here' }],
    ['FAILED_ONCE nothing', null],
    ['    at main.js:42', { kind: 'error', preview: 'at main.js:42', content: 'at main.js:42' }],
  ])('%j', (text, expected) => {
    expect(classifyClipboardText(text)).toEqual(expected);
  });

  it('cuts very long text and shortens the preview line', () => {
    const text = `Error: ${'x'.repeat(2000)}`;
    const r = classifyClipboardText(text);
    expect(r.content).toHaveLength(1501);
    expect(r.content.endsWith('…')).toBe(true);
    expect(r.preview).toBe(`${text.slice(0, 45)}…`);
  });
});
