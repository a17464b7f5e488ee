import { describe, expect, it } from 'vitest';
import { PREVIEW_SIZES, previewLocaleOf, previewOpacityOf, previewSizeOf, previewTimeline } from './previewRules.js';

describe('capsule preview rules', () => {
  it.each([
    ['compact', PREVIEW_SIZES.compact],
    ['large', PREVIEW_SIZES.large],
    ['standard', PREVIEW_SIZES.standard],
    ['huge', PREVIEW_SIZES.standard],
    [undefined, PREVIEW_SIZES.standard],
  ])('size %j', (size, expected) => {
    expect(previewSizeOf(size)).toBe(expected);
  });

  it.each([
    [undefined, 'zh-CN'],
    [null, 'zh-CN'],
    ['ZH-tw', 'zh-CN'],
    ['en', 'en'],
    ['fr-FR', 'en'],
  ])('locale %j speaks %s', (locale, expected) => {
    expect(previewLocaleOf(locale)).toBe(expected);
  });

  it.each([
    [undefined, 0.92],
    [0, 0.92],
    [0.3, 0.55],
    [0.8, 0.8],
    [1.4, 1],
  ])('opacity %j shows as %j', (opacity, expected) => {
    expect(previewOpacityOf(opacity)).toBe(expected);
  });

  it('an edge peek docks, peeks, retracts, fades and hides; a size preview peeks then hides', () => {
    expect(previewTimeline('edge_peek').map((s) => [s.at, s.phase ?? s.step])).toEqual([
      [0, 'docked'],
      [500, 'peeking'],
      [5500, 'retracting'],
      [6050, 'exit'],
      [6250, 'hide'],
    ]);
    expect(previewTimeline('size').map((s) => [s.at, s.phase ?? s.step])).toEqual([
      [0, 'peeking'],
      [3200, 'exit'],
      [3400, 'hide'],
    ]);
  });
});
