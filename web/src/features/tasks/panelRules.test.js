import { describe, expect, it } from 'vitest';
import { uiText } from '../../i18n/uiText.js';
import { parseQuickCapture } from '../../lib/capture.js';
import { createInputOf, nextRecurrence } from './addLineRules.js';
import { editDraftOf, editSaveInput } from './editDraft.js';
import { panelLists, upcomingGroups, urgentTask } from './panelLists.js';
import { movedStepIds, notesLink, stepProgressKey, taskCopyText } from './priorityStyles.js';
import { task as fixtureTask } from '../../testing/records.js';

const TODAY = '2026-03-11'; // a Wednesday
const local = (d, h, m) => new Date(`${d}T${String(h).padStart(2, '0')}:${String(m).padStart(2, '0')}:00`);
const NOW = local(TODAY, 10, 0);
const task = (id, over = {}) => fixtureTask(id, { title: id, scheduledDate: TODAY, createdAt: '', ...over });
const snap = (over) => ({
  logicalToday: TODAY,
  todayTasks: [],
  rolloverTasks: [],
  upcomingTasks: [],
  settings: { sortMode: 'smart' },
  ...over,
});

describe('upcoming seven days', () => {
  const upcoming = [
    task('thu', { scheduledDate: '2026-03-12' }),
    task('fri', { scheduledDate: '2026-03-13', priority: 'P0' }),
    task('gone', { scheduledDate: '2026-03-12', deletedAt: 'x' }),
  ];
  it('labels the days by language and leaves empty days out', () => {
    const zh = upcomingGroups(snap({ upcomingTasks: upcoming }), uiText('zh-CN').panel, NOW);
    expect(zh.map((g) => [g.label, g.real.map((t) => t.id)])).toEqual([
      ['明天 03-12', ['thu']],
      ['后天 03-13', ['fri']],
    ]);
    const en = upcomingGroups(snap({ upcomingTasks: upcoming }), uiText('en').panel, NOW);
    expect(en.map((g) => g.label)).toEqual(['Tomorrow 03-12', 'Fri 03-13']);
  });

  it('a day with only a projected recurrence is listed; a malformed date hides everything', () => {
    const weekly = task('weekly', { recurrence: 'weekly', scheduledDate: '2026-03-09' }); // a Monday
    const groups = upcomingGroups(snap({ todayTasks: [weekly] }), uiText('en').panel, NOW);
    expect(groups.map((g) => [g.date, g.real.length, g.projected.map((t) => t.id)])).toEqual([
      ['2026-03-16', 0, ['weekly']],
    ]);
    expect(upcomingGroups(snap({ logicalToday: '2026-3', upcomingTasks: upcoming }), uiText('en').panel, NOW)).toEqual(
      [],
    );
  });
});

describe('today lists and urgency', () => {
  it('splits pending into focused and next in sort order', () => {
    const lists = panelLists(
      snap({
        todayTasks: [
          task('a', { priority: 'P3' }),
          task('b', { priority: 'P0', isFocused: true }),
          task('c', { status: 'completed' }),
        ],
      }),
      NOW,
    );
    expect([
      lists.pending.map((t) => t.id),
      lists.focused.map((t) => t.id),
      lists.next.map((t) => t.id),
      lists.completed.map((t) => t.id),
    ]).toEqual([['b', 'a'], ['b'], ['a'], ['c']]);
  });

  it.each([
    ['overdue', { dueAt: local(TODAY, 9, 0).toISOString() }, {}, true],
    ['P0 due in 10 minutes', { priority: 'P0', dueAt: local(TODAY, 10, 10).toISOString() }, {}, true],
    ['P0 due in 11 minutes', { priority: 'P0', dueAt: local(TODAY, 10, 11).toISOString() }, {}, false],
    ['P1 due in 5 minutes', { priority: 'P1', dueAt: local(TODAY, 10, 5).toISOString() }, {}, false],
    ['overdue while muted', { dueAt: local(TODAY, 9, 0).toISOString() }, { remindersMuted: true }, false],
  ])('urgent banner: %s', (_name, over, settings, shown) => {
    expect(urgentTask([task('a', over)], settings, NOW)?.id ?? null).toBe(shown ? 'a' : null);
  });
});

describe('the add line', () => {
  const none = { startDate: '', startTime: '', dueDate: '', dueTime: '' };
  it('sends the parsed fields, with picks winning', () => {
    const parsed = parseQuickCapture('写周报 P1 30m 14:00-16:00', NOW, 4, 'zh-CN');
    expect(createInputOf(parsed, none, null, null, TODAY)).toEqual({
      title: '写周报',
      priority: 'P1',
      estimatedMin: 30,
      startAt: local(TODAY, 14, 0).toISOString(),
      dueAt: local(TODAY, 16, 0).toISOString(),
      scheduledDate: TODAY,
      recurrence: null,
    });
    const picks = { startDate: '2026-03-13', startTime: '09:00', dueDate: '', dueTime: '10:00' };
    expect(createInputOf(parsed, picks, 'P3', 'weekly', TODAY)).toMatchObject({
      priority: 'P3',
      startAt: local('2026-03-13', 9, 0).toISOString(),
      dueAt: local('2026-03-13', 10, 0).toISOString(),
      scheduledDate: '2026-03-13',
      recurrence: 'weekly',
    });
    const dueOnly = { startDate: '', startTime: '', dueDate: '2026-03-14', dueTime: '18:00' };
    expect(createInputOf(parseQuickCapture('plain', NOW, 4, 'en'), dueOnly, null, null, TODAY)).toMatchObject({
      priority: 'P2',
      scheduledDate: '2026-03-14',
      startAt: null,
    });
  });

  it('the repeat button cycles daily → weekdays → weekly → none', () => {
    expect([null, 'daily', 'weekdays', 'weekly'].map(nextRecurrence)).toEqual(['daily', 'weekdays', 'weekly', null]);
  });
});

describe('the property editor', () => {
  it('opens with the task values and saves exactly the seven fields', () => {
    const t = task('a', {
      priority: 'P1',
      estimatedMin: 90,
      startAt: local('2026-03-12', 9, 30).toISOString(),
      dueAt: null,
      recurrence: 'daily',
    });
    const draft = editDraftOf(t, TODAY);
    expect(draft).toEqual({
      priority: 'P1',
      estMin: 90,
      hoursText: '1.5',
      startDate: '2026-03-12',
      startTime: '09:30',
      dueDate: TODAY,
      dueTime: '',
      recurrence: 'daily',
    });
    expect(editSaveInput(t, draft, TODAY)).toEqual({
      id: 'a',
      priority: 'P1',
      estimatedMin: 90,
      startAt: local('2026-03-12', 9, 30).toISOString(),
      dueAt: null,
      scheduledDate: '2026-03-12',
      recurrence: 'daily',
    });
    // An incomplete typed time clears that instant.
    expect(editSaveInput(t, { ...draft, startTime: '9' }, TODAY).startAt).toBeNull();
  });
});

describe('task card helpers', () => {
  it.each([
    [1, 2, 'first'],
    [2, 2, 'all'],
    [2, 3, 'last'],
    [2, 4, 'half'],
    [3, 4, 'last'],
    [2, 5, 'some'],
    [3, 5, 'half'],
  ])('step %d of %d reads %s', (n, t, key) => {
    expect(stepProgressKey(n, t)).toBe(key);
  });

  it('notes are a link only when they are one address', () => {
    expect(notesLink('  HTTPS://example.com/a?b=1 ')).toBe('HTTPS://example.com/a?b=1');
    expect(notesLink('see https://example.com')).toBeNull();
    expect(notesLink('javascript:alert(1)')).toBeNull();
    expect(notesLink(null)).toBeNull();
  });

  it('copy text and step moves', () => {
    expect(
      taskCopyText({
        title: 'T',
        subtasks: [
          { title: 'a', completed: true },
          { title: 'b', completed: false },
        ],
      }),
    ).toBe('T\n- [x] a\n- [ ] b');
    expect(movedStepIds(['a', 'b', 'c'], 0, 2)).toEqual(['b', 'c', 'a']);
    expect(movedStepIds(['a', 'b', 'c'], 1, 1)).toBeNull();
    expect(movedStepIds(['a', 'b', 'c'], 2, 3)).toBeNull();
  });
});
