import { describe, expect, it } from 'vitest';
import { uiText } from '../../i18n/uiText.js';
import {
  highlightDateLabel,
  insightText,
  shareDataOf,
  streakOf,
  summarizeTrajectory,
  taskTrajectoryDate,
} from './trajectory.js';

const TODAY = '2026-03-11';
const NOW = new Date(2026, 2, 11, 15, 0);
const ZH = uiText('zh-CN').panel.journey;
const EN = uiText('en').panel.journey;

// Local wall-clock instants, so the cases hold in every time zone the suite runs in.
const at = (date, h, m = 0) => {
  const [y, mo, d] = date.split('-').map(Number);
  return new Date(y, mo - 1, d, h, m).toISOString();
};

function task(id, over = {}) {
  return {
    id,
    title: `Task ${id}`,
    priority: 'P2',
    status: 'pending',
    scheduledDate: TODAY,
    completedAt: null,
    deletedAt: null,
    isFocused: false,
    focusStartedAt: null,
    actualSec: 0,
    sourceApp: null,
    subtasks: [],
    ...over,
  };
}

const done = (id, date, h, over = {}) =>
  task(id, { status: 'completed', completedAt: at(date, h), scheduledDate: date, ...over });

function summary(tasks, over = {}) {
  return summarizeTrajectory({ tasks, logicalToday: TODAY, now: NOW, texts: ZH, ...over });
}

const bucketOf = (s, date) => s.buckets.find((b) => b.dateStr === date);

describe('day buckets', () => {
  it('covers the range oldest first with short and weekday labels in both languages', () => {
    const s = summary([]);
    expect(s.buckets.map((b) => b.dateStr)).toEqual([
      '2026-03-05',
      '2026-03-06',
      '2026-03-07',
      '2026-03-08',
      '2026-03-09',
      '2026-03-10',
      '2026-03-11',
    ]);
    expect(s.buckets.map((b) => b.shortLabel)[0]).toBe('3/5');
    expect(s.buckets.map((b) => b.weekdayLabel)).toEqual(['四', '五', '六', '日', '一', '二', '三']);
    expect(summary([], { texts: EN }).buckets[6].weekdayLabel).toBe('Wed');
    expect(summary([], { rangeDays: 30 }).buckets[0].dateStr).toBe('2026-02-10');
  });

  it.each([
    [
      'completed: the logical date of completedAt',
      done('a', '2026-03-09', 15, { scheduledDate: '2026-03-01' }),
      4,
      '2026-03-09',
    ],
    [
      'completed at 01:30 with rollover 4: the day before',
      done('a', '2026-03-10', 1, { completedAt: at('2026-03-10', 1, 30) }),
      4,
      '2026-03-09',
    ],
    [
      'completed at 01:30 with rollover 0: that day',
      done('a', '2026-03-10', 1, { completedAt: at('2026-03-10', 1, 30) }),
      0,
      '2026-03-10',
    ],
    [
      'completed with an unreadable completedAt: its scheduled date',
      done('a', '2026-03-08', 9, { completedAt: 'soon' }),
      4,
      '2026-03-08',
    ],
    [
      'pending: its scheduled date',
      task('a', { scheduledDate: '2026-03-07', completedAt: at('2026-03-09', 12) }),
      4,
      '2026-03-07',
    ],
  ])('%s', (_name, t, rolloverHour, expected) => {
    expect(taskTrajectoryDate(t, rolloverHour)).toBe(expected);
  });

  it('adds focus time of pending and completed tasks, skips trashed, abandoned and out-of-range ones', () => {
    const s = summary([
      task('p', { actualSec: 600 }),
      task('running', {
        actualSec: 60,
        isFocused: true,
        focusStartedAt: new Date(NOW.getTime() - 120_000).toISOString(),
      }),
      done('c', TODAY, 9, {
        actualSec: 300,
        priority: 'P1',
        subtasks: [{ completed: true }, { completed: false }, { completed: true }],
      }),
      done('trashed', TODAY, 9, { actualSec: 999, deletedAt: at(TODAY, 10) }),
      task('gone', { status: 'abandoned', actualSec: 999 }),
      done('old', '2026-03-04', 9, { actualSec: 999 }),
    ]);
    const today = bucketOf(s, TODAY);
    expect(today.focusedSec).toBe(600 + 180 + 300);
    expect(today.completedTasks.map((t) => t.id)).toEqual(['c']);
    expect(today.highPriorityDone).toBe(1);
    expect(today.subtasksDone).toBe(2);
    expect([s.totalFocusedSec, s.totalCompleted, s.totalSubtasksDone, s.highPriorityDone]).toEqual([1080, 1, 2, 1]);
    expect(s.activeDays).toBe(1);
  });

  it('counts a completion on its logical date when its text, written with a far offset, names another', () => {
    // The same instant written at another offset: its text's date is a day off the local one.
    const atOffset = (iso, minutes) => {
      const shifted = new Date(Date.parse(iso) + minutes * 60_000).toISOString().slice(0, 19);
      const sign = minutes < 0 ? '-' : '+';
      const hh = String(Math.floor(Math.abs(minutes) / 60)).padStart(2, '0');
      return `${shifted}${sign}${hh}:00`;
    };
    const s = summary([
      done('late', TODAY, 20, { completedAt: atOffset(at(TODAY, 20), 14 * 60), scheduledDate: '2026-02-01' }),
      done('early', '2026-03-05', 6, {
        completedAt: atOffset(at('2026-03-05', 6), -12 * 60),
        scheduledDate: '2026-02-01',
      }),
      done('unreadable', '2026-03-07', 9, { completedAt: '2026-01-01T99:99:99Z' }),
      done('before', '2026-03-04', 12, { scheduledDate: '2026-02-01' }),
    ]);
    expect(bucketOf(s, TODAY).completedTasks.map((t) => t.id)).toEqual(['late']);
    expect(bucketOf(s, '2026-03-05').completedTasks.map((t) => t.id)).toEqual(['early']);
    expect(bucketOf(s, '2026-03-07').completedTasks.map((t) => t.id)).toEqual(['unreadable']);
    expect(s.totalCompleted).toBe(3);
  });
});

describe('intensity', () => {
  it('is relative to the busiest day and raised to the 0.22 floor', () => {
    // 30 min + one completion = 48; one minute = 1 → 1/48 lifted to the floor.
    const s = summary([
      done('a', '2026-03-09', 10, { actualSec: 1800 }),
      task('b', { scheduledDate: '2026-03-10', actualSec: 60 }),
    ]);
    expect(bucketOf(s, '2026-03-09').intensity).toBe(1);
    expect(bucketOf(s, '2026-03-10').intensity).toBe(0.22);
    expect(bucketOf(s, '2026-03-08').intensity).toBe(0);
  });

  it('with no tasks every day is 0, the streak 0 and there is no peak', () => {
    const s = summary([]);
    expect(s.buckets.every((b) => b.intensity === 0)).toBe(true);
    expect([s.streakDays, s.peakWindow, s.highlights]).toEqual([0, null, []]);
  });

  it('a day below one point of score still counts against a floor of 1', () => {
    const s = summary([task('a', { actualSec: 30 })]);
    expect(bucketOf(s, TODAY).intensity).toBe(0.5);
  });
});

describe('streak', () => {
  const days = (flags) => flags.map((active) => ({ focusedSec: active ? 60 : 0, completedTasks: [] }));
  it.each([
    ['today inactive, two active days before, then a gap', [0, 0, 0, 0, 1, 1, 0], 2],
    ['today active too', [0, 0, 0, 0, 1, 1, 1], 3],
    ['only today active', [1, 0, 1, 1, 0, 0, 1], 1],
    ['every day active', [1, 1, 1, 1, 1, 1, 1], 7],
    ['nothing active', [0, 0, 0, 0, 0, 0, 0], 0],
    ['yesterday inactive ends the run even with today inactive', [1, 1, 1, 1, 1, 0, 0], 0],
  ])('%s', (_name, flags, expected) => {
    expect(streakOf(days(flags))).toBe(expected);
  });

  it('counts a completion without focus time as activity', () => {
    expect(summary([done('a', '2026-03-10', 9), done('b', '2026-03-09', 9)]).streakDays).toBe(2);
  });
});

describe('peak window', () => {
  it('needs two completions in the range', () => {
    expect(summary([done('a', TODAY, 10)]).peakWindow).toBeNull();
  });

  it('takes the window with most completions and its share', () => {
    const s = summary([
      done('a', TODAY, 10),
      done('b', TODAY, 15),
      done('c', '2026-03-10', 16),
      done('d', TODAY, 9, { completedAt: 'x' }),
    ]);
    expect(s.peakWindow).toMatchObject({ id: 'afternoon', range: '14:00–18:00', share: 50 });
  });

  it.each([
    ['evening met first', ['evening', 'morning'], 'evening'],
    ['morning met first', ['morning', 'evening'], 'morning'],
  ])('a tie goes to the window first met in the task list: %s', (_name, order, expected) => {
    const hour = { morning: 10, evening: 19 };
    const tasks = [];
    for (const [i, w] of [order[0], order[1], order[0], order[1]].entries()) tasks.push(done(`t${i}`, TODAY, hour[w]));
    expect(summary(tasks).peakWindow).toMatchObject({ id: expected, share: 50 });
  });

  it.each([
    [0, 'night'],
    [1, 'night'],
    [2, 'wee'],
    [5, 'wee'],
    [6, 'early'],
    [13, 'noon'],
    [21, 'night'],
  ])('hour %i lies in the %s window', (hour, id) => {
    // Rollover 0 keeps the early hours on the same date as the range's today.
    const s = summary([done('a', TODAY, hour), done('b', TODAY, hour)], { rolloverHour: 0 });
    expect(s.peakWindow.id).toBe(id);
  });
});

describe('highlights', () => {
  it('newest first, a missing completedAt sorting at midnight of its day, at most 12', () => {
    const tasks = Array.from({ length: 14 }, (_, i) => done(`n${i}`, '2026-03-06', 8 + i));
    tasks.push(done('undated', '2026-03-10', 0, { completedAt: null }), done('late', '2026-03-09', 23));
    const ids = summary(tasks).highlights.map((h) => h.task.id);
    expect(ids.slice(0, 3)).toEqual(['undated', 'late', 'n13']);
    expect(ids).toHaveLength(12);
  });

  it.each([
    ['today shortly after midnight (logical today)', '2026-03-12', 0, 20, TODAY, '今天 00:20', 'Today 00:20'],
    ['yesterday', TODAY, 9, 5, '2026-03-10', '昨天 09:05', 'Yesterday 09:05'],
    ['an older day', '2026-03-07', 18, 0, '2026-03-07', '3/7 18:00', '3/7 18:00'],
  ])('date label: %s', (_name, day, h, m, logical, zh, en) => {
    const t = done('a', day, h, { completedAt: at(day, h, m) });
    expect(highlightDateLabel(t, logical, TODAY, ZH)).toBe(zh);
    expect(highlightDateLabel(t, logical, TODAY, EN)).toBe(en);
  });

  it('date label without a time has no trailing blank', () => {
    const t = done('a', TODAY, 9, { completedAt: null });
    expect(highlightDateLabel(t, TODAY, TODAY, EN)).toBe('Today');
    expect(highlightDateLabel(t, '2026-03-07', TODAY, ZH)).toBe('3/7');
  });
});

describe('agent help', () => {
  const agentTask = done('ag', TODAY, 9, { sourceApp: 'Terminal' });
  it.each([
    ['agent-made tasks alone', [agentTask, done('ob', TODAY, 9, { sourceApp: 'onboarding' })], [], 0, 1],
    [
      'plus feed items about other or no tasks',
      [agentTask],
      [{ taskId: 'ag' }, { taskId: 'x' }, { taskId: null }],
      3,
      3,
    ],
    ['an empty feed: the larger of the count and the agent-made tasks', [agentTask], [], 4, 4],
  ])('%s', (_name, tasks, feed, count, expected) => {
    expect(summary(tasks, { aiActivities: feed, aiActivityCount: count }).aiAssistedCount).toBe(expected);
  });
});

describe('insight sentence', () => {
  // A fixture day: two afternoon completions and one morning one, a P0, three sub-steps.
  const fixture = [
    done('a', TODAY, 14, { priority: 'P0', actualSec: 1500, subtasks: [{ completed: true }, { completed: true }] }),
    done('b', TODAY, 10, { actualSec: 900 }),
    done('c', '2026-03-10', 16, { priority: 'P1', subtasks: [{ completed: true }] }),
  ];

  it.each([
    [
      'peak, high priority with steps, agent help',
      fixture,
      2,
      '你在 14:00–18:00（下午）产出最稳，完成了 67% 的事项；攻克了 2 件高优重点，稳步走完 3 个拆解步骤；AI 助手协同分担了 2 次任务整理。',
      'Your steadiest flow is 14:00–18:00 (67% of completions); tackled 2 high-priority tasks; AI assisted with 2 syncs.',
    ],
    [
      'one high-priority task, lower-case start kept',
      [done('a', TODAY, 14, { priority: 'P1' })],
      0,
      '攻克了 1 件高优重点。',
      'tackled 1 high-priority task.',
    ],
    [
      'steps only',
      [done('a', TODAY, 14, { subtasks: [{ completed: true }] })],
      0,
      '累计推进了 1 个拆解步骤。',
      'checked off 1 sub-steps.',
    ],
    [
      'no part applies',
      [task('a', { actualSec: 5400 }), done('b', '2026-03-09', 9)],
      0,
      '近 7 天累计专注 1h 30m，点亮了 1 颗嫩芽。',
      '1h 30m focused and 1 tasks completed over the last 7 days.',
    ],
    [
      'nothing at all',
      [],
      0,
      '每一分钟专注都会在这里留下Quillmere，开始今天的第一件小事吧。',
      'Every focused minute leaves a ripple here. Start with one small step today.',
    ],
  ])('%s', (_name, tasks, aiActivityCount, zh, en) => {
    expect(insightText(summary(tasks, { aiActivityCount }), ZH)).toBe(zh);
    expect(insightText(summary(tasks, { aiActivityCount, texts: EN }), EN)).toBe(en);
  });
});

describe('share data', () => {
  it('carries the figures, the peak in the interface language and the first six highlights', () => {
    const tasks = Array.from({ length: 8 }, (_, i) =>
      done(`h${i}`, TODAY, 9 + i, { actualSec: 60 * i, priority: 'P0' }),
    );
    const s = summary(tasks, { texts: EN });
    const data = shareDataOf(s, { locale: 'en', texts: EN });
    expect(data).toMatchObject({
      rangeDays: 7,
      logicalToday: TODAY,
      totalCompleted: 8,
      streakDays: 1,
      // 9–11 and 14–16 tie at three; the morning is met first.
      peakWindowLabel: 'Morning',
      peakWindowRange: '09:00–12:00',
    });
    expect(data.highlights).toHaveLength(6);
    expect(data.highlights[0]).toEqual({ title: 'Task h7', dateLabel: 'Today 16:00', focusedSec: 420, priority: 'P0' });
    expect(data.buckets[6]).toMatchObject({ dateStr: TODAY, completedCount: 8, intensity: 1 });
  });
});
