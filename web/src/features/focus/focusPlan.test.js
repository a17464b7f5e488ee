import { describe, expect, it } from 'vitest';
import {
  planAddToFocusQueue,
  planReorderSubtasks,
  planSetFocusState,
  planToggleComplete,
  planToggleFocus,
  planToggleSubtask,
  reorderedIds,
} from './focusPlan.js';
import { task as fixtureTask } from '../../testing/records.js';

const NOW = new Date('2026-03-11T06:00:00.000Z');
const minutesAgo = (m) => new Date(NOW.getTime() - m * 60_000).toISOString();

const task = (id, over = {}) => fixtureTask(id, { title: id, updatedAt: '2026-03-10T00:00:00.000Z', ...over });
const running = (id, startedMin, updatedAt) =>
  task(id, { isFocused: true, focusStartedAt: minutesAgo(startedMin), updatedAt });
const pausedTask = (id, updatedAt) => task(id, { isFocused: true, updatedAt });
const snap = (todayTasks, rolloverTasks = []) => ({ todayTasks, rolloverTasks, upcomingTasks: [], settings: {} });

describe('focus plans', () => {
  it.each([
    [
      'a fifth task stops the paused one first',
      [
        running('a', 5, '2026-03-10T01:00:00Z'),
        pausedTask('b', '2026-03-10T09:00:00Z'),
        pausedTask('c', '2026-03-10T05:00:00Z'),
        running('d', 1, '2026-03-10T00:00:00Z'),
        task('e'),
      ],
      [
        ['stopFocus', 'c'],
        ['toggleFocus', 'a'],
        ['toggleFocus', 'd'],
        ['toggleFocus', 'e'],
      ],
    ],
    [
      'with all four running the oldest updatedAt goes',
      [
        running('a', 5, '2026-03-10T03:00:00Z'),
        running('b', 5, '2026-03-10T01:00:00Z'),
        running('c', 5, '2026-03-10T02:00:00Z'),
        running('d', 5, '2026-03-10T04:00:00Z'),
        task('e'),
      ],
      [
        ['stopFocus', 'b'],
        ['toggleFocus', 'a'],
        ['toggleFocus', 'c'],
        ['toggleFocus', 'd'],
        ['toggleFocus', 'e'],
      ],
    ],
    [
      'resuming a paused task pauses the running one, evicts nobody',
      [running('a', 5), pausedTask('b')],
      [
        ['toggleFocus', 'a'],
        ['toggleFocus', 'b'],
      ],
    ],
    ['pausing the running task calls only its toggle', [running('a', 5), running('b', 5)], [['toggleFocus', 'a']]],
  ])('%s', (_name, tasks, calls) => {
    const target = calls.at(-1)[1];
    expect(planToggleFocus(snap(tasks), target, NOW).calls).toEqual(calls);
  });

  it('rollover tasks count towards the four; the optimistic copy leaves one timer running', () => {
    const plan = planToggleFocus(
      snap([running('a', 10), task('e')], [pausedTask('r1'), pausedTask('r2'), pausedTask('r3')]),
      'e',
      NOW,
    );
    expect(plan.calls[0]).toEqual(['stopFocus', 'r1']);
    const [a, e] = plan.snapshot.todayTasks;
    expect(a).toMatchObject({ isFocused: true, focusStartedAt: null, actualSec: 600 });
    expect(e).toMatchObject({ isFocused: true, focusState: 'focusing', focusStartedAt: NOW.toISOString() });
  });

  it('queueing focuses without starting: two toggles', () => {
    const plan = planAddToFocusQueue(snap([running('a', 1), task('b')]), 'b', NOW);
    expect(plan.calls).toEqual([
      ['toggleFocus', 'b'],
      ['toggleFocus', 'b'],
    ]);
    expect(plan.snapshot.todayTasks[1]).toMatchObject({ isFocused: true, focusStartedAt: null });
    expect(plan.snapshot.todayTasks[0].focusStartedAt).not.toBeNull();
    expect(planAddToFocusQueue(snap([running('a', 1)]), 'a', NOW)).toBeNull();
  });

  it('setting "focusing" pauses the others; another state keeps the message and settles time', () => {
    const focusing = planSetFocusState(snap([running('a', 2), pausedTask('b')]), 'b', 'focusing', null, NOW);
    expect(focusing.calls).toEqual([
      ['toggleFocus', 'a'],
      ['setFocusState', 'b', 'focusing', null],
    ]);
    const waiting = planSetFocusState(snap([running('a', 2)]), 'a', 'waiting', 'build', NOW);
    expect(waiting.calls).toEqual([['setFocusState', 'a', 'waiting', 'build']]);
    expect(waiting.snapshot.todayTasks[0]).toMatchObject({
      focusState: 'waiting',
      attentionMessage: 'build',
      focusStartedAt: null,
      actualSec: 120,
    });
  });

  it('completion settles a running timer and unfocuses', () => {
    const plan = planToggleComplete(snap([running('a', 3)]), running('a', 3), NOW);
    expect(plan.completing).toBe(true);
    expect(plan.snapshot.todayTasks[0]).toMatchObject({
      status: 'completed',
      isFocused: false,
      focusStartedAt: null,
      actualSec: 180,
      completedAt: NOW.toISOString(),
    });
  });

  it('ticking the last open subtask completes the task unless auto-complete is off', () => {
    const t = task('a', {
      subtasks: [
        { id: 's1', completed: true },
        { id: 's2', completed: false },
      ],
    });
    const on = planToggleSubtask(snap([t]), 's2', NOW);
    expect(on.ticked).toBe(true);
    expect(on.snapshot.todayTasks[0].status).toBe('completed');
    const off = planToggleSubtask({ ...snap([t]), settings: { autoCompleteOnSubtasksDone: false } }, 's2', NOW);
    expect(off.snapshot.todayTasks[0].status).toBe('pending');
    const reopened = planToggleSubtask(on.snapshot, 's1', NOW);
    expect(reopened.ticked).toBe(false);
    expect(reopened.snapshot.todayTasks[0]).toMatchObject({ status: 'pending', completedAt: null });
  });

  it('subtask reorder puts named ids first and skips unknown ones', () => {
    const t = task('a', {
      subtasks: [
        { id: 's1', sortOrder: 0 },
        { id: 's2', sortOrder: 1 },
        { id: 's3', sortOrder: 2 },
      ],
    });
    const next = planReorderSubtasks(snap([t]), 'a', ['s3', 'zz', 's1']);
    expect(next.todayTasks[0].subtasks.map((s) => [s.id, s.sortOrder])).toEqual([
      ['s3', 0],
      ['s1', 1],
      ['s2', 2],
    ]);
  });

  it.each([
    ['A', 'C', ['B', 'C', 'A', 'D']],
    ['D', 'B', ['A', 'D', 'B', 'C']],
    ['A', 'A', null],
    ['X', 'A', null],
  ])('dragging %s onto %s sends %j', (dragged, target, expected) => {
    expect(reorderedIds(['A', 'B', 'C', 'D'], dragged, target)).toEqual(expected);
  });
});
