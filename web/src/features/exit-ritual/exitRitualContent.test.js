import { describe, expect, it, vi } from 'vitest';
import { confirmQuit, exitRitualContent, ritualPhase } from './exitRitualContent.js';

describe('ritualPhase at the boundary hours', () => {
  it.each([
    [4, 'night'],
    [5, 'day'],
    [16, 'day'],
    [17, 'evening'],
    [20, 'evening'],
    [21, 'night'],
    [0, 'night'],
  ])('%i:00 is %s', (hour, phase) => {
    expect(ritualPhase(hour)).toBe(phase);
  });
});

describe('exitRitualContent', () => {
  const content = (over) =>
    exitRitualContent({ hour: 10, completedCount: 0, pendingCount: 0, todayFocusedSec: 0, locale: 'zh-CN', ...over });

  it('23:30, 3 done and none pending: night, all clear, all saved, good-night quit', () => {
    expect(content({ hour: 23, completedCount: 3 })).toEqual({
      phase: 'night',
      headline: '夜深了，今天就到这里吧',
      whisper: '今日事项已全部清空，你比想象中更从容笃定。',
      reassurance: '所有记录均已安稳保存在本地，下一次专注再会。',
      quitLabel: '晚安，安心退出',
    });
    expect(content({ hour: 23, completedCount: 3, locale: 'en' }).quitLabel).toBe('Good Night & Quit');
  });

  it('10:00 with nothing done and 30 focused seconds is a slow day', () => {
    const c = content({ todayFocusedSec: 30, pendingCount: 2, locale: 'en' });
    expect(c.headline).toBe('Stepping away for a calm break?');
    expect(c.whisper).toBe('Slow days count too. Leaving white space is part of a healthy rhythm.');
    expect(c.quitLabel).toBe('Wrap Up & Quit');
  });

  it('a minute of focus, or one done task with some pending, counts as progress', () => {
    const progress = '哪怕只是推进了一小步，水面也已泛起向前的涟漪。';
    expect(content({ todayFocusedSec: 60 }).whisper).toBe(progress);
    expect(content({ completedCount: 1, pendingCount: 1 }).whisper).toBe(progress);
  });

  it.each([
    [1, 'en', '1 remaining task is safely saved for when you return.'],
    [2, 'en', '2 remaining tasks are safely saved for when you return.'],
    [1, 'zh-CN', '剩余 1 项待办已为你妥善保留，明天见。'],
  ])('%i pending in %s: %s', (pendingCount, locale, reassurance) => {
    expect(content({ pendingCount, locale, hour: 18 }).reassurance).toBe(reassurance);
    expect(content({ pendingCount, locale, hour: 18 }).phase).toBe('evening');
  });
});

describe('confirmQuit', () => {
  it.each([
    ['silenced', () => {}],
    [
      'whose silencing throws',
      () => {
        throw new TypeError('Illegal invocation');
      },
    ],
  ])('with a sound %s: pauses only running timers despite a failure, then quits', async (_, silence) => {
    const order = [];
    const toggleFocus = vi.fn(async (id) => {
      order.push(`toggle ${id}`);
      if (id === 'a') throw new Error('db lock poisoned');
    });
    await confirmQuit({
      focusedTasks: [
        { id: 'a', isFocused: true, focusStartedAt: '2026-03-11T01:00:00.000Z' },
        { id: 'paused', isFocused: true, focusStartedAt: null },
        { id: 'b', isFocused: true, focusStartedAt: '2026-03-11T01:30:00.000Z' },
      ],
      toggleFocus,
      quitApp: async () => order.push('quit'),
      silenceAmbient: () => {
        order.push('silence');
        silence();
      },
    });
    expect(order).toEqual(['silence', 'toggle a', 'toggle b', 'quit']);
  });

  it('hands a failed quit back to the dialog', async () => {
    await expect(
      confirmQuit({ focusedTasks: [], toggleFocus: vi.fn(), quitApp: () => Promise.reject('quit failed') }),
    ).rejects.toBe('quit failed');
  });
});
