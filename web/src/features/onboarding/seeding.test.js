import { describe, expect, it, vi } from 'vitest';
import { clearOnboardingTasks, hasPendingOnboardingTask, readSeededFlag, seedOnboarding } from './seeding.js';

function memoryStorage(initial = {}) {
  const data = new Map(Object.entries(initial));
  return { getItem: (k) => (data.has(k) ? data.get(k) : null), setItem: (k, v) => data.set(k, String(v)), data };
}

function recordingApi({ history = [], failOn } = {}) {
  const calls = [];
  let n = 0;
  return {
    calls,
    getHistoryTasks: vi.fn(async (days) => {
      calls.push(['history', days]);
      return history;
    }),
    createTask: vi.fn(async (input) => {
      calls.push(['create', input.title]);
      if (failOn === 'create') throw new Error('refused');
      n += 1;
      return { id: `t${n}`, ...input };
    }),
    addSubtask: vi.fn(async (id, title) => {
      calls.push(['subtask', id, title]);
      if (failOn === 'subtask') throw new Error('refused');
    }),
    softDeleteTask: vi.fn(async (id) => calls.push(['delete', id])),
  };
}

const emptySnapshot = { logicalToday: '2026-03-11', todayTasks: [], rolloverTasks: [] };
const KEY = 'quillmere_onboarding_seeded_v1';

describe('first-run seeding', () => {
  it('creates three tasks in order with the first one’s two steps, then writes the flag', async () => {
    const api = recordingApi();
    const storage = memoryStorage();
    expect(await seedOnboarding({ api, snapshot: emptySnapshot, locale: 'en', storage })).toBe(true);
    expect(api.calls.map((c) => c[0])).toEqual(['history', 'create', 'subtask', 'subtask', 'create', 'create']);
    expect(api.calls[0]).toEqual(['history', 365]);
    const inputs = api.createTask.mock.calls.map(([input]) => input);
    expect(inputs.map((i) => [i.priority, i.estimatedMin, i.recurrence, i.sourceApp, i.scheduledDate])).toEqual([
      ['P0', 15, null, 'onboarding', '2026-03-11'],
      ['P2', 10, null, 'onboarding', '2026-03-11'],
      ['P3', 5, 'daily', 'onboarding', '2026-03-11'],
    ]);
    expect(inputs[1].title).toBe('Press Alt/⌥+Space and try typing "Tomorrow 14:00 !must Ship plan"');
    expect(storage.data.get(KEY)).toBe('1');
  });

  // A quick-capture shortcut the desktop holds (Alt+Space under most window managers) is not named.
  it.each([
    ['en', 'Open Quick Capture and try typing "Tomorrow 14:00 !must Ship plan"'],
    ['zh-CN', '打开极速录入，试试「明早9点 必做 写周报 工作日」'],
  ])('leaves an unregistered quick-capture shortcut out of the sample in %s', async (locale, title) => {
    const api = {
      ...recordingApi(),
      getShortcutStatus: async () => ({ quickCapture: '极速录入 快捷键已被系统或其他应用占用 (x)', toggleMode: null }),
    };
    await seedOnboarding({ api, snapshot: emptySnapshot, locale, storage: memoryStorage() });
    expect(api.createTask.mock.calls[1][0].title).toBe(title);
  });

  it('names the shortcut while it is registered', async () => {
    const api = { ...recordingApi(), getShortcutStatus: async () => ({ quickCapture: null }) };
    await seedOnboarding({ api, snapshot: emptySnapshot, locale: 'zh-CN', storage: memoryStorage() });
    expect(api.createTask.mock.calls[1][0].title).toBe(
      '按 ⌥Space / Alt+Space 呼出极速录入，试试「明早9点 必做 写周报 工作日」',
    );
  });

  it('uses the Chinese texts for any other locale', async () => {
    const api = recordingApi();
    await seedOnboarding({ api, snapshot: emptySnapshot, locale: 'zh-CN', storage: memoryStorage() });
    expect(api.createTask.mock.calls[0][0].title).toBe('点右侧「专注」再收起面板，体验桌面时间胶囊');
  });

  it.each([
    ['tasks today', { ...emptySnapshot, todayTasks: [{ id: 'a' }] }, []],
    ['tasks awaiting rollover', { ...emptySnapshot, rolloverTasks: [{ id: 'a' }] }, []],
    ['older history', emptySnapshot, [{ id: 'old' }]],
  ])('with %s only writes the flag', async (_name, snapshot, history) => {
    const api = recordingApi({ history });
    const storage = memoryStorage();
    expect(await seedOnboarding({ api, snapshot, locale: 'en', storage })).toBe(false);
    expect(api.createTask).not.toHaveBeenCalled();
    expect(storage.data.get(KEY)).toBe('1');
  });

  it.each(['create', 'subtask'])('a failed %s stops there and writes no flag', async (failOn) => {
    const api = recordingApi({ failOn });
    const storage = memoryStorage();
    await expect(seedOnboarding({ api, snapshot: emptySnapshot, locale: 'en', storage })).rejects.toThrow();
    expect(api.createTask).toHaveBeenCalledTimes(1);
    expect(storage.data.has(KEY)).toBe(false);
  });

  it('counts unreadable or missing storage as seeded', () => {
    expect(readSeededFlag(null)).toBe(true);
    expect(
      readSeededFlag({
        getItem: () => {
          throw new Error('denied');
        },
      }),
    ).toBe(true);
    expect(readSeededFlag(memoryStorage())).toBe(false);
    expect(readSeededFlag(memoryStorage({ [KEY]: '1' }))).toBe(true);
  });
});

describe('starter tasks on the today list', () => {
  const today = [
    { id: 'a', sourceApp: 'onboarding', status: 'pending' },
    { id: 'b', sourceApp: null, status: 'pending' },
    { id: 'c', sourceApp: 'onboarding', status: 'completed' },
  ];

  it('clears only the samples of the given list, one after the other', async () => {
    const api = recordingApi();
    await clearOnboardingTasks(api, today);
    expect(api.calls).toEqual([
      ['delete', 'a'],
      ['delete', 'c'],
    ]);
  });

  it('keeps the banner while a sample is pending and not trashed', () => {
    expect(hasPendingOnboardingTask(today)).toBe(true);
    expect(hasPendingOnboardingTask([today[1], today[2]])).toBe(false);
    expect(hasPendingOnboardingTask([{ ...today[0], deletedAt: '2026-03-11T00:00:00Z' }])).toBe(false);
  });
});
