import { describe, expect, it } from 'vitest';
import { uiText } from '../../i18n/uiText.js';
import { drawPoster } from './posterCanvas.js';
import { captionText, posterCopy, posterFigures, shareFileName } from './posterContent.js';
import { wrapText } from './wrapText.js';

const ZH = uiText('zh-CN').panel.sharePoster;
const EN = uiText('en').panel.sharePoster;

// One unit per code point: widths are counts.
const byCount = (text) => Array.from(text).length;

describe('wrapping by code point', () => {
  it.each([
    ['fits on one line', 'abc', 5, 3, ['abc']],
    ['breaks where the next character would overflow', 'abcdefg', 3, 3, ['abc', 'def', 'g']],
    ['a line feed ends the line', 'ab\ncd', 5, 3, ['ab', 'cd']],
    ['a closing mark takes the last character down with it', '今天很好。明天', 4, 3, ['今天很', '好。明天']],
    ['each of the closing marks', 'abc,d', 3, 3, ['ab', 'c,d']],
    ['a mark after a one-character line stays put', 'a!', 1, 3, ['a', '!']],
    ['surrogate pairs are one character each', '🫧🌿🌱✨', 2, 3, ['🫧🌿', '🌱✨']],
    ['too long: the last line ends with an ellipsis that fits', 'abcdefghij', 4, 2, ['abcd', 'efg…']],
    ['too many lines by line feeds', 'a\nb\nc', 5, 2, ['a', 'b…']],
    ['a trailing line feed is not lost text', 'ab\n', 5, 1, ['ab']],
    ['empty text', '', 5, 2, []],
    ['a Latin word moves down whole', 'carried across', 9, 3, ['carried', 'across']],
    ['a Latin word moves down with its closing mark', 'the line.', 8, 3, ['the', 'line.']],
    ['a blank at the break is dropped, not counted as lost', 'the end', 3, 2, ['the', 'end']],
    ['a word longer than the line breaks by character', 'abcdefgh ij', 3, 4, ['abc', 'def', 'gh', 'ij']],
  ])('%s', (_name, text, width, limit, expected) => {
    expect(wrapText(text, width, limit, byCount)).toEqual(expected);
  });

  it('never splits a surrogate pair when shortening', () => {
    const [only] = wrapText('🫧🫧🫧🫧🫧', 3, 1, byCount);
    expect(only).toBe('🫧🫧…');
    expect(Array.from(only).every((ch) => ch.length <= 2)).toBe(true);
  });
});

function shareData(over = {}) {
  return {
    rangeDays: 7,
    logicalToday: '2026-03-11',
    locale: 'zh-CN',
    totalFocusedSec: 5400,
    totalCompleted: 3,
    totalSubtasksDone: 2,
    highPriorityDone: 1,
    activeDays: 2,
    streakDays: 2,
    peakWindowLabel: '下午',
    peakWindowRange: '14:00–18:00',
    echoInsight: '…',
    buckets: Array.from({ length: 7 }, (_, i) => ({
      dateStr: `2026-03-${String(5 + i).padStart(2, '0')}`,
      shortLabel: `3/${5 + i}`,
      weekdayLabel: ['四', '五', '六', '日', '一', '二', '三'][i],
      completedCount: i === 6 ? 2 : 0,
      focusedSec: i === 6 ? 3600 : 0,
      intensity: i === 6 ? 1 : 0,
    })),
    highlights: [
      { title: '写季度复盘报告', dateLabel: '今天 14:20', focusedSec: 1500, priority: 'P0' },
      { title: 'Fix login crash', dateLabel: '昨天 09:10', focusedSec: 0, priority: 'P2' },
    ],
    ...over,
  };
}

describe('poster copy', () => {
  it.each([
    ['nothing done', { totalCompleted: 0, totalFocusedSec: 0, streakDays: 0 }, '静水留白', 'Quiet Pause'],
    ['a five-day streak', { streakDays: 5, highPriorityDone: 3 }, '静水深流', 'Steady Stream'],
    ['two high-priority completions', { highPriorityDone: 2, totalFocusedSec: 20_000 }, '笃定破浪', 'Clear Momentum'],
    ['four hours of focus', { totalFocusedSec: 14_400 }, '心流澄澈', 'Deep Ripple'],
    ['otherwise', {}, 'Quillmere起势', 'Gentle Ripple'],
  ])('%s', (_name, over, zhBadge, enBadge) => {
    expect(posterCopy(shareData(over), ZH).badge).toBe(zhBadge);
    expect(posterCopy(shareData(over), EN).badge).toBe(enBadge);
  });

  it('fills the templates, the gentle note naming focus only from a minute on', () => {
    expect(posterCopy(shareData({ streakDays: 6 }), EN).headline).toBe('6 calm days in a row — rhythm held gently');
    expect(posterCopy(shareData({ totalFocusedSec: 14_400 }), ZH).note).toBe(
      '你的状态在「下午」尤为舒展，近 7 天点亮了 3 颗Quillmere嫩芽——每一次沉浸，都在悄悄滋养未来的你。',
    );
    expect(posterCopy(shareData(), ZH).note).toBe(
      '近 7 天有 2 天向前推进，点亮了 3 颗嫩芽、沉淀 1h 30m 专注。不必完美，向前一步就是好日子。',
    );
    expect(posterCopy(shareData({ totalFocusedSec: 59, activeDays: 0 }), ZH).note).toBe(
      '近 7 天有 1 天向前推进，点亮了 3 颗嫩芽。不必完美，向前一步就是好日子。',
    );
  });

  it('figures: peak, key milestones or steps, streak or active days', () => {
    expect(posterFigures(shareData(), EN).map((f) => [f.value, f.sub])).toEqual([
      ['1h 30m', 'Peak · 下午'],
      ['3', '1 key milestones'],
      ['2d flow', 'Active in 7d'],
    ]);
    const plain = shareData({ peakWindowLabel: null, highPriorityDone: 0, streakDays: 1, activeDays: 1 });
    expect(posterFigures(plain, ZH).map((f) => [f.value, f.sub])).toEqual([
      ['1h 30m', '每一分钟都算数'],
      ['3 项', '含 2 个子步骤'],
      ['1 天', '近 7 天有推进'],
    ]);
  });
});

describe('captions', () => {
  const TITLES = ['写季度复盘报告', 'Fix login crash'];
  const styles = ['moments', 'xiaohongshu', 'minimal'];

  it.each(styles.flatMap((style) => [ZH, EN].map((texts) => [style, texts === ZH ? 'zh' : 'en', texts])))(
    '%s (%s): private mode leaves every title out',
    (style, _lang, texts) => {
      const open = captionText(style, shareData(), texts);
      const closed = captionText(style, shareData(), texts, { privacy: true });
      for (const title of TITLES) expect(closed).not.toContain(title);
      if (style !== 'minimal') expect(open).toContain(TITLES[0]);
    },
  );

  it('Chinese xiaohongshu lists the key tasks, the peak and the first title', () => {
    const lines = captionText('xiaohongshu', shareData(), ZH).split('\n');
    expect(lines.slice(0, 7)).toEqual([
      '把专注变成看得见的温柔回声 🫧｜近 7 天复盘',
      '',
      '不数断签、不贩卖焦虑，只记录每一次真正往前走的小水花：',
      '⏱ 累计专注：1h 30m',
      '🌿 点亮嫩芽：3 项（含 1 项关键事）',
      '✨ 黄金心流时段：下午（14:00–18:00）',
      '🌱 最近最有成就感的一件事：写季度复盘报告',
    ]);
    expect(lines).toHaveLength(12);
    expect(
      captionText('xiaohongshu', shareData({ peakWindowLabel: null }), ZH, { privacy: true }).split('\n'),
    ).toHaveLength(10);
  });

  it.each([
    [
      'zh moments with a peak and a title',
      ZH,
      shareData(),
      '复盘了一下近 7 天的专注轨迹：累计专注 1h 30m，完成了 3 件小事，最容易进入状态的是下午，尤其开心把「写季度复盘报告」顺利收尾了。',
    ],
    [
      'zh moments on an empty range',
      ZH,
      shareData({ totalCompleted: 0, totalFocusedSec: 0, highlights: [] }),
      '允许自己慢半拍，也是专注的一部分。这几天给自己留了一段安静的空白期，准备重新轻盈起势。',
    ],
    [
      'en moments with a title',
      EN,
      shareData(),
      'Wrapped up the last 7 days with 1h 30m of calm focus and 3 completed tasks. Glad I finally finished "写季度复盘报告".',
    ],
    ['en minimal ends with the poster headline', EN, shareData(), 'Every small finish sends a calm ripple forward.'],
    ['zh minimal', ZH, shareData(), '每一次小小完成，都在桌面泛起温柔回声。'],
  ])('%s', (_name, texts, data, firstLine) => {
    const style = _name.includes('minimal') ? 'minimal' : 'moments';
    expect(captionText(style, data, texts).split('\n')[0]).toBe(firstLine);
  });

  it('the English minimal caption names no address', () => {
    expect(captionText('minimal', shareData(), EN).split('\n')[2]).toBe('— tracked calmly with Quillmere');
  });
});

describe('proposed file name', () => {
  it.each([
    ['zh', 'mobile', 7, 'Quillmere回声-7天-手机端-2026-03-11.png'],
    ['zh', 'desktop', 30, 'Quillmere回声-30天-电脑端-2026-03-11.png'],
    ['en', 'mobile', 30, 'Quillmere-Echo-30d-mobile-2026-03-11.png'],
    ['en', 'desktop', 7, 'Quillmere-Echo-7d-desktop-2026-03-11.png'],
  ])('%s %s %i days', (lang, format, days, expected) => {
    expect(shareFileName(shareData({ rangeDays: days }), format, lang === 'en' ? EN : ZH)).toBe(expected);
  });
});

// A 2-D context that keeps the texts it is asked to fill.
function recordingCanvas() {
  const filled = [];
  const gradient = { addColorStop() {} };
  const ctx = new Proxy(
    {
      font: '12px sans',
      measureText(text) {
        return {
          width: Array.from(text).length * (Number.parseFloat(/(\d+(\.\d+)?)px/.exec(this.font)?.[1]) || 12) * 0.6,
        };
      },
      fillText(text) {
        filled.push(text);
      },
      createLinearGradient: () => gradient,
      createRadialGradient: () => gradient,
    },
    {
      get: (target, key) => (key in target ? target[key] : () => {}),
      set: (target, key, value) => {
        target[key] = value;
        return true;
      },
    },
  );
  return { canvas: { width: 0, height: 0, getContext: () => ctx }, filled };
}

describe('drawing the poster', () => {
  it.each([
    ['mobile', 7, 900, 1200],
    ['desktop', 30, 1600, 900],
  ])('%s: the format size, titles shown and then hidden in private mode', (formatId, rangeDays, width, height) => {
    const data = shareData({ rangeDays, buckets: shareData().buckets });
    const shown = recordingCanvas();
    drawPoster(shown.canvas, { data, formatId, themeId: 'warm-paper', privacy: false, texts: ZH });
    expect([shown.canvas.width, shown.canvas.height]).toEqual([width, height]);
    expect(shown.filled).toContain('写季度复盘报告');
    expect(shown.filled).toContain('高光时刻');

    const hidden = recordingCanvas();
    drawPoster(hidden.canvas, { data, formatId, themeId: 'misty-forest', privacy: true, texts: ZH });
    expect(hidden.filled).toContain('专注留白 · 隐私模式');
    const all = hidden.filled.join('\n');
    for (const title of ['写季度复盘报告', 'Fix login crash', '季度']) expect(all).not.toContain(title);
  });

  it('an empty range draws the quiet copy and the empty highlights text', () => {
    const { canvas, filled } = recordingCanvas();
    const data = shareData({
      totalCompleted: 0,
      totalFocusedSec: 0,
      streakDays: 0,
      peakWindowLabel: null,
      highlights: [],
    });
    drawPoster(canvas, { data, formatId: 'mobile', themeId: 'nope', privacy: false, texts: EN });
    expect(filled).toContain('✦  Quiet Pause');
    expect(filled).toContain('Completed milestones will gently gather here');
    expect(filled).toContain('Last 7d · 2026.03.11');
  });

  it('a canvas without a 2-D context is left empty at the format size', () => {
    const canvas = { width: 0, height: 0, getContext: () => null };
    drawPoster(canvas, { data: shareData(), formatId: 'desktop', themeId: 'morning-dew', privacy: false, texts: EN });
    expect([canvas.width, canvas.height]).toEqual([1600, 900]);
  });
});
