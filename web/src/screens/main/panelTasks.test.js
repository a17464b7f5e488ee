import { describe, expect, it, vi } from 'vitest';
import { preloadChunks } from './lazyScreens.js';
import { calendarTasks, journeyTasks, withOtherDayTask, withoutHistoryTasks } from './panelTasks.js';

const t = (id, source, over = {}) => ({ id, source, scheduledDate: '2026-03-11', ...over });
const snapshot = {
  upcomingTasks: [t('u', 'upcoming'), t('x', 'upcoming')],
  rolloverTasks: [t('r', 'rollover'), t('x', 'rollover')],
  todayTasks: [t('d', 'today'), t('x', 'today')],
};

describe('the tab lists', () => {
  it('a later source replaces an earlier copy of the same task', () => {
    const other = [t('o', 'other'), t('h', 'other')];
    const history = [t('h', 'history'), t('x', 'history'), t('u', 'history')];
    const sources = (list) => Object.fromEntries(list.map((task) => [task.id, task.source]));
    expect(sources(calendarTasks(other, history, snapshot))).toEqual({
      o: 'other',
      h: 'history',
      x: 'today',
      u: 'upcoming',
      r: 'rollover',
      d: 'today',
    });
    // The journey leaves the upcoming days and the other-day list out.
    expect(sources(journeyTasks(history, snapshot))).toEqual({
      h: 'history',
      x: 'today',
      u: 'history',
      r: 'rollover',
      d: 'today',
    });
  });

  it('missing snapshot lists read as empty', () => {
    expect(calendarTasks([], [], { todayTasks: [t('a', 'today')] }).map((x) => x.id)).toEqual(['a']);
  });

  it.each([
    ['a task for another date joins', [], t('n', 'new', { scheduledDate: '2026-03-12' }), ['n:new']],
    ['a task for the logical date stays out', [], t('n', 'new'), []],
    ['a failed or empty answer changes nothing', [t('a', 'x', { scheduledDate: '2026-03-12' })], null, ['a:x']],
    [
      'a second copy replaces the first',
      [t('n', 'old', { scheduledDate: '2026-03-12' })],
      t('n', 'new', { scheduledDate: '2026-03-13' }),
      ['n:new'],
    ],
  ])('other-day list: %s', (_, list, task, expected) => {
    const result = withOtherDayTask(list, task, '2026-03-11');
    expect(result.map((x) => `${x.id}:${x.source}`)).toEqual(expected);
  });

  it('the history drops the other-day tasks it now holds', () => {
    const list = [t('a', 'x'), t('b', 'x')];
    expect(withoutHistoryTasks(list, [t('b', 'h')]).map((x) => x.id)).toEqual(['a']);
    expect(withoutHistoryTasks(list, [t('c', 'h')])).toBe(list);
  });
});

describe('idle preloading of the panel chunks', () => {
  const loaders = () => ({ A: vi.fn(() => Promise.resolve()), B: vi.fn(() => Promise.reject(new Error('offline'))) });

  it('loads every chunk in an idle callback with a 1200 ms time-out, and cancels it', () => {
    const win = { requestIdleCallback: vi.fn(() => 7), cancelIdleCallback: vi.fn() };
    const chunks = loaders();
    const cancel = preloadChunks(win, chunks);
    expect(win.requestIdleCallback).toHaveBeenCalledWith(expect.any(Function), { timeout: 1200 });
    expect(chunks.A).not.toHaveBeenCalled();
    win.requestIdleCallback.mock.calls[0][0]();
    expect(chunks.A).toHaveBeenCalledOnce();
    expect(chunks.B).toHaveBeenCalledOnce();
    cancel();
    expect(win.cancelIdleCallback).toHaveBeenCalledWith(7);
  });

  it('without idle callbacks waits 650 ms, and a cancel before then loads nothing', () => {
    vi.useFakeTimers();
    try {
      const win = { setTimeout: (f, ms) => setTimeout(f, ms), clearTimeout: (id) => clearTimeout(id) };
      const first = loaders();
      preloadChunks(win, first);
      vi.advanceTimersByTime(649);
      expect(first.A).not.toHaveBeenCalled();
      vi.advanceTimersByTime(1);
      expect(first.A).toHaveBeenCalledOnce();
      const second = loaders();
      preloadChunks(win, second)();
      vi.advanceTimersByTime(1000);
      expect(second.A).not.toHaveBeenCalled();
    } finally {
      vi.useRealTimers();
    }
  });
});
