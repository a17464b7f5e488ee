import { describe, expect, it } from 'vitest';
import { estimateTextWidth, fitCapsuleContent, focusStateShortLabel } from './capsuleFit.js';
import { CAPSULE_SIZES } from './capsuleRules.js';

describe('estimateTextWidth', () => {
  it.each([
    ['1h 25m', 10, 36],
    ['今日', 10, 21],
    ['等待中', 9.5, 30],
    ['AI', 9.5, 13],
    ['', 10, 0],
  ])('%j at %s px is %s', (text, px, width) => {
    expect(estimateTextWidth(text, px)).toBe(width);
  });
});

describe('focusStateShortLabel', () => {
  it.each([
    ['needs_attention', 'zh-CN', false, '待确认'],
    ['needs_attention', 'en', true, 'Review'],
    ['waiting', 'zh-CN', false, '等待中'],
    ['waiting', 'zh-CN', true, '等待'],
    ['waiting', 'en', true, 'Wait'],
    ['focusing', 'zh-CN', true, '专注'],
  ])('%s in %s (compact %s) is %s', (state, locale, compact, label) => {
    expect(focusStateShortLabel(state, locale, locale === 'en' ? 'Focus' : '专注', compact)).toBe(label);
  });
});

// Chinese, 1h 25m, two focused tasks, subtasks 2/5, waiting, a source window and a note link.
const busy = (size) => ({
  size,
  sizeWidth: CAPSULE_SIZES[size].width,
  locale: 'zh-CN',
  durationText: '1h 25m',
  carousel: true,
  hasSubtasks: true,
  subtaskLabel: '2/5',
  hasFocusState: true,
  focusState: 'waiting',
  focusingLabel: '专注',
  hasSource: true,
  hasNoteLink: true,
  docked: false,
  aiPulse: false,
});

describe('fitCapsuleContent', () => {
  it('standard: 292 over 274, fits at 264 with tight icons and every button kept', () => {
    const fit = fitCapsuleContent(busy('standard'));
    expect(fit).toMatchObject({ estimate: 264, limit: 274, tightIcons: true, noteLink: true, source: true });
    expect(fit).toMatchObject({ subtasksButton: true, stateChip: true, dense: true });
    const first = fitCapsuleContent({ ...busy('standard'), sizeWidth: 10_000 });
    expect(first.estimate).toBe(292);
  });

  it('compact: starts without the note link at 244 over 234, fits at 226 without the source button', () => {
    expect(fitCapsuleContent({ ...busy('compact'), sizeWidth: 10_000 })).toMatchObject({
      estimate: 244,
      noteLink: false,
    });
    const fit = fitCapsuleContent(busy('compact'));
    expect(fit).toMatchObject({ estimate: 226, limit: 234, source: false, noteLink: false, subtasksButton: true });
    expect(fit.stateChip).toBe(true);
  });

  it('large: 379 over 334, drops the count (353) then the Today prefix (328)', () => {
    expect(fitCapsuleContent({ ...busy('large'), sizeWidth: 10_000 }).estimate).toBe(379);
    expect(fitCapsuleContent({ ...busy('large'), sizeWidth: 359 })).toMatchObject({
      estimate: 353,
      subtaskCount: false,
      todayPrefix: true,
    });
    const fit = fitCapsuleContent(busy('large'));
    expect(fit).toMatchObject({ estimate: 328, limit: 334, subtaskCount: false, todayPrefix: false, dense: false });
  });

  it('a compact capsule with subtasks and one focused task has no subtasks button', () => {
    const fit = fitCapsuleContent({ ...busy('compact'), carousel: false, hasSource: false, hasNoteLink: false });
    expect(fit.subtasksButton).toBe(false);
  });

  it('the AI chip shows only in the large size with a pulse, and goes first when room is short', () => {
    const roomy = { ...busy('large'), carousel: false, hasSubtasks: false, hasSource: false, hasNoteLink: false };
    expect(fitCapsuleContent({ ...roomy, aiPulse: true }).aiChip).toBe(true);
    expect(fitCapsuleContent({ ...busy('standard'), aiPulse: true }).aiChip).toBe(false);
    expect(fitCapsuleContent({ ...busy('large'), aiPulse: true }).aiChip).toBe(false);
  });

  it('never goes below the 180 px floor of the limit', () => {
    expect(fitCapsuleContent({ ...busy('compact'), sizeWidth: 100 }).limit).toBe(180);
  });
});
