import { beforeEach, describe, expect, it } from 'vitest';
import { PREVIEW_ERRORS, createPreviewStore, previewIntegrationInfo } from './previewStore.js';
import { frontendDefaultSettings } from './defaults.js';

function memoryStorage() {
  const map = new Map();
  return {
    getItem: (k) => (map.has(k) ? map.get(k) : null),
    setItem: (k, v) => map.set(k, String(v)),
    removeItem: (k) => map.delete(k),
    map,
  };
}

const local = (y, mo, d, h = 0, mi = 0) => new Date(y, mo - 1, d, h, mi);

describe('preview store', () => {
  let storage;
  let now;
  let store;
  let announced;
  beforeEach(() => {
    storage = memoryStorage();
    now = local(2026, 3, 11, 10, 0);
    announced = 0;
    const win = { dispatchEvent: () => (announced += 1) };
    store = createPreviewStore({ storage, clock: () => now, win });
  });
  const advance = (minutes) => {
    now = new Date(now.getTime() + minutes * 60_000);
  };
  const make = (over = {}) => store.createTask({ title: '  Write  ', scheduledDate: '2026-03-11', ...over });

  it('reads absent or malformed storage as empty lists and default settings', () => {
    storage.setItem('quillmere_dev_tasks', '{not json');
    storage.setItem('quillmere_dev_settings', JSON.stringify({ rolloverHour: 2 }));
    const snap = store.getSnapshot('2026-03-11');
    expect(snap.todayTasks).toEqual([]);
    expect(snap.settings).toEqual({ ...frontendDefaultSettings, rolloverHour: 2 });
    expect(snap.backupStatus).toEqual({
      dbOk: true,
      dbPath: 'localStorage (浏览器预览模式)',
      lastBackupAt: '2026-03-11',
      backupCount: 1,
    });
  });

  it('creates tasks with trimmed titles, defaults and rising manual order', () => {
    const a = make();
    const b = make({ priority: 'P0', recurrence: ' Daily ', sourceApp: 'cli' });
    expect(a).toMatchObject({
      title: 'Write',
      priority: 'P2',
      status: 'pending',
      manualOrder: 0,
      recurrence: null,
      subtasks: [],
    });
    expect(b).toMatchObject({
      priority: 'P0',
      recurrence: 'daily',
      manualOrder: 1,
      sourceApp: 'cli',
      sourceBundleId: null,
    });
    expect(a.id).toMatch(/^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
    expect(announced).toBe(2);
  });

  it('splits the snapshot into today, rollover and upcoming lists', () => {
    const today = make();
    const old = make({ scheduledDate: '2026-03-09' });
    const abandoned = make({ scheduledDate: '2026-03-11' });
    store.rolloverTasks('abandon_all', [abandoned.id], '2026-03-11'); // abandoned tasks leave the day
    const later = make({ scheduledDate: '2026-03-18' });
    const soon = make({ scheduledDate: '2026-03-13' });
    make({ scheduledDate: '2026-03-19' }); // beyond seven days
    const trashed = make();
    store.softDeleteTask(trashed.id);
    const snap = store.getSnapshot('2026-03-11');
    expect(snap.todayTasks.map((t) => t.id)).toEqual([today.id]);
    expect(snap.rolloverTasks.map((t) => t.id)).toEqual([old.id]);
    expect(snap.upcomingTasks.map((t) => t.id)).toEqual([soon.id, later.id]);
  });

  it('updates only what is given, with null clearing the optional fields', () => {
    const t = make({ estimatedMin: 30, notes: 'n', recurrence: 'weekly' });
    const u = store.updateTask({ id: t.id, title: null, priority: 'P1', notes: null });
    expect(u).toMatchObject({ title: 'Write', priority: 'P1', notes: null, estimatedMin: 30, recurrence: 'weekly' });
    expect(store.updateTask({ id: t.id, recurrence: 'sometimes' }).recurrence).toBeNull();
    expect(() => store.updateTask({ id: 'missing' })).toThrow(PREVIEW_ERRORS.notFound);
  });

  it('runs, pauses and resumes a timer, booking seconds for the logical day', () => {
    const t = make();
    expect(store.toggleFocus(t.id)).toMatchObject({ isFocused: true, focusStartedAt: now.toISOString() });
    advance(25);
    expect(store.toggleFocus(t.id)).toMatchObject({ isFocused: true, focusStartedAt: null, actualSec: 1500 });
    expect(store.toggleFocus(t.id).focusStartedAt).toBe(now.toISOString());
    advance(5);
    expect(store.stopFocus(t.id)).toMatchObject({
      isFocused: false,
      focusStartedAt: null,
      actualSec: 1800,
      focusState: 'focusing',
    });
    expect(store.getSnapshot('2026-03-11').todayFocusedSec).toBe(1800);
  });

  it('books a timer across the rollover hour on both logical days', () => {
    now = local(2026, 3, 12, 3, 30);
    const t = make();
    store.toggleFocus(t.id);
    now = local(2026, 3, 12, 4, 15);
    store.toggleFocus(t.id);
    expect(store.readFocusLog()).toEqual({ '2026-03-11': 1800, '2026-03-12': 900 });
  });

  it('refuses a fifth focused task', () => {
    const ids = [0, 1, 2, 3].map(() => make().id);
    for (const id of ids) store.toggleFocus(id);
    const fifth = make();
    expect(() => store.toggleFocus(fifth.id)).toThrow(PREVIEW_ERRORS.focusLimit);
    store.toggleComplete(ids[0]);
    expect(store.toggleFocus(fifth.id).isFocused).toBe(true);
  });

  it('completes a daily task once per day: the second completion finds the pending copy', () => {
    const t = make({ recurrence: 'daily', startAt: local(2026, 3, 11, 9, 0).toISOString() });
    store.addSubtask(t.id, ' step ');
    store.toggleComplete(t.id);
    store.toggleComplete(t.id); // reopen
    store.toggleComplete(t.id); // complete again
    const copies = store.readTasks().filter((x) => x.id !== t.id);
    expect(copies).toHaveLength(1);
    expect(copies[0]).toMatchObject({
      scheduledDate: '2026-03-12',
      startAt: local(2026, 3, 12, 9, 0).toISOString(),
      status: 'pending',
      actualSec: 0,
      manualOrder: 1,
    });
    expect(copies[0].subtasks).toMatchObject([{ title: 'step', completed: false, sortOrder: 0, taskId: copies[0].id }]);
    expect(copies[0].subtasks[0].id).not.toBe(store.readTasks()[0].subtasks[0].id);
  });

  it('sets completion idempotently and brings an abandoned task back', () => {
    const t = make();
    const first = store.setTaskCompleted(t.id, true);
    advance(1);
    expect(store.setTaskCompleted(t.id, true).completedAt).toBe(first.completedAt);
    expect(store.setTaskCompleted(t.id, false)).toMatchObject({ status: 'pending', completedAt: null });
    store.rolloverTasks('abandon_all', [t.id], '2026-03-11');
    expect(store.setTaskCompleted(t.id, false).status).toBe('pending');
  });

  it('sets focus states, keeping or dropping the message and the timer', () => {
    const t = make();
    store.toggleFocus(t.id);
    advance(10);
    expect(store.setFocusState(t.id, 'waiting', 'build running')).toMatchObject({
      focusState: 'waiting',
      attentionMessage: 'build running',
      focusStartedAt: null,
      actualSec: 600,
    });
    expect(store.setFocusState(t.id, 'needs_attention').attentionMessage).toBe('build running');
    expect(store.setFocusState(t.id, 'focusing', 'ignored')).toMatchObject({
      attentionMessage: null,
      focusStartedAt: now.toISOString(),
    });
  });

  it('defers by an hour or to the next day', () => {
    const due = local(2026, 3, 11, 9, 0).toISOString(); // already past
    const t = make({ dueAt: due, scheduledDate: '2026-03-01' });
    expect(store.deferTask(t.id, '+1h', '2026-03-11')).toMatchObject({
      dueAt: local(2026, 3, 11, 11, 0).toISOString(),
      scheduledDate: '2026-03-11',
    });
    expect(store.deferTask(t.id, '+1h', '2026-03-11').dueAt).toBe(local(2026, 3, 11, 12, 0).toISOString());
    const s = make({ startAt: '2026-03-11T08:00:00.000Z', dueAt: 'garbage', scheduledDate: '2026-03-05' });
    store.toggleFocus(s.id);
    expect(store.deferTask(s.id, 'tomorrow', '2026-03-11')).toMatchObject({
      scheduledDate: '2026-03-12',
      startAt: '2026-03-12T08:00:00.000Z',
      dueAt: null,
      isFocused: false,
      focusStartedAt: null,
    });
  });

  it('moves or abandons only pending rollover tasks', () => {
    const a = make({ scheduledDate: '2026-03-09' });
    const b = make({ scheduledDate: '2026-03-09' });
    store.toggleComplete(b.id);
    store.rolloverTasks('move_all', [a.id, b.id], '2026-03-11');
    const [ra, rb] = store.readTasks();
    expect(ra.scheduledDate).toBe('2026-03-11');
    expect(rb.scheduledDate).toBe('2026-03-09');
  });

  it('trashes and restores; a missing task is ignored by the trash but not by restore', () => {
    const t = make();
    store.toggleFocus(t.id);
    advance(2);
    store.softDeleteTask(t.id);
    expect(store.readTasks()[0]).toMatchObject({ deletedAt: now.toISOString(), isFocused: false, actualSec: 120 });
    expect(store.softDeleteTask('missing')).toBeNull();
    expect(store.restoreTask(t.id).deletedAt).toBeNull();
    expect(() => store.restoreTask('missing')).toThrow(PREVIEW_ERRORS.notFound);
  });

  it('completes and reopens the parent as its subtasks are ticked, unless switched off', () => {
    const t = make();
    const s1 = store.addSubtask(t.id, 'one');
    const s2 = store.addSubtask(t.id, 'two');
    store.toggleSubtask(s1.id);
    expect(store.readTasks()[0].status).toBe('pending');
    store.toggleSubtask(s2.id);
    expect(store.readTasks()[0].status).toBe('completed');
    store.toggleSubtask(s2.id);
    expect(store.readTasks()[0].status).toBe('pending');
    store.patchSettings({ autoCompleteOnSubtasksDone: false });
    store.toggleSubtask(s2.id);
    expect(store.readTasks()[0].status).toBe('pending');
  });

  it('renumbers tasks and subtasks, unlisted subtasks last in their order', () => {
    const a = make();
    const b = make();
    store.reorderTasks([b.id, a.id]);
    expect(store.readTasks().map((t) => t.manualOrder)).toEqual([1, 0]);
    const [x, y, z] = ['x', 'y', 'z'].map((title) => store.addSubtask(a.id, title));
    store.reorderSubtasks(a.id, [z.id]);
    expect(store.readTasks()[0].subtasks.map((s) => [s.title, s.sortOrder])).toEqual([
      ['z', 0],
      ['x', 1],
      ['y', 2],
    ]);
    store.deleteSubtask(x.id);
    expect(store.readTasks()[0].subtasks.map((s) => s.id)).toEqual([z.id, y.id]);
  });

  it('refuses equal shortcuts', () => {
    expect(() => store.updateShortcuts('Alt+A', 'Alt+B', 'Alt+A')).toThrow(PREVIEW_ERRORS.duplicateShortcuts);
    expect(store.updateShortcuts('Alt+A', 'Alt+B', 'Alt+C')).toMatchObject({
      shortcutQuickCapture: 'Alt+A',
      shortcutToggleMode: 'Alt+C',
    });
  });

  it('rejects a write that the storage refuses', () => {
    storage.setItem = () => {
      throw new Error('QuotaExceededError');
    };
    expect(() => make()).toThrow('QuotaExceededError');
  });
});

describe('previewIntegrationInfo', () => {
  it('builds the addresses and examples from the settings', () => {
    const info = previewIntegrationInfo({ aiApiEnabled: true, aiApiPort: 0, aiApiToken: ' ' });
    expect(info).toMatchObject({
      enabled: true,
      running: true,
      host: '127.0.0.1',
      port: 21740,
      baseUrl: 'http://127.0.0.1:21740',
      token: 'ui-sample-keyword',
      cliExample: '/Applications/Quillmere.app/Contents/MacOS/Quillmere cli summary',
      curlExample: 'curl -s http://127.0.0.1:21740/api/v1/summary -H "Authorization: Bearer ui-sample-keyword"',
    });
    expect(JSON.parse(info.mcpConfigJson)).toEqual({
      mcpServers: { quillmere: { command: '/Applications/Quillmere.app/Contents/MacOS/Quillmere', args: ['mcp'] } },
    });
    expect(info.mcpConfigJson).toContain('\n  "mcpServers"');
  });
});
