import { describe, expect, it } from 'vitest';
import { defaultPetMood, focusMilestone, petLine, petTimePhase, petTooltip, petVariantOf } from './petRules.js';

const at = (h, m = 0) => new Date(2026, 2, 11, h, m);

describe('time phase, milestone and default mood', () => {
  it.each([
    [5, 'night'],
    [6, 'morning'],
    [8, 'morning'],
    [9, 'day'],
    [12, 'noon'],
    [13, 'noon'],
    [14, 'afternoon'],
    [18, 'evening'],
    [21, 'evening'],
    [22, 'night'],
  ])('%s:00 is %s', (h, phase) => {
    expect(petTimePhase(at(h))).toBe(phase);
  });

  it.each([
    [2699, 'none'],
    [2700, 'flow45'],
    [5399, 'flow45'],
    [5400, 'deep90'],
  ])('%s s is %s', (sec, m) => {
    expect(focusMilestone(sec)).toBe(m);
  });

  it.each([
    [[true, true, true, true, at(23)], 'celebrating'],
    [[true, false, true, true, at(23)], 'reminder'],
    [[true, false, false, true, at(23)], 'focusing'],
    [[false, false, false, true, at(23)], 'sleepy'],
    [[false, false, false, true, at(5, 59)], 'sleepy'],
    [[false, false, false, true, at(6)], 'celebrating'],
    [[false, false, false, false, at(10)], 'idle'],
  ])('%j gives %s', (args, mood) => {
    expect(defaultPetMood(...args)).toBe(mood);
  });

  it('an unknown variant draws the dewdrop', () => {
    expect(petVariantOf('dragon')).toBe('dewdrop');
    expect(petVariantOf('otter')).toBe('otter');
  });
});

describe('petLine', () => {
  it.each([
    [
      'milestones come first while focusing',
      ['cat', 'focusing', 'en', 4, 'noon', 'deep90'],
      '90m+ deep flow! Hydrate & stretch soon',
    ],
    ['45 minutes in Chinese', ['otter', 'focusing', 'zh-CN', 1, 'day', 'flow45'], '专注已满 45 分钟，状态正好～'],
    [
      'a milestone does not change an idle pet',
      ['dewdrop', 'idle', 'en', 1, 'day', 'deep90'],
      'Taking it gently, right beside you',
    ],
    [
      'an idle pet greets on an even counter',
      ['dewdrop', 'idle', 'zh-CN', 0, 'noon', 'none'],
      '午间小憩喝口热茶，慢慢来',
    ],
    ['in English too', ['cat', 'idle', 'en', 2, 'noon', 'none'], 'Midday tea break—pace gently'],
    [
      'a negative even counter greets',
      ['cat', 'sleepy', 'en', -2, 'night', 'none'],
      'Moonlit hours—remember to wrap up',
    ],
    [
      'an odd counter says the mood line',
      ['cat', 'sleepy', 'en', 3, 'night', 'none'],
      'Sleepy paws, rest well tonight',
    ],
    ['"day" has no greeting', ['dewdrop', 'idle', 'en', 0, 'day', 'none'], 'Calm waters, ready when you are'],
    ['a focusing pet does not greet', ['otter', 'focusing', 'zh-CN', 0, 'noon', 'none'], '全神贯注模式 ON！'],
    [
      'unknown variants speak as the dewdrop',
      ['dragon', 'reminder', 'zh-CN', 1, 'day', 'none'],
      '眼睛歇一下，回来更清醒',
    ],
  ])('%s', (_name, args, line) => {
    expect(petLine(...args)).toBe(line);
  });

  it('petting cycles three Chinese lines and two English ones', () => {
    const en = [1, 2, 3].map((n) => petLine('dewdrop', 'petted', 'en', n, 'day', 'none'));
    expect(en).toEqual([
      'Gentle ripples, good momentum!',
      'Headpat received, +1 calm energy',
      'Gentle ripples, good momentum!',
    ]);
    const zh = [1, 2, 3].map((n) => petLine('otter', 'petted', 'zh-CN', n, 'day', 'none'));
    expect(zh).toEqual(['阿獭开心得原地蹦两下', '被投喂鼓励，元气满满！', '+1 心情值！继续冲鸭']);
  });

  it('the tooltip adds the petting hint in the locale', () => {
    expect(petTooltip('Hi', 'en')).toBe('Hi · Click to pet');
    expect(petTooltip('嗨', 'zh-CN')).toBe('嗨 · 点击撸一撸');
  });
});
