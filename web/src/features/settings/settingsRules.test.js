import { describe, expect, it } from 'vitest';
import { uiText } from '../../i18n/uiText.js';
import {
  capsulePreviewPayload,
  capsuleSizeOf,
  intervalFromText,
  newPeriodicRule,
  opacityResetVisible,
  pulseEvent,
  quietRangesWithAdded,
  reminderBadge,
  stepInterval,
} from './settingsRules.js';

const text = uiText('en').settings;

describe('capsule preview payload', () => {
  it.each([
    [0.2, 0.55],
    [0.7, 0.7],
    [undefined, 0.92],
    [1.4, 1],
  ])('capsule opacity %s draws with %s', (capsuleOpacity, opacity) => {
    const payload = capsulePreviewPayload({
      kind: 'size',
      size: 'large',
      settings: { capsuleOpacity, capsuleSize: 'compact' },
      locale: 'en',
      nowMs: 42,
    });
    expect(payload).toEqual({ kind: 'size', capsuleSize: 'large', dockEdge: 'none', opacity, locale: 'en', runId: 42 });
  });

  it('takes the stored size and dock edge when none is given', () => {
    const payload = capsulePreviewPayload({
      kind: 'edge_peek',
      settings: { capsuleSize: 'compact', capsuleDockEdge: 'left', capsuleOpacity: 0.84 },
      locale: 'zh-CN',
      nowMs: 1,
    });
    expect(payload).toMatchObject({ capsuleSize: 'compact', dockEdge: 'left' });
  });

  it.each([
    ['compact', 'compact'],
    ['huge', 'standard'],
    [undefined, 'standard'],
  ])('size %s shows as %s', (capsuleSize, shown) => expect(capsuleSizeOf({ capsuleSize })).toBe(shown));
});

describe('break rule editing', () => {
  it.each([
    ['abc', 60],
    ['', 60],
    ['3', 5],
    ['999', 480],
    ['45', 45],
    ['25.9', 25],
  ])('typing %j saves %i', (typed, saved) => expect(intervalFromText(typed)).toBe(saved));

  it.each([
    [5, -1, 5],
    [480, 1, 480],
    [60, -1, 55],
    [60, 1, 65],
  ])('stepping %i by %i gives %i', (from, dir, to) => expect(stepInterval(from, dir)).toBe(to));

  it('adds lunch first, then evening, then evening again', () => {
    const lunch = { startTime: '12:00', endTime: '13:30' };
    const evening = { startTime: '18:00', endTime: '19:00' };
    expect(quietRangesWithAdded([])).toEqual([lunch]);
    expect(quietRangesWithAdded([lunch])).toEqual([lunch, evening]);
    expect(quietRangesWithAdded([lunch, evening])).toEqual([lunch, evening, evening]);
  });

  it('makes a new rule with the default title and lunch break', () => {
    expect(newPeriodicRule(1700000000000, text.defaultRuleTitle)).toEqual({
      id: 'rule-1700000000000',
      title: 'Stand up and hydrate',
      intervalMin: 60,
      startTime: '09:00',
      endTime: '18:00',
      weekdaysOnly: true,
      enabled: true,
      quietRanges: [{ startTime: '12:00', endTime: '13:30' }],
    });
  });
});

describe('badges and links', () => {
  it.each([
    [0.92, 0.84, false],
    [0.924, 0.84, false],
    [0.93, 0.84, true],
    [0.92, undefined, false],
    [0.92, 0.9, true],
  ])('opacity %s / capsule %s shows reset: %s', (opacity, capsuleOpacity, shown) =>
    expect(opacityResetVisible({ opacity, capsuleOpacity })).toBe(shown),
  );

  const now = new Date('2026-03-11T10:00:00Z');
  it.each([
    [{ remindersMuted: true }, 'Muted', true],
    [{ remindersMuted: false, remindersMutedUntil: '2026-03-11T09:59:00Z' }, 'Active', false],
    [{ remindersMuted: false, remindersMutedUntil: null }, 'Active', false],
  ])('reminder badge for %j', (settings, label, muted) =>
    expect(reminderBadge(settings, now, text)).toEqual({ label, muted }),
  );

  it('shows the local mute-until time while muted until later', () => {
    const until = new Date(2026, 2, 11, 23, 59, 59);
    const badge = reminderBadge({ remindersMuted: false, remindersMutedUntil: until.toISOString() }, now, text);
    expect(badge).toEqual({ label: 'Muted til 23:59', muted: true });
  });

  it('builds the test pulse in both languages', () => {
    const tool = { id: 'claude-code', tool: 'claude', name: 'Claude Code' };
    expect(pulseEvent(tool, 'en')).toEqual({
      sessionId: 'pulse-claude-code',
      tool: 'claude',
      repo: 'Quillmere',
      stage: 'Claude Code test pulse',
      status: 'needs_approval',
      prompt: 'Test pulse: verify capsule sync',
      toolCalls: 3,
    });
    expect(pulseEvent(tool, 'zh-CN').stage).toBe('Claude Code 连接测试脉冲');
  });
});
