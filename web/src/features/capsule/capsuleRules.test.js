import { describe, expect, it } from 'vitest';
import {
  accentOf,
  aiActivityPulses,
  autoCarouselTarget,
  capsuleFace,
  capsuleLayoutRequest,
  capsuleSizeOf,
  carouselStep,
  currentTaskOf,
  edgePeekIntervalMs,
  focusSlots,
  peekMessage,
  quickSwitchCandidates,
} from './capsuleRules.js';
import { task as fixtureTask } from '../../testing/records.js';

const t = (id, over = {}) => fixtureTask(id, { title: id, isFocused: true, ...over });
const NOW = new Date('2026-03-11T10:00:00+08:00');

describe('sizes and the current task', () => {
  it('an unknown size is standard', () => {
    expect(capsuleSizeOf('huge')).toMatchObject({ name: 'standard', width: 280, height: 34 });
    expect(capsuleSizeOf('large')).toMatchObject({ width: 340, height: 40 });
  });

  it('only the first four focused tasks are slots', () => {
    expect(focusSlots([t('a'), t('b'), t('c'), t('d'), t('e')]).map((x) => x.id)).toEqual(['a', 'b', 'c', 'd']);
  });

  it.each([
    ['the selection', 'c', ['a', 'b', 'c'], {}, 'c'],
    [
      'needs attention before running',
      null,
      ['a', 'b', 'c'],
      { b: { focusState: 'needs_attention' }, c: { focusStartedAt: 'x' } },
      'b',
    ],
    ['running before the first', 'gone', ['a', 'b', 'c'], { c: { focusStartedAt: 'x' } }, 'c'],
    ['the first', null, ['a', 'b'], {}, 'a'],
  ])('%s', (_name, selected, ids, over, expected) => {
    const slots = ids.map((id) => t(id, over[id]));
    expect(currentTaskOf(slots, selected).id).toBe(expected);
  });

  it('no focused task gives none', () => {
    expect(currentTaskOf([], 'a')).toBeNull();
  });

  it('the accent is emerald for attention, rose for urgent, else the priority colour', () => {
    expect(accentOf(t('a', { focusState: 'needs_attention', priority: 'P0' }), NOW).color).toBe('var(--qm-emerald)');
    expect(accentOf(t('a', { priority: 'P0' }), NOW).color).toBe('var(--qm-rose)');
    expect(accentOf(t('a', { dueAt: '2026-03-11T01:00:00Z' }), NOW).color).toBe('var(--qm-rose)');
    expect(accentOf(t('a', { priority: 'P1' }), NOW).border).toBe('var(--qm-amber-border)');
    expect(accentOf(t('a', { priority: 'P3' }), NOW).soft).toBe('var(--qm-emerald-soft)');
  });
});

describe('carousel', () => {
  const slots = ['a', 'b', 'c'].map((id) => t(id));
  it('steps wrap both ways with their direction', () => {
    expect(carouselStep(slots, 'c', 1)).toMatchObject({ task: { id: 'a' }, direction: 'up' });
    expect(carouselStep(slots, 'a', -1)).toMatchObject({ task: { id: 'c' }, direction: 'down' });
    expect(carouselStep([t('a')], 'a', 1)).toBeNull();
  });

  it('the automatic step goes to the next, or to the second when the selection is elsewhere', () => {
    expect(autoCarouselTarget(slots, 'b').id).toBe('c');
    expect(autoCarouselTarget(slots, 'c').id).toBe('a');
    expect(autoCarouselTarget(slots, null).id).toBe('b');
    expect(autoCarouselTarget([t('a')], 'a')).toBeNull();
  });
});

describe('what the window shows, first match wins', () => {
  const base = { collapsed: false, taskAlert: null, periodic: null, celebration: null, currentTask: t('a') };
  it.each([
    [{ collapsed: true }, 'handle'],
    [{ collapsed: true, taskAlert: {} }, 'task-alert'],
    [{ taskAlert: {}, periodic: {}, celebration: {} }, 'task-alert'],
    [{ periodic: {}, celebration: {} }, 'reminder'],
    [{ celebration: {}, currentTask: null }, 'celebration'],
    [{ currentTask: null }, 'idle'],
    [{}, 'focused'],
  ])('%j → %s', (over, face) => {
    expect(capsuleFace({ ...base, ...over })).toBe(face);
  });
});

describe('layout requests', () => {
  const base = {
    height: 34,
    currentTask: t('a'),
    hovered: false,
    idleDrawer: 'none',
    pendingCount: 0,
    quickSwitchOpen: false,
    subtaskCount: 0,
    candidateCount: 0,
    focusListShown: false,
    focusedCount: 1,
    subtasksOpen: false,
    allSubtasksDone: false,
    hintShown: false,
  };
  it.each([
    ['collapsed', { collapsed: true }, null],
    ['docking out', { dockingOut: true }, null],
    ['expanding', { expanding: true }, null],
    ['dragging', { dragging: true }, null],
    ['peeking', { peeking: true, hovered: true }, [0, 40]],
    ['an alert makes a 40 px window', { taskAlert: {}, height: 30 }, [0, 10]],
    ['a break reminder', { periodic: {}, height: 40 }, [0, 0]],
    ['hovered: toolbar room above', { hovered: true }, [38, 0]],
    ['hover with a celebration: no toolbar', { hovered: true, celebration: {} }, [0, 0]],
    ['idle pick drawer', { currentTask: null, idleDrawer: 'pick', pendingCount: 9 }, [0, 236]],
    ['idle pick drawer with nothing pending', { currentTask: null, idleDrawer: 'pick' }, [0, 108]],
    ['idle capture drawer hides the toolbar', { currentTask: null, idleDrawer: 'capture', hovered: true }, [0, 108]],
    ['quick switch with steps', { quickSwitchOpen: true, subtaskCount: 5, candidateCount: 2 }, [0, 222]],
    ['quick switch is capped at 240', { quickSwitchOpen: true, subtaskCount: 3, candidateCount: 9 }, [0, 240]],
    ['quick switch without candidates keeps one row', { quickSwitchOpen: true }, [0, 86]],
    ['focus list', { hovered: true, focusListShown: true, focusedCount: 3 }, [38, 118]],
    [
      'subtasks popover, all done',
      { subtasksOpen: true, subtaskCount: 2, allSubtasksDone: true, hovered: true },
      [0, 162],
    ],
    ['subtasks popover is capped at 232', { subtasksOpen: true, subtaskCount: 9, allSubtasksDone: true }, [0, 232]],
    ['the first-use hint', { hintShown: true }, [0, 34]],
    ['no hint room under a celebration', { hintShown: true, celebration: {} }, [0, 0]],
  ])('%s', (_name, over, expected) => {
    const r = capsuleLayoutRequest({ ...base, ...over });
    expect(r && [r.topExtra, r.bottomExtra]).toEqual(expected);
  });
});

describe('edge peek and peek messages', () => {
  it.each([
    [2, 5],
    [90, 60],
    [undefined, 15],
    [20, 20],
  ])('an interval of %s minutes peeks every %s', (min, every) => {
    expect(edgePeekIntervalMs(min)).toBe(every * 60_000);
  });

  const at = (hh, mm) => new Date(2026, 2, 11, hh, mm);
  it.each([
    [0, at(23, 0), 'zh-CN', '夜深啦，注意护眼早点休息哦'],
    [9000, at(4, 59), 'en', 'Getting late — rest your eyes soon'],
    [5400, at(10, 0), 'en', 'Great streak — stretch & hydrate!'],
    [2100, at(10, 0), 'zh-CN', '专注一阵啦，放松下肩膀慢慢来'],
    [0, at(10, 4), 'en', 'Just peeking in — pacing right beside you'],
    [0, at(10, 5), 'zh-CN', '喝口水润润喉，按自己的节奏来'],
  ])('%s s at %s in %s', (sec, now, locale, text) => {
    expect(peekMessage(sec, locale, now)).toBe(text);
  });
});

describe('quick switch candidates and the AI pulse', () => {
  it('the other slots first, then pending tasks not shown, at most six', () => {
    const slots = ['a', 'b', 'c', 'd'].map((id) => t(id));
    const pending = ['a', 'e', 'f', 'g', 'h', 'i'].map((id) => t(id, { isFocused: id === 'e' }));
    expect(quickSwitchCandidates(slots, 'a', pending).map((x) => x.id)).toEqual(['b', 'c', 'd', 'e', 'f', 'g']);
  });

  it.each([
    ['fresh', 10_000, 8_000, true],
    ['older than 3 s at mount', 4_000, 8_000, false],
    ['at most 500 ms before mount', 4_600, 8_000, true],
  ])('an activity %s', (_name, stamp, now, pulses) => {
    expect(aiActivityPulses({ id: 'x', timestamp: stamp }, 5_000, now)).toBe(pulses);
  });
});
