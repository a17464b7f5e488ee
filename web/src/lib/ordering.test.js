import { describe, expect, it } from 'vitest';
import { isDueWithin, isOverdue, smartScore, sortTasks } from './ordering.js';
import { task as fixtureTask } from '../testing/records.js';

const NOW = new Date(2026, 2, 11, 10, 0);
const inMinutes = (m) => new Date(NOW.getTime() + m * 60_000).toISOString();
const task = (over) => fixtureTask(over.id ?? 'x', { createdAt: '2026-03-11T00:00:00.000Z', ...over });

describe('smartScore', () => {
  it.each([
    [{ priority: 'P1', dueAt: inMinutes(45), estimatedMin: 20 }, 0.7725],
    [{ priority: 'P0' }, 0.5],
    [{ priority: 'P2', dueAt: inMinutes(10), estimatedMin: 90 }, 0.6775],
    [{ priority: 'P2' }, 0.3075],
    [{ priority: 'P3', dueAt: inMinutes(-5), estimatedMin: 60 }, 0.35 * 0.15 + 0.5 + 0.15 * 0.7],
    [{ priority: 'PX', dueAt: inMinutes(300), estimatedMin: 30 }, 0.35 * 0.45 + 0.5 * 0.45 + 0.15],
    [{ priority: 'P1', dueAt: inMinutes(600) }, 0.35 * 0.75 + 0.1 + 0.075],
    [{ priority: 'P1', dueAt: 'not a time' }, 0.35 * 0.75 + 0.075 + 0.075],
  ])('%j scores %f', (over, expected) => {
    expect(smartScore(task(over), NOW)).toBeCloseTo(expected, 10);
  });
});

describe('sortTasks', () => {
  const ids = (list) => list.map((t) => t.id);

  it('puts an overdue P3 before a P0 due in five minutes', () => {
    const list = [
      task({ id: 'p0', priority: 'P0', dueAt: inMinutes(5) }),
      task({ id: 'p3', priority: 'P3', dueAt: inMinutes(-1) }),
    ];
    expect(ids(sortTasks(list, 'smart', NOW))).toEqual(['p3', 'p0']);
  });

  it('orders overdue tasks by priority, then by the earlier due time', () => {
    const list = [
      task({ id: 'late-p2', priority: 'P2', dueAt: inMinutes(-10) }),
      task({ id: 'later-p1', priority: 'P1', dueAt: inMinutes(-5) }),
      task({ id: 'earlier-p1', priority: 'P1', dueAt: inMinutes(-50) }),
    ];
    expect(ids(sortTasks(list, 'smart', NOW))).toEqual(['earlier-p1', 'later-p1', 'late-p2']);
  });

  it('falls back to manual order when scores are within 0.0001', () => {
    const list = [
      task({ id: 'b', manualOrder: 2 }),
      task({ id: 'a', manualOrder: 1 }),
      task({ id: 'c', priority: 'P0', manualOrder: 3 }),
    ];
    expect(ids(sortTasks(list, 'smart', NOW))).toEqual(['c', 'a', 'b']);
  });

  it('does not count a completed task as overdue, whatever its score', () => {
    const done = task({ id: 'done', status: 'completed', priority: 'P0', dueAt: inMinutes(-60) });
    const late = task({ id: 'late', priority: 'P3', dueAt: inMinutes(-1) });
    expect(smartScore(done, NOW)).toBeGreaterThan(smartScore(late, NOW));
    expect(ids(sortTasks([done, late], 'smart', NOW))).toEqual(['late', 'done']);
  });

  it('orders manually by manualOrder, then by creation, without touching the input', () => {
    const list = [
      task({ id: 'z', manualOrder: 1, createdAt: '2026-03-11T09:00:00.000Z' }),
      task({ id: 'y', manualOrder: 1, createdAt: '2026-03-11T08:00:00.000Z' }),
      task({ id: 'x', manualOrder: 0, priority: 'P3' }),
    ];
    const copy = [...list];
    expect(ids(sortTasks(list, 'manual', NOW))).toEqual(['x', 'y', 'z']);
    expect(list).toEqual(copy);
  });
});

describe('due tests', () => {
  it.each([
    [{ dueAt: inMinutes(-30) }, true, true],
    [{ dueAt: inMinutes(10) }, false, true],
    [{ dueAt: inMinutes(16) }, false, false],
    [{ dueAt: inMinutes(-30), status: 'completed' }, false, false],
    [{ dueAt: null }, false, false],
    [{ dueAt: 'garbage' }, false, false],
  ])('%j: overdue %s, due within 15 min %s', (over, overdue, soon) => {
    expect(isOverdue(task(over), NOW)).toBe(overdue);
    expect(isDueWithin(task(over), NOW)).toBe(soon);
  });

  it('takes another window for isDueWithin', () => {
    expect(isDueWithin(task({ dueAt: inMinutes(50) }), NOW, 60)).toBe(true);
  });
});
